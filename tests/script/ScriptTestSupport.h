#pragma once

#include "gui/GuiTestSupport.h"
#include "shell/RegisterGuiTypes.h"
#include "script/LuaScript.h"
#include "script/ScriptGuiHost.h"

#include <lua.hpp>

namespace scripttest {

using namespace guitest;

// A panel with a child and a grandchild, for the elements of a layer's "Controls".
inline std::string PanelTree()
{
    return R"(
      <Probe name="panel" x="100" y="500" w="200" h="100">
        <Controls>
          <Probe name="inner" x="10" y="10" w="50" h="20">
            <Controls><Probe name="deep" x="1" y="1" w="5" h="5"/></Controls>
          </Probe>
        </Controls>
      </Probe>)";
}

// The script host of the game with the recording parts the tests look at.
class ScriptHost : public Core::ScriptGuiHost {
public:
    GamePoint GetMousePoint() override { return mouse; }
    void ReleaseResourceGroup(const std::string& group) override { groups.push_back("release " + group); }
    void UploadResourceGroup(const std::string& group) override { groups.push_back("upload " + group); }

    GamePoint mouse{0, 0};
    std::vector<std::string> groups;
};

// One Lua state for the whole test program, as in the game; each test gets the framework's globals
// reset, the script host installed and its own log.
class ScriptTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        static bool created = false;
        if (!created) {
            ScriptStateCreate();
            ScriptBindingsRegister();
            RegisterGuiTypes();
            created = true;
        }
        Core::SetGuiHost(&scriptHost);
        stackDepth = lua_gettop(g_LuaState);
    }
    void TearDown() override
    {
        EXPECT_EQ(lua_gettop(g_LuaState), stackDepth) << "the Lua stack changed";
        GuiTest::TearDown();
    }

    // Runs the text and tells whether it wrote no error line.
    bool RunsClean(const std::string& text)
    {
        const int before = LogCount("LUA");
        ScriptRunString(text);
        return LogCount("LUA") == before;
    }
    // A number the script computes.
    double Eval(const std::string& expression)
    {
        ScriptRunString("__value = " + expression);
        lua_getglobal(g_LuaState, "__value");
        const double value = lua_tonumber(g_LuaState, -1);
        lua_pop(g_LuaState, 1);
        return value;
    }
    std::string EvalString(const std::string& expression)
    {
        ScriptRunString("__value = tostring(" + expression + ")");
        lua_getglobal(g_LuaState, "__value");
        const char* text = lua_tostring(g_LuaState, -1);
        std::string value = text ? text : "";
        lua_pop(g_LuaState, 1);
        return value;
    }

    ScriptHost scriptHost;
    int stackDepth = 0;
};

} // namespace scripttest
