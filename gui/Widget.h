#pragma once

#include "foundation/GamePoint.h"
#include "foundation/Color.h"
#include "gui/Message.h"
#include "gui/MouseButton.h"
#include "render/VirtualScreen.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class EffectList;
class IEffect;
class Image;
class Layer;

// The base of every element of a screen. Positions are lower-left corners in the 800x600 virtual
// screen with y up. The layer owns every widget, children included; a widget never deletes its children.
class Widget {
public:
    explicit Widget(const std::string& name);
    Widget(const std::string& name, const IntRect& rect);
    // Copies share the hit mask and the effect list and list the same children.
    Widget(const Widget&) = default;
    Widget& operator=(const Widget&) = default;
    virtual ~Widget();

    virtual void SetActive(bool active);
    virtual bool MouseDown(const GamePoint& point);
    // A press as the input broadcast brings it, with its button; widgets that tell the buttons apart
    // override this one.
    virtual bool MouseDown(const GamePoint& point, MouseButton) { return MouseDown(point); }
    virtual void DoubleClick(const GamePoint& point);
    virtual void MouseUp(const GamePoint& point);
    virtual void MouseMove(const GamePoint& point);
    virtual void MouseWheel(int step);
    virtual void Draw();
    virtual void Reset();
    virtual void Update(float seconds);
    virtual void AcceptMessage(const Message& message);
    virtual Message QueryState(const Message& message);
    // True while the widget's own Draw paints every pixel of the 800x600 game area opaquely, so nothing
    // drawn before it can show; the layer stack then skips the layers below. Answer for the state the
    // widget is in now (its alpha, its picture); false when unsure.
    virtual bool CoversScreen() const { return false; }

    void SetRect(int x, int y, int width, int height);
    // The point's y counts from the top of the screen, as in GUI files.
    void SetPosition(const GamePoint& point);
    bool HitTest(const GamePoint& point) const;
    void SetColorBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    // Colours the widget and its direct children.
    void setColor(const Color& color);
    void setVisible(bool visible) { _visible = visible; }
    // Clips the children in the current tree draw only.
    void SetClipRect(int x, int y, int width, int height);
    IEffect* AddEffect(const std::string& effectName);
    // Ends a press without a release: the widget left the input map and will not see the mouse-up.
    virtual void CancelPress() { _pressed = false; }
    void DrawTree();
    // Visits the direct children as they are now, skipping any that an earlier visit removed.
    template <class Visit>
    void ForEachChild(Visit visit) const
    {
        const std::vector<Widget*> children = _children;
        for (Widget* child : children)
            if (std::find(_children.begin(), _children.end(), child) != _children.end())
                visit(*child);
    }

    Color& GetColor() { return _color; }
    const Color& GetColor() const { return _color; }
    const std::string& GetName() const { return _name; }
    const std::string& GetParentName() const { return _parentName; }
    void SetParentName(const std::string& name) { _parentName = name; }
    const std::string& GetLayerName() const { return _layerName; }
    Widget* GetParent() const { return _parent; }
    const std::vector<Widget*>& GetChildren() const { return _children; }
    const GamePoint& GetPosition() const { return _position; }
    const GamePoint& GetRelativePosition() const { return _relativePosition; }
    const IntRect& GetRect() const { return _rect; }
    const std::string& GetText() const { return _text; }
    bool IsVisible() const { return _visible; }
    bool IsActive() const { return _active; }
    bool IsPressed() const { return _pressed; }
    bool IsUnderMouse() const { return _underMouse; }
    bool IsStatic() const { return _static; }
    const std::shared_ptr<EffectList>& GetEffects() const { return _effects; }

    void SetFreeze(bool freeze) { _freeze = freeze; }
    void SetStatic(bool isStatic) { _static = isStatic; }
    void SetHoverCursor(bool hoverCursor) { _hoverCursor = hoverCursor; }
    void SetHitMask(std::shared_ptr<Image> mask) { _hitMask = std::move(mask); }
    void SetHitThreshold(int threshold) { _hitThreshold = threshold; }
    void SetHitInset(int inset) { _hitInset = inset; }

protected:
    // The value of the hit-mask pixel under the point, 0 outside the mask.
    int MaskValueAt(int dx, int dy) const;
    void SyncRect() { _rect = IntRect{_position.x, _position.y, _size.x, _size.y}; }

    std::vector<Widget*> _children;
    Widget* _parent = nullptr;
    bool _freeze = false;
    bool _visible = true;
    bool _hoverCursor = true;
    bool _active = true;
    bool _pressed = false;
    bool _underMouse = false;
    bool _static = false;
    GamePoint _pressMouse{0, 0};
    GamePoint _pressPosition{0, 0};
    std::string _text;
    Color _color;
    std::shared_ptr<Image> _hitMask;
    int _hitThreshold = 200;
    int _hitInset = 0;
    bool _clipChildren = false;
    IntRect _clipRect{0, 0, 0, 0};
    std::shared_ptr<EffectList> _effects;
    std::string _name;
    std::string _parentName;
    std::string _layerName;
    GamePoint _size{0, 0};
    GamePoint _position{0, 0};
    GamePoint _relativePosition{0, 0};
    IntRect _rect{0, 0, 0, 0};

private:
    friend class Layer;
    friend class WidgetHandle;

    // What handles of this widget read; made with the first handle, cleared by the destructor. A copy of a
    // widget is another widget and starts without one.
    struct Life {
        Life() = default;
        Life(const Life&) {}
        Life& operator=(const Life&) { return *this; }
        std::shared_ptr<Widget*> widget;
    };
    Life _life;
};
