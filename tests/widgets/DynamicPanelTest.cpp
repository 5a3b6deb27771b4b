/*
 * Tests a panel that opens and closes as two halves. "Open" fades it in over 0.5 s, then parts the
 * halves over 0.5 s and posts "Opened" once; "Close" bounces the halves shut, fades them and posts
 * PopLayer. "FastClose" and "OnlyClose" post NextLayer and PopLayer shortly after landing, and
 * bounce counts outside the range are logged and still land. The tests also cover the dimming
 * quad, a button riding on the lower half that works only while the panel rests, and missing
 * markup pieces. Time advances in fixed 0.01 s frames, so most tolerances allow one or two frames.
 */
#include "ButtonFixture.h"

#include "widgets/DynamicPanel.h"
#include "widgets/GameButton.h"

namespace {

using buttontest::ButtonTest;
using GUI::DynamicPanel;

constexpr float kStep = 0.01f;

class DynamicPanelTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        for (const char* id : {"#Up", "#Down", "#Back"})
            AddTexture(id, 300, 100);
        for (const char* id : {"#Left", "#Right"})
            AddTexture(id, 20, 200);
        // The side textures are 20 pixels wide, and GetEarOffset is later expected to equal -20.
        AddTexture("#Ok", 80, 30);
    }

    std::unique_ptr<DynamicPanel> MakePanel(const std::string& attributes = "", const std::string& extra = "")
    {
        return Make<DynamicPanel>(R"(<DynamicPanel name="Dialog" )" + attributes +
                                  R"(><rect x="250" y="400" width="300" height="200"/>)"
                                  R"(<texture up="#Up" down="#Down" left="#Left" right="#Right" back="#Back"/>)" +
                                  extra + "</DynamicPanel>");
    }

    // Runs frames until the panel rests (state 2 or 3) or the bound; the seconds it took.
    float RunUntilResting(DynamicPanel& panel, float bound = 10.0f)
    {
        float time = 0.0f;
        // do/while always runs at least one frame, so a panel that is already idle or open still
        // gets one update; the close tests rely on this to advance from the closing state.
        do {
            panel.Update(kStep);
            time += kStep;
        } while (panel.GetState() != DynamicPanel::kOpen && panel.GetState() != DynamicPanel::kIdle && time < bound);
        return time;
    }

    std::vector<std::string> Events()
    {
        std::vector<std::string> events;
        // UnderMouse messages come from hover and are dropped, leaving only the panel's own
        // events.
        for (const std::string& posted : Posted())
            if (posted.find("UnderMouse") == std::string::npos)
                events.push_back(posted);
        return events;
    }
};

TEST_F(DynamicPanelTest, OpenAppearsThenPartsTheHalvesAndTellsOnce)
{
    auto panel = MakePanel();
    EXPECT_EQ(panel->GetRect(), IntRect(250, 200, 300, 200));
    panel->AcceptMessage(Message("Open"));
    EXPECT_EQ(SampleCount("DynamicPanelAppearance"), 1);
    float time = 0.0f;
    while (panel->GetAlpha() < 1.0f) {
        panel->Update(kStep);
        time += kStep;
        // During the fade-in the halves stay shut and the panel refuses input.
        EXPECT_EQ(panel->GetLift(), 0.0f) << "the halves wait for the appearance";
        EXPECT_FALSE(panel->IsActive()) << "nothing is clickable while it moves";
    }
    // The appearance takes about 0.5 s, then the opening sample plays, and parting the halves
    // takes about another 0.5 s.
    EXPECT_NEAR(time, 0.5f, 0.02f);
    EXPECT_EQ(SampleCount("DynamicPanelOpen"), 1);
    time = RunUntilResting(*panel);
    EXPECT_NEAR(time, 0.5f, 0.02f);
    EXPECT_EQ(panel->GetState(), DynamicPanel::kOpen);
    EXPECT_FLOAT_EQ(panel->GetLift(), 1.0f);
    EXPECT_FLOAT_EQ(panel->GetEarOffset(), -20.0f);
    EXPECT_TRUE(panel->IsActive());
    // Twenty more frames make sure "Opened" is posted only once, not on every resting frame.
    for (int i = 0; i < 20; ++i)
        panel->Update(kStep);
    EXPECT_EQ(Events(), std::vector<std::string>{"Opened/"});
}

TEST_F(DynamicPanelTest, ClickDuringTheOpeningFinishesItOnlyWithOpenOnClick)
{
    const GamePoint inside{400, 300};
    auto plain = MakePanel();
    plain->AcceptMessage(Message("Open"));
    plain->Update(0.1f);
    // Without openOnClick, a press during the opening is swallowed: it returns false, posts
    // nothing and the panel keeps opening.
    EXPECT_FALSE(plain->MouseDown(inside));
    EXPECT_EQ(plain->GetState(), DynamicPanel::kOpening);
    EXPECT_TRUE(Events().empty()) << "no press while it opens";

    auto quick = MakePanel(R"(openOnClick="true")");
    quick->AcceptMessage(Message("Open"));
    quick->Update(0.1f);
    // With openOnClick, the press jumps straight to fully open and posts press, and "Opened"
    // follows on the next update.
    quick->MouseDown(inside);
    EXPECT_EQ(quick->GetState(), DynamicPanel::kOpen);
    EXPECT_FLOAT_EQ(quick->GetLift(), 1.0f);
    EXPECT_TRUE(quick->IsActive());
    quick->Update(kStep);
    EXPECT_EQ(Events(), (std::vector<std::string>{"Dialog/press", "Opened/"}));
}

TEST_F(DynamicPanelTest, CloseBouncesThreeTimesThenFadesAndPops)
{
    auto panel = MakePanel();
    panel->AcceptMessage(Message("FastOpen"));
    RunUntilResting(*panel);
    // Throws away the "Opened" message from the fast open, so only closing events are left.
    Events();
    panel->AcceptMessage(Message("Close"));
    EXPECT_EQ(SampleCount("DynamicPanelClose2"), 1);
    std::vector<int> bounces{panel->GetBounces()};
    float time = 0.0f, landedAt = -1.0f;
    while (panel->GetState() == DynamicPanel::kClosing && time < 10.0f) {
        panel->Update(kStep);
        time += kStep;
        if (panel->GetBounces() != bounces.back())
            bounces.push_back(panel->GetBounces());
        if (landedAt < 0.0f && panel->GetBounces() < 0)
            landedAt = time;
        EXPECT_GE(panel->GetLift(), 0.0f);
    }
    // The bounce counter runs 3, 2, 1, 0 and then -1; -1 marks the landing.
    EXPECT_EQ(bounces, (std::vector<int>{3, 2, 1, 0, -1}));
    // After the landing a 0.25 s fade takes the alpha to 0 before the panel goes idle.
    EXPECT_NEAR(time - landedAt, 0.25f, 0.02f) << "the fade after landing";
    EXPECT_EQ(panel->GetState(), DynamicPanel::kIdle);
    EXPECT_EQ(panel->GetAlpha(), 0.0f);
    EXPECT_EQ(Events(), std::vector<std::string>{"PopLayer/"});
}

TEST_F(DynamicPanelTest, FastCloseTellsTheNextLayerAfterLanding)
{
    for (const auto& [message, told] : {std::pair{"FastClose", "NextLayer/"}, {"OnlyClose", "PopLayer/"}}) {
        auto panel = MakePanel();
        panel->AcceptMessage(Message("FastOpen"));
        RunUntilResting(*panel);
        Events();
        panel->AcceptMessage(Message(message, 0));
        // The sample log is not cleared between loop passes. FastClose runs first and counts 1;
        // OnlyClose then adds a second "DynamicPanelClose0", making 2.
        EXPECT_EQ(SampleCount("DynamicPanelClose0"), std::string(message) == "FastClose" ? 1 : 2);
        float time = 0.0f, landedAt = -1.0f, toldAt = -1.0f;
        while (panel->GetState() != DynamicPanel::kIdle && time < 5.0f) {
            panel->Update(kStep);
            time += kStep;
            if (landedAt < 0.0f && panel->GetLift() == 0.0f)
                landedAt = time;
            if (toldAt < 0.0f && !g_MessageQueue.Empty())
                toldAt = time;
        }
        // The message is posted about 0.07 s after the halves land, and the panel goes idle one
        // frame later.
        EXPECT_NEAR(toldAt - landedAt, 0.07f, 0.015f) << message;
        EXPECT_NEAR(time - toldAt, kStep, 0.001f) << "vanishes the frame after";
        EXPECT_EQ(panel->GetAlpha(), 0.0f);
        EXPECT_EQ(Events(), std::vector<std::string>{told}) << message;
    }
}

TEST_F(DynamicPanelTest, BounceCountsFromScriptsOutsideTheRangeStillLand)
{
    // A negative count would leave the halves hanging for good; a huge one would bounce for hours.
    const struct {
        const char* message;
        int bounces;
        const char* told;
    } cases[] = {{"FastClose", -1, "NextLayer/"}, {"OnlyClose", -5, "PopLayer/"},
                 {"FastClose", 2147483647, "NextLayer/"}, {"OnlyClose", 1000, "PopLayer/"}};
    for (const auto& c : cases) {
        auto panel = MakePanel();
        panel->AcceptMessage(Message("FastOpen"));
        RunUntilResting(*panel);
        Events();
        panel->AcceptMessage(Message(c.message, c.bounces));
        float time = 0.0f;
        while (panel->GetState() != DynamicPanel::kIdle && time < 10.0f) {
            panel->Update(kStep);
            time += kStep;
        }
        EXPECT_EQ(panel->GetState(), DynamicPanel::kIdle) << c.message << " " << c.bounces;
        EXPECT_EQ(Events(), std::vector<std::string>{c.told}) << c.message << " " << c.bounces;
    }
    EXPECT_EQ(LogCount("bounces"), 4);
}

TEST_F(DynamicPanelTest, DimmingFollowsSetNeedFade)
{
    auto panel = MakePanel();
    panel->AcceptMessage(Message("FastOpen"));
    RunUntilResting(*panel);
    const auto firstIsDim = [&]() {
        recording->Forget();
        panel->Draw();
        const std::vector<buttontest::Quad> quads = Quads();
        // The dimming is an untextured, 800-pixel-wide quad drawn first, coloured half-transparent
        // black (alpha 0x80).
        return !quads.empty() && quads[0].texture == nullptr && quads[0].x1 - quads[0].x0 == 800.0f &&
               quads[0].color == 0x80000000u;
    };
    EXPECT_TRUE(firstIsDim());
    panel->AcceptMessage(Message("SetNeedFade", 0));
    EXPECT_FALSE(firstIsDim());
    panel->AcceptMessage(Message("SetNeedFade", 1));
    EXPECT_TRUE(firstIsDim());
    // After drawing, the device's vertex colour is back to opaque white.
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
}

TEST_F(DynamicPanelTest, RidingButtonIsEnabledOnlyWhileThePanelRests)
{
    auto panel = MakePanel("", R"(<GameButton name="Ok" isBoundToTop="0"><position x="-40" y="20"/>)"
                               R"(<state normal="#Ok" active="#Ok" pressed="#Ok"/></GameButton>)");
    GUI::GameButton* button = panel->GetButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetName(), "Ok");
    // The riding button stays disabled through the opening and becomes active only once the panel
    // rests.
    EXPECT_FALSE(button->IsActive()) << "starts disabled";
    panel->AcceptMessage(Message("FastOpen"));
    panel->Update(kStep);
    EXPECT_FALSE(button->IsActive());
    RunUntilResting(*panel);
    EXPECT_TRUE(button->IsActive());

    // Drawn on the lower half: the half's frame at (400, 200), its corner (-150, -100) from there, plus the
    // button's offset (-40, 20) as the file writes it.
    recording->Forget();
    panel->Draw();
    const IntRect& r = button->GetRect();
    EXPECT_EQ(r.w, 80);
    // The button's x is 400 - 150 - 40 = 210 and its y is 200 - 100 + 20 = 120.
    EXPECT_EQ(r.x, 400 - 150 - 40);
    EXPECT_EQ(r.y, 200 - 100 + 20);
    const GamePoint onButton{r.x + 5, r.y + 5};
    button->MouseMove(onButton);
    // A press on the button reaches both the button and the panel, so both press events are
    // posted.
    panel->MouseDown(onButton);
    panel->MouseUp(onButton);
    const std::vector<std::string> events = Events();
    EXPECT_NE(std::find(events.begin(), events.end(), "Ok/press"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "Dialog/press"), events.end());
}

TEST_F(DynamicPanelTest, MissingPiecesAreLoggedAndSkipped)
{
    auto panel = Make<DynamicPanel>(R"(<DynamicPanel name="Bare"><rect x="0" y="600" width="100" height="50"/>)"
                                    R"(<GameButton/><texture up="#Nowhere"/></DynamicPanel>)");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetButton(), nullptr);
    panel->AcceptMessage(Message("Open"));
    RunUntilResting(*panel);
    panel->Draw();
    panel->AcceptMessage(Message("Close"));
    RunUntilResting(*panel);
    EXPECT_EQ(LogCount("needs the textures"), 1);
    EXPECT_EQ(LogCount("without a name"), 1);
    EXPECT_EQ(panel->GetState(), DynamicPanel::kIdle);
}

} // namespace
