/*
 * Script engine calls for a host that has no engine: each one logs an error. The handler is an
 * empty MessageFunc so callers never get null, and function calls report failure.
 */
#include "gui/GuiHost.h"

#include "gui/MessageFunc.h"
#include "log/HtmlLog.h"

namespace Core {

void GuiHost::RunScriptFile(const std::string& file)
{
    LogError("No script engine to run " + file);
}

MessageFunc* GuiHost::CreateScriptHandler(const std::string& function)
{
    LogError("No script engine for the layer handler " + function + "; its messages are ignored");
    return new MessageFunc();
}

bool GuiHost::CallScriptFunction(const std::string& function)
{
    LogError("No script engine to call " + function);
    return false;
}

} // namespace Core
