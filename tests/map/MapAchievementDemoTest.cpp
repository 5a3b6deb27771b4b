// An achievement earned on the world map shows there, in the real program on the demo: back from a level in
// the second country, the map completes the achievement of reaching it and its pop-up (picture, name and
// two lines in the framed box) grows in over the map's top-right corner, stays and leaves. Winning every
// challenge of the first country earns that country's achievement and no other, and not before the last of
// them is won. With ORVANTHE_TEST_SCREENSHOTS set to a folder the map is saved there as "map-*.png".
#include "support/DemoSteps.h"

#include "profile/AchievementPopups.h"
#include "profile/GameInfo.h"

#include <gtest/gtest.h>

namespace {

using DemoTest::Driver;

// Reaching the second country is the 24th achievement; every challenge of country c won the (33 + c)th, every
// challenge of the journey the 42nd.
constexpr int kItalyReached = 24;
constexpr int kFirstChampion = 34, kGrandChampion = 42;

const AchievementPopups::AchievementPopup* Front()
{
    const auto& queue = g_AchievementPopups.Queue();
    return queue.empty() ? nullptr : queue.front().get();
}

TEST(MapAchievementDemo, TheAchievementOfANewCountryPopsUpOnTheMap)
{
    DemoTest::DemoSession session("mapachievement");
    session.CountEveryFrameAsAFullStep();
    session.WaitFor("menu is up", DemoTest::TopIs("Menu"))
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", DemoTest::MapIsUp)
        .Do("the player has come to Italy", [](Driver&) {
            PlayerInfo& player = g_GameInfo.getActivePlayer();
            player.maxStage = player.stage = 2;
            player.maxLevel = player.level = 1;
        });
    DemoTest::WinLevelFromTheMap(session);
    session.WaitFor("the map again, with a pop-up", [](Driver& d) { return DemoTest::MapIsUp(d) && Front(); }, 20)
        .Do("it is the new country's", [](Driver&) {
            EXPECT_EQ(g_GameInfo.getActivePlayer().achievements.at(kItalyReached - 1).state, 2);
            EXPECT_EQ(Front()->GetName(), GetTextResource("ach24_name"));
            EXPECT_EQ(Front()->GetDescription().size(), 2u);
        })
        .WaitFor("it has grown in", [](Driver&) { return Front() && Front()->GetTime() > 1.0f; }, 5)
        .Do("its frame shows over the map", [](Driver& d) {
            // The box is centred at (650, 550), 314 wide: its gold rim on the left, its dark inside, and the
            // medal's gold at the picture's place.
            const unsigned rim = d.Pixel(496, 50);
            EXPECT_TRUE((rim >> 16 & 0xFF) > 180 && (rim >> 8 & 0xFF) > 150 && (rim & 0xFF) < 160) << std::hex << rim;
            const unsigned inside = d.Pixel(520, 85);
            EXPECT_TRUE((inside >> 16 & 0xFF) < 100 && (inside & 0xFF) > (inside >> 8 & 0xFF)) << std::hex << inside;
            DemoTest::SaveScreenshot("map-achievement.png");
        })
        .WaitFor("it leaves by itself", [](Driver&) { return !Front() && !g_AchievementPopups.Outgoing(); }, 5);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// The achievements of challenges won that the player holds, by id.
std::vector<int> ChallengeAchievements()
{
    std::vector<int> ids;
    for (const Achievement& achievement : g_GameInfo.getActivePlayer().achievements)
        if (achievement.id >= kFirstChampion && achievement.id <= kGrandChampion && achievement.state != 0)
            ids.push_back(achievement.id);
    return ids;
}

// Picks a level point of the map and takes its challenge, which the field's quick win wins.
void WinTheChallengeOf(DemoTest::DemoSession& session, const GamePoint& point)
{
    session.Do("pick the level", [point](Driver& d) { d.ClickGamePoint(point); })
        .WaitFor("the challenge is offered", DemoTest::TopIs("TakeChallenge"), 10)
        .Wait(1.5)
        .WaitFor("take it", DemoTest::PressOnTheChoice("z_Take"), 10);
    DemoTest::QuickWinTheLevel(session);
}

TEST(MapAchievementDemo, WinningEveryChallengeOfACountryEarnsThatCountrysAchievementAndNoOther)
{
    DemoTest::DemoSession session("mapchampion");
    session.CountEveryFrameAsAFullStep();
    session.WaitFor("menu is up", DemoTest::TopIs("Menu"))
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", DemoTest::MapIsUp);
    for (int level = 0; level < 2; ++level) {
        DemoTest::WinLevelFromTheMap(session);
        session.WaitFor("map again", DemoTest::MapIsUp, 20).Wait(4.0);
    }
    session.Do("the Wild West's third challenge was won before", [](Driver&) {
        g_GameInfo.getActivePlayer().challenges.at(2) = 2;
    });
    WinTheChallengeOf(session, DemoTest::kFirstPoint);
    session.WaitFor("the map says what the challenge was", DemoTest::TopIs("ChallengeTutorialEnding"), 30)
        .Do("one challenge of the country is still open: no achievement of challenges", [](Driver&) {
            EXPECT_EQ(g_GameInfo.getActivePlayer().challenges.at(0), 2);
            EXPECT_EQ(ChallengeAchievements(), std::vector<int>{});
            EXPECT_TRUE(g_AchievementPopups.Queue().empty());
        })
        .WaitFor("close the window", DemoTest::CloseMapWindow("ChallengeTutorialEnding"), 10)
        .WaitFor("the map again", DemoTest::MapIsUp, 5);
    WinTheChallengeOf(session, DemoTest::kSecondPoint);
    session.WaitFor("the map again, with a pop-up", [](Driver& d) { return DemoTest::MapIsUp(d) && Front(); }, 30)
        .Do("it is the Wild West's, and no other country's", [](Driver&) {
            EXPECT_EQ(ChallengeAchievements(), std::vector<int>{kFirstChampion});
            EXPECT_EQ(g_GameInfo.getActivePlayer().achievements.at(kFirstChampion - 1).state, 2);
            EXPECT_EQ(g_AchievementPopups.Queue().size(), 1u);
            EXPECT_EQ(Front()->GetName(), GetTextResource("ach34_name"));
            std::string lines;
            for (const std::string& line : Front()->GetDescription())
                lines += line + " ";
            EXPECT_NE((Front()->GetName() + " " + lines).find("Wild West"), std::string::npos) << lines;
        })
        .WaitFor("it has grown in", [](Driver&) { return Front() && Front()->GetTime() > 1.0f; }, 5)
        .Do("its frame and its gold medal show over the map", [](Driver& d) {
            const unsigned rim = d.Pixel(496, 50);
            EXPECT_TRUE((rim >> 16 & 0xFF) > 180 && (rim >> 8 & 0xFF) > 150 && (rim & 0xFF) < 160) << std::hex << rim;
            // The medal is centred 52 pixels into the 314-wide box centred at 650: at x 545, 50 from the top.
            const unsigned medal = d.Pixel(545 + 20, 50);
            EXPECT_TRUE((medal >> 16 & 0xFF) > 200 && (medal >> 8 & 0xFF) > 160 && (medal & 0xFF) < 120)
                << std::hex << medal;
            DemoTest::SaveScreenshot("map-champion.png");
        })
        .WaitFor("it leaves by itself", [](Driver&) { return !Front() && !g_AchievementPopups.Outgoing(); }, 5)
        .Do("nothing more came", [](Driver&) {
            EXPECT_EQ(ChallengeAchievements(), std::vector<int>{kFirstChampion});
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
