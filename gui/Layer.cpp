/*
 * Builds a layer from its XML element and owns its widgets in a name-keyed map. It drives drawing,
 * updating, input registration and message dispatch for those widgets. Loading creates widgets
 * through the widget factory, then LinkWidgets turns parent names into pointers and file offsets
 * into screen positions, so the tree exists only once Load has finished. Drawing, updating and
 * hover clearing walk a snapshot of the top-level widgets and check each with StillHolds, because
 * a widget may remove others while it runs. The destructor unregisters the layer from the
 * controller manager and the screen before deleting its widgets.
 */
#include "gui/Layer.h"

#include "gui/ControllerManager.h"
#include "gui/GuiHost.h"
#include "gui/GuiPainter.h"
#include "gui/InputWidgets.h"
#include "gui/MessageFunc.h"
#include "gui/MessageQueue.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "gui/WidgetFactory.h"
#include "log/HtmlLog.h"
#include "render/RectangleTexture.h"

#include <tinyxml.h>

#include <vector>

namespace {

// A handler that posts a message for every message it gets would otherwise never return.
constexpr int kMaxMessagesPerPass = 10000;

std::string ElementText(const TiXmlElement& element)
{
    // GetText gives null for an element without text. That becomes the empty string, which the
    // callers treat as "no value".
    const char* text = element.GetText();
    return text ? text : "";
}

} // namespace

MessageFunc* CreateMessageFunc(const std::string&)
{
    // The text is ignored; every call returns a new plain handler that the caller owns.
    return new MessageFunc();
}

Layer::Layer(const TiXmlElement* element)
{
    // A null element leaves a nameless, empty layer.
    if (element)
        Load(*element);
}

Layer::Layer(const std::string& name) : _name(name) {}

Layer::~Layer()
{
    Core::ControllerManager::ForgetObject(this);
    g_Screen.ForgetLayer(this);
    // Unlink first: a widget's destructor detaches itself from the others still alive.
    std::map<std::string, Widget*> widgets;
    // The map is emptied before any delete, so lookups made from inside widget destructors find
    // nothing in it.
    widgets.swap(_widgets);
    for (auto& entry : widgets)
        delete entry.second;
}

void Layer::SetHandler(std::unique_ptr<MessageFunc> handler)
{
    _handler = std::move(handler);
    if (_handler)
        _handler->SetLayer(this);
}

void Layer::Load(const TiXmlElement& element)
{
    const char* name = element.Attribute("name");
    _name = name ? name : "";

    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->ValueStr();
        if (tag == "Background") {
            const TiXmlElement* texture = child->FirstChildElement("texture");
            const char* textureName = texture ? texture->Attribute("name") : nullptr;
            if (textureName) {
                Core::GuiHost& host = Core::GetGuiHost();
                _background = host.GetTexture(textureName);
                // The layer deletes the background only when the host reports that the caller owns
                // it. Otherwise _ownedBackground is reset to null and the host keeps the texture.
                // A later Background element replaces both the pointer and its ownership.
                _ownedBackground.reset(host.CallerOwnsTexture(textureName) ? _background : nullptr);
            }
        } else if (tag == "Controls") {
            // Top-level controls get an empty parent name.
            LoadControls(*child, "");
        } else if (tag == "Handler") {
            const std::string text = ElementText(*child);
            // Handler and Script both set the same single handler, so whichever element comes
            // later in the file wins.
            if (!text.empty())
                SetHandler(std::unique_ptr<MessageFunc>(CreateMessageFunc(text)));
        } else if (tag == "Script") {
            const std::string function = ElementText(*child);
            if (!function.empty())
                SetHandler(std::unique_ptr<MessageFunc>(Core::GetGuiHost().CreateScriptHandler(function)));
        }
    }
    LinkWidgets();
}

void Layer::LoadControls(const TiXmlElement& controls, const std::string& parentName)
{
    for (const TiXmlElement* element = controls.FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        Widget* widget = g_WidgetFactory.Create(*element);
        // An element the factory does not make is skipped together with any controls nested in it.
        if (!widget)
            continue;
        widget->SetParentName(parentName);
        // The name is copied before AddWidget, because the widget may be deleted just below.
        const std::string name = widget->GetName();
        if (!AddWidget(widget)) {
            LogError("Layer \"" + _name + "\": the widget name \"" + name + "\" is used twice");
            delete widget;
        }
        // Children of a left-out widget still attach to the widget that holds the name.
        if (const TiXmlElement* nested = element->FirstChildElement("Controls"))
            LoadControls(*nested, name);
    }
}

void Layer::LinkWidgets()
{
    for (auto& [name, widget] : _widgets) {
        Widget* parent = getWidget(widget->_parentName);
        // Top-level widgets, and widgets whose parent name matches no widget, stay unlinked and
        // keep their loaded position.
        if (widget->_parentName.empty() || !parent)
            continue;
        widget->_parent = parent;
        // The file counts a child's y down from the parent's top edge.
        widget->_relativePosition.y = parent->_rect.h + widget->_relativePosition.y - kVirtualScreenHeight;
        widget->_position = widget->_relativePosition;
        widget->SyncRect();
        parent->_children.push_back(widget);
    }
    // This runs as a separate pass so that every link exists before parent positions are added to
    // the offsets.
    for (auto& [name, widget] : _widgets) {
        if (Widget* parent = widget->_parent) {
            widget->_position = GamePoint{parent->_position.x + widget->_relativePosition.x,
                                          parent->_position.y + widget->_relativePosition.y};
            widget->SyncRect();
        }
    }
}

Widget* Layer::getWidget(const std::string& name) const
{
    const auto it = _widgets.find(name);
    return it == _widgets.end() ? nullptr : it->second;
}

bool Layer::AddWidget(Widget* widget)
{
    // On a null widget or a taken name, the function returns false without taking ownership, and
    // the caller must delete the widget.
    if (!widget || !_widgets.emplace(widget->GetName(), widget).second)
        return false;
    widget->_layerName = _name;
    return true;
}

bool Layer::AddChildWidget(Widget* parent, Widget* widget)
{
    // The parent must be this layer's widget under its own name. A widget of another layer or a
    // stale pointer is refused before the new widget is added.
    if (!parent || getWidget(parent->GetName()) != parent || !AddWidget(widget))
        return false;
    widget->_parent = parent;
    widget->_parentName = parent->GetName();
    // The offset comes from the current screen positions: a widget at (150, 80) under a parent at
    // (100, 50) gets (50, 30).
    widget->_relativePosition = GamePoint{widget->_position.x - parent->_position.x,
                                          widget->_position.y - parent->_position.y};
    parent->_children.push_back(widget);
    return true;
}

void Layer::RemoveWidget(const std::string& name)
{
    // First, every widget's child list drops entries with that name, so no parent keeps a pointer
    // to the widget about to be deleted. This happens even when the name is not in the map.
    for (auto& entry : _widgets) {
        auto& children = entry.second->_children;
        std::vector<Widget*> kept;
        for (Widget* child : children)
            if (child->GetName() != name)
                kept.push_back(child);
        children.swap(kept);
    }
    const auto it = _widgets.find(name);
    if (it == _widgets.end())
        return;
    Widget* widget = it->second;
    _widgets.erase(it);
    // Walks a copy of the child list. Only direct children are removed, and a child's map entry is
    // erased only while it still points at that child.
    for (Widget* child : std::vector<Widget*>(widget->_children)) {
        const auto childEntry = _widgets.find(child->GetName());
        if (childEntry != _widgets.end() && childEntry->second == child)
            _widgets.erase(childEntry);
        delete child;
    }
    delete widget;
}

std::vector<std::pair<std::string, Widget*>> Layer::TopLevelSnapshot() const
{
    std::vector<std::pair<std::string, Widget*>> topLevel;
    for (const auto& entry : _widgets)
        if (!entry.second->GetParent())
            topLevel.push_back(entry);
    return topLevel;
}

bool Layer::StillHolds(const std::string& name, const Widget* widget) const
{
    const auto it = _widgets.find(name);
    return it != _widgets.end() && it->second == widget;
}

void Layer::Draw()
{
    Core::GuiPainter& painter = Core::GetGuiPainter();
    painter.BeginNamedDraws(_name);
    if (_background)
        painter.DrawBackground(*_background);
    // Each top-level widget draws its subtree under a draw label named after it, nested inside the
    // layer's label.
    for (const auto& [name, widget] : TopLevelSnapshot()) {
        if (!StillHolds(name, widget))
            continue;
        painter.BeginNamedDraws(name);
        widget->DrawTree();
        painter.EndNamedDraws();
    }
    painter.EndNamedDraws();
}

bool Layer::CoversScreen() const
{
    // An opaque background at least as large as the virtual screen covers everything. Otherwise
    // the first visible top-level widget that reports covering the screen ends the search.
    if (_background && _background->IsOpaque() && _background->GetWidth() >= kVirtualScreenWidth &&
        _background->GetHeight() >= kVirtualScreenHeight)
        return true;
    for (const auto& entry : _widgets) {
        const Widget* widget = entry.second;
        if (!widget->GetParent() && widget->IsVisible() && widget->CoversScreen())
            return true;
    }
    return false;
}

void Layer::Update(float seconds)
{
    for (const auto& [name, widget] : TopLevelSnapshot())
        if (StillHolds(name, widget))
            widget->Update(seconds);
}

void Layer::ClearHover()
{
    // A point off the screen, so every widget sees the mouse as having left it.
    const GamePoint farAway{-100, -100};
    for (const auto& [name, widget] : TopLevelSnapshot())
        if (StillHolds(name, widget))
            widget->MouseMove(farAway);
}

void Layer::RegisterInput()
{
    // Children are registered too. Add keeps any widget already registered under the same name.
    for (const auto& entry : _widgets)
        g_InputWidgets.Add(entry.second);
}

void Layer::DispatchMessages()
{
    // One Message is reused for every entry, and PopFront moves each queued message into it.
    Message message;
    for (int handled = 0; !g_MessageQueue.Empty(); ++handled) {
        // The cap counts messages handled in this call. Once 10000 are handled and more are
        // queued, the next iteration returns and leaves the rest for a later call.
        if (handled == kMaxMessagesPerPass) {
            LogError("Layer \"" + _name + "\": more than " + std::to_string(kMaxMessagesPerPass) +
                     " messages in one frame; the rest wait for the next");
            return;
        }
        g_MessageQueue.PopFront(message);
        // Messages are taken off the queue even when there is no handler, so they are dropped.
        if (_handler)
            _handler->Call(message);
    }
}
