// An achievement earned on the world map shows there, in the real program on the demo: back from a level in
// the second country, the map completes the achievement of reaching it and its pop-up (picture, name and
// two lines in the framed box) grows in over the map's top-right corner, stays and leaves. With
// ORVANTHE_TEST_SCREENSHOTS set to a folder the map is saved there as "map-achievement.png".
#include "support/DemoSteps.h"

#include "profile/AchievementPopups.h"
#include "profile/GameInfo.h"

#include <gtest/gtest.h>

namespace {

using DemoTest::Driver;

// Reaching the second country is the 24th achievement.
constexpr int kItalyReached = 24;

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
            EXPECT_EQ(Front()->GetDescription().size(), 1u);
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

} // namespace
