/*
 * Base behaviour shared by widgets. Mouse input goes to the direct children before the widget
 * itself, and a press can start a drag that is clamped to the virtual screen. Hit tests use the
 * rectangle or a hit mask. Drawing walks the tree with one-draw child clipping and effects drawn
 * last. Destruction unlinks the widget from its handles, its parent, its children, the controller
 * manager and the input widgets.
 */
#include "gui/Widget.h"

#include "gui/ControllerManager.h"
#include "gui/EffectList.h"
#include "gui/GuiHost.h"
#include "gui/GuiPainter.h"
#include "gui/InputWidgets.h"
#include "render/Image.h"

#include <algorithm>

namespace {

// The banner is drawn last, over all layers, by the layer stack.
const char* const kBannerName = "MainBanner";

// Edges count as inside, and the inset shrinks every side: for x 10, width 20 and inset 2, x from
// 12 to 28 hits.
bool InRect(const IntRect& rect, const GamePoint& p, int inset)
{
    return rect.x + inset <= p.x && p.x <= rect.x + rect.w - inset && rect.y + inset <= p.y &&
           p.y <= rect.y + rect.h - inset;
}

} // namespace

Widget::Widget(const std::string& name) : _effects(EffectList::Create()), _name(name) {}

Widget::Widget(const std::string& name, const IntRect& rect) : Widget(name)
{
    SetRect(rect.x, rect.y, rect.w, rect.h);
}

WidgetHandle::WidgetHandle(Widget* widget)
{
    if (!widget)
        return;
    // The shared slot is made on the first handle only. Every later handle watches the same slot,
    // which the destructor sets to null.
    if (!widget->_life.widget)
        widget->_life.widget = std::make_shared<Widget*>(widget);
    _life = widget->_life.widget;
}

Widget* WidgetHandle::Get() const
{
    const std::shared_ptr<Widget*> life = _life.lock();
    return life ? *life : nullptr;
}

Widget::~Widget()
{
    // Handles held by scripts and messages turn null first.
    if (_life.widget)
        *_life.widget = nullptr;
    // Nothing that outlives the widget may keep pointing at it.
    Core::ControllerManager::ForgetObject(this);
    g_InputWidgets.Forget(this);
    // Children are not deleted, only detached, so they never reach back into this widget.
    for (Widget* child : _children)
        if (child->_parent == this)
            child->_parent = nullptr;
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

// Only visible direct children change; this widget's own active flag stays as it is.
void Widget::SetActive(bool active)
{
    for (Widget* child : _children)
        if (child->_visible)
            child->_active = active;
}

bool Widget::MouseDown(const GamePoint& point)
{
    bool taken = false;
    // The child call comes before the "||", so every child sees the press even after an earlier
    // child took it.
    ForEachChild([&](Widget& child) { taken = child.MouseDown(point) || taken; });
    if (!HitTest(point))
        return taken;
    if (taken)
        return true;
    if (_static)
        return false;
    // Records the press point and position that MouseMove drags from.
    _pressed = true;
    _pressMouse = point;
    _pressPosition = _position;
    Core::GetGuiHost().ShowCursorPressed();
    return true;
}

void Widget::DoubleClick(const GamePoint&) {}

void Widget::MouseUp(const GamePoint& point)
{
    _pressed = false;
    // Each child also gets a move at the release point, so its hover state catches up at once.
    ForEachChild([&](Widget& child) {
        child.MouseUp(point);
        child.MouseMove(point);
    });
    MouseMove(point);
}

void Widget::MouseMove(const GamePoint& point)
{
    if (_pressed && !_freeze) {
        // Press at (100,100) with the widget at (50,50), then move the mouse to (130,90): the
        // widget goes to (80,40).
        GamePoint moved{point.x - _pressMouse.x + _pressPosition.x, point.y - _pressMouse.y + _pressPosition.y};
        _relativePosition = moved;
        // Each clamp re-bases the drag, so moving back starts from the edge at once.
        const auto rebase = [&]() {
            _pressMouse = point;
            _pressPosition = moved;
        };
        // For a widget 100 wide on an 800-wide screen, x 750 is clamped to 700.
        if (moved.x > kVirtualScreenWidth - _size.x) {
            moved.x = kVirtualScreenWidth - _size.x;
            rebase();
        }
        if (moved.y > kVirtualScreenHeight - _size.y) {
            moved.y = kVirtualScreenHeight - _size.y;
            rebase();
        }
        if (moved.x < 0) {
            moved.x = 0;
            rebase();
        }
        if (moved.y < 0) {
            moved.y = 0;
            rebase();
        }
        _position = moved;
        SyncRect();
        // A dragged child keeps its place relative to the parent, which the parent-follow below re-adds.
        if (_parent)
            _relativePosition = GamePoint{moved.x - _parent->_position.x, moved.y - _parent->_position.y};
    }

    if (HitTest(point)) {
        _underMouse = true;
        // With a hover cursor the widget must not be static; without one, only a pressed widget
        // shows the active cursor.
        if ((_hoverCursor && !_static) || (!_hoverCursor && _pressed))
            Core::GetGuiHost().ShowCursorActive();
    } else {
        _underMouse = false;
    }

    if (_parent) {
        // Children follow their parent through their relative position. This runs after the drag,
        // so a dragged child lands where the drag put it.
        _position = GamePoint{_parent->_position.x + _relativePosition.x, _parent->_position.y + _relativePosition.y};
        SyncRect();
    }

    ForEachChild([&](Widget& child) { child.MouseMove(point); });
}

void Widget::MouseWheel(int) {}
void Widget::Draw() {}
void Widget::Reset() {}
void Widget::Update(float) {}
void Widget::AcceptMessage(const Message&) {}

Message Widget::QueryState(const Message&)
{
    return Message();
}

void Widget::SetRect(int x, int y, int width, int height)
{
    _position = GamePoint{x, y};
    _size = GamePoint{width, height};
    SyncRect();
}

void Widget::SetPosition(const GamePoint& point)
{
    // On a 600-high screen, a GUI y of 100 becomes 500. Only direct children are moved along, not
    // deeper descendants.
    _position = GamePoint{point.x, kVirtualScreenHeight - point.y};
    _relativePosition = _position;
    SyncRect();
    for (Widget* child : _children) {
        child->_position =
            GamePoint{_position.x + child->_relativePosition.x, _position.y + child->_relativePosition.y};
        child->SyncRect();
    }
}

bool Widget::HitTest(const GamePoint& point) const
{
    const Image* mask = _hitMask.get();
    // A compressed or empty picture has no readable pixels: the rectangle decides then.
    if (!mask || !mask->GetPixels() || mask->GetPixelType() == kPixelCompressed)
        return InRect(_rect, point, _hitInset);
    // With a readable mask the inset is ignored. The pixel value must be strictly above the
    // threshold, which defaults to 200.
    if (!InRect(_rect, point, 0))
        return false;
    return MaskValueAt(point.x - _position.x, point.y - _position.y) > _hitThreshold;
}

int Widget::MaskValueAt(int dx, int dy) const
{
    const Image& mask = *_hitMask;
    if (dx < 0 || dy < 0 || dx >= mask.GetWidth() || dy >= mask.GetHeight())
        return 0;
    // Offset of the pixel's first byte: width 10, (3,2), 4 bytes per pixel gives (20+3)*4 = 92.
    // Only that byte is returned.
    const std::size_t offset =
        (static_cast<std::size_t>(mask.GetWidth()) * static_cast<std::size_t>(dy) + static_cast<std::size_t>(dx)) *
        static_cast<std::size_t>(mask.GetBytesPerPixel());
    if (offset >= mask.GetByteCount())
        return 0;
    return mask.GetPixels()[offset];
}

void Widget::SetColorBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    _color = Color(r, g, b, a);
}

void Widget::setColor(const Color& color)
{
    _color = color;
    // Grandchildren keep their colour.
    for (Widget* child : _children)
        child->_color = color;
}

void Widget::SetClipRect(int x, int y, int width, int height)
{
    _clipRect = IntRect{x, y, width, height};
    _clipChildren = true;
}

IEffect* Widget::AddEffect(const std::string& effectName)
{
    return _effects->AddEffect(effectName);
}

void Widget::DrawTree()
{
    // A hidden widget hides its whole subtree.
    if (!_visible)
        return;
    // The banner skips only its own Draw; its children and effects are still drawn here.
    if (_name != kBannerName)
        Draw();

    Core::GuiPainter& painter = Core::GetGuiPainter();
    // Read after Draw: a concrete widget may ask for clipping in its own Draw.
    const bool clipping = _clipChildren;
    if (clipping)
        painter.BeginChildClip(_clipRect);
    ForEachChild([](Widget& child) { child.DrawTree(); });
    if (clipping) {
        painter.EndChildClip();
        // Clearing the flag makes a clip last one tree draw; it must be set again before each
        // draw.
        _clipChildren = false;
    }

    // Effects are drawn after the children, relative to the widget's position, so they appear over
    // them.
    if (!_effects->Empty()) {
        painter.BeginEffects(_position);
        _effects->DrawAll();
        painter.EndEffects();
    }
}
