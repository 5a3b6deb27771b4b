// The challenge choice panel and the widgets around it: the tutorial arrow, the little-bonus row and the
// ribbon, built from their layer file and driven by messages.
#include "MapFixture.h"

#include "map/ChallengeWidgets.h"
#include "map/PickModeDynamicPanel.h"
#include "widgets/StaticText.h"

namespace maptest {
namespace {

// Fixture that builds the TakeChallenge layer for each test: a choice panel holding two texts and
// a little-bonus row, a bare panel with neither, the tutorial arrow and a ribbon, each found again
// by its name through the helpers below.
class ChallengeWidgetsTest : public MapTest {
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        // The little-bonus texture is kept so the row's icon draws can be picked out of the
        // recording later.
        _bonus = AddTexture("#LITTLE_BONUS", 128, 32);
        AddTexture("#Page", 64, 64);
        AddTexture("#Ribbon", 40, 20);
        // Beat the moves with bonuses on the first level, the time without on the second, nothing on the
        // third, so that the Italian levels come after a level without a challenge.
        WriteFile("level.xml", R"(<Levels>
            <Level name="lvl_1.1"><Challenge BeatMoves="20" Bonuses="1"/></Level>
            <Level name="lvl_1.2"><Challenge BeatTime="60" Bonuses="0"/></Level>
            <Level name="lvl_1.3"/>
            <Level name="lvl_2.1"><Challenge BeatTime="50" Bonuses="1"/></Level></Levels>)");
        // Each text id gets its own formatted text, so the tests can tell which one a panel picked
        // by comparing pointers; both VariableTexts start on TChReplay, so any other text seen
        // proves the panel chose it.
        LoadTexts(R"(<text id="TChTakeMoveBonus"><string font="arial">moves</string></text>
            <text id="TChTakeTimeNoBonus"><string font="arial">time</string></text>
            <text id="TChTakeTimeBonus"><string font="arial">time, bonuses</string></text>
            <text id="TChReplay"><string font="arial">replay</string></text>
            <text id="TChReplayWithBonus"><string font="arial">replay for bonuses</string></text>)");
        // Both panels have the same rect and page textures, and only "Choice" holds the texts and
        // the row, so "Bare" shows how a panel behaves without them.
        _layer = LoadLayer(R"(<GUI><Layer name="TakeChallenge"><Controls>
            <PickModeDynamicPanel name="Choice">
              <rect x="100" y="400" width="300" height="200"/>
              <texture up="#Page" down="#Page" left="#Page" right="#Page" back="#Page"/>
              <Controls>
                <VariableText name="TakeText"><position x="150" y="40"/><text>@TChReplay</text></VariableText>
                <VariableText name="ReplayText"><position x="150" y="80"/><text>@TChReplay</text></VariableText>
                <LittleBonusDrawer name="littlebonus"><position x="300" y="200"/></LittleBonusDrawer>
              </Controls>
            </PickModeDynamicPanel>
            <PickModeDynamicPanel name="Bare">
              <rect x="100" y="400" width="300" height="200"/>
              <texture up="#Page" down="#Page" left="#Page" right="#Page" back="#Page"/>
            </PickModeDynamicPanel>
            <ChallengeTutArrow name="z_arrow"><attributes x="200" y="100" angle="90"/></ChallengeTutArrow>
            <CeRibbon name="Ribbon"><texture ID="#Ribbon" x="10" y="20"/></CeRibbon>
            </Controls></Layer></GUI>)", "TakeChallenge");
        // Every helper below dereferences what Find returns, so a layer that failed to load has to
        // stop the test here.
        ASSERT_NE(_layer, nullptr);
    }

    GUI::PickModeDynamicPanel& Choice() { return *Find<GUI::PickModeDynamicPanel>(_layer, "Choice"); }
    ChallengeTutArrow& Arrow() { return *Find<ChallengeTutArrow>(_layer, "z_arrow"); }
    LittleBonusDrawer& Bonuses() { return *Find<LittleBonusDrawer>(_layer, "littlebonus"); }
    // Returns the formatted text the named VariableText is using now, to be compared by identity
    // with the one registered for a text id.
    FormattedText* Shown(const char* name) { return Find<GUI::VariableText>(_layer, name)->GetFormattedText(); }

    // Builds the message a picked level point sends to the choice panel, carrying the stage and
    // the level within it as "curStg" and "curLvl".
    static Message Pick(int stage, int level)
    {
        Message message("startDoneLvl");
        message.getVariables().setInt("curStg", stage);
        message.getVariables().setInt("curLvl", level);
        return message;
    }

    RectangleTexture* _bonus = nullptr;
    Layer* _layer = nullptr;
};

TEST_F(ChallengeWidgetsTest, TheChoiceTellsTheLevelsChallengeAndWhatAReplayStillFinds)
{
    // The file lists four levels, but lvl_1.3 has no Challenge element, so only three entries are
    // expected.
    ASSERT_EQ(Choice()._challenges.size(), 3u) << "one entry per level with a challenge";
    Choice().AcceptMessage(Pick(1, 1));
    EXPECT_EQ(Choice()._curStage, 1);
    EXPECT_EQ(Choice()._curLevel, 1);
    // Level 1.1 beats moves with Bonuses="1", so the take text is the moves one and the replay
    // text is the one that mentions bonuses.
    EXPECT_EQ(Shown("TakeText"), FindFormattedText("TChTakeMoveBonus"));
    EXPECT_EQ(Shown("ReplayText"), FindFormattedText("TChReplayWithBonus"));
    EXPECT_TRUE(Bonuses()._drawingAllowed);
    EXPECT_EQ(Bonuses()._sum, 4) << "the first level holds one bonus of each of four kinds";
    EXPECT_EQ(Choice().GetState(), GUI::DynamicPanel::kOpening);

    // The Italian level's entry is found by its name although a level without a challenge comes before.
    Choice().AcceptMessage(Pick(2, 1));
    // This expected text holds only if the entry for lvl_2.1 is chosen, and not one counted by
    // position past lvl_1.3.
    EXPECT_EQ(Shown("TakeText"), FindFormattedText("TChTakeTimeBonus"));

    Choice().AcceptMessage(Pick(1, 2));
    EXPECT_EQ(Shown("TakeText"), FindFormattedText("TChTakeTimeNoBonus"));
    EXPECT_EQ(Shown("ReplayText"), FindFormattedText("TChReplay")) << "the second level has no bonuses";
    // With no bonuses on lvl_1.2, the row is switched off as well.
    EXPECT_FALSE(Bonuses()._drawingAllowed);
    // None of the three picks may have logged an error line.
    EXPECT_EQ(ErrorLines(), 0);

    // A panel without its texts and row opens all the same.
    auto& bare = *Find<GUI::PickModeDynamicPanel>(_layer, "Bare");
    bare.AcceptMessage(Pick(1, 1));
    EXPECT_EQ(bare.GetState(), GUI::DynamicPanel::kOpening);
}

TEST_F(ChallengeWidgetsTest, TheRepeatedChoiceAfterOkWaitsForTheSecondPlayThrough)
{
    Player().stage = 1;
    Player().level = 2;
    Player().cycle = 1;
    Choice().AcceptMessage(Message("startDoneLvl_AfterOkPress"));
    // This message carries no stage or level, so the panel reads them from the player; in the
    // first cycle it keeps level 0 and does not open.
    EXPECT_EQ(Choice()._curLevel, 0);
    EXPECT_NE(Choice().GetState(), GUI::DynamicPanel::kOpening);
    // In the second cycle the same message takes the player's level 2 and opens the panel.
    Player().cycle = 2;
    Choice().AcceptMessage(Message("startDoneLvl_AfterOkPress"));
    EXPECT_EQ(Choice()._curLevel, 2);
    EXPECT_EQ(Choice().GetState(), GUI::DynamicPanel::kOpening);
}

TEST_F(ChallengeWidgetsTest, TheLittleBonusRowDrawsTheBonusesStillOnTheLevel)
{
    Choice().AcceptMessage(Pick(1, 1));
    // The draws are cleared so only this Draw's output is counted.
    recording->draws.clear();
    Bonuses().Draw();
    std::vector<const D3D8::RecordedDraw*> icons = DrawsOf(_bonus);
    ASSERT_EQ(icons.size(), 4u);
    // The row starts half its width left of the point, 300 - (15 * 4 + 5) / 2, an icon every 25 pixels.
    const auto left = [](const D3D8::RecordedDraw& draw) {
        // Returns the smallest eye-space x among a draw's vertices, which is the left edge of the
        // icon's quad.
        float x = 1e9f;
        for (const D3D8::RecordedVertex& v : draw.vertices)
            x = std::min(x, v.eyeX);
        return x;
    };
    // Worked: (15 * 4 + 5) / 2 is 65 / 2, which is 32 in integer division, so the first icon is at
    // 300 - 32 = 268 and the second at 268 + 25 = 293.
    EXPECT_EQ(left(*icons[0]), 268.0f);
    EXPECT_EQ(left(*icons[1]), 293.0f);

    // After ForbidDrawing the row's Draw emits no icon at all.
    Bonuses().AcceptMessage(Message("ForbidDrawing"));
    recording->draws.clear();
    Bonuses().Draw();
    EXPECT_TRUE(DrawsOf(_bonus).empty());
}

TEST_F(ChallengeWidgetsTest, TheTutorialArrowShowsLateAfterOpenAndAtOnceWhenTheTutorialTakesIt)
{
    Player().isShownChallengeTip = 3;
    ChallengeTutArrow& arrow = Arrow();
    arrow.AcceptMessage(Message("Open"));
    EXPECT_FALSE(arrow._drawingAllowed) << "the arrow starts taken over; Open waits for a Close";
    // A Close releases the arrow, so the next Open allows drawing and starts the wait before it
    // shows.
    arrow.AcceptMessage(Message("Close"));
    arrow.AcceptMessage(Message("Open"));
    EXPECT_TRUE(arrow._drawingAllowed);
    // Nine frames of 0.1 s make 0.9 s, still short of the show delay.
    for (int i = 0; i < 9; ++i)
        arrow.Update(0.1f);
    EXPECT_LT(arrow._waitTime, arrow._showDelay) << "shown only a second after Open";
    // 0.11 s brings the wait to 1.01 s, past the delay, so the next frame adds to the visible
    // time.
    arrow.Update(0.11f);
    arrow.Update(0.1f);
    EXPECT_GT(arrow._visibleTime, 0.0f);

    // The tutorial's glide of half a second from (100, 100) at 0 degrees to the arrow's place.
    Message glide("ChallengeTutArrow");
    glide.getVariables().setBool("isDrawingAllow", true);
    glide.getVariables().setBool("isMoving", true);
    glide.getVariables().setPoint("fromPos", GamePoint{100, 100});
    glide.getVariables().setInt("fromAngle", 0);
    glide.getVariables().setFloat("movingTime", 0.5f);
    // The message hands the arrow to the tutorial: drawing is allowed, the glide goes from (100,
    // 100) at 0 degrees to the arrow's own (200, 100) at 90 over 0.5 s, and the show delay drops
    // to zero.
    arrow.AcceptMessage(glide);
    EXPECT_EQ(arrow._showDelay, 0.0f);
    arrow.Update(0.25f);
    arrow.Update(0.0f);
    // At 0.25 of 0.5 s the arrow is halfway: x = 100 + 0.5 * (200 - 100) = 150, y stays 100, angle
    // = 0 + 0.5 * 90 = 45.
    EXPECT_EQ(arrow._curX, 150);
    EXPECT_EQ(arrow._curY, 100);
    EXPECT_EQ(arrow._curAngle, 45);
    arrow.AcceptMessage(Message("Open"));
    EXPECT_EQ(arrow._showDelay, 0.0f) << "Open is ignored while the tutorial holds the arrow";
    for (int i = 0; i < 4; ++i)
        arrow.Update(0.1f);
    // The glide ends once its time is past, where its last step put the arrow (c = 0.9 here).
    EXPECT_FALSE(arrow._moving);
    // The last step inside the glide ends at 0.45 s, and 0.45 / 0.5 = 0.9 gives x = 100 + 0.9 *
    // 100 = 190 and angle = 0.9 * 90 = 81; the next frame at 0.55 s ends the glide without moving
    // the arrow.
    EXPECT_EQ(arrow._curX, 190);
    EXPECT_EQ(arrow._curAngle, 81);
}

TEST_F(ChallengeWidgetsTest, TheRibbonIsNotShownInTheVorskEdition)
{
    // The ribbon draws its picture once as loaded, and nothing once the publisher setting names
    // the edition in the test.
    CeRibbon& ribbon = *Find<CeRibbon>(_layer, "Ribbon");
    RectangleTexture* picture = ribbon._texture.get();
    recording->draws.clear();
    ribbon.Draw();
    EXPECT_EQ(DrawsOf(picture).size(), 1u);
    // The publisher setting is global, so it is saved here and put back at the end for the tests
    // that follow.
    const std::string publisher = g_GameInfo.Settings().publisher;
    g_GameInfo.Settings().publisher = "vorsk";
    recording->draws.clear();
    ribbon.Draw();
    EXPECT_TRUE(DrawsOf(picture).empty());
    g_GameInfo.Settings().publisher = publisher;
}

} // namespace
} // namespace maptest
