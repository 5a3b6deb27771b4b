#pragma once

#include <string>

struct lua_State;
class Message;

// The one Lua state of the program: created once at start-up, never closed.
extern lua_State* g_LuaState;

// Creates the state, opens the standard libraries and luabind, and restores the Lua 5.1 functions that
// game scripts use. A second call keeps the existing state.
void ScriptStateCreate();
// Publishes the engine classes, free functions and global objects, before any script runs; a second
// call leaves them as they are.
void ScriptBindingsRegister();

// None of the runners reports failure: errors become "log.htm" lines and the caller goes on. The Lua
// stack is as deep afterwards as before.
// Resource packs first, then the disk (language folder, then the plain name).
void ScriptRunFile(const std::string& file);
void ScriptRunString(const std::string& text);

// Calls the global function by name; a missing function or a failing call writes
// "LUA Error calling [name]" with Lua's message. True when the call returned normally.
bool CallLuaFunction(const std::string& name);
// The function receives its own copy of the message.
bool CallLuaFunction(const std::string& name, const Message& message);
