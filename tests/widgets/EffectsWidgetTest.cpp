/*
 * Tests drive an effects overlay widget with messages and fixed time steps, then check its star,
 * ribbon and calendar animations. They read back positions, states, recorded draw quads,
 * played-sample counts and the calls that probe widgets received. The fixture registers named
 * textures before each test and loads nine artefacts only when a test needs the calendar picture.
 * Each test builds a fresh overlay, sends a start message and then calls Update in small steps.
 * Positions change only under Update, so the expectations depend on that order.
 */
#include "ButtonFixture.h"

#include "profile/Achievement.h"
#include "profile/Artefact.h"
#include "profile/GameInfo.h"
#include "widgets/EffectsWidget.h"
#include "widgets/WidgetHost.h"

#include <cmath>
#include <filesystem>

namespace {

using buttontest::ButtonTest;
using GUI::EffectsWidget;
using GUI::SetWidgetHost;
using GUI::WidgetHost;

// One Update step is a hundredth of a second, so the loops count time in steps: 50 steps are half
// a second and 151 steps are just over one and a half.
constexpr float kStep = 0.01f;

class EffectsWidgetTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        // Only the star and best-score textures are kept, so that drawn quads can be compared with
        // them; the other two are registered by id alone.
        star = AddTexture("#StatStar", 40, 40);
        bestScore = AddTexture("#StatisticsBestScore", 100, 30);
        AddTexture("#StatisticsBestTime", 100, 30);
        AddTexture("#Halo", 64, 64);
    }
    void TearDown() override
    {
        // Each artefact releases its texture while it still exists, and the global list is emptied
        // so the next test starts with no artefacts.
        for (Artefact& artefact : g_Artefacts)
            artefact.ReleaseTexture();
        g_Artefacts.clear();
        ButtonTest::TearDown();
    }

    // Every call makes a new overlay owned by the test, separate from any overlay inside a loaded
    // layer.
    std::unique_ptr<EffectsWidget> MakeOverlay() { return Make<EffectsWidget>(R"(<EffectsWidget name="Z_Effects"/>)"); }

    // Nine artefacts whose full pictures are 64 x 32.
    void LoadArtefacts()
    {
        // The directory must exist before SavePngImage writes the picture into it.
        std::filesystem::create_directories(dir + "/cal");
        // The trailing () zero-fills the 64 * 32 * 4 bytes, so the saved picture is four bytes per
        // pixel and entirely zero.
        PixelBuffer pixels(new uint8_t[64 * 32 * 4]());
        Image image;
        image.SetPixels(64, 32, 4, kPixel8888, true, pixels);
        // A fatal assertion inside this helper returns only from the helper, not from the calling
        // test.
        ASSERT_TRUE(SavePngImage(image, dir + "/cal/full.png"));
        TiXmlElement element("artefact");
        element.SetAttribute("path", dir + "/cal/");
        // Nine entries are loaded because the calendar needs the ninth (see
        // CalendarNeedsTheNinthArtefact); every entry loads from the same element.
        g_Artefacts.resize(9);
        for (Artefact& artefact : g_Artefacts)
            artefact.Load(&element);
    }

    // Looks for an exact "widget:call=value" string among all calls recorded so far, so order and
    // repeats do not matter.
    bool Received(const std::string& call) const
    {
        const auto& calls = guitest::Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    RectangleTexture* star = nullptr;
    RectangleTexture* bestScore = nullptr;
};

// The star rests at its start for one second, flies for a few more, and tells GameStatistics only
// when it has arrived.
TEST_F(EffectsWidgetTest, StarRestsThenSpiralsIntoTheStatistics)
{
    LoadLayer(R"(<GUI><Layer name="Statistics"><Controls><Probe name="GameStatistics"/></Controls></Layer></GUI>)",
              "Statistics");
    auto overlay = MakeOverlay();
    // Starting the star plays the ChallengeWin sample once, at the start rather than on arrival.
    overlay->AcceptMessage(Message("StarStart"));
    EXPECT_EQ(SampleCount("ChallengeWin"), 1);
    float time = 0.0f;
    FloatPoint last{0.0f, 0.0f};
    // A star time of -1 means the star has finished; the ten-second cap only guards against a star
    // that never ends.
    while (overlay->GetStarTime() > -1.0f && time < 10.0f) {
        overlay->Update(kStep);
        time += kStep;
        if (time <= 1.0f) {
            EXPECT_FLOAT_EQ(overlay->GetStarPosition().x, 296.0f) << "resting at the start";
            EXPECT_FLOAT_EQ(overlay->GetStarPosition().y, 574.0f);
        }
        // Positions are kept only while the star is flying, so last holds its final position in
        // flight.
        if (overlay->GetStarTime() > -1.0f)
            last = overlay->GetStarPosition();
        // DrawStar may appear only once the star time has dropped to -1, never while it is still
        // flying.
        EXPECT_FALSE(Received("GameStatistics:DrawStar=1") && overlay->GetStarTime() > -1.0f);
    }
    // The run, including the one-second rest, must end between 2.5 and 4 seconds.
    EXPECT_GT(time, 2.5f);
    EXPECT_LT(time, 4.0f) << "the flight speeds up";
    EXPECT_NEAR(last.x, 470.0f, 20.0f) << "it closes in on the goal (r reaches 0 only at the end)";
    EXPECT_NEAR(last.y, 225.0f, 20.0f);
    EXPECT_TRUE(Received("GameStatistics:DrawStar=1"));
    EXPECT_EQ(SampleCount("StatValue"), 1);
}

TEST_F(EffectsWidgetTest, FinishEffectsEarlyEndsTheStarWithoutTelling)
{
    LoadLayer(R"(<GUI><Layer name="Statistics"><Controls><Probe name="GameStatistics"/></Controls></Layer></GUI>)",
              "Statistics");
    auto overlay = MakeOverlay();
    overlay->AcceptMessage(Message("StarStart"));
    // Half a second in, the star is still resting, because the rest lasts one second.
    overlay->Update(0.5f);
    overlay->AcceptMessage(Message("FinishEffects"));
    // 500 steps are five seconds, longer than a whole flight, so a star that had kept flying would
    // have reached GameStatistics by now.
    for (int i = 0; i < 500; ++i)
        overlay->Update(kStep);
    EXPECT_EQ(overlay->GetStarTime(), -1.0f);
    EXPECT_FALSE(overlay->IsStarResting());
    EXPECT_FALSE(Received("GameStatistics:DrawStar=1"));
    // Forgetting earlier draws leaves only this Draw's quads to check.
    recording->Forget();
    overlay->Draw();
    EXPECT_TRUE(Quads().empty());
}

TEST_F(EffectsWidgetTest, RibbonUncoversFromItsRightEdge)
{
    auto overlay = MakeOverlay();
    Message start("RibbonStart");
    // Score on and Time off means only the best-score ribbon should draw.
    start.getVariables().setBool("Score", true);
    start.getVariables().setBool("Time", false);
    overlay->AcceptMessage(start);
    EXPECT_EQ(SampleCount("RibbonAppear"), 1);
    // Redraws and returns the width of the single ribbon quad, or 0 when nothing is drawn; the
    // left edge stays at 633, so only the right edge moves.
    const auto drawnWidth = [&]() {
        recording->Forget();
        overlay->Draw();
        const std::vector<buttontest::Quad> quads = Quads();
        EXPECT_LE(quads.size(), 1u) << "only the best-score ribbon";
        if (quads.empty())
            return 0.0f;
        EXPECT_EQ(quads[0].texture, bestScore->GetD3DTexture());
        EXPECT_FLOAT_EQ(quads[0].x0, 633.0f);
        return quads[0].x1 - quads[0].x0;
    };
    for (int i = 0; i < 50; ++i)
        overlay->Update(kStep);
    // Half a second of uncovering gives 100 * 0.707, about 70.7 pixels, which is within 1.5 of 70.
    EXPECT_NEAR(drawnWidth(), 70.0f, 1.5f) << "sin(pi/4) of the width after half a second";
    // 110 steps in total, 1.1 seconds, is past the one second that a full width needs.
    for (int i = 0; i < 60; ++i)
        overlay->Update(kStep);
    EXPECT_FLOAT_EQ(drawnWidth(), 100.0f);
    overlay->AcceptMessage(Message("RibbonDisappear"));
    for (int i = 0; i < 60; ++i)
        overlay->Update(kStep);
    EXPECT_FLOAT_EQ(drawnWidth(), 0.0f) << "gone after half a second";
    overlay->AcceptMessage(Message("RibbonHide"));
    // Hiding sets the ribbon time back to -1, the same value an overlay has before any ribbon
    // starts.
    EXPECT_EQ(overlay->GetRibbonTime(), -1.0f);
}

TEST_F(EffectsWidgetTest, CalendarFliesToTheStageBobsAndHandsOverToTheMap)
{
    // The calendar picture comes from the ninth artefact, so the artefacts must be loaded before
    // the fly starts.
    LoadArtefacts();
    LoadLayer(R"(<GUI>
        <Layer name="CongratulationBonusLevels"><Controls><Probe name="Congratulation"/></Controls></Layer>
        <Layer name="Map"><Controls><EffectsWidget name="z_EffectsWidget"/></Controls></Layer>
      </GUI>)",
              "Map");
    Layer* map = g_GUIManager.getLayer("Map");
    // The Map layer holds its own effects widget, which takes over the calendar after the
    // fade-out.
    auto* mapOverlay = dynamic_cast<EffectsWidget*>(map->getWidget("z_EffectsWidget"));
    ASSERT_NE(mapOverlay, nullptr);

    auto overlay = MakeOverlay();
    Message start("StartCalendarFly");
    start.getVariables().setInt("posX", 100);
    start.getVariables().setInt("posY", 100);
    overlay->AcceptMessage(start);
    EXPECT_EQ(overlay->GetCalendarState(), 0);
    // The start point plus a fixed offset: 100 + 16 = 116 and 100 + 8 = 108.
    EXPECT_FLOAT_EQ(overlay->GetCalendarPosition().x, 116.0f);
    EXPECT_FLOAT_EQ(overlay->GetCalendarPosition().y, 108.0f);
    // State 0 lasts about one and a half seconds before it becomes state 1; state 1 lasts about
    // one more second.
    for (int i = 0; i < 151; ++i)
        overlay->Update(kStep);
    EXPECT_EQ(overlay->GetCalendarState(), 1);
    for (int i = 0; i < 101; ++i)
        overlay->Update(kStep);
    EXPECT_EQ(overlay->GetCalendarState(), 2);
    // Reaching state 2 prepares the congratulation screen: bonus-levels flag off, reset, shown,
    // and set to page 0.
    EXPECT_TRUE(Received("Congratulation:SetBonusLevelsCongratulation=0"));
    EXPECT_TRUE(Received("Congratulation:Reset=0"));
    EXPECT_TRUE(Received("Congratulation:Show=1"));
    EXPECT_TRUE(Received("Congratulation:SetPage=0"));
    float low = 1e9f, high = -1e9f;
    // Twelve seconds of updates record the lowest and highest y while the calendar bobs.
    for (int i = 0; i < 1200; ++i) {
        overlay->Update(kStep);
        low = std::min(low, overlay->GetCalendarPosition().y);
        high = std::max(high, overlay->GetCalendarPosition().y);
    }
    EXPECT_EQ(overlay->GetCalendarState(), 2) << "bobs until told to fade out";
    EXPECT_NEAR(low, 210.0f, 0.1f);
    EXPECT_NEAR(high, 230.0f, 0.1f);

    overlay->AcceptMessage(Message("CalendarFadeOut"));
    // The loop stops as soon as state 3 ends, so no extra updates pass beyond the handover.
    for (int i = 0; i < 151 && overlay->GetCalendarState() == 3; ++i)
        overlay->Update(kStep);
    EXPECT_EQ(overlay->GetCalendarState(), 6);
    EXPECT_EQ(g_Screen.GetCurrent(), map) << "the map is the top layer";
    EXPECT_EQ(mapOverlay->GetCalendarState(), 4);
    EXPECT_GT(LogCount("FirstMovie/video"), 0) << "a missing layer is an error line, nothing more";

    // The map's widget goes from state 4 to 5 within about one and a half seconds, then from 5 to
    // 6 within one second.
    for (int i = 0; i < 151 && mapOverlay->GetCalendarState() == 4; ++i)
        mapOverlay->Update(kStep);
    EXPECT_EQ(mapOverlay->GetCalendarState(), 5);
    for (int i = 0; i < 100 && mapOverlay->GetCalendarState() == 5; ++i)
        mapOverlay->Update(kStep);
    EXPECT_EQ(mapOverlay->GetCalendarState(), 6);
    EXPECT_NEAR(mapOverlay->GetCalendarPosition().x, 80.0f, 0.5f) << "landed in the button";
    EXPECT_NEAR(mapOverlay->GetCalendarPosition().y, 38.0f, 0.5f);
    // Landing shrinks the calendar to a quarter of its size.
    EXPECT_NEAR(mapOverlay->GetCalendarScale(), 0.25f, 0.01f);
}

TEST_F(EffectsWidgetTest, CalendarLandingCountsTheCongratulationAchievementWhereThePlayerHasIt)
{
    LoadArtefacts();
    // The achievements belong to a temporary player, who is deleted at the end.
    ASSERT_TRUE(g_GameInfo.AddNewPlayer("calendar"));
    std::vector<Achievement>& achievements = g_GameInfo.getActivePlayer().achievements;
    // Each round replaces the list with fresh records, so progress from the 43-record round does
    // not carry into the 42-record round.
    for (const int records : {43, 42}) {
        achievements.assign(std::size_t(records), Achievement{});
        for (Achievement& achievement : achievements)
            achievement.condition = 10;
        auto overlay = MakeOverlay();
        // Fading in starts the calendar at state 4, the same state the map widget takes over in.
        overlay->AcceptMessage(Message("CalendarFadeIn"));
        for (int i = 0; i < 200 && overlay->GetCalendarState() == 4; ++i)
            overlay->Update(kStep);
        ASSERT_EQ(overlay->GetCalendarState(), 5);
        // With 43 records only position 42 gains progress; with 42 records no position changes.
        for (int i = 0; i < records; ++i)
            EXPECT_EQ(achievements[std::size_t(i)].progress, i == 42 ? 1 : 0) << records << " records, position " << i;
    }
    EXPECT_EQ(LogCount("achievement"), 0) << "the shorter list of a standard edition is no error";
    g_GameInfo.DeletePlayer("calendar");
}

TEST_F(EffectsWidgetTest, ValuesOfTheWrongKindAreLoggedAndReadAsZero)
{
    LoadArtefacts();
    auto overlay = MakeOverlay();
    Message start("StartCalendarFly");
    // posX is given as a string and posY is left out; each is logged once and read as 0, so the
    // calendar starts at the bare offset (16, 8).
    start.getVariables().setString("posX", "100");
    overlay->AcceptMessage(start);
    EXPECT_EQ(overlay->GetCalendarState(), 0);
    EXPECT_FLOAT_EQ(overlay->GetCalendarPosition().x, 16.0f);
    EXPECT_FLOAT_EQ(overlay->GetCalendarPosition().y, 8.0f);
    EXPECT_EQ(LogCount("\"posX\""), 1);
    EXPECT_EQ(LogCount("\"posY\""), 1);

    Message ribbons("RibbonStart");
    ribbons.getVariables().setInt("Score", 1);
    // Score given as an int is logged, while the missing Time flag is read as false without a log
    // line.
    overlay->AcceptMessage(ribbons);
    EXPECT_EQ(LogCount("\"Score\""), 1);
    EXPECT_EQ(LogCount("\"Time\""), 0) << "a flag left out reads as false";
}

TEST_F(EffectsWidgetTest, CalendarNeedsTheNinthArtefact)
{
    // No artefacts are loaded here, so one Update and a Draw take the calendar straight to its end
    // state 6 and log the missing picture once.
    auto overlay = MakeOverlay();
    overlay->AcceptMessage(Message("StartCalendarFly"));
    overlay->Update(kStep);
    overlay->Draw();
    EXPECT_EQ(overlay->GetCalendarState(), 6);
    EXPECT_EQ(LogCount("no calendar picture"), 1);
}

TEST_F(EffectsWidgetTest, DeveloperKeysOnlyInDeveloperMode)
{
    auto overlay = MakeOverlay();
    // Outside developer mode these two key presses change nothing.
    overlay->AcceptMessage(Message("KeyPress", 90));
    overlay->AcceptMessage(Message("KeyPress", 77));
    EXPECT_EQ(overlay->GetStarTime(), -1.0f);
    EXPECT_EQ(overlay->GetRibbonTime(), -1.0f);
    // In developer mode the same two key codes start the star at time 0 and show both ribbons.
    textureHost.devMode = true;
    overlay->AcceptMessage(Message("KeyPress", 90));
    overlay->AcceptMessage(Message("KeyPress", 77));
    EXPECT_EQ(overlay->GetStarTime(), 0.0f);
    EXPECT_TRUE(overlay->IsBestScoreShown());
    EXPECT_TRUE(overlay->IsBestTimeShown());
}

} // namespace

namespace {

TEST_F(EffectsWidgetTest, TheArtefactCollectionIsDrawnWithTheOverlay)
{
    // A local host that counts its overlay draws.
    struct CollectingHost : WidgetHost {
        void DrawCollectingOverlay() override { ++draws; }
        int draws = 0;
    } host;
    auto overlay = MakeOverlay();
    overlay->Draw();
    // Draw reaches the host only while one is set, so just the two middle draws count.
    SetWidgetHost(&host);
    overlay->Draw();
    overlay->Draw();
    // The host is a local, so it is unset before it goes out of scope.
    SetWidgetHost(nullptr);
    overlay->Draw();
    EXPECT_EQ(host.draws, 2);
}

} // namespace
