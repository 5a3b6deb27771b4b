// The journey as the game itself leads through it: the last level of a country won on the map gathers the
// country's artefact and shows its stone on the artifact screen, then brings the next country's story page
// and the way back to the map; the last level of the demo's last country brings that country's video, which
// hands over to the closing scene of the layer "zlastMultScene", and the scene folds the video back over
// the map, where a new journey begins. With ORVANTHE_TEST_SCREENSHOTS set to a folder the story page and
// the scene are saved there as "journey-*.png".
#include "support/DemoSession.h"
#include "support/FieldMoves.h"
#include "support/DemoSteps.h"

#include "map/Map.h"
#include "profile/GameInfo.h"
#include "screens/History.h"
#include "screens/LastMultScene.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using DemoTest::Driver;
using DemoTest::MapIsUp;
using DemoTest::WinLevelFromTheMap;
using DemoTest::WorldMap;

History* Story(Driver& d)
{
    return dynamic_cast<History*>(d.FindWidget("Story", "B_Story"));
}

LastMultScene* Scene(Driver& d)
{
    return dynamic_cast<LastMultScene*>(d.FindWidget("zlastMultScene", "Movie"));
}

using DemoTest::SaveScreenshot;

// The country's artefact is gathered and its stone shown; the player leaves the artifact screen.
void StageEnd(DemoTest::DemoSession& session)
{
    session.WaitFor("the artifact screen shows the country's stone", [](Driver& d) { return d.TopLayer() == "Artifact"; },
                    30)
        .Wait(1.0)
        .Do("back", DemoTest::LeaveTheArtefacts);
}

// The player stands on a country's last level (the demo's countries have three each).
void StandOnLastLevel(int stage)
{
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    player.stage = stage;
    player.level = 3;
    player.maxStage = stage;
    player.maxLevel = 3;
}

TEST(DemoJourney, ACountryWonBringsTheStoryAndTheLastOneTheVideoAndItsClosingScene)
{
    DemoTest::DemoSession session("journey");
    session.WaitFor("menu is up", [](Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("a traveller on the Wild West's last level",
            [](Driver&) {
                ASSERT_TRUE(g_GameInfo.AddNewPlayer("Traveller"));
                g_GameInfo.setActivePlayer("Traveller");
                StandOnLastLevel(1);
            })
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp);
    WinLevelFromTheMap(session);
    StageEnd(session);
    session
        .WaitFor("the story continues with Italy's page",
                 [](Driver& d) { return d.TopLayer() == "Story" && Story(d) && Story(d)->GetCurrent() == 1; })
        .Do("Italy is open", [](Driver&) { EXPECT_EQ(g_GameInfo.getActivePlayer().maxStage, 2); })
        .WaitFor("the page has appeared", [](Driver& d) { return Story(d)->Page(1).IsAppeared(); })
        .Do("picture of the page", [](Driver&) { SaveScreenshot("journey-story1.png"); })
        .Do("click to continue", [](Driver& d) { d.Click(400, 300); });
    session.WaitFor("back on the map", MapIsUp)
        .Do("no story is shown", [](Driver&) { EXPECT_FALSE(g_StoryPagesShown); })
        .Do("the traveller reaches England's last level", [](Driver&) { StandOnLastLevel(3); });
    WinLevelFromTheMap(session);
    StageEnd(session);
    session
        .WaitFor("the last country's video grows over the map",
                 [](Driver& d) { return d.TopLayer() == "zlastMultScene" && WorldMap(d)->_videoExpanded; }, 10)
        .Wait(8.0)
        .Do("picture of the video", [](Driver&) { SaveScreenshot("journey-video.png"); })
        .WaitFor("the video hands over to the closing scene", [](Driver& d) { return Scene(d) && !Scene(d)->IsIdle(); },
                 40)
        .WaitFor("the tablet shakes in its light", [](Driver& d) { return Scene(d)->Elapsed() > 5.5f; }, 10)
        .Do("picture of the scene", [](Driver&) { SaveScreenshot("journey-scene.png"); })
        .WaitFor("the tablet bursts apart",
                 [](Driver& d) { return Scene(d)->Order().empty() && !Scene(d)->Pieces().empty(); }, 20)
        .Do("picture of the burst", [](Driver&) { SaveScreenshot("journey-burst.png"); })
        .WaitFor("the scene ends", [](Driver& d) { return Scene(d)->IsIdle(); }, 20)
        .WaitFor("the video folds back over the map",
                 [](Driver& d) { return d.TopLayer() == "Map" || d.TopLayer() == "NewJourney"; }, 20)
        .Do("the map has the audio focus and its video is folded", [](Driver& d) {
            EXPECT_TRUE(WorldMap(d)->_audioFocus);
            EXPECT_FALSE(WorldMap(d)->_videoExpanded);
        })
        .WaitFor("a new journey is told over the map", [](Driver& d) { return d.TopLayer() == "NewJourney"; }, 10)
        .WaitFor("close its window", DemoTest::CloseMapWindow("NewJourney"), 15)
        .Do("press Play on the new journey", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("the journey begins again with its first level", [](Driver& d) {
            const PlayerInfo& player = g_GameInfo.getActivePlayer();
            return DemoTest::Ready(d) && player.stage == 1 && player.level == 1 && player.cycle == 2;
        }, 20);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
