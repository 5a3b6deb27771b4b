// The demo's map layer in the real game: opened from the menu, its video button asks for the country's
// story and the video widget plays it. With ORVANTHE_TEST_SCREENSHOTS set to a folder the map's frame is
// saved there as "map-demo*.png".
#include "support/DemoSession.h"
#include "support/ScreenPixels.h"
#include "support/FieldMoves.h"
#include "support/DemoSteps.h"

#include "game/field/GameStatistics.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "map/Map.h"
#include "Movie/Movie.h"
#include "platform/d3d8/D3D8Capture.h"
#include "profile/GameInfo.h"
#include "render/Image.h"
#include "render/ImageFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

using DemoTest::MapIsUp;
using DemoTest::WorldMap;
using DemoTest::kFirstPoint;
using DemoTest::kSecondPoint;
using DemoTest::kFirstBonusItem;

using DemoTest::SaveScreenshot;

// Steps chained on the session take effect when session.Run is called at the end. WaitFor steps
// hold the run until their condition is true, and the optional last number caps the wait. Do steps
// act once.
TEST(MapDemo, TheMenuOpensTheMapWhoseVideoButtonPlaysTheCountrysStory)
{
    // The Wild West video button stands at (40, 230) from the bottom, 48 x 36: its middle is (64, 352) from
    // the top.
    constexpr int kButtonX = 64, kButtonY = 352;
    DemoTest::DemoSession session("map");
    session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Wait(1.0)
        .Do("picture of the menu", [](DemoTest::Driver&) { SaveScreenshot("map-demo-menu.png"); })
        .Do("press Map", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Map")); })
        .WaitFor("map is up", MapIsUp)
        .Do("the first country is open", [](DemoTest::Driver& d) {
            // On a new player's map, the Wild West's first route point is open (state 2) and its
            // second is not reached (state 0). The first ticket unfolds (state 1), and of the two
            // video buttons only the first is enabled.
            Map::MapItems& items = WorldMap(d)->_items;
            EXPECT_EQ(items._levelMap.Tickets().at(0).state, 1) << "a new player's first ticket unfolds";
            EXPECT_TRUE(items._videoButtons.Button(0).IsEnabled());
            EXPECT_FALSE(items._videoButtons.Button(1).IsEnabled()) << "Italy is not reached yet";
            EXPECT_EQ(items._routePoints.Country(0).points[0].state, 2);
            EXPECT_EQ(items._routePoints.Country(0).points[1].state, 0);
        })
        .WaitFor("the light runs along the road", [](DemoTest::Driver& d) {
            // The light's object appears only some time after the map is up, so the picture is
            // taken once the light exists.
            return WorldMap(d)->_items._lightPath.GetLight() != nullptr;
        }, 10)
        .Do("picture of the map", [](DemoTest::Driver&) { SaveScreenshot("map-demo.png"); })
        .Do("hover the Wild West video button", [=](DemoTest::Driver& d) { d.MoveTo(kButtonX, kButtonY); })
        .WaitFor("its tip shows", [](DemoTest::Driver& d) {
            // The pointer rests on the button until the tip shows, then for another half second
            // before the picture, so the tip appears in it.
            return WorldMap(d)->_items._videoButtons.Button(0).IsTipShown();
        }, 5)
        .Wait(0.5)
        .Do("picture of the tip", [](DemoTest::Driver&) { SaveScreenshot("map-demo-tip.png"); })
        .Do("click it", [=](DemoTest::Driver& d) { d.Click(kButtonX, kButtonY); })
        .WaitFor("the story expands over the map", [](DemoTest::Driver& d) { return WorldMap(d)->_videoExpanded; }, 10)
        .WaitFor("the Wild West's first subtitle shows under the story", [](DemoTest::Driver& d) {
            // The "video" layer may not hold a Movie yet, and a failed cast gives null, so the
            // wait keeps going. Subtitles of any country other than 0 keep it going as well.
            auto* movie = dynamic_cast<Movie*>(d.FindWidget("video", "Movie"));
            if (!movie || movie->_subtitles.GetCountry() != 0)
                return false;
            // The first entry that is visible with alpha above 100 decides the result. Any other
            // text keeps the wait going until its 15 limit.
            for (const SubtitleEntry& entry : movie->_subtitles.GetEntries(0))
                if (entry.visible && entry.alpha > 100.0f)
                    return entry.text == "Our journey starts where the sun sets over the canyons.";
            return false;
        }, 15)
        .Do("picture of the story", [](DemoTest::Driver&) { SaveScreenshot("map-demo-video.png"); })
        .Do("the story counts as seen", [](DemoTest::Driver&) {
            // Playing the story from its button sets the active player's isShownVidBtnTip.
            EXPECT_TRUE(g_GameInfo.getActivePlayer().isShownVidBtnTip);
        })
        .Do("press Skip", [](DemoTest::Driver& d) {
            // As with the video button, the pointer is moved onto the Skip point before the click.
            d.MoveTo(775, 33);
            d.Click(775, 33);
        })
        .WaitFor("the story folds back into its button and the map is on top again", [](DemoTest::Driver& d) {
            // Both must hold at once: the story has folded back, and the map is the top layer
            // again.
            return !WorldMap(d)->_videoExpanded && MapIsUp(d);
        }, 15)
        .Do("back to the menu", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Back")); })
        .WaitFor("menu again", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; });
    EXPECT_TRUE(session.Run());
    // A run that completed its steps still fails here if the game wrote any error line to its log.
    session.ExpectNoErrorLines();
}

TEST(MapDemo, ATravellerFurtherOnSeesBothCountriesStarsAndAChallengeTicket)
{
    DemoTest::DemoSession session("map-progress");
    session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("a player who has reached Italy and done two challenges", [](DemoTest::Driver&) {
            ASSERT_TRUE(g_GameInfo.AddNewPlayer("Traveller"));
            g_GameInfo.setActivePlayer("Traveller");
            PlayerInfo& player = g_GameInfo.getActivePlayer();
            // maxStage 2 reaches Italy. The challenges are 2 for levels 0 and 2 and 1 for level 1,
            // and the two 2s match completedChallenges = 2.
            player.maxStage = 2;
            player.maxLevel = 2;
            for (int level : {0, 2})
                player.challenges.at(std::size_t(level)) = 2;
            player.challenges.at(1) = 1;
            player.completedChallenges = 2;
        })
        .Do("press Map", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Map")); })
        .WaitFor("map is up", MapIsUp)
        .Wait(0.5)
        .Do("both countries are open, with their stars and the Wild West challenge ticket", [](DemoTest::Driver& d) {
            Map::MapItems& items = WorldMap(d)->_items;
            EXPECT_EQ(items._levelMap.Tickets().at(1).state, 2);
            EXPECT_TRUE(items._videoButtons.Button(1).IsEnabled());
            // The stars follow the challenges set above: levels 0 and 2 at challenge 2 show star
            // state 2, and level 1 at challenge 1 shows 0.
            EXPECT_EQ(items._levelStars.Stars().at(0).state, 2);
            EXPECT_EQ(items._levelStars.Stars().at(1).state, 0);
            EXPECT_EQ(items._levelStars.Stars().at(2).state, 2);
            // The Wild West ticket is shown (state 2) with both completed challenges counted.
            EXPECT_EQ(items._challengeTickets.Tickets().at(0)._state, 2);
            EXPECT_EQ(items._challengeTickets.Tickets().at(0)._done, 2);
            // Italy's second point is open because maxStage is 2 and maxLevel is 2.
            EXPECT_EQ(items._routePoints.Country(1).points[1].state, 2);
            SaveScreenshot("map-demo-progress.png");
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

TEST(MapDemo, ALevelWonFromTheMapOpensTheNextPointAndARestartKeepsIt)
{
    DemoTest::DemoSession session("map-loop");
    session.CountEveryFrameAsAFullStep();
    session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("press Play", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp)
        .Do("the flag stands on the first level, the only one open", [](DemoTest::Driver& d) {
            Map::Map* map = WorldMap(d);
            EXPECT_EQ(map->_flagPos, kFirstPoint);
            EXPECT_EQ(map->_items._routePoints.Country(0).points[1].state, 0);
        })
        .Do("a click on the second point, not reached yet", [](DemoTest::Driver& d) { d.ClickGamePoint(kSecondPoint); })
        .Wait(0.2)
        .Do("selects nothing", [](DemoTest::Driver&) {
            EXPECT_EQ(g_GameInfo.getActivePlayer().level, 1);
        })
        .Do("click the first point", [](DemoTest::Driver& d) { d.ClickGamePoint(kFirstPoint); })
        .Wait(0.2)
        .Do("press Play on the map", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("the first level takes moves", DemoTest::Ready, 20)
        .WaitFor("the level is won",
                 DemoTest::PlayUntil([](DemoTest::Driver& d) { return d.TopLayer() == "Statistics"; }), 240)
        .WaitFor("the result page opens", DemoTest::ResultPageOpen, 10)
        .WaitFor("the results and a wise tip are shown", [](DemoTest::Driver& d) {
            auto* statistics = dynamic_cast<GameStatistics*>(d.FindWidget("Statistics", "GameStatistics"));
            return statistics && statistics->_text._allShown && statistics->_text._items.at("Tip1")._active;
        }, 15)
        .Do("the level's result is kept as its record", [](DemoTest::Driver&) {
            const PlayerInfo& player = g_GameInfo.getActivePlayer();
            // Exactly one level result is recorded, and its score equals the player's running
            // score.
            ASSERT_EQ(player.levelResults.size(), 1u);
            EXPECT_EQ(player.levelResults[0].score, player.score);
        })
        .Do("leave the result", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Statistics", "Menu")); })
        .WaitFor("back on the map", MapIsUp)
        .WaitFor("the flag walks to the next level", [](DemoTest::Driver& d) {
            Map::Map* map = WorldMap(d);
            // The flag must have stopped as well as reached the second point, or the point checks
            // below could run mid-walk.
            return !map->_flagMoving && map->_flagPos == kSecondPoint;
        }, 10)
        .Do("the next point is open", [](DemoTest::Driver& d) {
            const PlayerInfo& player = g_GameInfo.getActivePlayer();
            // Winning the first level raises maxLevel to 2 and keeps maxStage at 1. Compare the
            // second test, where maxStage 2 opens Italy.
            EXPECT_EQ(player.maxStage, 1);
            EXPECT_EQ(player.maxLevel, 2);
            EXPECT_EQ(WorldMap(d)->_items._routePoints.Country(0).points[1].state, 2);
            SaveScreenshot("map-demo-loop.png");
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();

    // The same session is run a second time from the menu. The player's progress must still be
    // there: maxLevel 2, the flag on the second point, and that point open.
    session.WaitFor("menu is up again", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("press Play", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp)
        .Do("the progress is kept", [](DemoTest::Driver& d) {
            const PlayerInfo& player = g_GameInfo.getActivePlayer();
            EXPECT_EQ(player.maxLevel, 2);
            EXPECT_EQ(WorldMap(d)->_flagPos, kSecondPoint);
            EXPECT_EQ(WorldMap(d)->_items._routePoints.Country(0).points[1].state, 2);
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// A player may close the game at any moment of a screen change: while the map opens from the menu, while a
// level loads, while the map fades out and the field fades in, and just after. The game ends cleanly
// every time.
TEST(MapDemo, TheGameClosedDuringAScreenChangeEndsCleanly)
{
    struct Change {
        const char* what;
        // The steps up to the screen the button is pressed on.
        std::function<void(DemoTest::DemoSession&)> reach;
        const char* layer;
        const char* button;
    };
    // Two screen changes are tried: the map opening from the menu, and a level starting from the
    // map.
    const Change changes[] = {
        {"the map opens from the menu",
         [](DemoTest::DemoSession& s) { s.WaitFor("menu is up", DemoTest::TopIs("Menu")); }, "Menu", "Play"},
        {"a level starts from the map",
         [](DemoTest::DemoSession& s) {
             s.WaitFor("menu is up", DemoTest::TopIs("Menu"))
                 .Do("press Play", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
                 .WaitFor("the map is up", MapIsUp)
                 .Do("click the first point", [](DemoTest::Driver& d) { d.ClickGamePoint(kFirstPoint); })
                 .Wait(0.2);
         },
         "Map", "z_Play"},
    };
    for (const Change& change : changes) {
        // The game is closed 0, 3, 13 and 34 frames after the press, to catch different moments of
        // the change.
        for (const long frames : {0L, 3L, 13L, 34L}) {
            SCOPED_TRACE(std::string("closed ") + std::to_string(frames) + " frames after " + change.what);
            // Each case gets its own session, named by its layer and frame count, so that no two
            // of the eight share a name.
            DemoTest::DemoSession session("close-" + std::string(change.layer) + std::to_string(frames));
            // The two lambdas below capture pressed by reference: the press step writes it and the
            // close step reads it, both during Run while it is still in scope.
            long pressed = 0;
            change.reach(session);
            session
                .Do("press the button", [&](DemoTest::Driver& d) {
                    EXPECT_TRUE(d.ClickWidget(change.layer, change.button));
                    pressed = d.Frame();
                })
                .WaitFor("close", [&](DemoTest::Driver& d) { return d.Frame() - pressed >= frames; });
            EXPECT_TRUE(session.Run());
            session.ExpectNoErrorLines();
        }
    }
}

TEST(MapDemo, TheBonusButtonLeadsToTheIdolsAndABonusLevelIsPlayed)
{
    DemoTest::DemoSession session("map-bonus");
    session.CountEveryFrameAsAFullStep();
    session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("press Play", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp)
        .Do("the bonus levels are locked on the first level", [](DemoTest::Driver& d) {
            // The player is still on the first level, so pressing z_Bonus succeeds as a click but
            // the map stays on top.
            EXPECT_TRUE(d.ClickWidget("Map", "z_Bonus"));
        })
        .Wait(0.3)
        .Do("the map stays", [](DemoTest::Driver& d) { EXPECT_EQ(d.TopLayer(), "Map"); })
        .Do("a player past the first level", [](DemoTest::Driver&) { g_GameInfo.getActivePlayer().maxLevel = 2; })
        .Do("press the bonus button", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Bonus")); })
        .WaitFor("the idols are up", [](DemoTest::Driver& d) { return d.TopLayer() == "BonusLevels"; })
        .WaitFor("the first idol, asking for nothing, opens", [](DemoTest::Driver&) {
            // The first idol reaches state 2 by itself, with no other progress needed.
            return g_GameInfo.getActivePlayer().idols.at(0).state == 2;
        }, 15)
        .Wait(0.5)
        .Do("picture of the idols", [](DemoTest::Driver&) { SaveScreenshot("map-demo-bonus.png"); })
        .Do("click its first level", [](DemoTest::Driver& d) { d.ClickGamePoint(kFirstBonusItem); })
        .WaitFor("the bonus level takes moves", DemoTest::Ready, 20)
        .Do("it is the bonus level", [](DemoTest::Driver&) {
            // The level started from the idols plays as bonus level 0.
            EXPECT_TRUE(g_GameInfo.GetPlayBonusLevel());
            EXPECT_EQ(g_GameInfo.getBonusLevel(), 0);
        })
        .WaitFor("the bonus level is won",
                 DemoTest::PlayUntil([](DemoTest::Driver& d) { return d.TopLayer() == "Statistics"; }), 240)
        .WaitFor("the result page opens", DemoTest::ResultPageOpen, 10)
        .Do("leave the result", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Statistics", "Menu")); })
        .WaitFor("back at the idols", [](DemoTest::Driver& d) { return d.TopLayer() == "BonusLevels"; })
        .Do("the next bonus level is open", [](DemoTest::Driver&) {
            // After the win the bonus flag is off again, and the highest open bonus level has
            // become 1.
            EXPECT_FALSE(g_GameInfo.GetPlayBonusLevel());
            EXPECT_EQ(g_GameInfo.getMaxBonusLevel(), 1);
        })
        .Do("back to the map", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("BonusLevels", "Exit")); })
        .WaitFor("the map again", MapIsUp);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
