/*
 * Forwards each message to the named global Lua function through CallLuaFunction.
 */
#include "script/LuaHandlerFunc.h"

#include "script/LuaScript.h"

void LuaHandlerFunc::Call(const Message& message)
{
    CallLuaFunction(_function, message);
}
