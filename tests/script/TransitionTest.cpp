// The screen-transition controllers as the kernel runs them: colours, positions, the layer stack and
// the side-art fade, frame by frame.
#include "ScriptTestSupport.h"

#include "gui/CrossFade.h"
#include "gui/Fader.h"
#include "gui/WidgetMover.h"

namespace scripttest {
namespace {

// Five layers: "Old" is the screen a test starts from, "Menu" holds the panel tree, "Help" and
// "Tips" are empty extra layers for a cross-fade, and "Cross" holds the "BlackScreen" widget the
// cross-fade fades over everything; without "Cross" the cross-fade logs and goes on, as a later
// test shows.
const std::string kScreens = R"(<GUI>
  <Layer name="Old"><Controls><Probe name="old" x="0" y="0" w="10" h="10"/></Controls></Layer>
  <Layer name="Menu">
    <Controls>
)" + PanelTree() + R"(
    </Controls>
  </Layer>
  <Layer name="Help"/>
  <Layer name="Tips"/>
  <Layer name="Cross"><Controls><Probe name="BlackScreen" x="0" y="600" w="800" h="600"/></Controls></Layer>
</GUI>)";

// Each test gets freshly loaded screens and Lua handlers whose globals count how often a
// transition called them.
class TransitionTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The file is rewritten and loaded for each test, because TearDown deletes every layer.
        g_GUIManager.LoadLayers(WriteFile("screens.xml", kScreens));
        menu = g_GUIManager.getLayer("Menu");
        panel = menu->getWidget("panel");
        // OnEnd and OnCross only count their calls, and OnCross also notes whether the global
        // Screen existed at the cross point; Broken raises a Lua error so a test can check that a
        // failing handler is logged and the transition still ends.
        ScriptRunString("ended = 0; crossed = 0; "
                        "function OnEnd() ended = ended + 1 end "
                        "function OnCross() crossed = crossed + 1; crossTop = Screen ~= nil end "
                        "function Broken() error('broken handler') end");
    }
    void TearDown() override
    {
        // Nothing a test started may run into the next one.
        g_GUIManager.DeleteLayers();
        // A zero-length update lets every controller whose widget went with the layers notice it
        // and finish, so no controller outlives its test; DestroyedWidgetTakesItsTransitionWithIt
        // checks this behaviour.
        g_ControllerManager.Update(0.0f);
        ScriptTest::TearDown();
    }
    IController* Start(const std::string& type, VariableSet& variables)
    {
        // The factory reads the keys of the variable set and may add defaults to it, as the mover
        // test shows with "PopLayer".
        IController* controller = g_ControlFactory.Create(type, variables);
        g_ControllerManager.addController(controller);
        // A newly added controller waits until AcceptNew; without this step the first Update would
        // not run it.
        g_ControllerManager.AcceptNew();
        return controller;
    }
    // Gives the layer names bottom to top, with the current top layer last.
    std::vector<std::string> Stack() const
    {
        std::vector<std::string> names;
        for (const Layer* layer : g_Screen.GetBelow())
            names.push_back(layer->GetName());
        names.push_back(g_Screen.GetTopLayerName());
        return names;
    }

    Layer* menu = nullptr;
    Widget* panel = nullptr;
};

TEST_F(TransitionTest, FaderStepsTheAlphaOfTheWidgetAndItsDirectChildren)
{
    g_Screen.pushLayer(menu);
    VariableSet variables;
    variables.setWidget("Widget", panel);
    variables.setColor("To", Color(255, 255, 255, 0));
    // Starting the fader empties the input widget list, so no widget takes clicks while the fade
    // runs.
    Start("Fader", variables);
    EXPECT_EQ(panel->GetColor().a, 255);
    EXPECT_EQ(g_InputWidgets.Size(), 0u);

    std::vector<int> alphas;
    // The first 0.1 s update leaves alpha at 255, and each later one removes 51 (255 / 5), so
    // alpha reaches 0 on the sixth update.
    for (int frame = 0; frame < 6; ++frame) {
        g_ControllerManager.Update(0.1f);
        alphas.push_back(panel->GetColor().a);
    }
    EXPECT_EQ(alphas, (std::vector<int>{255, 204, 153, 102, 51, 0}));
    // Reaching the target colour finishes the fader, and the manager drops it in the same update.
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
    EXPECT_EQ(menu->getWidget("inner")->GetColor().a, 0);
    // Only the direct children are faded: "inner" follows the panel to 0, while the grandchild
    // "deep" keeps 255.
    EXPECT_EQ(menu->getWidget("deep")->GetColor().a, 255);
    // Without a layer change the input stays off, as the game's scripts expect.
    EXPECT_EQ(g_InputWidgets.Size(), 0u);
}

TEST_F(TransitionTest, FaderEndsByPoppingAndCallingItsHandlerOnce)
{
    g_Screen.pushLayer(g_GUIManager.getLayer("Old"));
    g_Screen.pushLayer(menu);
    VariableSet variables;
    variables.setWidget("Widget", panel);
    variables.setColor("To", Color(0, 0, 0, 0));
    variables.setBool("PopLayer", true);
    variables.setString("EndHandler", "OnEnd");
    Start("Fader", variables);
    // Four 0.3 s steps run past the end of the fade; "ended" staying at 1 shows the handler is not
    // called again after the fader finishes.
    for (int frame = 0; frame < 4; ++frame)
        g_ControllerManager.Update(0.3f);
    EXPECT_EQ(g_Screen.GetTopLayerName(), "Old");
    EXPECT_EQ(Eval("ended"), 1);
    EXPECT_EQ(g_InputWidgets.Size(), 1u); // the pop refilled it
}

// Both bad sets make the constructor throw before it empties the input list. A null widget gives
// std::runtime_error, and a missing "To" colour gives boost::bad_get, because reading the colour
// fails.
TEST_F(TransitionTest, BadFaderKeysMakeNoFaderAndLeaveInputAlone)
{
    g_Screen.pushLayer(menu);
    const std::size_t inputs = g_InputWidgets.Size();
    VariableSet noWidget;
    noWidget.setWidget("Widget", nullptr);
    noWidget.setColor("To", Color(0, 0, 0, 0));
    // The fader is built directly, not through Start, so a throw leaves nothing in the controller
    // manager.
    EXPECT_THROW(Fader{noWidget}, std::runtime_error);
    VariableSet noColor;
    noColor.setWidget("Widget", panel);
    EXPECT_THROW(Fader{noColor}, boost::bad_get);
    EXPECT_EQ(g_InputWidgets.Size(), inputs);
}

TEST_F(TransitionTest, CrossFadeSwapsTheScreensBehindTheBlackScreen)
{
    g_Screen.pushLayer(g_GUIManager.getLayer("Old"));
    VariableSet variables;
    variables.setString("Layer1", "Menu");
    variables.setString("Layer2", "Help");
    variables.setString("Layer3", "Tips");
    variables.setString("EndHandler", "OnEnd");
    variables.setString("CrossHandler", "OnCross");
    // A screen-fade start of 200 set before the start: at progress 0.5 the host's fade alpha is
    // 100, halfway down from 200.
    scriptHost.SetScreenFadeFrom(200.0f);
    Start("CrossFade", variables);
    Widget* black = g_GUIManager.getLayer("Cross")->getWidget("BlackScreen");
    // At the start only the "Cross" layer is pushed on top of the current screen; the stack is
    // swapped later.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Old", "Cross"}));
    EXPECT_EQ(black->GetColor().a, 0);

    // One unit of progress takes 0.5 s here, so 0.25 s gives 0.5.
    g_ControllerManager.Update(0.25f); // progress 0.5
    EXPECT_EQ(black->GetColor().a, 165); // trunc(255 * 0.65)
    EXPECT_FLOAT_EQ(scriptHost.GetScreenFadeAlpha(), 100.0f);

    // 0.25 + 0.3 = 0.55 s, so progress is 1.1. Past 1.0, the whole stack below "Cross" becomes
    // Layer1 to Layer3, and the black screen starts to clear: 255 - int(25.5) = 230.
    g_ControllerManager.Update(0.3f); // progress 1.1: the cross point
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Menu", "Help", "Tips", "Cross"}));
    EXPECT_EQ(black->GetColor().a, 255 - int(255 * (1.1f - 1.0f)));
    // The old screen's resources are released before the new layers' resources are uploaded, in
    // the order Layer1, Layer2, Layer3.
    EXPECT_EQ(scriptHost.groups,
              (std::vector<std::string>{"release Old", "upload Menu", "upload Help", "upload Tips"}));
    EXPECT_EQ(Eval("crossed"), 1);
    EXPECT_FLOAT_EQ(scriptHost.GetScreenFadeFrom(), 255.0f);

    // 0.55 + 0.5 = 1.05 s gives progress 2.1. At this point "Cross" is popped, but the end handler
    // only runs on the next update, so "ended" is still 0 here.
    g_ControllerManager.Update(0.5f); // progress 2.1: the end
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Menu", "Help", "Tips"}));
    EXPECT_FLOAT_EQ(scriptHost.GetScreenFadeAlpha(), 255.0f);
    EXPECT_EQ(Eval("ended"), 0);
    g_ControllerManager.Update(0.1f);
    EXPECT_EQ(Eval("ended"), 1);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
    EXPECT_EQ(LogCount("LUA"), 0) << LogText();
}

// Neither a missing "Cross" layer nor a misspelt layer name stops the screen change; each problem
// is logged once. The failing end handler is logged, and the cross-fade still finishes.
TEST_F(TransitionTest, CrossFadeWithoutItsLayersStillChangesScreens)
{
    g_GUIManager.DeleteLayers();
    g_GUIManager.LoadLayers(WriteFile("bare.xml", "<GUI><Layer name='Old'/><Layer name='Menu'/></GUI>"));
    g_Screen.pushLayer(g_GUIManager.getLayer("Old"));
    VariableSet variables;
    variables.setString("Layer1", "Menu");
    variables.setString("Layer2", "Misspelt");
    variables.setString("EndHandler", "Broken");
    Start("CrossFade", variables);
    EXPECT_EQ(LogCount("no layer \"Cross\""), 1);
    EXPECT_EQ(LogCount("\"Misspelt\", which is not loaded"), 1);
    // Four steps of 0.4 s give progress 3.2, which is past the end plus the extra update the end
    // handler needs.
    for (int frame = 0; frame < 4; ++frame)
        g_ControllerManager.Update(0.4f);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Menu"}));
    EXPECT_EQ(LogCount("LUA Error calling [Broken]"), 1);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
}

// With no "Layer1" key, the cross point clears the stack and logs once, and the screen ends up
// with no layer at all.
TEST_F(TransitionTest, CrossFadeWithoutAFirstLayerEndsOnAnEmptyScreen)
{
    g_Screen.pushLayer(g_GUIManager.getLayer("Old"));
    VariableSet variables;
    Start("CrossFade", variables);
    for (int frame = 0; frame < 4; ++frame)
        g_ControllerManager.Update(0.4f);
    EXPECT_EQ(g_Screen.GetCurrent(), nullptr);
    EXPECT_TRUE(g_Screen.GetBelow().empty());
    EXPECT_EQ(LogCount("no first layer to show"), 1);
}

TEST_F(TransitionTest, MoverSlidesAlongTheLineAndAddsPopLayer)
{
    // The widget stores a different y from the one it was given, as the assertion shows.
    panel->SetPosition(GamePoint{100, 500}); // stored (100, 100)
    ASSERT_EQ(panel->GetPosition(), GamePoint(100, 100));
    VariableSet variables;
    variables.setWidget("Widget", panel);
    variables.setPoint("To", GamePoint{300, 500});
    Start("WidgetMover", variables);
    // The mover writes a false "PopLayer" into the caller's set when the set has none.
    EXPECT_TRUE(variables.Contains("PopLayer"));
    EXPECT_FALSE(variables.getBool("PopLayer"));

    // As with the fader, the first update does not move the widget; each later 0.5 s step covers
    // half the way, so x goes 100, 200, 300.
    g_ControllerManager.Update(0.5f);
    EXPECT_EQ(panel->GetPosition(), GamePoint(100, 100));
    g_ControllerManager.Update(0.5f);
    EXPECT_EQ(panel->GetPosition(), GamePoint(200, 100));
    // The child moves with its parent and keeps its offset: 200 + 10 = 210.
    EXPECT_EQ(menu->getWidget("inner")->GetPosition(), GamePoint(210, 100 + menu->getWidget("inner")->GetRelativePosition().y));
    g_ControllerManager.Update(0.5f);
    EXPECT_EQ(panel->GetPosition(), GamePoint(300, 100));
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
    // The lerp truncates toward zero: -5.5 becomes -5 and 5.5 becomes 5, where flooring would give
    // -6.
    EXPECT_EQ(LerpPoint({0, 0}, {-10, 10}, 0.55f), GamePoint(-5, 5));
}

TEST_F(TransitionTest, DestroyedWidgetTakesItsTransitionWithIt)
{
    VariableSet variables;
    variables.setWidget("Widget", panel);
    variables.setPoint("To", GamePoint{0, 0});
    Start("WidgetMover", variables);
    g_GUIManager.DeleteLayers();
    // Once the widget is gone, the next update ends the mover without moving anything.
    g_ControllerManager.Update(0.5f);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
}

// A handler may destroy the very layers and widgets its transition works on; the transition then
// touches none of them again.
TEST_F(TransitionTest, HandlerThatDestroysTheScreensEndsItsTransition)
{
    // A captureless lambda converts to a lua_CFunction; it returns 0 because it pushes no results.
    lua_register(g_LuaState, "DestroyAllLayers", [](lua_State*) {
        g_GUIManager.DeleteLayers();
        return 0;
    });
    ScriptRunString("function Destroy() DestroyAllLayers() end");

    g_Screen.pushLayer(menu);
    VariableSet fader;
    fader.setWidget("Widget", panel);
    fader.setColor("To", Color(0, 0, 0, 0));
    fader.setString("EndHandler", "Destroy");
    Start("Fader", fader);
    for (int frame = 0; frame < 4; ++frame)
        g_ControllerManager.Update(0.3f);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);

    // The handler above deleted every layer, so the screens are loaded again for the second half.
    g_GUIManager.LoadLayers(WriteFile("screens.xml", kScreens));
    g_Screen.pushLayer(g_GUIManager.getLayer("Old"));
    VariableSet cross;
    cross.setString("Layer1", "Menu");
    cross.setString("Layer2", "Help");
    cross.setString("CrossHandler", "Destroy");
    Start("CrossFade", cross);
    // Twelve 0.1 s steps give progress 2.4, which is past both the cross point and the end.
    for (int frame = 0; frame < 12; ++frame)
        g_ControllerManager.Update(0.1f);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
    EXPECT_EQ(g_Screen.GetCurrent(), nullptr);
    EXPECT_TRUE(g_Screen.GetBelow().empty());
    EXPECT_EQ(LogCount("the cross handler destroyed a layer"), 1);
}

TEST_F(TransitionTest, ScriptsStartATransitionTheWayScreensDo)
{
    g_Screen.pushLayer(g_GUIManager.getLayer("Old"));
    // The script builds and adds the controller through the same bindings the game's screens use.
    EXPECT_TRUE(RunsClean(R"(
        local v = VariableSet()
        v:setString("Layer1", "Menu")
        v:setString("EndHandler", "OnEnd")
        kernel:addController(controlFactory:Create("CrossFade", v)))"))
        << LogText();
    // A controller the script adds stays pending until the C++ side calls AcceptNew.
    g_ControllerManager.AcceptNew();
    for (int frame = 0; frame < 12; ++frame)
        g_ControllerManager.Update(0.1f);
    EXPECT_EQ(g_Screen.GetTopLayerName(), "Menu");
    EXPECT_EQ(Eval("ended"), 1);
}

} // namespace
} // namespace scripttest
