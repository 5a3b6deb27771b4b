#pragma once

#include "gui/Widget.h"
#include "widgets/WidgetTexture.h"

class RectangleTexture;
class TiXmlElement;

namespace GUI {

// A horizontal slider: a bar that fills up to a draggable manipulator. The value is a pixel offset along
// the track; scripts see it as a whole percentage ("SetPos", "GetPos", and the slider's own message while
// the user drags or clicks).
class Slider : public Widget {
public:
    enum ManipulatorState { kNormal = 0, kHovered = 1, kPressed = 2 };

    Slider(const std::string& name, const TiXmlElement& element);
    ~Slider() override = default;

    bool MouseDown(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;
    Message QueryState(const Message& message) override;

    int GetValue() const { return _value; }
    int GetTrackLength() const { return _trackLength; }
    int GetManipulatorState() const { return _manipulatorState; }

private:
    bool IsOnManipulator(const GamePoint& point) const;
    bool IsOnBar(const GamePoint& point) const;
    // The value as a percentage of the track; 0 on a slider without a track.
    float Percent() const;
    void PostPercent() const;

    int _value = 0;
    int _dragStartValue = 0;
    int _trackLength = 0;
    GamePoint _manipulatorOffset{0, 0};
    int _manipulatorState = kNormal;
    GUI::WidgetTexture _substrate;  // shared, or made for the widget
    GUI::WidgetTexture _activeBar;
    GUI::WidgetTexture _inactiveBar;
    GUI::WidgetTexture _manipulator[3];
    GamePoint _manipulatorSize{0, 0};
};

} // namespace GUI
