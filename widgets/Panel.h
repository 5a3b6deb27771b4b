#pragma once

#include "gui/Widget.h"
#include "widgets/WidgetTexture.h"

class RectangleTexture;
class TiXmlElement;

namespace GUI {

// A background picture behind other widgets: at its own size, or stretched over a rectangle as a
// nine-part frame. Every press offered to it posts "press".
class Panel : public Widget {
public:
    Panel(const std::string& name, const TiXmlElement& element);
    ~Panel() override = default;

    bool MouseDown(const GamePoint& point) override;
    void Draw() override;

    const IntRect& GetBackRect() const { return _backRect; }
    bool IsResizeBack() const { return _isResizeBack; }

private:
    void DrawNinePart() const;

    GUI::WidgetTexture _texture;  // shared, or made for the widget
    bool _isResizeBack = false;
    IntRect _backRect{0, 0, 0, 0};
};

} // namespace GUI

// Fills the whole visible screen, the letter-box margins included, with the widget colour.
class SolidRect : public Widget {
public:
    SolidRect(const std::string& name, const TiXmlElement& element);
    ~SolidRect() override = default;

    void Draw() override;
    bool CoversScreen() const override { return _color.a == 255; }
};
