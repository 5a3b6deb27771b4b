/*
 * Builds one of two fixed Lua texts; the check box state "1" or "0" always matches the stored
 * option and the window mode.
 */
#include "script/DisplayModeScript.h"

std::string DisplayModeScript(bool fullscreen)
{
    return fullscreen ? "gameInfo:setFullscreen(true);SetFullscreenMode();"
                        "GUI:getLayer(\"Options\"):getWidget(\"Fullscreen\"):AcceptMessage(Message(\"SetState\", \"1\"))"
                      : "gameInfo:setFullscreen(false);SetWindowedMode();"
                        "GUI:getLayer(\"Options\"):getWidget(\"Fullscreen\"):AcceptMessage(Message(\"SetState\", \"0\"))";
}
