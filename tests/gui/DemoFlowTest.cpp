// A small screen set from a GUI file, driven the way the main loop drives it: input broadcasts,
// message dispatch at the start of a frame, then update and draw.
#include "GuiTestSupport.h"

namespace guitest {
namespace {

class DemoFlowTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        g_GUIManager.LoadLayers(GUI_TEST_DATA "/demo.xml");
        main = g_GUIManager.getLayer("Main");
        options = g_GUIManager.getLayer("Options");
        ASSERT_TRUE(main && options);
        // The scripts of the two screens.
        Handler(main).onCall = [this](const Message& message) {
            if (message.is("a_options", "press"))
                g_Screen.pushLayer(options);
        };
        Handler(options).onCall = [](const Message& message) {
            if (message.is("close", "press") || message.is("Escape"))
                g_Screen.popLayer();
        };
        g_Screen.pushLayer(main);
        Calls().clear();
    }
    static RecordingHandler& Handler(Layer* layer) { return dynamic_cast<RecordingHandler&>(*layer->GetHandler()); }

    void Click(GamePoint point)
    {
        host.mouse = point;
        InputBroadcastMouseMove(point);
        InputBroadcastMouseDown(point);
        InputBroadcastMouseUp(point);
    }
    static bool Saw(const std::string& call)
    {
        return std::find(Calls().begin(), Calls().end(), call) != Calls().end();
    }
    void Frame()
    {
        g_Screen.DispatchMessages();
        g_Screen.Update(0.016f);
        g_Screen.Draw();
    }

    Layer* main = nullptr;
    Layer* options = nullptr;
};

TEST_F(DemoFlowTest, FileBuildsTheScreensAndLogsTheSkippedTag)
{
    EXPECT_EQ(main->GetWidgets().size(), 4u);
    EXPECT_EQ(LogCount("Unknown widget tag \"Unknown\""), 1);
    EXPECT_EQ(main->getWidget("panel_button")->GetPosition(), GamePoint(60, 190));
    EXPECT_EQ(main->getWidget("b_play")->GetRect(), IntRect(300, 350, 200, 50));
}

TEST_F(DemoFlowTest, ClicksAndKeysMoveBetweenScreens)
{
    Click({400, 300});  // a_options: 320 from the top puts its lower edge 280 from the bottom
    Frame();
    EXPECT_EQ(g_Screen.GetTopLayerName(), "Options");
    EXPECT_TRUE(Saw("MainHandler<-a_options/press"));

    // Main is still drawn under Options, but its buttons no longer hear the mouse.
    Calls().clear();
    Click({400, 375});
    Frame();
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "b_play:MouseDown"), 0);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "b_play:Draw"), 1);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "close:Draw"), 1);

    InputBroadcastKeyPress(27);
    g_MessageQueue.Post(Message("Escape"));
    Frame();
    EXPECT_EQ(g_Screen.GetTopLayerName(), "Main");

    Calls().clear();
    Click({400, 375});
    Frame();
    EXPECT_TRUE(Saw("b_play:MouseDown"));
    EXPECT_TRUE(Saw("MainHandler<-b_play/press"));
}

TEST_F(DemoFlowTest, ChildButtonOfAPanelTakesThePressFirst)
{
    Click({70, 200});
    Frame();
    EXPECT_TRUE(Saw("MainHandler<-panel_button/press"));
    EXPECT_FALSE(main->getWidget("panel")->IsPressed());
}

} // namespace
} // namespace guitest
