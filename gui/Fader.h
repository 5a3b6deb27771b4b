#pragma once

#include "foundation/Color.h"
#include "gui/IController.h"

#include <string>

class VariableSet;
class Widget;

// Fades a widget and its direct children to a colour in half a second ("Fader" of the controller
// factory). Input is off while it runs; popping a layer or the end handler brings it back.
class Fader : public IController {
public:
    // Keys: "Widget" and "To" (required), "PopLayer", "EndHandler". A missing widget raises
    // std::runtime_error, a missing or mistyped required key boost::bad_get: no fader is made then.
    explicit Fader(VariableSet& variables);

    void Update(float seconds) override;
    bool IsFinished() override;

private:
    Color _from;
    Color _to;
    Widget* _widget = nullptr;
    bool _popLayer = false;
    bool _hasEndHandler = false;
    std::string _endHandler;
    // The end runs once, however often the manager asks.
    bool _ended = false;
};
