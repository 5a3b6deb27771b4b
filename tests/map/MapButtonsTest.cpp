// The map's artefact and return buttons and the artefact tip they point at.
#include "MapFixture.h"

#include "gui/MessageQueue.h"
#include "map/MapButtons.h"
#include "menu/ArtifactScreen.h"

namespace maptest {
namespace {

// Fixture that adds the button and background textures and empties the global message queue before
// and after each test, so that presses in one test do not leak into another.
class MapButtons : public MapTest {
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        AddTexture("#Btn", 40, 20);
        background = AddTexture("#Back", 60, 30);
        g_MessageQueue.Clear();
    }
    void TearDown() override
    {
        g_MessageQueue.Clear();
        MapTest::TearDown();
    }
    // Parses a button element named "Art" at (100, 500) with all three states on the 40x20 "#Btn",
    // plus the given extra XML, and builds the requested button type from it.
    template <class Button>
    std::unique_ptr<Button> Make(const std::string& extra)
    {
        TiXmlDocument document;
        document.Parse((R"(<B name="Art"><position x="100" y="500"/><state normal="#Btn" active="#Btn" pressed="#Btn"/>)" +
                        extra + "</B>")
                           .c_str());
        return std::make_unique<Button>("Art", *document.RootElement());
    }
    // A press and release in the middle of the button (its lower edge at 600 - 500).
    static bool Click(Widget& button)
    {
        // Worked: the lower edge at 100 plus half the 40x20 texture gives (120, 110).
        const GamePoint middle{120, 110};
        button.MouseMove(middle);
        const bool taken = button.MouseDown(middle);
        button.MouseUp(middle);
        Message message;
        bool pressed = false;
        // Drains the whole queue, noting whether any message is a "press" from "Art".
        while (g_MessageQueue.PopFront(message)) {
            pressed = pressed || message.is("Art", "press");
        }
        // A click counts only if the button took the mouse down and also posted its press.
        return taken && pressed;
    }

    RectangleTexture* background = nullptr;
};

TEST_F(MapButtons, TheArtefactButtonWaitsForTheSecondStageOfTheFirstCycle)
{
    auto button = Make<Map::ArtButton>(R"(<background textureId="#Back" posx="90" posy="95"/>)");
    struct Case {
        int cycle, maxStage;
        bool shown;
    };
    // The artefact button stays hidden and ignores clicks in the first cycle until stage 2; in the
    // second cycle it works from the first stage.
    for (const Case& c : {Case{1, 1, false}, Case{1, 2, true}, Case{2, 1, true}}) {
        Player().cycle = c.cycle;
        Player().maxStage = c.maxStage;
        recording->Forget();
        button->Draw();
        EXPECT_EQ(DrawsOf(background).size(), c.shown ? 1u : 0u) << c.cycle << "/" << c.maxStage;
        EXPECT_EQ(Click(*button), c.shown) << c.cycle << "/" << c.maxStage;
    }
}

TEST_F(MapButtons, AReturnButtonFollowsTheArtefactScreensStones)
{
    TiXmlDocument document;
    document.Parse("<ArtifactScreen name=\"Artifacts\"/>");
    MainMenu::ArtifactScreen screen("Artifacts", *document.RootElement());
    // A button with activation 1 works only while the artefact screen is appearing (after
    // "stageEnded"), and one with activation 0 only after "showBackButton".
    for (int activation : {0, 1}) {
        auto button = Make<RetButton>("<activation value=\"" + std::to_string(activation) + "\"/>");
        for (bool appearing : {false, true}) {
            screen.AcceptMessage(Message(appearing ? "stageEnded" : "showBackButton"));
            ASSERT_EQ(MainMenu::ArtifactScreen::IsAppearing(), appearing);
            EXPECT_EQ(Click(*button), appearing == (activation == 1)) << activation << " " << appearing;
        }
    }
    // IsAppearing is static, so the screen is left not appearing for the tests that follow.
    screen.AcceptMessage(Message("showBackButton"));
}

TEST_F(MapButtons, TheArtefactTipDrawsOnlyInFramesThatAskAndSoundsOncePerShowing)
{
    LoadTexts(R"(<text id="ArtefactTip"><string font="text">12</string></text>)");
    TiXmlDocument document;
    document.Parse("<ArtTooltip name=\"z_zartTooltip\"/>");
    Map::ArtTooltip tip("z_zartTooltip", *document.RootElement());
    Message draw("DrawTooltip");
    draw.getVariables().setBool("isDrawingAllow", true);
    draw.getVariables().setInt("alpha", 200);
    draw.getVariables().setFloat("Scale_size", 1.0f);
    draw.getVariables().setPoint("TooltipRect_pos", GamePoint{-20, -45});
    draw.getVariables().setInt("TooltipRect_wid", 40);
    draw.getVariables().setInt("TooltipRect_hgt", 90);
    draw.getVariables().setColor("Text_color", Color{255, 255, 255, 200});

    // Two draw requests in one showing play the tip's sound once.
    tip.AcceptMessage(draw);
    tip.AcceptMessage(draw);
    EXPECT_EQ(Samples("ToolTipMatch3"), 1);
    EXPECT_TRUE(tip.WillDraw());
    // Draw uses up the request, so the next frame needs another message.
    tip.Draw();
    EXPECT_FALSE(tip.WillDraw()) << "a frame without the message draws nothing";
    // Any other message ends the showing, so the next draw request plays the sound again.
    tip.AcceptMessage(Message("Other"));
    tip.AcceptMessage(draw);
    EXPECT_EQ(Samples("ToolTipMatch3"), 2) << "another message ends the showing";
    // A request with drawing not allowed leaves the tip undrawn.
    draw.getVariables().setBool("isDrawingAllow", false);
    tip.AcceptMessage(draw);
    EXPECT_FALSE(tip.WillDraw());
}

} // namespace
} // namespace maptest
