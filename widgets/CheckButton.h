#pragma once

#include "gui/Widget.h"
#include "widgets/WidgetTexture.h"

#include <string>
#include <vector>

class RectangleTexture;
class TiXmlElement;

namespace GUI {

// A two-state check box with a caption of one or more lines. A click toggles it and posts "Change" with
// the new state; "SetState" and "Switch" set it, "GetState" reads it.
class CheckButton : public Widget {
public:
    CheckButton(const std::string& name, const TiXmlElement& element);
    ~CheckButton() override = default;

    bool MouseDown(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;
    Message QueryState(const Message& message) override;

    bool IsChecked() const { return _checked; }
    bool IsHover() const { return _hover; }
    const std::vector<std::string>& GetLines() const { return _lines; }
    // The box picture's place: clicks count there, while the widget's width also covers the caption.
    IntRect GetHitRect() const;

private:
    bool IsOnBox(const GamePoint& point) const;

    std::string _fontName = "text";
    float _textScale = 1.0f;
    GamePoint _textPosition{50, 0};
    GUI::WidgetTexture _textureNormal;  // shared, or made for the widget
    GUI::WidgetTexture _textureActive;
    GUI::WidgetTexture _textureCheck;
    GUI::WidgetTexture _textureCheckActive;
    bool _checked = false;
    bool _hover = false;
    std::vector<std::string> _lines;
};

} // namespace GUI
