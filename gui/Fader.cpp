/*
 * Fades a watched widget from its current colour to the target. At speed 2, progress reaches 1
 * after half a second. IsFinished then pops the layer, calls the end handler and sets the final
 * colour, once.
 */
#include "gui/Fader.h"

#include "foundation/MathHelpers.h"
#include "gui/GuiHost.h"
#include "gui/InputWidgets.h"
#include "gui/ScreenImpl.h"
#include "gui/VariableSet.h"
#include "gui/Widget.h"

#include <stdexcept>

Fader::Fader(VariableSet& variables) : IController("noname", 2.0f)
{
    _widget = variables.getWidget("Widget");
    if (!_widget)
        throw std::runtime_error("Fader: no widget to fade");
    _from = _widget->GetColor();
    _to = variables.getColor("To");
    if (variables.Contains("PopLayer"))
        _popLayer = variables.getBool("PopLayer");
    if (variables.Contains("EndHandler")) {
        _endHandler = variables.getString("EndHandler");
        _hasEndHandler = true;
    }
    Watch(_widget);
    // Only once the fader is sure to run, or a bad script would leave the screen deaf.
    g_InputWidgets.Clear();
}

void Fader::Update(float seconds)
{
    // The colour is set before progress advances, so the last Update can stop short of _to;
    // IsFinished sets it exactly.
    _widget->setColor(LerpColor(_from, _to, _progress));
    _progress += _speed * seconds;
}

bool Fader::IsFinished()
{
    if (_progress < 1.0f)
        return false;
    if (_ended)
        return true;
    _ended = true;
    Core::GuiHost& host = Core::GetGuiHost();
    if (_popLayer)
        g_Screen.popLayer();
    if (_hasEndHandler)
        host.CallScriptFunction(_endHandler);
    if (!IsOrphaned())
        _widget->setColor(_to);
    // Sends the current mouse position to the input widgets again.
    InputBroadcastMouseMove(host.GetMousePoint());
    return true;
}
