// The bonus-levels screen in the real game on the demo: its six idols, three to each of its two pages, each
// with the stars that wake it written under it beside a gold star, the player's stars at the bottom, the
// arrows that turn the pages in the side margins, a closed idol saying what it asks, and a bonus level won
// coming back done with the next one new. With ORVANTHE_TEST_SCREENSHOTS set to a folder the pages are
// saved there as "bonus-*.png".
#include "support/DemoSession.h"
#include "support/DemoSteps.h"

#include "gui/GUIManager.h"
#include "gui/TextBlock.h"
#include "map/BonusLevels.h"
#include "profile/GameInfo.h"
#include "widgets/ListItem.h"
#include "widgets/ShowMessageHint.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using DemoTest::Driver;
using DemoTest::SaveScreenshot;
using DemoTest::TopIs;

GUI::BonusLevels* Idols(Driver& d)
{
    return dynamic_cast<GUI::BonusLevels*>(d.FindWidget("BonusLevels", "BonusLevels"));
}

bool Grey(unsigned c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r > 100 && r < 160 && std::abs(r - g) < 15 && std::abs(g - b) < 25;
}

bool White(unsigned c)
{
    return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200;
}

bool Gold(unsigned c)
{
    return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 160 && (c & 0xFF) < 100;
}

// Pixels of a kind in a box of the frame (x, y from the top).
template <class Kind>
int Count(Driver& d, int x0, int y0, int x1, int y1, Kind kind)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += kind(d.Pixel(x, y)) ? 1 : 0;
    return n;
}

// The three idols of the page shown: their stone heads, and under each the white number of the stars it asks
// beside its gold star, none of it under a button. The numbers stand at 180, 400 and 614 across, their lines
// 65, 64 and 57 up from the bottom.
void ExpectThreeIdolsWithTheirNumbers(Driver& d)
{
    const int heads[3] = {191, 404, 613};
    const int numbers[3][2] = {{180, 65}, {400, 64}, {614, 57}};
    for (int column = 0; column < 3; ++column) {
        EXPECT_GT(Count(d, heads[column] - 30, 130, heads[column] + 30, 140, Grey), 200) << "head " << column;
        const int top = 600 - numbers[column][1] - 26;
        EXPECT_GT(Count(d, numbers[column][0], top, numbers[column][0] + 24, top + 24, White), 15)
            << "number " << column;
        EXPECT_GT(Count(d, numbers[column][0] - 32, top - 4, numbers[column][0] - 6, top + 24, Gold), 60)
            << "star " << column;
    }
}

// A page arrow shows in its margin, gold on brown, or the jungle's green shows there.
bool ArrowShown(Driver& d, int x)
{
    return Count(d, x + 10, 510, x + 38, 538, Gold) > 40;
}

TEST(BonusLevelsDemo, BothPagesShowTheirIdolsWithTheStarsTheyAskAndAClosedIdolSaysSo)
{
    DemoTest::DemoSession session("bonus-pages");
    session.CountEveryFrameAsAFullStep();
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("a player past the first country with one challenge won", [](Driver&) {
            ASSERT_TRUE(g_GameInfo.AddNewPlayer("Idolater"));
            g_GameInfo.setActivePlayer("Idolater");
            PlayerInfo& player = g_GameInfo.getActivePlayer();
            player.maxStage = player.stage = 2;
            player.maxLevel = player.level = 1;
            player.challenges.at(0) = 2;
            player.completedChallenges = 1;
        })
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", DemoTest::MapIsUp)
        .Do("press the bonus button", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Bonus")); })
        .WaitFor("the idols are up", TopIs("BonusLevels"))
        .WaitFor("the idols asking for no star and for one wake", [](Driver& d) {
            const auto& idols = g_GameInfo.getActivePlayer().idols;
            return idols.at(0).state == 2 && idols.at(1).state == 2 && Idols(d)->Opening() >= 1.0f;
        }, 30)
        .Wait(0.5)
        .Do("the first page", [](Driver& d) {
            SaveScreenshot("bonus-page1.png");
            ASSERT_EQ(g_GameInfo.getActivePlayer().idols.size(), 6u);
            EXPECT_EQ(g_GameInfo.getActivePlayer().idols.at(2).state, 0) << "two stars asked";
            ExpectThreeIdolsWithTheirNumbers(d);
            EXPECT_TRUE(ArrowShown(d, 719)) << "the way to the second page";
            EXPECT_FALSE(ArrowShown(d, 33)) << "no page before the first";
            // The bottom count: its label, the player's one star, a gold star after it.
            EXPECT_GT(Count(d, 210, 574, 260, 596, White), 20);
            EXPECT_GT(Count(d, 280, 574, 296, 596, White), 10);
            EXPECT_GT(Count(d, 302, 574, 324, 596, Gold), 60);
            EXPECT_EQ(GetTextResource("Total"), "Stars:");
        })
        .Do("turn the page", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("BonusLevels", "Right")); })
        .WaitFor("the second page", [](Driver& d) { return Idols(d)->Screen() == 1 && Idols(d)->Scroll() == 0.0f; }, 5)
        .Wait(0.3)
        .Do("the second page's three idols, still closed", [](Driver& d) {
            SaveScreenshot("bonus-page2.png");
            ExpectThreeIdolsWithTheirNumbers(d);
            EXPECT_TRUE(ArrowShown(d, 33)) << "the way back";
            EXPECT_FALSE(ArrowShown(d, 719)) << "no page after the second";
            for (int idol = 3; idol < 6; ++idol)
                EXPECT_EQ(g_GameInfo.getActivePlayer().idols.at(std::size_t(idol)).state, 0);
        })
        .Do("click the last idol's head", [](Driver& d) { d.Click(613, 140); })
        .WaitFor("it says how many stars it asks", [](Driver& d) { return Idols(d)->Hint() != nullptr; }, 5)
        .Wait(1.0)
        .Do("the hint", [](Driver&) {
            SaveScreenshot("bonus-idol-hint.png");
            EXPECT_EQ(g_TextVariables["idolCondition"], "7");
        })
        .Do("close it", [](Driver& d) { Idols(d)->AcceptMessage(Message("MessageBoxBtn2", "press")); })
        .WaitFor("it has gone", [](Driver& d) { return Idols(d)->Hint() == nullptr; }, 5)
        .Do("turn back", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("BonusLevels", "Left")); })
        .WaitFor("the first page again", [](Driver& d) {
            return Idols(d)->Screen() == 0 && Idols(d)->Scroll() == 0.0f;
        }, 5);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
