/*
 * Forwards the GUI host's script requests to the Lua runners; each handler CreateScriptHandler
 * makes is newly allocated and not kept here.
 */
#include "script/ScriptGuiHost.h"

#include "script/LuaHandlerFunc.h"
#include "script/LuaScript.h"

namespace Core {

void ScriptGuiHost::RunScriptFile(const std::string& file)
{
    ScriptRunFile(file);
}

MessageFunc* ScriptGuiHost::CreateScriptHandler(const std::string& function)
{
    return new LuaHandlerFunc(function);
}

bool ScriptGuiHost::CallScriptFunction(const std::string& function)
{
    return CallLuaFunction(function);
}

} // namespace Core
