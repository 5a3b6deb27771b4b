#pragma once

#include "gui/EffectList.h"
#include "gui/Widget.h"
#include "widgets/WidgetTexture.h"

#include <memory>

class RectangleTexture;
class TiXmlElement;

namespace GUI {

class GameButton;

// The animated frame dialogs open in: two halves part like jaws over a back picture and two side pieces,
// with ears, eye lights, sand and a dimmed screen, and an optional button riding on one half. "Open",
// "Close" and their variants drive it; "Opened", "NextLayer" and "PopLayer" tell the script an animation
// ended.
class DynamicPanel : public Widget {
public:
    enum State {
        kOpening = 0,
        kClosing = 1,
        kOpen = 2,
        kIdle = 3,
        kFastClosing = 6,
        kFastOpening = 7,
        kAppearing = 8,
        kOnlyOpening = 9,
        kOnlyClosing = 10,
    };

    DynamicPanel(const std::string& name, const TiXmlElement& element);
    ~DynamicPanel() override;

    bool MouseDown(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void Update(float seconds) override;
    void AcceptMessage(const Message& message) override;

    int GetState() const { return _state; }
    float GetAlpha() const { return _alpha; }
    float GetLift() const { return _lift; }
    float GetEyeGlow() const { return _eyeGlow; }
    float GetEarOffset() const { return _earOffset; }
    int GetBounces() const { return _bounces; }
    bool IsFadeOff() const { return _noFade; }
    GameButton* GetButton() const { return _button.get(); }
    const IntRect& GetPanelRect() const { return _panelRect; }

private:
    void ReadTextures(const TiXmlElement& element);
    void StartSand(bool opening);
    // Stops the emission of both sand effects (their particles live out), or ends them at once.
    void StopSand(bool atOnce);
    // The sand effect if it still runs; a finished one is gone from the screen's list.
    IEffect* LiveSand(EffectRef& effect) const;
    void SetActivated(bool active);
    void FinishOpening();
    void OpeningCurve(float pi);
    // One step of the closing fall; true once it has landed for good.
    void Fall(float seconds);
    void DrawStrip(RectangleTexture* texture, int x, int y, int extent) const;
    void PlaceAndDrawButton(float frameX, float frameY, const GamePoint& corner, std::uint8_t alpha);

    IntRect _panelRect{0, 0, 0, 0};
    int _squeeze = 0;
    GUI::WidgetTexture _texUp;  // shared, or made for the widget
    GUI::WidgetTexture _texDown;
    GUI::WidgetTexture _texLeft;
    GUI::WidgetTexture _texRight;
    GUI::WidgetTexture _texBack;
    GUI::WidgetTexture _texRightEar;
    GUI::WidgetTexture _texLeftEar;
    GUI::WidgetTexture _texEyeLight;
    GamePoint _upPos{0, 0};
    GamePoint _downPos{0, 0};
    GamePoint _leftPos{0, 0};
    GamePoint _rightPos{0, 0};
    GamePoint _leftEarPos{0, 0};
    GamePoint _rightEarPos{0, 0};
    GamePoint _buttonPos{0, 0};
    GamePoint _leftEyePos{0, 0};
    GamePoint _rightEyePos{0, 0};
    int _bounces = 0;
    float _progress = 0.0f;
    float _lift = 0.0f;
    float _eyeGlow = 0.0f;
    float _velocity = 0.0f;
    float _earOffset = 0.0f;
    int _state = kIdle;
    float _alpha = 0.0f;
    EffectRef _sandLow;  // owned by the screen's effect list
    EffectRef _sandHigh;
    std::unique_ptr<GameButton> _button;  // not in the layer's widget map; the panel deletes it
    bool _buttonOnTop = false;
    bool _noFade = false;
    bool _openOnClick = false;
};

} // namespace GUI
