/*
 * Drives a linear slide of one widget. The constructor reads the start from the widget and the
 * target and pop flag from the variables. Update moves the widget, and IsFinished snaps it to the
 * target once and may pop the screen's layer.
 */
#include "gui/WidgetMover.h"

#include "gui/ScreenImpl.h"
#include "gui/VariableSet.h"
#include "gui/Widget.h"

#include <stdexcept>

GamePoint LerpPoint(const GamePoint& from, const GamePoint& to, float t)
{
    const auto lerp = [t](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(a + static_cast<std::int32_t>(static_cast<float>(b - a) * t));
    };
    return GamePoint{lerp(from.x, to.x), lerp(from.y, to.y)};
}

WidgetMover::WidgetMover(VariableSet& variables) : IController("noname", 1.0f)
{
    _widget = variables.getWidget("Widget");
    if (!_widget)
        throw std::runtime_error("WidgetMover: no widget to move");
    const GamePoint& position = _widget->GetPosition();
    // GetPosition's y is flipped against kVirtualScreenHeight to match what SetPosition takes.
    _from = GamePoint{position.x, kVirtualScreenHeight - position.y};
    _to = variables.getPoint("To");
    _popLayer = variables.getBool("PopLayer");
    Watch(_widget);
}

void WidgetMover::Update(float seconds)
{
    _widget->SetPosition(LerpPoint(_from, _to, _progress));
    _progress += _speed * seconds;
}

bool WidgetMover::IsFinished()
{
    if (_progress < 1.0f)
        return false;
    if (!_ended) {
        _ended = true;
        _widget->SetPosition(_to);
        if (_popLayer)
            g_Screen.popLayer();
    }
    return true;
}
