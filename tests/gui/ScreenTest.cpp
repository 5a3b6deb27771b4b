/*
 * Tests for g_Screen, the stack of layers being shown: which layer gets input and messages, what
 * pushing and popping do to presses and hover, how layers below are updated and drawn, and when
 * the Menu layer's MainBanner is initialised. The fixture loads layers A, B and Menu from one
 * file. In A, a1 and a2 overlap and a3 lies apart, while B's b1 covers 800x600. SetUp leaves the
 * stack empty and Calls() cleared.
 */
#include "GuiTestSupport.h"

#include "gui/EffectList.h"

namespace guitest {
namespace {

class ScreenTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        g_GUIManager.LoadLayers(WriteFile("screens.xml", R"(<GUI>
            <Layer name="A"><Script>HandlerA</Script><Controls>
              <Probe name="a1" x="0" y="600" w="100" h="100"/>
              <Probe name="a2" x="50" y="600" w="100" h="100"/>
              <Probe name="a3" x="500" y="600" w="10" h="10"/>
            </Controls></Layer>
            <Layer name="B"><Script>HandlerB</Script><Controls><Probe name="b1" w="800" h="600"/></Controls></Layer>
            <Layer name="Menu"><Controls><Probe name="MainBanner"/></Controls></Layer>
          </GUI>)"));
        a = g_GUIManager.getLayer("A");
        b = g_GUIManager.getLayer("B");
        menu = g_GUIManager.getLayer("Menu");
        ASSERT_TRUE(a && b && menu);
        // The screen remembers that the menu's banner was initialised until another layer is on top.
        g_Screen.pushLayer(b);
        g_Screen.UpdateMenuWidget("MainBanner", 0.0f);
        // Clear empties the stack so each case starts with nothing pushed.
        g_Screen.Clear();
        Calls().clear();
    }
    ProbeWidget* W(Layer* layer, const std::string& name) { return Find(layer, name); }

    Layer *a = nullptr, *b = nullptr, *menu = nullptr;
};

TEST_F(ScreenTest, OnlyTheTopLayerGetsInputAndMessages)
{
    g_Screen.pushLayer(a);
    g_MessageQueue.Post(Message("a1", "press"));
    host.mouse = GamePoint{20, 20};
    g_Screen.pushLayer(b);
    // Pushing b dropped the message posted while A was on top, and b1 got a move to the current
    // mouse point.
    EXPECT_TRUE(g_MessageQueue.Empty());
    EXPECT_EQ(W(b, "b1")->lastMove, GamePoint(20, 20));

    Calls().clear();
    InputBroadcastKeyPress(27);
    g_MessageQueue.Post(Message("Escape"));
    g_Screen.DispatchMessages();
    // Only b1 gets the key and only HandlerB gets the message, while A's widgets and HandlerA stay
    // silent.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"b1:KeyPress=27", "HandlerB<-Escape/"}));

    host.mouse = GamePoint{30, 30};
    const int moves = W(a, "a1")->moves;
    g_Screen.popLayer();
    // Popping back to A gives a1 one move to the new mouse point, and the input list holds A's
    // three widgets again.
    EXPECT_EQ(W(a, "a1")->moves, moves + 1);
    EXPECT_EQ(W(a, "a1")->lastMove, GamePoint(30, 30));
    EXPECT_EQ(g_Screen.GetTopLayerName(), "A");
    EXPECT_EQ(g_InputWidgets.Size(), 3u);

    // Popping when A is the last layer leaves A on top.
    g_Screen.popLayer();
    EXPECT_EQ(g_Screen.GetTopLayerName(), "A");

    // The misspelt name gives a null layer. Pushing it changes nothing and logs one pushLayer
    // line.
    g_Screen.pushLayer(g_GUIManager.getLayer("Misspelt"));
    EXPECT_EQ(g_Screen.GetTopLayerName(), "A");
    EXPECT_EQ(g_InputWidgets.Size(), 3u);
    EXPECT_EQ(LogCount("pushLayer"), 1);
}

TEST_F(ScreenTest, LayersBelowAreUpdatedAndLoseTheirHover)
{
    g_Screen.pushLayer(a);
    g_Screen.pushLayer(b);
    Calls().clear();
    g_Screen.Update(0.1f);
    // Layers below are updated too, A's widgets before B's.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a1:Update", "a2:Update", "a3:Update", "b1:Update"}));
    // a1's hover ends through a move to (-100,-100), off the screen.
    EXPECT_EQ(W(a, "a1")->lastMove, GamePoint(-100, -100));
}

TEST_F(ScreenTest, WidgetPressedWhenItsLayerIsCoveredStaysInPlace)
{
    g_Screen.pushLayer(a);
    ProbeWidget* panel = W(a, "a3");
    InputBroadcastMouseDown({505, 5});
    // y=600 places a3 at (500,0) with size 10, so the press at (505,5) lands in it.
    ASSERT_TRUE(panel->IsPressed());
    g_Screen.pushLayer(b);
    // Covering the layer releases the press, and the update afterwards leaves a3 where it was.
    EXPECT_FALSE(panel->IsPressed());
    g_Screen.Update(0.1f);
    EXPECT_EQ(panel->GetPosition(), GamePoint(500, 0));
}

TEST_F(ScreenTest, PressReachesEveryOverlappingTopLevelWidget)
{
    g_Screen.pushLayer(a);
    Calls().clear();
    InputBroadcastMouseDown({60, 50});
    // All three top-level widgets of A get MouseDown. a1 and a2, under (60,50), end up pressed,
    // and the release clears a1's press.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a1:MouseDown", "a2:MouseDown", "a3:MouseDown"}));
    EXPECT_TRUE(W(a, "a1")->IsPressed());
    EXPECT_TRUE(W(a, "a2")->IsPressed());
    InputBroadcastMouseUp({60, 50});
    EXPECT_FALSE(W(a, "a1")->IsPressed());
}

TEST_F(ScreenTest, HiddenWidgetsStillGetKeys)
{
    g_Screen.pushLayer(a);
    W(a, "a2")->setVisible(false);
    Calls().clear();
    InputBroadcastCharInput(13);
    // a2 is hidden yet still receives the character.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a1:CharInput=13", "a2:CharInput=13", "a3:CharInput=13"}));
}

TEST_F(ScreenTest, HandlersMayChangeLayersOrRemoveWidgetsDuringABroadcast)
{
    g_Screen.pushLayer(a);
    W(a, "a1")->onMessage = [this](const Message&) { g_Screen.pushLayer(b); };
    Calls().clear();
    InputBroadcastKeyPress(32);
    // Pushing b from a1's handler stops the broadcast after a1.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a1:KeyPress=32"}));

    g_Screen.popLayer();
    W(a, "a1")->onMessage = [this](const Message&) { a->RemoveWidget("a2"); };
    Calls().clear();
    InputBroadcastKeyPress(33);
    // Removing a2 mid-broadcast skips a2 but still reaches a3.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a1:KeyPress=33", "a3:KeyPress=33"}));

    W(a, "a1")->onMouseDown = [this] { g_Screen.popLayer(); g_Screen.pushLayer(b); };
    Calls().clear();
    InputBroadcastMouseDown({10, 50});
    // Popping and pushing from inside MouseDown also ends the broadcast after a1.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a1:MouseDown"}));
}

TEST_F(ScreenTest, DestroyedLayerLeavesTheStack)
{
    auto* temporary = new Layer("T");
    g_Screen.pushLayer(a);
    g_Screen.pushLayer(temporary);
    g_Screen.pushLayer(b);
    delete temporary;
    // Deleting the middle layer takes it off the stack, and Update and Draw then run without it.
    EXPECT_EQ(g_Screen.GetBelow(), (std::vector<Layer*>{a}));
    g_Screen.Update(0.1f);
    g_Screen.Draw();
}

TEST_F(ScreenTest, DrawOrderPauseEffectsAndDebugOverlay)
{
    g_GUIManager.LoadText(WriteFile("text.xml", R"(<TextResources><string id="Pause">Paused</string></TextResources>)"));
    g_Screen.pushLayer(a);
    g_Screen.pushLayer(b);
    g_Screen.GetEffects()->AddEffect("overlay");
    host.groups = {"Common", "B", "Common"};
    g_Screen.Draw();
    // With the host active and debug off, the painter gets neither a pause call nor a debug call.
    EXPECT_TRUE(painter.calls.empty());

    host.inactive = true;
    g_Screen.ShowDebug();
    Calls().clear();
    g_Screen.Draw();
    EXPECT_EQ(Calls().front(), "a1:Draw");
    EXPECT_EQ(Calls().back(), "b1:Draw");
    // While inactive, A draws first and B last. The painter then gets the pause text from the
    // resource and a debug line that lists layers bottom to top and the groups sorted, with the
    // duplicate Common dropped.
    EXPECT_EQ(painter.calls, (std::vector<std::string>{"pause Paused", "debug L:A L:B G:B G:Common"}));

    // ShowDebug toggles, so this second call turns the overlay off.
    g_Screen.ShowDebug();
    EXPECT_FALSE(g_Screen.IsDebugShown());
}

TEST_F(ScreenTest, BannerIsInitialisedEachTimeMenuComesBackOnTop)
{
    g_Screen.pushLayer(menu);
    g_Screen.UpdateMenuWidget("MainBanner", 0.1f);
    g_Screen.UpdateMenuWidget("MainBanner", 0.1f);
    g_Screen.pushLayer(b);
    g_Screen.UpdateMenuWidget("MainBanner", 0.1f);
    g_Screen.popLayer();
    g_Screen.UpdateMenuWidget("MainBanner", 0.1f);
    // With Menu on top, the first update also initialises the banner and the second does not. With
    // b on top the banner is still updated. When Menu comes back on top, the banner is initialised
    // again, right after its update.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"MainBanner:Update", "MainBanner:InitBanner=0", "MainBanner:Update",
                                                 "MainBanner:Update", "MainBanner:Update", "MainBanner:InitBanner=0"}));

    Calls().clear();
    g_Screen.pushLayer(b);
    g_Screen.DrawMenuWidget("MainBanner");
    host.inactive = true;
    g_Screen.DrawMenuWidget("MainBanner");
    // With b on top the banner still draws, but not while the host is inactive.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"MainBanner:Draw"}));

    // A "Menu" layer without the banner is passed over; the one below still draws its banner.
    Layer bare("Menu");
    g_Screen.pushLayer(&bare);
    Calls().clear();
    g_Screen.UpdateMenuWidget("MainBanner", 0.1f);
    host.inactive = false;
    g_Screen.DrawMenuWidget("MainBanner");
    // With the bare Menu on top, the update records nothing, while the draw reaches the banner in
    // the Menu layer below.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"MainBanner:Draw"}));
}

TEST_F(ScreenTest, ReleaseLayerGroupsNamesTheLayersBelow)
{
    g_Screen.pushLayer(a);
    g_Screen.pushLayer(b);
    g_Screen.pushLayer(menu);
    g_Screen.ReleaseLayerGroups();
    // The released groups are the layers below the top, A then B, bottom first.
    EXPECT_EQ(host.released, (std::vector<std::string>{"A", "B"}));
    g_Screen.Clear();
    EXPECT_EQ(g_Screen.GetTopLayerName(), "");
    // Dispatching with nothing on the stack must still run.
    g_Screen.DispatchMessages();
}

} // namespace
} // namespace guitest
