#include "gui/ControllerManager.h"
#include "gui/GUIManager.h"
#include "gui/ScreenImpl.h"
#include "gui/WidgetFactory.h"
#include "profile/GameInfo.h"
#include "script/LuaScript.h"
#include "script/wrap/Wrap.h"
#include "sound/SoundSystemImpl.h"

#include <luabind/luabind.hpp>

void Wrap::Globals(lua_State* state)
{
    // Non-owning references to the program's singletons: Lua never deletes them.
    luabind::object globals = luabind::globals(state);
    globals["GUI"] = &g_GUIManager;
    globals["Screen"] = &g_Screen;
    globals["Sound"] = &g_SoundSystem;
    globals["controlFactory"] = &g_ControlFactory;
    globals["kernel"] = &g_ControllerManager;
    globals["gameInfo"] = &g_GameInfo;
}

void ScriptBindingsRegister()
{
    if (!g_LuaState)
        ScriptStateCreate();
    // luabind aborts the program on a class registered twice in one state; the state is never closed.
    static lua_State* registered = nullptr;
    if (registered == g_LuaState)
        return;
    registered = g_LuaState;
    Wrap::Values(g_LuaState);
    Wrap::Gui(g_LuaState);
    Wrap::Functions(g_LuaState);
    Wrap::Sound(g_LuaState);
    Wrap::Profile(g_LuaState);
    Wrap::Globals(g_LuaState);
}
