/*
 * Keeps the layer stack: a current top layer and the layers below it, in push order. Pushing or
 * popping registers the top layer's widgets for input, cancels presses on widgets that lost input,
 * and clears queued messages. Updating, drawing and the menu-widget calls walk copies of the lower
 * list and check IsOnStack before each layer, because a layer's update may push, pop or destroy
 * layers. Drawing starts at the highest layer that covers the screen, then adds the pause picture,
 * effects and debug overlay on top.
 */
#include "gui/ScreenImpl.h"

#include "gui/EffectList.h"
#include "gui/GUIManager.h"
#include "gui/GuiHost.h"
#include "gui/GuiPainter.h"
#include "gui/InputWidgets.h"
#include "gui/Layer.h"
#include "gui/MessageQueue.h"
#include "gui/Widget.h"
#include "log/HtmlLog.h"

#include <algorithm>
#include <set>

namespace Core {
namespace {

const char* const kMenuLayerName = "Menu";

bool IsMenu(const Layer* layer)
{
    return layer && layer->GetName() == kMenuLayerName;
}

} // namespace

ScreenImpl::ScreenImpl() : _effects(EffectList::Create()) {}

void ScreenImpl::pushLayer(Layer* layer)
{
    // A script that looked up a layer no file defined hands over nil.
    if (!layer) {
        LogError("pushLayer: no such layer; the screen stays as it is");
        return;
    }
    // A null current, as left by Clear or ForgetLayer, is not pushed onto the list.
    if (_current)
        _below.push_back(_current);
    _current = layer;
    OnLayerChanged();
}

void ScreenImpl::popLayer()
{
    // With nothing below, popping does nothing, so the last layer stays on top.
    if (_below.empty())
        return;
    _current = _below.back();
    _below.pop_back();
    OnLayerChanged();
}

void ScreenImpl::OnLayerChanged()
{
    // The snapshot is taken before Clear so that widgets which lose input can be found afterwards.
    const auto before = g_InputWidgets.Snapshot();
    g_InputWidgets.Clear();
    if (_current)
        _current->RegisterInput();
    // A widget pressed on the old top layer never gets its release; left pressed, the far-away hover
    // point its layer receives every frame would drag it into the corner.
    for (const auto& [name, widget] : before)
        if (!g_InputWidgets.StillHolds(name, widget))
            widget->CancelPress();
    // Sends the current mouse point so the new top layer's widgets pick up hover at once.
    InputBroadcastMouseMove(GetGuiHost().GetMousePoint());
    // Without this, messages from the old top layer would reach the new layer's handler.
    g_MessageQueue.Clear();
}

void ScreenImpl::Clear()
{
    _below.clear();
    _current = nullptr;
}

void ScreenImpl::DispatchMessages()
{
    if (_current)
        _current->DispatchMessages();
}

bool ScreenImpl::IsOnStack(const Layer* layer) const
{
    return layer && (layer == _current || std::find(_below.begin(), _below.end(), layer) != _below.end());
}

void ScreenImpl::Update(float seconds)
{
    // Each lower layer is updated and then shown the far-away mouse, so only the top layer shows
    // hover. The second IsOnStack check covers a layer that removed itself during its update.
    for (Layer* layer : std::vector<Layer*>(_below)) {
        if (!IsOnStack(layer))
            continue;
        layer->Update(seconds);
        if (IsOnStack(layer))
            layer->ClearHover();
    }
    if (_current)
        _current->Update(seconds);
}

const Layer* ScreenImpl::LowestVisibleLayer() const
{
    // The search runs from the top down, and the first layer that covers the screen is the lowest
    // one worth drawing.
    if (_current && _current->CoversScreen())
        return _current;
    for (auto it = _below.rbegin(); it != _below.rend(); ++it)
        if ((*it)->CoversScreen())
            return *it;
    return nullptr;
}

void ScreenImpl::Draw()
{
    // Layers under one that paints the whole game area would be painted over entirely: they are not drawn,
    // though they go on being updated.
    const Layer* lowest = LowestVisibleLayer();
    // With below = [A, B, C] and B covering, A is skipped and B and C are drawn. With no covering
    // layer, lowest is null and all are drawn. If the current layer covers, no lower layer is
    // drawn.
    bool reached = !lowest;
    for (Layer* layer : std::vector<Layer*>(_below)) {
        reached = reached || layer == lowest;
        if (reached && IsOnStack(layer))
            layer->Draw();
    }
    if (_current)
        _current->Draw();
    if (GetGuiHost().IsApplicationInactive())
        GetGuiPainter().DrawPausePicture(GetTextResource("Pause"));
    GetGuiPainter().BeginNamedDraws("effects");
    _effects->DrawAll();
    GetGuiPainter().EndNamedDraws();
    DrawDebugOverlay();
}

void ScreenImpl::DrawDebugOverlay()
{
    if (!_debug)
        return;
    GuiHost& host = GetGuiHost();
    DebugOverlayInfo info;
    info.textureMegabytesUsed = host.GetTextureMegabytesUsed();
    info.workingSetKilobytes = host.GetWorkingSetKilobytes();
    info.mouse = host.GetMousePoint();
    for (const Layer* layer : _below)
        info.layers.push_back(layer->GetName());
    if (_current)
        info.layers.push_back(_current->GetName());
    std::set<std::string> groups;
    // The top layer's name is listed as a group next to the host's loaded groups, and the set
    // sorts them and drops duplicates.
    groups.insert(GetTopLayerName());
    for (const std::string& group : host.GetLoadedResourceGroups())
        groups.insert(group);
    info.resourceGroups.assign(groups.begin(), groups.end());
    GetGuiPainter().DrawDebugOverlay(info);
}

std::string ScreenImpl::GetTopLayerName() const
{
    return _current ? _current->GetName() : std::string();
}

void ScreenImpl::ReleaseLayerGroups()
{
    // Only the lower layers' groups are released; the top layer's group is kept.
    for (const Layer* layer : std::vector<Layer*>(_below))
        GetGuiHost().ReleaseResourceGroup(layer->GetName());
}

void ScreenImpl::UpdateMenuWidget(const std::string& widgetName, float seconds)
{
    if (!_current)
        return;
    // On a "Menu" top layer the widget is updated and gets "InitBanner" once. The flag is reset
    // while another layer is on top, so the banner is initialised again when a Menu layer returns
    // to the top.
    if (IsMenu(_current)) {
        // A "Menu" layer without the widget is skipped, as drawing does.
        Widget* banner = _current->getWidget(widgetName);
        if (!banner)
            return;
        banner->Update(seconds);
        if (!_bannerInitialised) {
            _bannerInitialised = true;
            banner->AcceptMessage(Message("InitBanner"));
        }
        return;
    }
    // With another layer on top, Menu layers below still update their widget, but without the init
    // message.
    for (Layer* layer : std::vector<Layer*>(_below))
        if (IsMenu(layer) && IsOnStack(layer))
            if (Widget* banner = layer->getWidget(widgetName))
                banner->Update(seconds);
    _bannerInitialised = false;
}

void ScreenImpl::DrawMenuWidget(const std::string& widgetName)
{
    // Nothing is drawn while the application is inactive.
    if (GetGuiHost().IsApplicationInactive())
        return;
    for (Layer* layer : std::vector<Layer*>(_below))
        if (IsMenu(layer) && IsOnStack(layer))
            if (Widget* banner = layer->getWidget(widgetName))
                banner->Draw();
    if (IsMenu(_current))
        if (Widget* banner = _current->getWidget(widgetName))
            banner->Draw();
}

void ScreenImpl::ForgetLayer(const Layer* layer)
{
    // Removes every occurrence of the layer from the list. The Layer destructor calls this, so
    // when the layer was on top, the registry is cleared of its widgets and no new current layer
    // is chosen.
    _below.erase(std::remove(_below.begin(), _below.end(), layer), _below.end());
    if (_current == layer) {
        _current = nullptr;
        g_InputWidgets.Clear();
    }
}

} // namespace Core
