// A GUI file whose include defines the layer handlers, driven by widget messages.
#include "ScriptTestSupport.h"

namespace scripttest {
namespace {

// Each test starts with the GUI file loaded. Main and Options have handlers defined by the
// included script; Orphan names a handler the script never defines.
class LuaHandlerTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // received records each message Main gets as "publisher/data". The handlers change screens
        // only on a press from their own button.
        const std::string script = WriteFile("screens.lua", R"(
            received = {}
            function MainHandler(message)
                table.insert(received, message:getPublisher() .. "/" .. message:getData())
                if message:is("options", "press") then
                    Screen:pushLayer(GUI:getLayer("Options"))
                end
            end
            function OptionsHandler(message)
                if message:is("close", "press") then Screen:popLayer() end
            end)");
        // The include comes last in the file and still runs before the layers are built.
        g_GUIManager.LoadLayers(WriteFile("screens.xml", R"(<GUI>
  <Layer name="Main">
    <Script>MainHandler</Script>
    <Controls><DemoButton name="options" x="300" y="320" w="200" h="50"/></Controls>
  </Layer>
  <Layer name="Options">
    <Script>OptionsHandler</Script>
    <Controls><DemoButton name="close" x="350" y="300" w="100" h="40"/></Controls>
  </Layer>
  <Layer name="Orphan">
    <Script>NobodyDefinedThis</Script>
  </Layer>
  <include>)" + script + R"(</include>
</GUI>)"));
    }
    // Sets the host's mouse position, then broadcasts move, down and up at one point, so the
    // widget sees a full click. Queued widget messages reach the layer handlers only at
    // DispatchMessages.
    void Click(GamePoint point)
    {
        scriptHost.mouse = point;
        InputBroadcastMouseMove(point);
        InputBroadcastMouseDown(point);
        InputBroadcastMouseUp(point);
        g_Screen.DispatchMessages();
    }
};

TEST_F(LuaHandlerTest, ButtonMessagesReachTheScriptWhichChangesScreens)
{
    g_Screen.pushLayer(g_GUIManager.getLayer("Main"));
    Click({400, 300});
    // The click's press reached MainHandler, which pushed Options.
    EXPECT_EQ(EvalString("received[1]"), "options/press");
    EXPECT_EQ(g_Screen.GetTopLayerName(), "Options");

    Click({400, 320});
    EXPECT_EQ(g_Screen.GetTopLayerName(), "Main");
    // Still 1: the second click's press went to OptionsHandler on top, not to MainHandler.
    EXPECT_EQ(Eval("#received"), 1);
    EXPECT_EQ(LogCount("LUA"), 0) << LogText();
}

TEST_F(LuaHandlerTest, HandlerNobodyDefinedIsLoggedForEveryMessageAndTheGameGoesOn)
{
    g_Screen.pushLayer(g_GUIManager.getLayer("Orphan"));
    // The missing handler is looked up again for each dispatch, so every message logs both lines,
    // 3 messages giving 3 of each.
    for (int i = 0; i < 3; ++i) {
        g_MessageQueue.Post(Message("Tick"));
        g_Screen.DispatchMessages();
    }
    EXPECT_EQ(LogCount("LUA Error calling [NobodyDefinedThis]"), 3);
    EXPECT_EQ(LogCount("attempt to call a nil value"), 3);
}

} // namespace
} // namespace scripttest
