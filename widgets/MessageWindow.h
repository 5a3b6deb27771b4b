#pragma once

#include "foundation/SplinePath.h"
#include "gui/Widget.h"
#include "widgets/WidgetTexture.h"

#include <memory>

class FormattedText;
class RectangleTexture;
class TiXmlElement;

namespace GUI {
class CheckButton;
class GameButton;
} // namespace GUI

// The game's message box: a formatted text in a tiled frame with a push button under it and, optionally,
// the hints check box beside it. It pops in as its alpha rises. Both buttons come from "buttons.xml" and
// belong to the window, which draws them and feeds them input.
class MessageWindow : public Widget {
public:
    // Built by code: at (100, 100), showing the text resource of its own name.
    MessageWindow(const std::string& name, bool withCheck);
    MessageWindow(const std::string& name, const TiXmlElement& element);
    ~MessageWindow() override;

    bool MouseDown(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void Update(float seconds) override;
    void AcceptMessage(const Message& message) override;

    // Moves the window to the point and lays its buttons out under the text.
    void PlaceChildWidget(const GamePoint& point);

    GUI::GameButton* GetButton() const { return _button.get(); }
    GUI::CheckButton* GetCheckButton() const { return _checkButton.get(); }
    bool HasCheck() const { return _hasCheck; }
    float GetPopOffset() const { return _popOffset; }

private:
    void LoadButtons();
    void SetHintsState();
    void ComputeSize();
    void DrawFrame(int width, int height) const;
    void DrawButton(Widget& button, float scale, int raise);
    // Hands the point to the buttons where they are drawn: the pop-in shift taken back, the push button
    // raised.
    template <class Handle>
    void ForwardToButtons(const GamePoint& point, Handle handle);

    FormattedText* _textRes = nullptr;  // a text resource of the GUI manager; not owned
    GUI::WidgetTexture _tileTexture;
    int _border = 40;
    float _buttonHeight = 0.0f;
    int _checkWidth = 0;
    float _popOffset = 0.0f;
    SplinePath _offsetCurve;
    SplinePath _scaleCurve;
    std::unique_ptr<GUI::CheckButton> _checkButton;
    std::unique_ptr<GUI::GameButton> _button;
    bool _hasCheck = true;
    bool _needsLayout = true;
};
