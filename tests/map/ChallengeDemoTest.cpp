// Challenges in the real game: a completed level picked on the map opens the challenge choice, its
// challenge is taken and won (the star flies into the statistics) or lost. With ORVANTHE_TEST_SCREENSHOTS
// set to a folder the screens are saved there as "challenge-*.png".
#include "support/DemoSession.h"
#include "support/FieldMoves.h"
#include "support/DemoSteps.h"
#include "support/ScreenPixels.h"

#include "game/field/GameStatistics.h"
#include "gui/GUIManager.h"
#include "gui/Widget.h"
#include "widgets/StaticText.h"
#include "map/Map.h"
#include "map/PickModeDynamicPanel.h"
#include "platform/d3d8/D3D8Capture.h"
#include "profile/GameInfo.h"
#include "render/Image.h"
#include "render/ImageFiles.h"
#include "render/RenderDevice.h"
#include "widgets/EffectsWidget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using DemoTest::SaveScreenshot;
using DemoTest::kFirstPoint;
using DemoTest::kSecondPoint;
using DemoTest::MapIsUp;
using DemoTest::ExpectLostScreenSays;
using DemoTest::PressOnTheChoice;
using DemoTest::WorldMap;

GUI::PickModeDynamicPanel* Choice(DemoTest::Driver& d)
{
    return dynamic_cast<GUI::PickModeDynamicPanel*>(d.FindWidget("TakeChallenge", "ChallengePanel"));
}

GameStatistics* Statistics(DemoTest::Driver& d)
{
    // Used only after the Statistics layer is on top. Its `_drawStar` and `_text` are read
    // directly to see the star landing and the shown values.
    return dynamic_cast<GameStatistics*>(d.FindWidget("Statistics", "GameStatistics"));
}

// A player who has reached the first country's last level, with the challenges of its first two open.
DemoTest::DemoSession& ToTheChoice(DemoTest::DemoSession& session, const GamePoint& point)
{
    // Only queues steps on the session; nothing runs until `session.Run()`. The session is
    // returned so each test can chain its own steps after the choice has opened.
    return session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("a player on the third level", [](DemoTest::Driver&) {
            DemoTest::NewPlayerAt("Challenger", 1, 3);
            PlayerInfo& player = g_GameInfo.getActivePlayer();
            player.challenges.at(0) = 1;
            player.challenges.at(1) = 1;
        })
        .Do("press Play", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp)
        .Wait(0.5)
        .Do("click a completed level", [point](DemoTest::Driver& d) { d.ClickGamePoint(point); })
        .WaitFor("the challenge choice opens", [](DemoTest::Driver& d) {
            // Waits until the choice layer is on top and its panel has finished opening. Clicking
            // z_Take while the panel is still opening could miss, which is why the wait checks for
            // kOpen.
            return d.TopLayer() == "TakeChallenge" && Choice(d) && Choice(d)->GetState() == GUI::DynamicPanel::kOpen;
        }, 10);
}

TEST(ChallengeDemo, AMovesChallengeIsTakenFromTheMapWonAndItsStarLandsInTheStatistics)
{
    DemoTest::DemoSession session("challenge-won");
    session.CountEveryFrameAsAFullStep();
    ToTheChoice(session, kFirstPoint)
        .Do("the choice tells the moves challenge of the first level", [](DemoTest::Driver& d) {
            GUI::PickModeDynamicPanel* choice = Choice(d);
            // kFirstPoint picks stage 1, level 1, so the panel offers that level's challenge.
            EXPECT_EQ(choice->_curStage, 1);
            EXPECT_EQ(choice->_curLevel, 1);
            const GUI::ChallengeKind* kind = choice->FindChallenge(1, 1);
            ASSERT_NE(kind, nullptr);
            EXPECT_EQ(kind->isTime, 0);
            EXPECT_EQ(kind->hasBonuses, 1);
            EXPECT_NE(d.FindWidget("TakeChallenge", "y_ribbon"), nullptr) << "the choice's ribbon";
            SaveScreenshot("challenge-choice.png");
        })
        .WaitFor("take the challenge", PressOnTheChoice("z_Take"), 20)
        .WaitFor("the level takes moves", DemoTest::Ready, 40)
        .Do("it is played as a moves challenge", [](DemoTest::Driver& d) {
            GameField* field = DemoTest::Field(d);
            EXPECT_TRUE(field->ChallengePlay());
            EXPECT_EQ(field->ChallengeMode(), 2);
            EXPECT_EQ(field->MovesLimit(), 12.0f);
            EXPECT_TRUE(field->ChallengeStarShown());
        })
        .Wait(1.0)
        .Do("picture of the challenge panel", [](DemoTest::Driver&) { SaveScreenshot("challenge-field.png"); })
        .WaitFor("the level ends", DemoTest::PlayUntil([](DemoTest::Driver& d) {
            return d.TopLayer() == "Statistics" || d.TopLayer() == "OutOfTime";
        }), 240)
        .Do("the challenge is done", [](DemoTest::Driver& d) {
            ASSERT_EQ(d.TopLayer(), "Statistics") << "lost after " << DemoTest::Field(d)->MovesMade() << " moves";
            // Winning moves the first level's challenge entry from 1 (open) to 2.
            EXPECT_EQ(g_GameInfo.getActivePlayer().challenges.at(0), 2);
            EXPECT_LE(DemoTest::Field(d)->MovesMade(), 12);
        })
        .WaitFor("the star lands in its slot", [](DemoTest::Driver& d) { return Statistics(d)->_drawStar; }, 20)
        .WaitFor("the Ok button shows", [](DemoTest::Driver& d) { return d.FindWidget("Statistics", "Ok")->IsVisible(); },
                 20)
        .Do("the statistics show the moves", [](DemoTest::Driver& d) {
            GameStatistics* statistics = Statistics(d);
            EXPECT_EQ(statistics->_mode, 2);
            EXPECT_EQ(statistics->_text._items.at("TimeValue")._text,
                      std::to_string(DemoTest::Field(d)->MovesMade()));
            // Challenge1 is active and Tip1 inactive, which marks the challenge panel as won
            // rather than the tip shown.
            EXPECT_TRUE(statistics->_text._items.at("Challenge1")._active);
            EXPECT_FALSE(statistics->_text._items.at("Tip1")._active);
            SaveScreenshot("challenge-statistics.png");
        })
        .Do("Ok", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Statistics", "Ok")); })
        .WaitFor("back on the map", MapIsUp)
        .WaitFor("the flag stands still",
                 [](DemoTest::Driver& d) { return !WorldMap(d)->_flagMoving; }, 15)
        .Do("press Play", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("a level takes moves", DemoTest::Ready, 40)
        .Do("it is the level the flag stands on, not the challenge's", [](DemoTest::Driver& d) {
            // The challenge ran on level 1, but the flag still stands on the player's level 3.
            // Play starts that level, not the challenge's.
            EXPECT_EQ(DemoTest::Field(d)->Stage(), 1);
            EXPECT_EQ(DemoTest::Field(d)->Level(), 3);
        });
    // `Run` executes every queued step in order and is true only if each wait ended within its
    // limit. `ExpectNoErrorLines` then checks that nothing went wrong along the way.
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

TEST(ChallengeDemo, ATimeChallengeRunOutIsLostAndAReplayIsAPlainLevel)
{
    DemoTest::DemoSession session("challenge-lost");
    session.CountEveryFrameAsAFullStep();
    ToTheChoice(session, kSecondPoint)
        .Do("a time challenge", [](DemoTest::Driver& d) { EXPECT_EQ(Choice(d)->FindChallenge(1, 2)->isTime, 1); })
        .WaitFor("take it", PressOnTheChoice("z_Take"), 20)
        .WaitFor("the level takes moves", DemoTest::Ready, 40)
        .Do("its clock is the challenge's, whatever the difficulty; cut short for the test", [](DemoTest::Driver& d) {
            GameField* field = DemoTest::Field(d);
            EXPECT_EQ(field->ChallengeMode(), 1);
            // The time challenge sets a 75 clock regardless of difficulty. Setting it and the
            // player's timeToLevel to 1.0 makes the first move run the clock out within the wait's
            // 30 limit.
            EXPECT_EQ(field->Clock().LevelTime(), 75.0f);
            field->Clock().SetLevelTime(1.0f);
            g_GameInfo.getActivePlayer().timeToLevel = 1.0f;
        })
        .WaitFor("a move starts the clock and the challenge is lost",
                 DemoTest::PlayUntil([](DemoTest::Driver& d) { return DemoTest::Field(d)->ChallengeLost(); }), 30)
        .Do("the star falls off the panel", [](DemoTest::Driver& d) {
            GameField* field = DemoTest::Field(d);
            // On loss the star leaves the challenge panel. Its tail timer moving above -1 shows
            // the fall animation has begun.
            EXPECT_FALSE(field->ChallengeStarShown());
            EXPECT_GT(field->StarTailTimer(), -1.0f);
        })
        .WaitFor("the level is lost", [](DemoTest::Driver& d) { return d.TopLayer() == "OutOfTime"; }, 20)
        .Do("the challenge stays open", [](DemoTest::Driver&) {
            // A lost challenge leaves the second level's entry at 1, so the challenge can be tried
            // again.
            EXPECT_EQ(g_GameInfo.getActivePlayer().challenges.at(1), 1);
        })
        .Wait(0.5)
        .Do("the screen says the challenge's time ran out", [](DemoTest::Driver& d) {
            ExpectLostScreenSays(d, "ChallengeLost", "ChallengeLostTime");
            SaveScreenshot("challenge-lost.png");
        })
        .Do("leave", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("OutOfTime", "Menu")); })
        .WaitFor("back on the map", MapIsUp)
        .Wait(0.5)
        .Do("pick the level again", [](DemoTest::Driver& d) { d.ClickGamePoint(kSecondPoint); })
        .WaitFor("the choice opens again", [](DemoTest::Driver& d) {
            // Picking the same level again reopens the choice. Here z_Replay is pressed instead of
            // z_Take.
            return d.TopLayer() == "TakeChallenge" && Choice(d)->GetState() == GUI::DynamicPanel::kOpen;
        }, 10)
        .WaitFor("replay", PressOnTheChoice("z_Replay"), 20)
        .WaitFor("the level takes moves", DemoTest::Ready, 40)
        .Do("without a challenge", [](DemoTest::Driver& d) {
            // A replay runs with mode 0 and no challenge, even though the challenge is still open.
            EXPECT_FALSE(DemoTest::Field(d)->ChallengePlay());
            EXPECT_EQ(DemoTest::Field(d)->ChallengeMode(), 0);
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

TEST(ChallengeDemo, AMovesChallengeUsedUpIsLostAndSaysSo)
{
    DemoTest::DemoSession session("challenge-moves-lost");
    session.CountEveryFrameAsAFullStep();
    ToTheChoice(session, kFirstPoint)
        .WaitFor("take the moves challenge", PressOnTheChoice("z_Take"), 20)
        .WaitFor("the level takes moves", DemoTest::Ready, 40)
        .Do("two moves only, for the test", [](DemoTest::Driver& d) {
            GameField* field = DemoTest::Field(d);
            EXPECT_EQ(field->ChallengeMode(), 2);
            // Replaces the level's 12-move limit with 2 by taking a new challenge in the running
            // field. A moves challenge (mode 2) with a 2-move limit is lost after very few moves.
            LevelData twoMoves;
            twoMoves.challengeMode = 2;
            twoMoves.movesLimit = 2.0f;
            twoMoves.hasChallenge = true;
            field->TakeChallenge(twoMoves);
        })
        .WaitFor("no tutorials", DemoTest::TutorialsOff, 10)
        // Moves that leave the artefact piece up: bringing it down with the last move would win the level.
        .WaitFor("the moves are used up and the challenge is lost",
                 DemoTest::PlayUntil([](DemoTest::Driver& d) { return DemoTest::Field(d)->ChallengeLost(); },
                                     DemoTest::Aim::SparePieces),
                 90)
        .WaitFor("the level is lost", [](DemoTest::Driver& d) { return d.TopLayer() == "OutOfTime"; }, 20)
        .Wait(0.5)
        .Do("the screen says the challenge's moves are used up", [](DemoTest::Driver& d) {
            // At least 2 moves are expected, because the loss is only noticed after the limit is
            // used up.
            EXPECT_GE(DemoTest::Field(d)->MovesMade(), 2);
            // The first level's entry stays 1, as a lost moves challenge is not marked won.
            EXPECT_EQ(g_GameInfo.getActivePlayer().challenges.at(0), 1);
            ExpectLostScreenSays(d, "ChallengeLost", "ChallengeLostMoves");
            SaveScreenshot("challenge-moves-lost.png");
        })
        .Do("leave", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("OutOfTime", "Menu")); })
        .WaitFor("back on the map", MapIsUp);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
