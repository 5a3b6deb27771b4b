// A new player's whole campaign in the real game, only through input a player gives (clicks on widgets,
// typed text, keys), from an empty data folder through the three countries (each stage's end gathering its
// artefact and lighting a stone of the ring), the challenge tutorial, an obstacle level, the final
// cut-scene, the new journey and the best travellers on the menu to the quit button, then a restart on the same folders. With
// ORVANTHE_TEST_SCREENSHOTS set to a folder the screens on the way are saved there as "playthrough-*.png".
#include "support/DemoSession.h"
#include "support/DemoSteps.h"
#include "support/FieldMoves.h"

#include "game/field/EndLevelManager.h"
#include "gui/ControllerManager.h"
#include "map/Map.h"
#include "map/PickModeDynamicPanel.h"
#include "menu/ArtifactScreen.h"
#include "menu/MenuEffect.h"
#include "menu/MenuScene.h"
#include "menu/ProfileButton.h"
#include "profile/GameInfo.h"
#include "screens/Help.h"
#include "screens/History.h"
#include "screens/LastMultScene.h"
#include "widgets/MessageWindow.h"

#include <gtest/gtest.h>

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

const char* const kName = "Marigold";  // the players' field takes it whole

ProfileButton* Greeting(Driver& d)
{
    return dynamic_cast<ProfileButton*>(d.FindWidget("Menu", "ProfileButton"));
}

// The change-user picture under the greeting, found where the button says it takes the click.
void ClickChangeUser(Driver& d)
{
    ProfileButton* button = Greeting(d);
    ASSERT_NE(button, nullptr);
    const GamePoint anchor = button->Anchor();
    for (int dy = 0; dy < 80; ++dy) {
        const GamePoint point{anchor.x, anchor.y - dy};
        if (button->OverChangeUser(point)) {
            d.MoveTo(point.x, 599 - point.y);
            d.ClickGamePoint(point);
            return;
        }
    }
    ADD_FAILURE() << "no change-user picture under the greeting";
}

History* Story(Driver& d)
{
    return dynamic_cast<History*>(d.FindWidget("Story", "B_Story"));
}

LastMultScene* Scene(Driver& d)
{
    return dynamic_cast<LastMultScene*>(d.FindWidget("zlastMultScene", "Movie"));
}

GUI::PickModeDynamicPanel* Choice(Driver& d)
{
    return dynamic_cast<GUI::PickModeDynamicPanel*>(d.FindWidget("TakeChallenge", "ChallengePanel"));
}

const PlayerInfo& Player()
{
    return g_GameInfo.getActivePlayer();
}

// Back on the map after a level, the flag has walked to the level now to be played.
void BackOnTheMap(DemoTest::DemoSession& session)
{
    session.WaitFor("back on the map", MapIsUp)
        .WaitFor("the flag stands still", [](Driver& d) { return !WorldMap(d)->_flagMoving; }, 15);
}

// The last level of a stage is left from its result page: the field gathers the stage's artefact over it,
// the artifact screen takes over and the stage's stone appears on the ring; the player goes back.
void StageEnd(DemoTest::DemoSession& session, int stones, const std::string& picture)
{
    session
        .WaitFor("the field gathers the stage's artefact", [](Driver&) { return ArtefactCollecting::s_current != nullptr; },
                 10)
        .Wait(3)
        .Do("picture of the collection", [picture](Driver&) { SaveScreenshot("playthrough-" + picture + "-collect.png"); })
        .WaitFor("the artifact screen takes over", TopIs("Artifact"), 20)
        .WaitFor("the ring shows the new stone", [stones](Driver& d) { return StonesOn(d, "Artifact") == stones; }, 20)
        .Wait(1)
        .Do("picture of the stone", [picture](Driver&) { SaveScreenshot("playthrough-" + picture + "-stone.png"); })
        .Do("back", LeaveTheArtefacts);
}

// The story page of the country to come, then the map.
void StoryPage(DemoTest::DemoSession& session, int page)
{
    session
        .WaitFor("the story goes on with the next country's page",
                 [page](Driver& d) {
                     return d.TopLayer() == "Story" && Story(d) && Story(d)->GetCurrent() == page &&
                            Story(d)->Page(page).IsAppeared();
                 },
                 30)
        .Do("picture of the page", [page](Driver&) { SaveScreenshot("playthrough-story" + std::to_string(page) + ".png"); })
        .Do("click to go on", [](Driver& d) { d.Click(400, 300); });
    BackOnTheMap(session);
}


TEST(PlayThrough, ANewPlayerPlaysTheCampaignToTheFinalSceneAndARestartKeepsIt)
{
    DemoTest::DemoSession session("playthrough");
    session.CountEveryFrameAsAFullStep();

    // A new player names themself in the game's own dialog.
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("nobody has played yet", [](Driver&) { EXPECT_TRUE(g_GameInfo.NoPlayers()); })
        .Do("press the change-user picture", ClickChangeUser)
        .WaitFor("the players are offered", TopIs("Profiles"), 5)
        .Do("press Create with no name", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Profiles", "Ok")); })
        .Wait(0.3)
        .Do("nobody is made of an empty name", [](Driver& d) {
            EXPECT_EQ(d.TopLayer(), "Profiles");
            EXPECT_TRUE(g_GameInfo.NoPlayers());
        })
        .Do("type the name", [](Driver& d) { d.Type(kName); })
        .Wait(0.3)
        .Do("picture of the dialog", [](Driver&) { SaveScreenshot("playthrough-profiles.png"); })
        .Do("press Enter", [](Driver& d) { d.Key(SDLK_RETURN); })
        .WaitFor("the menu scene greets the new player", [](Driver& d) {
            return d.TopLayer() == "Menu" && Greeting(d)->ShownName() == kName;
        }, 5)
        .Do("the player is made and plays", [](Driver&) {
            EXPECT_TRUE(g_GameInfo.isPlayerExist(kName));
            EXPECT_EQ(g_GameInfo.getName(), kName);
            EXPECT_EQ(Player().maxLevel, 1);
        })

        // The options: the music down, the sound up.
        .Do("press Options", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Settings")); })
        .WaitFor("the options are up", TopIs("Options"), 5)
        .Wait(0.3)
        .Do("click the music track near its left end", [](Driver& d) { d.Click(315, 265); })
        .Do("click the sound track near its right end", [](Driver& d) { d.Click(480, 325); })
        .Wait(0.3)
        .Do("the volumes follow", [](Driver&) {
            EXPECT_LT(g_GameInfo.getMusicVolume(), 25);
            EXPECT_GT(g_GameInfo.getSoundVolume(), 75);
            SaveScreenshot("playthrough-options.png");
        })
        .Do("press Close", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Options", "Close")); })
        .WaitFor("the menu again", TopIs("Menu"), 5)

        // The first level, won by moves a player makes.
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp)
        .Do("the flag stands on the first level", [](Driver& d) {
            EXPECT_EQ(WorldMap(d)->_flagPos, DemoTest::kFirstPoint);
            SaveScreenshot("playthrough-map.png");
        })
        .Do("press Play on the map", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("the first level takes moves", DemoTest::Ready, 30)
        .Do("picture of the field", [](Driver&) { SaveScreenshot("playthrough-field.png"); })
        .WaitFor("the first level is won", DemoTest::PlayUntil(TopIs("Statistics")), 300)
        .WaitFor("the result page opens", DemoTest::ResultPageOpen, 15)
        .Do("picture of the result", [](Driver&) { SaveScreenshot("playthrough-won.png"); })
        .Do("leave the result", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Statistics", "Menu")); });
    BackOnTheMap(session);
    session.Do("the second level is open", [](Driver& d) {
        EXPECT_EQ(Player().maxLevel, 2);
        EXPECT_EQ(WorldMap(d)->_flagPos, DemoTest::kSecondPoint);
        EXPECT_EQ(WorldMap(d)->_items._routePoints.Country(0).points[1].state, 2);
    });

    // The second level, its clock run out.
    session.Do("press Play on the map", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("the second level takes moves", DemoTest::Ready, 30)
        .WaitFor("a move that leaves the pieces where they are starts the clock",
                 DemoTest::PlayUntil(DemoTest::AMoveIsMade, DemoTest::Aim::SparePieces),
                 60)
        .WaitFor("the player waits until the clock runs out",
                 [](Driver& d) {
                     DemoTest::CloseTutorial(d);
                     return d.TopLayer() == "OutOfTime";
                 },
                 180)
        .Wait(0.5)
        .Do("the screen says the time ran out", [](Driver& d) {
            DemoTest::ExpectLostScreenSays(d, "LevelLost", "LevelLostAgain");
            SaveScreenshot("playthrough-lost.png");
        })
        .Do("leave", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("OutOfTime", "Menu")); });
    BackOnTheMap(session);
    session.Do("the second level is still to be won", [](Driver& d) {
        EXPECT_EQ(Player().maxLevel, 2);
        EXPECT_EQ(WorldMap(d)->_flagPos, DemoTest::kSecondPoint);
    });

    // A bonus level, behind the map's bonus button.
    session.Do("press the bonus button", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Bonus")); })
        .WaitFor("the idols are up", TopIs("BonusLevels"))
        .WaitFor("the first idol opens", [](Driver&) { return Player().idols.at(0).state == 2; }, 15)
        .Wait(0.5)
        .Do("picture of the idols", [](Driver&) { SaveScreenshot("playthrough-idols.png"); })
        .Do("click its first level", [](Driver& d) { d.ClickGamePoint(DemoTest::kFirstBonusItem); })
        .WaitFor("the bonus level takes moves", DemoTest::Ready, 30)
        .Do("it is the bonus level", [](Driver&) { EXPECT_TRUE(g_GameInfo.GetPlayBonusLevel()); })
        .WaitFor("the bonus level is won", DemoTest::PlayUntil(TopIs("Statistics")), 300)
        .WaitFor("the result page opens", DemoTest::ResultPageOpen, 15)
        .Do("leave the result", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Statistics", "Menu")); })
        .WaitFor("back at the idols", TopIs("BonusLevels"))
        .Do("the next bonus level is open", [](Driver&) { EXPECT_EQ(g_GameInfo.getMaxBonusLevel(), 1); })
        .Do("back to the map", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("BonusLevels", "Exit")); })
        .WaitFor("the map again", MapIsUp);

    // The second level won this time; the challenges open. From here on most levels are won with the
    // field's quick win, played out they would take the test past its few minutes; the first level, the
    // bonus level, the challenge and England's first level are played with real moves.
    DemoTest::WinLevelFromTheMap(session);
    BackOnTheMap(session);
    session.Do("the third level is open", [](Driver&) { EXPECT_EQ(Player().maxLevel, 3); });

    // The third level, with a look at the help on the way; the country won gathers its artefact, and the
    // story goes on with Italy.
    session.Do("press Play on the map", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("the third level takes moves", DemoTest::Ready, 30)
        .Do("Play starts the level the flag stands on", [](Driver& d) {
            EXPECT_EQ(DemoTest::Field(d)->Stage(), 1);
            EXPECT_EQ(DemoTest::Field(d)->Level(), 3);
        })
        .Do("press Help", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Field", "z_FieldHelp")); })
        .WaitFor("the help plays its demonstrations", [](Driver& d) {
            auto* help = dynamic_cast<Help::Help*>(d.FindWidget("HelpScreen", "Help"));
            return d.TopLayer() == "HelpScreen" && help && help->IsRunning() && help->Time() > 2.0f;
        }, 15)
        .Do("picture of the help", [](Driver&) { SaveScreenshot("playthrough-help.png"); })
        .WaitFor("the debris of the collecting demonstration is carried off at the bottom",
                 [](Driver&) { return !g_ControllerManager.IsExist("pole2_MusorDestroyer"); }, 10)
        .Do("press Back", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("HelpScreen", "z_HelpBack")); });
    DemoTest::QuickWinTheLevel(session);
    StageEnd(session, 1, "wildwest");
    StoryPage(session, 1);
    session.Do("Italy is open", [](Driver&) { EXPECT_EQ(Player().maxStage, 2); });

    // Italy's three levels; its artefact, then England's page.
    for (int level = 1; level <= 3; ++level) {
        DemoTest::WinLevelFromTheMap(session);
        if (level < 3)
            BackOnTheMap(session);
    }
    StageEnd(session, 2, "italy");
    StoryPage(session, 2);

    // England's first level starts the challenge tutorial: its window, then the hint at the first level,
    // whose challenge is taken and won; the hint then shows the country's ticket.
    session.WaitFor("the map tells of challenges", TopIs("ChallengeTutorial"), 15)
        .Wait(0.5)
        .Do("picture of the tutorial", [](Driver&) { SaveScreenshot("playthrough-tutorial.png"); })
        .WaitFor("close the window", CloseMapWindow("ChallengeTutorial"), 15)
        .WaitFor("the hint points at the first level", [](Driver& d) {
            return MapIsUp(d) && Player().isShownChallengeTip == 2 && WorldMap(d)->_items._challengeHint.IsVisible();
        }, 10)
        .Wait(1)
        .Do("picture of the hint", [](Driver&) { SaveScreenshot("playthrough-tutorial-hint.png"); })
        .Do("click the first level, done", [](Driver& d) { d.ClickGamePoint(DemoTest::kFirstPoint); })
        .WaitFor("the challenge choice opens", [](Driver& d) {
            return d.TopLayer() == "TakeChallenge" && Choice(d) && Choice(d)->GetState() == GUI::DynamicPanel::kOpen;
        }, 10)
        .Wait(1.5)
        .Do("the arrow points at the challenge", [](Driver&) {
            EXPECT_EQ(Player().isShownChallengeTip, 3);
            SaveScreenshot("playthrough-choice.png");
        })
        .WaitFor("take the challenge", DemoTest::PressOnTheChoice("z_Take"), 20)
        .WaitFor("the challenge takes moves", DemoTest::Ready, 30)
        .Do("it is the moves challenge", [](Driver& d) { EXPECT_EQ(DemoTest::Field(d)->ChallengeMode(), 2); })
        .WaitFor("the challenge ends",
                 DemoTest::PlayUntil([](Driver& d) {
                     return d.TopLayer() == "Statistics" || d.TopLayer() == "OutOfTime";
                 }),
                 300)
        .Do("the challenge is won", [](Driver& d) {
            ASSERT_EQ(d.TopLayer(), "Statistics") << "lost after " << DemoTest::Field(d)->MovesMade() << " moves";
            EXPECT_EQ(Player().challenges.at(0), 2);
        })
        .WaitFor("the Ok button shows", [](Driver& d) { return d.FindWidget("Statistics", "Ok")->IsVisible(); }, 30)
        .Do("Ok", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Statistics", "Ok")); })
        .WaitFor("the hint shows the country's ticket and its window comes", TopIs("ChallengeTutorialEnding"), 20)
        .Wait(0.5)
        .Do("picture of the ending", [](Driver&) {
            EXPECT_EQ(Player().isShownChallengeTip, 4);
            SaveScreenshot("playthrough-tutorial-ending.png");
        })
        .WaitFor("close the window", CloseMapWindow("ChallengeTutorialEnding"), 15);
    BackOnTheMap(session);

    // England's first level, its obstacles played out with real moves.
    session.Do("press Play on the map", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("England's first level takes moves", DemoTest::Ready, 30)
        .Do("picture of England's field", [](Driver& d) {
            EXPECT_EQ(DemoTest::Field(d)->Stage(), 3);
            EXPECT_EQ(DemoTest::Field(d)->Level(), 1);
            SaveScreenshot("playthrough-england.png");
        })
        .WaitFor("the obstacle level is won", DemoTest::PlayUntil(TopIs("Statistics")), 400)
        .WaitFor("the result page opens", DemoTest::ResultPageOpen, 15)
        .Do("leave the result", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Statistics", "Menu")); });
    BackOnTheMap(session);

    // England's last two levels; its artefact, then its video and the final cut-scene, and a new journey.
    DemoTest::WinLevelFromTheMap(session);
    BackOnTheMap(session);
    DemoTest::WinLevelFromTheMap(session);
    StageEnd(session, 3, "england");
    session
        .WaitFor("the last country's video grows over the map",
                 [](Driver& d) { return d.TopLayer() == "zlastMultScene" && WorldMap(d)->_videoExpanded; }, 30)
        .WaitFor("the video hands over to the final cut-scene", [](Driver& d) { return Scene(d) && !Scene(d)->IsIdle(); },
                 60)
        .WaitFor("the tablet bursts apart",
                 [](Driver& d) { return Scene(d)->Order().empty() && !Scene(d)->Pieces().empty(); }, 30)
        .Do("picture of the cut-scene", [](Driver&) { SaveScreenshot("playthrough-finale.png"); })
        .WaitFor("the scene ends", [](Driver& d) { return Scene(d)->IsIdle(); }, 30)
        .WaitFor("the new journey is told", TopIs("NewJourney"), 30)
        .Do("the journey is done", [](Driver&) {
            EXPECT_EQ(Player().maxStage, 4);
            EXPECT_EQ(Player().cycle, 2);
            SaveScreenshot("playthrough-new-journey.png");
        })
        .WaitFor("close the window", CloseMapWindow("NewJourney"), 15)
        .WaitFor("every point of the map bursts as the progress goes", [](Driver& d) {
            return MapIsUp(d) && Player().maxStage == 1 && Player().maxLevel == 1 && !Player().win;
        }, 10)
        .Wait(1)
        .Do("picture of the new journey's map", [](Driver&) { SaveScreenshot("playthrough-map-anew.png"); })
        .Wait(3)
        .Do("back to the menu", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Back")); })
        .WaitFor("the menu again", TopIs("Menu"))
        .Do("the menu's ring shows every stone of a journey done", [](Driver& d) { EXPECT_EQ(StonesOn(d, "Menu"), 8); })

        // The best travellers come round on the menu's panel, the player's best result first.
        .WaitFor("the hi-score panel slides in", [](Driver&) {
            const MainMenuController* panel = MainMenuController::Active();
            return panel && panel->_panelState == MainMenuController::kPanelShown;
        }, MainMenuController::kPanelWait + 10)
        .Wait(1)
        .Do("it names the player with the best result", [](Driver&) {
            ASSERT_FALSE(g_GameInfo.HiScores().empty());
            EXPECT_EQ(g_GameInfo.getHiScoresLine(1).name, kName);
            EXPECT_GT(g_GameInfo.getHiScoresLine(1).score, 0);
            EXPECT_EQ(DemoTest::HiscorePanelString("Name1"), kName);
            EXPECT_EQ(DemoTest::HiscorePanelString("Value1"), std::to_string(g_GameInfo.getHiScoresLine(1).score));
            SaveScreenshot("playthrough-best-travellers.png");
        })

        // The extras, then the game's own way out.
        .Do("press Extras", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "ExtrasButton")); })
        .WaitFor("the extras are up", TopIs("Extras"))
        .Wait(0.5)
        .Do("picture of the extras", [](Driver&) { SaveScreenshot("playthrough-extras.png"); })
        .Do("press Back", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Extras", "Back")); })
        .WaitFor("the menu once more", TopIs("Menu"))
        .Do("press Exit", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Exit")); })
        .WaitForTheGameToEnd("the game closes");
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
    EXPECT_NE(session.Log().find("Application shutdown!"), std::string::npos);

    // A second start on the same folders: the same player on a new journey, the first level's challenge
    // star and the options kept.
    session.WaitFor("menu is up after the restart", TopIs("Menu"))
        .WaitFor("the player is greeted again", [](Driver& d) { return Greeting(d)->ShownName() == kName; }, 5)
        .Do("the progress and the options are kept", [](Driver&) {
            EXPECT_EQ(g_GameInfo.getName(), kName);
            EXPECT_EQ(Player().cycle, 2);
            EXPECT_EQ(Player().maxStage, 1);
            EXPECT_EQ(Player().challenges.at(0), 2);
            EXPECT_EQ(g_GameInfo.getMaxBonusLevel(), 1);
            EXPECT_LT(g_GameInfo.getMusicVolume(), 25);
            EXPECT_GT(g_GameInfo.getSoundVolume(), 75);
        })
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp)
        .Wait(0.5)
        .Do("the new journey starts in the first country, with the first level's challenge star", [](Driver& d) {
            Map::MapItems& items = WorldMap(d)->_items;
            // After a journey the whole road stays shown.
            for (int country = 0; country < 3; ++country)
                for (int point = 0; point < 3; ++point)
                    EXPECT_EQ(items._routePoints.Country(country).points[size_t(point)].state, 2) << country << point;
            EXPECT_EQ(items._levelStars.Stars().at(0).state, 2);
            EXPECT_EQ(WorldMap(d)->_flagPos, DemoTest::kFirstPoint);
            SaveScreenshot("playthrough-restart.png");
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
