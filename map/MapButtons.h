#pragma once

#include "foundation/Color.h"
#include "gui/Widget.h"
#include "widgets/GameButton.h"
#include "widgets/WidgetTexture.h"

#include <string>

class TextBlock;
class TiXmlElement;

namespace Map {

// The button to the artefact screen, with a picture behind it; hidden and inert while the player is in
// the first stage of the first play-through.
class ArtButton : public GUI::GameButton {
public:
    ArtButton(const std::string& name, const TiXmlElement& element);

    bool MouseDown(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;

    static bool IsHidden();

private:
    GUI::WidgetTexture _background;
    int _backgroundX = 0;
    int _backgroundY = 0;
};

} // namespace Map

// A return button that works only while the artefact screen's stones are appearing (activation 1) or
// only while they are not (activation 0).
class RetButton : public GUI::GameButton {
public:
    RetButton(const std::string& name, const TiXmlElement& element);

    bool MouseDown(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;

    bool IsActive() const;

private:
    bool _activation = false;
};

namespace Map {

// The artefact tip's framed text with an arrow; the map places and feeds it every frame by
// "DrawTooltip", and it draws only in frames that got one.
class ArtTooltip : public Widget {
public:
    ArtTooltip(const std::string& name, const TiXmlElement& element);

    void Draw() override;
    void AcceptMessage(const Message& message) override;

    bool IsSoundPlayed() const { return _soundPlayed; }
    bool WillDraw() const { return _drawNow; }

private:
    TextBlock* _text = nullptr;
    bool _soundPlayed = false;
    bool _drawNow = false;
    int _alpha = 0;
    int _arrowX = 0;
    int _arrowY = 0;
    float _arrowTime = 0.0f;
    int _arrowAngle = 0;
    float _translateX = 0.0f;
    float _translateY = 0.0f;
    float _scale = 0.0f;
    int _rectX = 0, _rectY = 0, _rectW = 0, _rectH = 0;
    Color _textColor{255, 255, 255, 255};
    int _textX = 0;
    int _textY = 0;
};

} // namespace Map
