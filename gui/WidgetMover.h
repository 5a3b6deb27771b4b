#pragma once

#include "foundation/GamePoint.h"
#include "gui/IController.h"

class VariableSet;
class Widget;

// Slides a widget, with its direct children, to a point in one second ("WidgetMover" of the controller
// factory). Points are as Widget::SetPosition takes them: y counted from the top of the screen.
class WidgetMover : public IController {
public:
    // Keys: "Widget" and "To" (required), "PopLayer" (read directly: a missing one is added as false).
    explicit WidgetMover(VariableSet& variables);

    void Update(float seconds) override;
    bool IsFinished() override;

private:
    Widget* _widget = nullptr;
    GamePoint _from;
    GamePoint _to;
    bool _popLayer = false;
    bool _ended = false;
};

// from + trunc((to - from) * t) for x and y.
GamePoint LerpPoint(const GamePoint& from, const GamePoint& to, float t);
