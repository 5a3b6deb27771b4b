#include "script/LuaScript.h"

#include "foundation/FileUtils.h"
#include "foundation/UniFile.h"
#include "gui/Message.h"
#include "script/LuaPrelude.h"
#include "log/HtmlLog.h"

#include <luabind/luabind.hpp>

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

lua_State* g_LuaState = nullptr;

namespace {

// The error value on top of the stack as log text, popped. A value that is not a string or number
// (error({}), error()) is given by its type name: it has no text of its own.
std::string PopErrorText(lua_State* state)
{
    std::string text;
    if (lua_type(state, -1) == LUA_TSTRING || lua_type(state, -1) == LUA_TNUMBER) {
        std::size_t length = 0;
        const char* chars = lua_tolstring(state, -1, &length);
        text.assign(chars, length);
    } else {
        text = luaL_typename(state, -1);
    }
    lua_pop(state, 1);
    return text;
}

// A UTF-8 byte-order mark is skipped wherever a script comes from.
void SkipByteOrderMark(const char*& data, std::size_t& size)
{
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        data += 3;
        size -= 3;
    }
}

// Scripts are shipped as source. Precompiled chunks are refused: Lua does not check their code, so a
// damaged one could take the program down.
int LoadChunk(const char* data, std::size_t size, const std::string& chunkName)
{
    SkipByteOrderMark(data, size);
    return luaL_loadbufferx(g_LuaState, data, size, chunkName.c_str(), "t");
}

// Loads the file onto the stack (0) or leaves an error message there, as luaL_loadfile does.
int LoadScriptFile(const std::string& file)
{
    UniFile script(file);
    if (!script.IsOpen()) {
        lua_pushstring(g_LuaState, ("cannot open " + file).c_str());
        return LUA_ERRFILE;
    }
    const bool packed = script.Block().Data() != nullptr;
    std::vector<char> bytes(static_cast<std::size_t>(std::max<std::int32_t>(script.GetSize(), 0)));
    const std::int32_t read = script.Read(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(read));
    // A packed chunk is named as the caller named it; a disk file the way Lua's file loader names it.
    return LoadChunk(bytes.data(), bytes.size(), packed ? file : "@" + ResolveLocalizedPath(file));
}

// Runs inside the protected call with the name under the arguments: even the lookup may fail, when a
// script guards its globals with a metatable.
int CallByName(lua_State* state)
{
    lua_getglobal(state, lua_tostring(state, 1));
    lua_replace(state, 1);
    lua_call(state, lua_gettop(state) - 1, 0);
    return 0;
}

template <class PushArguments>
bool CallGlobal(const std::string& name, PushArguments pushArguments)
{
    const std::string caption = "LUA Error calling [" + name + "]";
    if (!g_LuaState) {
        g_Log.WriteError(caption, "no script state");
        return false;
    }
    const int top = lua_gettop(g_LuaState);
    try {
        lua_pushcfunction(g_LuaState, &CallByName);
        lua_pushlstring(g_LuaState, name.data(), name.size());
        const int count = pushArguments();
        if (lua_pcall(g_LuaState, 1 + count, 0, 0) == LUA_OK)
            return true;
        g_Log.WriteError(caption, PopErrorText(g_LuaState));
    } catch (const std::exception& error) {
        // Only a failed conversion of an argument can get here: the call itself is protected.
        g_Log.WriteError(caption, error.what());
    }
    lua_settop(g_LuaState, top);
    return false;
}

} // namespace

void ScriptStateCreate()
{
    if (g_LuaState)
        return;
    g_LuaState = luaL_newstate();
    luaL_openlibs(g_LuaState);
    luabind::open(g_LuaState);
    if (luaL_loadbuffer(g_LuaState, kLua51Prelude, std::strlen(kLua51Prelude), "=prelude") != LUA_OK ||
        lua_pcall(g_LuaState, 0, 0, 0) != LUA_OK)
        g_Log.WriteError("LUA ERROR", PopErrorText(g_LuaState));
}

void ScriptRunFile(const std::string& file)
{
    if (!g_LuaState)
        return LogError("No script state to run " + file);
    const int top = lua_gettop(g_LuaState);
    if (LoadScriptFile(file) != LUA_OK) {
        g_Log.WriteError("LUA COMPILE ERROR", PopErrorText(g_LuaState));
    } else if (lua_pcall(g_LuaState, 0, 0, 0) != LUA_OK) {
        g_Log.WriteError("LUA RUN ERROR [" + file + "]", PopErrorText(g_LuaState));
    }
    lua_settop(g_LuaState, top);
}

void ScriptRunString(const std::string& text)
{
    if (!g_LuaState)
        return LogError("No script state to run a script text");
    const int top = lua_gettop(g_LuaState);
    if (LoadChunk(text.data(), text.size(), text) != LUA_OK || lua_pcall(g_LuaState, 0, 0, 0) != LUA_OK)
        g_Log.WriteError("LUA ERROR", PopErrorText(g_LuaState));
    lua_settop(g_LuaState, top);
}

bool CallLuaFunction(const std::string& name)
{
    return CallGlobal(name, [] { return 0; });
}

bool CallLuaFunction(const std::string& name, const Message& message)
{
    return CallGlobal(name, [&message] {
        // A new Lua-owned copy: what the handler does to its message stays in its copy.
        luabind::object(g_LuaState, Message(message)).push(g_LuaState);
        return 1;
    });
}
