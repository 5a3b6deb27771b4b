// The challenge tutorial's hint on the map in the real game on the demo: in the collector's edition the
// tutorial's end points at the bonus levels with a window of its own; on a later journey with the tutorial's
// first challenge never taken, the hint follows the flag placed anew (to the Play corner with the first level
// selected, gone with another). With ORVANTHE_TEST_SCREENSHOTS set to a folder the screens are saved there
// as "tutorial-*.png".
#include "support/DemoSession.h"
#include "support/DemoSteps.h"
#include "support/FieldMoves.h"

#include "map/Map.h"
#include "map/PickModeDynamicPanel.h"
#include "profile/GameInfo.h"
#include "widgets/MessageWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using DemoTest::CloseMapWindow;
using DemoTest::Driver;
using DemoTest::MapIsUp;
using DemoTest::SaveScreenshot;
using DemoTest::TopIs;
using DemoTest::WorldMap;

const PlayerInfo& Player()
{
    return g_GameInfo.getActivePlayer();
}

const Map::MapHint& Hint(Driver& d)
{
    return WorldMap(d)->_items._challengeHint;
}

// The hint's bouncing arrow is drawn round its point (y up): the light pixels of its sheet near the point.
int ArrowPixels(Driver& d, const GamePoint& arrow)
{
    int n = 0;
    for (int y = 599 - arrow.y - 30; y <= 599 - arrow.y + 30; ++y)
        for (int x = arrow.x - 30; x <= arrow.x + 30; ++x) {
            const unsigned c = d.Pixel(x, y);
            n += (c >> 16 & 0xFF) > 220 && (c >> 8 & 0xFF) > 170 && (c & 0xFF) < 120 ? 1 : 0;
        }
    return n;
}

// In the collector's edition the window that ends the tutorial is followed by one about the idols, and the
// hint's arrow stays on the bonus button after it.
TEST(ChallengeTutorialDemo, TheCollectorsEditionEndsTheTutorialPointingAtTheBonusLevels)
{
    DemoTest::DemoSession session("tutorial-last");
    session.SwitchToCollectorsEdition();
    session.CountEveryFrameAsAFullStep();
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("map is up", MapIsUp);
    DemoTest::WinTheFirstChallenge(session)
        .Wait(1.0)
        .Do("no last hint yet", [](Driver&) { EXPECT_EQ(Player().isShownChallengeTip, 4); })
        .WaitFor("close the window", CloseMapWindow("ChallengeTutorialEnding"), 15)
        .WaitFor("the window about the idols", TopIs("ChallengeTutorialLast"), 5)
        .Wait(1.0)
        .Do("it is over the map, and the hint points at the bonus button", [](Driver& d) {
            SaveScreenshot("tutorial-last.png");
            const Map::MapHint& hint = Hint(d);
            EXPECT_TRUE(hint.IsVisible());
            EXPECT_EQ(hint.GetArrow(), (GamePoint{127, 545}));
            EXPECT_EQ(hint.GetTextId(), "");
            auto* window = dynamic_cast<MessageWindow*>(d.FindWidget("ChallengeTutorialLast", "ChallengeTutorialLast"));
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->GetColor().a, 255);
        })
        .WaitFor("close it", CloseMapWindow("ChallengeTutorialLast"), 15)
        .WaitFor("the map again", MapIsUp, 5)
        .Wait(0.5)
        .Do("the arrow at the bonus button, and the map takes clicks", [](Driver& d) {
            SaveScreenshot("tutorial-last-arrow.png");
            EXPECT_TRUE(WorldMap(d)->_mouseAllowed);
            EXPECT_GT(ArrowPixels(d, GamePoint{127, 545}), 40);
        })
        .Do("press the bonus button", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Bonus")); })
        .WaitFor("the idols are up", TopIs("BonusLevels"), 5);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// A journey ended with the tutorial's window closed but its challenge never taken: the new journey starts on
// the first level, and the hint's arrow glides to the Play corner; opening the map again shows it there; once
// another level is picked, it goes.
TEST(ChallengeTutorialDemo, OnALaterJourneyTheUnfinishedTutorialsHintFollowsTheLevelPicked)
{
    DemoTest::DemoSession session("tutorial-later");
    session.CountEveryFrameAsAFullStep();
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("a traveller on the journey's last level who closed the tutorial's window", [](Driver&) {
            ASSERT_TRUE(g_GameInfo.AddNewPlayer("Wanderer"));
            g_GameInfo.setActivePlayer("Wanderer");
            PlayerInfo& player = g_GameInfo.getActivePlayer();
            player.maxStage = player.stage = 3;
            player.maxLevel = player.level = 3;
            for (int level = 0; level < 8; ++level)
                player.challenges.at(std::size_t(level)) = 1;
            player.isShownChallengeTip = 2;
        })
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp);
    DemoTest::WinTheJourneysLastLevel(session)
        .WaitFor("close the window", CloseMapWindow("NewJourney"), 15)
        .WaitFor("the map again", MapIsUp, 5)
        .Do("the new journey stands on the first level; the hint's arrow glides to the Play corner", [](Driver& d) {
            EXPECT_EQ(Player().cycle, 2);
            EXPECT_EQ(Player().isShownChallengeTip, 2);
            EXPECT_EQ(Player().stage, 1);
            EXPECT_EQ(Player().level, 1);
            EXPECT_TRUE(Hint(d).IsMoving());
            EXPECT_FALSE(Hint(d).IsVisible()) << "the journey's end has put it away";
        })
        .WaitFor("it stands there after 1.3 s", [](Driver& d) { return !Hint(d).IsMoving(); }, 3)
        .Do("at the Play corner", [](Driver& d) { EXPECT_EQ(Hint(d).GetArrow(), (GamePoint{670, 80})); })
        .Do("back to the menu", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Back")); })
        .WaitFor("the menu", TopIs("Menu"), 10)
        .Do("open the map again", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp)
        .Wait(1.0)
        .Do("the hint shows its arrow at Play, without text", [](Driver& d) {
            SaveScreenshot("tutorial-later-play.png");
            const Map::MapHint& hint = Hint(d);
            EXPECT_TRUE(hint.IsVisible());
            EXPECT_EQ(hint.GetPoint(), (GamePoint{700, 50}));
            EXPECT_EQ(hint.GetArrow(), (GamePoint{670, 80}));
            EXPECT_EQ(hint.GetTextId(), "");
            EXPECT_GT(ArrowPixels(d, GamePoint{670, 80}), 40);
        });
    // The first level played again; back on the map the hint points at the first level's challenge.
    auto arrowAtFirst = std::make_shared<int>(0);
    DemoTest::WinLevelFromTheMap(session);
    session.WaitFor("back on the map", MapIsUp, 20)
        .WaitFor("the flag stands still", [](Driver& d) { return !WorldMap(d)->_flagMoving; }, 15)
        .Wait(0.5)
        .Do("the hint points at the first level", [arrowAtFirst](Driver& d) {
            SaveScreenshot("tutorial-later-first.png");
            *arrowAtFirst = ArrowPixels(d, GamePoint{303, 85});
            EXPECT_TRUE(Hint(d).IsVisible());
            EXPECT_EQ(Hint(d).GetTextId(), "ChallengeTutorial1");
            EXPECT_EQ(Player().maxLevel, 2);
        })
        .Do("pick the second level", [](Driver& d) { d.ClickGamePoint(DemoTest::kSecondPoint); })
        .WaitFor("its choice opens", TopIs("TakeChallenge"), 10)
        .Do("the flag has gone to it and the hint is gone", [](Driver& d) {
            EXPECT_EQ(WorldMap(d)->_flagPos, DemoTest::kSecondPoint);
            EXPECT_FALSE(Hint(d).IsVisible());
            EXPECT_EQ(Player().isShownChallengeTip, 2) << "only the first level's choice moves the tutorial on";
        })
        .WaitFor("back", DemoTest::PressOnTheChoice("z_Cancel"), 10)
        .WaitFor("the map again", MapIsUp, 5)
        .Wait(0.5)
        .Do("no arrow at the first level", [arrowAtFirst](Driver& d) {
            SaveScreenshot("tutorial-later-other.png");
            EXPECT_FALSE(Hint(d).IsVisible());
            EXPECT_LT(ArrowPixels(d, GamePoint{303, 85}), *arrowAtFirst - 40);
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
