/*
 * Default host bodies: each logs that the named script function is unavailable in this program and
 * does nothing more.
 */
#include "script/ScriptAppHost.h"

#include "log/HtmlLog.h"

#include <string>

namespace {

void ReportUnavailable(const char* function)
{
    LogError(std::string(function) + ": not available in this program");
}

} // namespace

void ScriptAppHost::SetCustomCursor(bool /*on*/)
{
    ReportUnavailable("SetCustomCursor");
}

void ScriptAppHost::ResetSplash()
{
    ReportUnavailable("ResetSplash");
}

void ScriptAppHost::SwitchDisplayMode(int mode)
{
    // Mode 0 names the fullscreen call; every other value is reported as the windowed one.
    ReportUnavailable(mode == 0 ? "SetFullscreenMode" : "SetWindowedMode");
}

void ScriptAppHost::CloseApplication()
{
    ReportUnavailable("CloseApplication");
}
