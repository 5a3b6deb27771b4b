// The demo campaign's third country and the ends of its stages and journey, in the real game. With
// ORVANTHE_TEST_SCREENSHOTS set to a folder the screens are saved there as "campaign-*.png".
#include "support/DemoSession.h"
#include "support/DemoSteps.h"
#include "support/FieldMoves.h"

#include "game/field/Decole.h"
#include "game/field/EndLevelManager.h"
#include "game/field/FieldLook.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "gui/EffectList.h"
#include "map/Map.h"
#include "menu/ArtifactScreen.h"
#include "menu/MenuScene.h"
#include "profile/GameInfo.h"
#include "screens/History.h"
#include "screens/MyHistory.h"
#include "widgets/EffectsWidget.h"
#include "widgets/MessageWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using DemoTest::Driver;
using DemoTest::MapIsUp;
using DemoTest::SaveScreenshot;
using DemoTest::TopIs;
using DemoTest::Artefacts;
using DemoTest::CloseMapWindow;
using DemoTest::LeaveTheArtefacts;
using DemoTest::StonesOn;
using DemoTest::WorldMap;

// Read-only access to the active profile, which the game changes as levels are won or lost; the
// tests read progress through it afterwards.
const PlayerInfo& Player()
{
    return g_GameInfo.getActivePlayer();
}

void PlayerAt(int maxStage, int maxLevel)
{
    // Every test's player is named "Traveller", and the calendar test expects that name in its
    // congratulation text.
    DemoTest::NewPlayerAt("Traveller", maxStage, maxLevel);
}

// Squares of the field that count.
int CountSquares(Driver& d, bool (*counts)(const Square&))
{
    // The count walks every square on the current field's board and adds those the predicate
    // accepts.
    int n = 0;
    for (const auto& square : DemoTest::Field(d)->Board().Squares())
        n += counts(*square) ? 1 : 0;
    return n;
}

bool IsSandSquare(const Square& square)
{
    // A square counts as sand by its flag or by either of two kinds, so the count catches sand
    // whichever way it is marked.
    return square._isSand || square._kind == KIND_SAND || square._kind == KIND_SANDSTORM;
}

bool IsIceSquare(const Square& square)
{
    // Ice is the sixteen kinds from 160 up to 175; the upper bound is exclusive.
    return square._kind >= 160 && square._kind < 176;
}

bool IsBombSquare(const Square& square)
{
    // Bombs are found by their flag, not their kind, so a bomb on a square of any kind is counted.
    return square._hasTimeBomb;
}


TEST(CampaignDemo, TheLastLevelOfAStageGathersItsArtefactAndTheRingShowsTheNewStone)
{
    DemoTest::DemoSession session("campaign-stage-end");
    session.CountEveryFrameAsAFullStep();
    // WaitFor and Do only queue steps; the lambdas run later, frame by frame, when Run is called
    // at the end.
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("a traveller on the first country's last level", [](Driver&) { PlayerAt(1, 3); })
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp);
    // The win steps are added to the same session, and the chain goes on after them.
    DemoTest::WinLevelFromTheMap(session);
    session
        .WaitFor("the result page leaves and the field gathers the artefact",
                 [](Driver& d) { return ArtefactCollecting::s_current != nullptr && d.TopLayer() == "Field"; }, 10)
        .Wait(3)
        .Do("the screen is dimmed round the artefact", [](Driver& d) {
            SaveScreenshot("campaign-collecting.png");
            // The pixel sits near the bottom-right corner of the 800 x 600 frame. Its three
            // channels summing under 300 means they average under 100, a dimmed screen.
            const unsigned corner = d.Pixel(790, 590);
            EXPECT_LT(int(corner >> 16 & 0xFF) + int(corner >> 8 & 0xFF) + int(corner & 0xFF), 3 * 100) << std::hex << corner;
        })
        .WaitFor("the artifact screen takes over", TopIs("Artifact"), 20)
        .Do("the new stone comes", [](Driver&) {
            EXPECT_TRUE(MainMenu::ArtifactScreen::IsAppearing());
            // Winning the first country's last level moves the profile on to stage 2.
            EXPECT_EQ(Player().maxStage, 2);
        })
        .WaitFor("the stone has appeared", [](Driver& d) { return !Artefacts(d)->Appearing(); }, 20)
        .Do("picture of the artefacts", [](Driver& d) {
            SaveScreenshot("campaign-artifact.png");
            EXPECT_EQ(StonesOn(d, "Artifact"), 1);
        })
        .Do("back", LeaveTheArtefacts)
        .WaitFor("the story goes on with Italy's page", [](Driver& d) {
            // The story widget's current page must be 1, the second, once the artefact screen has
            // been left.
            auto* story = dynamic_cast<History*>(d.FindWidget("Story", "B_Story"));
            return d.TopLayer() == "Story" && story && story->GetCurrent() == 1;
        }, 20);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// Cells of the board with no square in them.
int EmptyCells(Driver& d)
{
    GameBoard& board = DemoTest::Field(d)->Board();
    // Only cells whose code is not CELL_NONE count, so gaps outside the board's shape are not
    // taken as empty.
    int n = 0;
    for (int x = 0; x < board._cols; ++x)
        for (int y = 0; y < board._rows; ++y)
            n += board.CellCode(x, y) != CELL_NONE && !board.GetSquare(x, y) ? 1 : 0;
    return n;
}

int SquaresOfKind(Driver& d, int kind)
{
    int n = 0;
    for (const auto& square : DemoTest::Field(d)->Board().Squares())
        n += square->_kind == kind ? 1 : 0;
    return n;
}

// Moves are played until the level is won. Whether the chips that fall in favour them is the luck of the
// game's one generator, which everything that drew from it before moves on (a background's sprites built
// at start-up, the map's sparks still running under the field): a level lost on its clock is played again
// from its start, as a player does, and is to be won within `attempts` plays.
DemoTest::DemoSession::Step WonPlayingAgainWhenLost(int attempts)
{
    // The statistics screen ends the play and so marks a win; Again is the way off the lost
    // screen.
    auto play = DemoTest::PlayUntil(TopIs("Statistics"));
    auto again = DemoTest::PressUntilTheLayerGoes("OutOfTime", "Again");
    // The step lambda captures by value and may be copied into the session, so its counters live
    // in shared storage that every call and copy updates.
    auto lost = std::make_shared<int>(0);
    auto onTheLostScreen = std::make_shared<bool>(false);
    return [=](Driver& d) {
        // Off the lost screen the play step drives moves, and its true on reaching Statistics ends
        // the wait. Leaving OutOfTime clears the flag, so the next loss counts anew.
        if (d.TopLayer() != "OutOfTime") {
            *onTheLostScreen = false;
            return play(d);
        }
        // The step runs every frame while OutOfTime stays up, so the flag makes one loss count
        // once. With 3 attempts, the third loss makes lost 3 and fails the test.
        if (!*onTheLostScreen) {
            *onTheLostScreen = true;
            if (++*lost >= attempts) {
                ADD_FAILURE() << "the level was lost " << *lost << " times";
                // Returning true ends the wait at once, with the failure recorded, instead of
                // letting it run out its 900 s limit.
                return true;
            }
        }
        // Again is pressed and false keeps the wait going while the level is played from its
        // start.
        again(d);
        return false;
    };
}

// Italy's levels, each won by moves a player makes: the first opens with two cells empty at the top that
// the first fall fills, and a bonus square that no button takes; the second holds the other such square;
// the third opens with its top row empty but for its ends.
TEST(CampaignDemo, ItalysEmptyCellsFillAndItsButtonlessBonusesFallWhileItsLevelsAreWon)
{
    struct ItalyLevel {
        int emptyAtStart;
        int bonusKind;  // KIND_NONE: none on the level
    };
    // The entries are for levels 1 to 3 in order; the third has six empty cells and no bonus
    // square.
    const ItalyLevel levels[] = {{2, KIND_BONUS_S}, {0, KIND_BONUS_D}, {6, KIND_NONE}};
    DemoTest::DemoSession session("campaign-italy");
    session.CountEveryFrameAsAFullStep();
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("a traveller at Italy's first level", [](Driver&) { PlayerAt(2, 1); })
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp);
    // The same chain of steps is queued once per level. Level and expected are captured by value
    // because the lambdas run only during Run.
    for (int level = 1; level <= 3; ++level) {
        const ItalyLevel expected = levels[level - 1];
        // Play is pressed only once the flag has stopped walking from the last level's point.
        session.WaitFor("the flag stands still", [](Driver& d) { return MapIsUp(d) && !WorldMap(d)->_flagMoving; }, 15)
            .Do("press Play on the map", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
            .WaitFor("the level takes moves", DemoTest::Ready, 30)
            .Do("the level's board as it starts", [level, expected](Driver& d) {
                EXPECT_EQ(DemoTest::Field(d)->Stage(), 2);
                EXPECT_EQ(DemoTest::Field(d)->Level(), level);
                EXPECT_EQ(EmptyCells(d), expected.emptyAtStart);
                if (expected.bonusKind != KIND_NONE) {
                    EXPECT_EQ(SquaresOfKind(d, expected.bonusKind), 1);
                }
                SaveScreenshot("campaign-italy-" + std::to_string(level) + ".png");
            })
            .WaitFor("a move", DemoTest::PlayUntil(DemoTest::AMoveIsMade), 60)
            .WaitFor("the fall after it fills every cell", [](Driver& d) {
                // A move that ends the level leaves the field, and that also ends this wait so it
                // does not hang.
                return d.TopLayer() != "Field" || (DemoTest::Ready(d) && EmptyCells(d) == 0);
            }, 20)
            .WaitFor("the level is won", WonPlayingAgainWhenLost(3), 900)
            .WaitFor("the result page opens", DemoTest::ResultPageOpen, 15)
            .Do("the level is done", [level](Driver&) {
                // Stage stays 2 after levels 1 and 2 and becomes 3 after level 3, Italy's last.
                EXPECT_EQ(Player().maxStage, level < 3 ? 2 : 3);
            })
            .Do("leave the result", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Statistics", "Menu")); });
        // After the third level there is no return to the map: the field goes on to gather Italy's
        // artefact.
        if (level < 3)
            session.WaitFor("back on the map", MapIsUp, 20);
    }
    session.WaitFor("the field gathers Italy's artefact", [](Driver&) { return ArtefactCollecting::s_current != nullptr; },
                    10);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// England's obstacles in play: sand grows after each move, ice spreads every second, torches burn beside
// the board; on the last level a time bomb runs out and loses the level, and the player starts the
// country again: the flag walks back over its points to the first.
TEST(CampaignDemo, EnglandsObstaclesPlayAndABombLosesTheLevelWhoseCountryStartsAgain)
{
    DemoTest::DemoSession session("campaign-obstacles");
    session.CountEveryFrameAsAFullStep();
    // The start counts are set by one step and read by later waits, so they live in shared storage
    // that every copy of those lambdas sees.
    auto sand = std::make_shared<int>(0);
    auto ice = std::make_shared<int>(0);
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("a traveller on England's second level", [](Driver&) { PlayerAt(3, 2); })
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp)
        .Do("press Play on the map", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("the level takes moves", DemoTest::Ready, 30)
        .Do("count the sand and the ice", [sand, ice](Driver& d) {
            *sand = CountSquares(d, IsSandSquare);
            *ice = CountSquares(d, IsIceSquare);
            EXPECT_GT(*sand, 0);
            EXPECT_GT(*ice, 0);
        })
        .WaitFor("the ice spreads while the board is free",
                 [ice](Driver& d) { return DemoTest::Ready(d) && CountSquares(d, IsIceSquare) > *ice; }, 10)
        .Do("the torches burn beside the board", [](Driver& d) {
            SaveScreenshot("campaign-england-ice.png");
            auto* england = dynamic_cast<EnglandDecole*>(DemoTest::Field(d)->Look().decoles.Current());
            ASSERT_NE(england, nullptr);
            EXPECT_EQ(england->_torches->Size(), 2u);
            // The left torch's flame rises from its column's niche, left of the board.
            const int x = DemoTest::Field(d)->Board()._originX - 17;
            int bright = 0;
            for (int y = 240; y <= 262; y += 2)
                for (int dx = -4; dx <= 4; dx += 2) {
                    const unsigned c = d.Pixel(x + dx, y);
                    bright += (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 120 && (c & 0xFF) < 200 ? 1 : 0;
                }
            EXPECT_GT(bright, 0) << "no flame in the niche";
        })
        .WaitFor("a move", DemoTest::PlayUntil(DemoTest::AMoveIsMade, DemoTest::Aim::SparePieces), 60)
        .WaitFor("the sand grows after the move", [sand](Driver& d) {
            // Either a square still growing sand or more sand than at the start passes the wait,
            // so the growth is caught during its animation or after it.
            return std::any_of(DemoTest::Field(d)->Board().Squares().begin(), DemoTest::Field(d)->Board().Squares().end(),
                               [](const auto& square) { return square->_sandGrowing; }) ||
                   CountSquares(d, IsSandSquare) > *sand;
        }, 10)
        .Do("picture of the sand", [](Driver&) { SaveScreenshot("campaign-england-sand.png"); });
    DemoTest::LeaveTheLevel(session);
    session.WaitFor("the map is up", MapIsUp)
        .Do("on to the last level", [](Driver&) { g_GameInfo.getActivePlayer().maxLevel = 3; })
        .Do("press Play on the map", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("the bombs' level takes moves", DemoTest::Ready, 30)
        .Do("the bombs wait for the first move", [](Driver& d) {
            EXPECT_GE(CountSquares(d, IsBombSquare), 2);
            // Each bomb must still hold its full 45 s, as no move has been made.
            for (const auto& square : DemoTest::Field(d)->Board().Squares()) {
                if (square->_hasTimeBomb) {
                    EXPECT_FLOAT_EQ(square->_timeBombTime, 45.0f);
                }
            }
        })
        .WaitFor("a move", DemoTest::PlayUntil(DemoTest::AMoveIsMade, DemoTest::Aim::SparePieces), 60)
        .WaitFor("a bomb runs out", [](Driver& d) {
            // Any tutorial is closed at each check, so play can run on until the OutOfTime screen
            // comes up.
            DemoTest::CloseTutorial(d);
            return d.TopLayer() == "OutOfTime";
        }, 90)
        .Wait(0.5)
        .Do("the screen says the bomb lost it and offers the country again", [](Driver& d) {
            DemoTest::ExpectLostScreenSays(d, "LevelLostBomb", "LevelLostAgain");
            EXPECT_TRUE(d.FindWidget("OutOfTime", "Restart")->IsVisible());
            SaveScreenshot("campaign-bomb-lost.png");
        })
        .Do("restart the country", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("OutOfTime", "Restart")); })
        .WaitFor("the flag walks back over England", [](Driver& d) {
            // This wait passes once the map is up with no DestroyCountryProgress controller. The
            // next wait needs that controller to exist and the flag to stand at (630, 200).
            return MapIsUp(d) && !g_ControllerManager.IsExist("DestroyCountryProgress");
        }, 10)
        .Wait(0.6)
        .Do("picture of the walk back", [](Driver&) { SaveScreenshot("campaign-country-again.png"); })
        .WaitFor("the country starts again from its first level", [](Driver& d) {
            return g_ControllerManager.IsExist("DestroyCountryProgress") &&
                   WorldMap(d)->_flagPos == GamePoint(630, 200);
        }, 10)
        .Do("the progress is England's first level", [](Driver&) {
            // The stage stays England's, and the level goes back to 1.
            EXPECT_EQ(Player().maxStage, 3);
            EXPECT_EQ(Player().maxLevel, 1);
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// The bonus levels are played in the looks of the countries the journey does not reach: each frames its
// board with its own decoration.
TEST(CampaignDemo, EveryBonusLevelFramesItsBoardInTheLookOfACountryOfItsOwn)
{
    DemoTest::DemoSession session("campaign-looks");
    session.CountEveryFrameAsAFullStep();
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("a traveller who has woken every idol", [](Driver&) {
            PlayerAt(2, 1);
            PlayerInfo& player = g_GameInfo.getActivePlayer();
            // Every idol open and the max bonus level at 6 make all six bonus levels clickable.
            for (auto& idol : player.idols)
                idol.state = 2;
            g_GameInfo.setMaxBonusLevel(6);
            g_GameInfo.ShowHint("BonusLevelsHint");  // the idols were visited before
        })
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp)
        .Do("press the bonus button", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Bonus")); })
        .WaitFor("the idols are up", TopIs("BonusLevels"))
        .Wait(1);
    for (int level = 0; level < 6; ++level) {
        // Bonus levels 0 to 5 map to countries 4, 5, 6, 7, 8 and 1. For example, level 4 gives 7 %
        // 8 + 1 = 8, and level 5 gives 8 % 8 + 1 = 1.
        const int country = (level + 3) % 8 + 1;
        DemoTest::TurnToBonusLevelPage(session, level)
            .Do("click the bonus level", [level](Driver& d) { d.ClickGamePoint(DemoTest::BonusLevelItem(d, level)); })
            .WaitFor("the bonus level takes moves", DemoTest::Ready, 30)
            .Do("its board wears the country's decoration", [country](Driver& d) {
                // A bonus level's stage number is the country whose look it wears, and the
                // decoration must match it.
                EXPECT_EQ(DemoTest::Field(d)->Stage(), country);
                EXPECT_EQ(DemoTest::Field(d)->Look().decoles.Country(), country);
                SaveScreenshot("campaign-look-" + std::to_string(country) + ".png");
            });
        DemoTest::LeaveTheLevel(session);
        // Leaving a bonus level returns to the idols, where the next level's page is turned to.
        session.WaitFor("back at the idols", TopIs("BonusLevels"))
            .Wait(0.5);
    }
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// The end of a journey on the second play-through: the last country's artefact, its video (skipped), the
// window of the new journey, then every point bursts, the progress goes and the bonuses taken on the
// levels are seen flying back to them.
TEST(CampaignDemo, TheSecondJourneysEndSendsTheBonusesBackToTheLevels)
{
    DemoTest::DemoSession session("campaign-journey-end");
    session.CountEveryFrameAsAFullStep();
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("a traveller on the second journey's last level", [](Driver&) {
            // Cycle 2 on stage 3 level 3: winning it ends the second play-through.
            PlayerAt(3, 3);
            g_GameInfo.getActivePlayer().cycle = 2;
        })
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp);
    DemoTest::WinTheJourneysLastLevel(session)
        .Do("it is the third play-through", [](Driver&) { EXPECT_EQ(Player().cycle, 3); })
        .WaitFor("close the window", CloseMapWindow("NewJourney"), 15)
        .WaitFor("the bonuses fly back", [](Driver& d) {
            const Map::BonusRestoring& restoring = WorldMap(d)->_items._bonusRestoring;
            // The wait needs the restoring to be running with at least one flyer already in the
            // air.
            return restoring.IsRestoring() && !restoring.Flyers().empty() &&
                   std::any_of(restoring.Flyers().begin(), restoring.Flyers().end(),
                               [](const Map::BonusFlyer& flyer) { return flyer._flying; });
        }, 10)
        .Do("the points burst as the progress goes", [](Driver&) {
            // Once the bonuses fly back, the cycle-finishing controller is gone, the stage is back
            // to 1 and the win flag is cleared.
            EXPECT_FALSE(g_ControllerManager.IsExist("CycleFinishing"));
            EXPECT_EQ(Player().maxStage, 1);
            EXPECT_FALSE(Player().win);
        })
        .Wait(0.5)
        .Do("picture of the journey's end", [](Driver&) { SaveScreenshot("campaign-bonuses-back.png"); })
        .WaitFor("the sequence ends", [](Driver& d) { return !WorldMap(d)->_items._bonusRestoring.IsRestoring(); }, 10);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// The last bonus level won gathers the calendar: over the congratulation page it flies out of the field's
// slot, waits while the page is read, then fades out and, back on the map, flies into the artefacts button.
TEST(CampaignDemo, TheLastBonusLevelGathersTheCalendarThatFliesToTheMap)
{
    DemoTest::DemoSession session("campaign-calendar");
    session.CountEveryFrameAsAFullStep();
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("a traveller before the last bonus level", [](Driver&) {
            PlayerAt(2, 1);
            PlayerInfo& player = g_GameInfo.getActivePlayer();
            for (auto& idol : player.idols)
                idol.state = 2;
            // With the max bonus level at 5, the item with index 5, the sixth and last, is the one
            // played next.
            g_GameInfo.setMaxBonusLevel(5);
            g_GameInfo.ShowHint("BonusLevelsHint");
        })
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp)
        .Do("press the bonus button", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Bonus")); })
        .WaitFor("the idols are up", TopIs("BonusLevels"))
        .Wait(1);
    DemoTest::TurnToBonusLevelPage(session, 5)
        .Do("click the last bonus level", [](Driver& d) { d.ClickGamePoint(DemoTest::BonusLevelItem(d, 5)); });
    DemoTest::QuickWinTheLevel(session);
    session
        .WaitFor("the field gathers the calendar", [](Driver&) { return ArtefactCollecting::s_current != nullptr; }, 10)
        .WaitFor("the calendar flies over the congratulation", [](Driver& d) {
            auto* effects = dynamic_cast<GUI::EffectsWidget*>(d.FindWidget("CongratulationBonusLevels", "z_EffectsWidget"));
            // Calendar state 2, on the congratulation layer, is the calendar flying out of the
            // field's slot.
            return d.TopLayer() == "CongratulationBonusLevels" && effects && effects->GetCalendarState() == 2;
        }, 40)
        .Wait(2)
        .Do("picture of the calendar", [](Driver&) {
            SaveScreenshot("campaign-calendar.png");
            // By the time the congratulation shows, the game no longer counts a bonus level as
            // being played.
            EXPECT_FALSE(g_GameInfo.GetPlayBonusLevel());
        })
        .Do("the calendar has turned the page to the bonus levels' congratulation", [](Driver& d) {
            auto* book = dynamic_cast<MyHistory*>(d.FindWidget("CongratulationBonusLevels", "Congratulation"));
            ASSERT_NE(book, nullptr);
            EXPECT_EQ(book->GetMode(), MyHistory::CongratulationMode);
            ASSERT_FALSE(book->ActivePages().empty());
            std::string letters;
            for (const auto& item : book->ActivePages().front().items)
                letters += item.text;
            EXPECT_EQ(letters, "Thebonuslevelsareyours,Traveller!");
        })
        .WaitFor("the page is read", [](Driver& d) {
            // The middle of the screen is clicked once every 60 frames while the page is on top,
            // until the layer leaves.
            if (d.TopLayer() == "CongratulationBonusLevels" && d.Frame() % 60 == 0)
                d.Click(400, 300);
            return d.TopLayer() != "CongratulationBonusLevels";
        }, 40)
        .WaitFor("the calendar flies into the artefacts button", [](Driver& d) {
            auto* effects = dynamic_cast<GUI::EffectsWidget*>(d.FindWidget("Map", "z_EffectsWidget"));
            // On the map, calendar state 5 is the flight into the artefacts button; state 6 is its
            // landing.
            return MapIsUp(d) && effects && effects->GetCalendarState() == 5;
        }, 20)
        .Wait(0.4)
        .Do("picture of the flight", [](Driver&) { SaveScreenshot("campaign-calendar-map.png"); })
        .WaitFor("it has landed", [](Driver& d) {
            return dynamic_cast<GUI::EffectsWidget*>(d.FindWidget("Map", "z_EffectsWidget"))->GetCalendarState() == 6;
        }, 5);
    // Run plays the queued steps in order, and the test expects it to report success; afterwards
    // the log must hold no error lines.
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace

