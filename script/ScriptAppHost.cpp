#include "script/ScriptAppHost.h"

#include "log/HtmlLog.h"

#include <string>

namespace {

ScriptAppHost g_DefaultScriptAppHost;
ScriptAppHost* g_ScriptAppHost = &g_DefaultScriptAppHost;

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
    ReportUnavailable(mode == 0 ? "SetFullscreenMode" : "SetWindowedMode");
}

void ScriptAppHost::CloseApplication()
{
    ReportUnavailable("CloseApplication");
}

ScriptAppHost& GetScriptAppHost()
{
    return *g_ScriptAppHost;
}

void SetScriptAppHost(ScriptAppHost* host)
{
    g_ScriptAppHost = host ? host : &g_DefaultScriptAppHost;
}
