// The achievements screen in the real program on the demo: from the map's way to the artefacts, the artifact
// screen's "Achievements" opens the list of every achievement of the player, starting at the first new one;
// earned ones show their medal in its ring, new ones their tag, open ones the locked medal; the arrows scroll
// it, and once it is closed the new ones are new no more and the map's counter of them goes out. A visit to
// the other games earns its achievement, whose pop-up shows over their pages. With ORVANTHE_TEST_SCREENSHOTS
// set to a folder the screens are saved there as "achievements-*.png".
#include "support/DemoSteps.h"

#include "gui/TextBlock.h"
#include "profile/AchievementPopups.h"
#include "profile/GameInfo.h"
#include "render/RenderDevice.h"
#include "widgets/ListItem.h"
#include "widgets/ScrollList.h"

#include <gtest/gtest.h>

namespace {

using DemoTest::Driver;
using DemoTest::TopIs;

// The list's place in "achievements.xml": rows of 70 from x 135, the plate 440 wide from 21 into the row,
// the scroller's arrows at x 622, the down arrow at its foot (y 115 from the bottom).
constexpr int kRowX = 135, kRowHeight = 70, kPlateRight = 21 + 440;
constexpr int kArrowX = 622 + 12, kDownArrowY = 599 - (115 + 12), kUpArrowY = 599 - (115 + 326 + 12);

// Achievements the player has: one earned and seen, two new (ids, from 1).
constexpr int kSeen = 4, kNewFirst = 24, kNewSecond = 34;

PlayerInfo& Player()
{
    return g_GameInfo.getActivePlayer();
}

GUI::ScrollList* List(Driver& d)
{
    return dynamic_cast<GUI::ScrollList*>(d.FindWidget("Achievements", "ListAchievements"));
}

const ListItemAchievement& Row(GUI::ScrollList& list, int row)
{
    return dynamic_cast<const ListItemAchievement&>(*list.GetItems().at(std::size_t(row)));
}

// A point of a row, in the row's own coordinates (y upwards), as a point of the screen with y from the top.
int RowPixel(Driver& d, GUI::ScrollList& list, int row, int x, int y)
{
    const int rows = int(list.GetItems().size());
    const int bottom = list.GetContentBase() + (rows - 1 - row) * kRowHeight;
    return int(d.Pixel(kRowX + x, 599 - (bottom + y)));
}

bool Bright(unsigned c)
{
    return (c >> 16 & 0xFF) > 170 && (c >> 8 & 0xFF) > 170 && (c & 0xFF) > 170;
}

bool Red(unsigned c)
{
    return (c >> 16 & 0xFF) > 170 && (c >> 8 & 0xFF) < 90 && (c & 0xFF) < 90;
}

bool Gold(unsigned c)
{
    return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 160 && (c & 0xFF) < 150;
}

// Clicks a point until the step's condition holds (a click in a busy frame may land before it is taken).
DemoTest::DemoSession::Step ClickUntil(int x, int y, std::function<bool(Driver&)> done)
{
    auto last = std::make_shared<double>(-10.0);
    return [=](Driver& d) {
        if (done(d))
            return true;
        if (d.StepSeconds() - *last > 1.0) {
            *last = d.StepSeconds();
            d.MoveTo(x, y);
            d.Click(x, y);
        }
        return false;
    };
}

// The map is up and its counter of new achievements has shown the count for a second: its badge (24 pixels at
// (92, 42) from the bottom left) is red while there are new ones, and gone when there are none.
DemoTest::DemoSession::Step TheMapCounts(int count)
{
    auto since = std::make_shared<double>(-1.0);
    return [=](Driver& d) {
        if (!DemoTest::MapIsUp(d) || DemoTest::WorldMap(d)->_shownNewAch != count) {
            *since = -1.0;
            return false;
        }
        if (*since < 0.0)
            *since = d.Seconds();
        if (d.Seconds() - *since < 1.0)
            return false;
        const unsigned badge = d.Pixel(98, 599 - 50);
        EXPECT_EQ(Red(badge), count > 0) << std::hex << badge;
        return true;
    };
}

// A new player: the map's first visit makes the player's profile; then back to the menu.
DemoTest::DemoSession& MakeThePlayerOnTheMap(DemoTest::DemoSession& session, DemoTest::DemoSession::Action onTheMap)
{
    return session.WaitFor("menu is up", TopIs("Menu"))
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", DemoTest::MapIsUp)
        .Do("on the map", onTheMap)
        .Do("back to the menu", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Back")); })
        .WaitFor("menu again", TopIs("Menu"), 10);
}

TEST(AchievementsScreenDemo, TheArtefactsLeadToTheListWhichShowsEveryAchievementAndSeesTheNewOnes)
{
    DemoTest::DemoSession session("achievements-screen");
    session.CountEveryFrameAsAFullStep();
    MakeThePlayerOnTheMap(session, [](Driver&) {
        // The player has finished the Wild West and earned achievements.
        Player().maxStage = Player().stage = 2;
        Player().maxLevel = Player().level = 1;
        Player().achievements.at(kSeen - 1).state = 1;
        Player().achievements.at(kNewFirst - 1).state = 2;
        Player().achievements.at(kNewSecond - 1).state = 2;
    })
        .Do("the map again", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Map")); })
        .WaitFor("the map counts the two new achievements", TheMapCounts(2), 10)
        .Do("to the artefacts, where the badge is", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Artefacts")); })
        .WaitFor("the artifact screen", [](Driver& d) {
            return d.TopLayer() == "Artifact" && !MainMenu::ArtifactScreen::IsAppearing();
        }, 10)
        .Wait(0.5)
        .Do("press Achievements", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Artifact", "Achievements")); })
        .WaitFor("the achievements are up", TopIs("Achievements"), 10)
        .Wait(0.5)
        .Do("every achievement of the standard edition has its row, the first new one in sight", [](Driver& d) {
            GUI::ScrollList* list = List(d);
            ASSERT_NE(list, nullptr);
            // The collector's edition's own achievement (43) is left out.
            ASSERT_EQ(list->GetItems().size(), 42u);
            EXPECT_EQ(list->GetScroller().index, kNewFirst - 1);
            EXPECT_EQ(Row(*list, kSeen - 1).GetState(), 1);
            EXPECT_EQ(Row(*list, kNewFirst - 1).GetState(), 2);
            EXPECT_EQ(Row(*list, kNewFirst).GetState(), 0);
            DemoTest::SaveScreenshot("achievements-list.png");
        })
        .Do("the new row shows its medal in its ring and its tag, the next one the locked medal", [](Driver& d) {
            GUI::ScrollList& list = *List(d);
            const int row = kNewFirst - 1;
            // The silver medal 20 pixels right of the medal's middle (57, 34), the ring at 31, the tag's red left
            // of its word (the tag is 40 x 18 at (18, 44)).
            const unsigned medal = unsigned(RowPixel(d, list, row, 57 + 20, 34));
            EXPECT_TRUE(Bright(medal)) << std::hex << medal;
            const unsigned ring = unsigned(RowPixel(d, list, row, 57 + 31, 34));
            EXPECT_TRUE(Gold(ring)) << std::hex << ring;
            const unsigned tag = unsigned(RowPixel(d, list, row, 21, 53));
            EXPECT_TRUE(Red(tag)) << std::hex << tag;
            const unsigned locked = unsigned(RowPixel(d, list, row + 1, 57 + 20, 34));
            EXPECT_FALSE(Bright(locked)) << std::hex << locked;
            EXPECT_LT(locked >> 16 & 0xFF, 150u) << std::hex << locked;
            EXPECT_FALSE(Red(unsigned(RowPixel(d, list, row + 1, 21, 53)))) << "no tag on an open achievement";
        })
        .Do("every name and line fits its row", [](Driver& d) {
            GUI::ScrollList& list = *List(d);
            for (std::size_t i = 0; i < list.GetItems().size(); ++i) {
                const ListItemAchievement& row = Row(list, int(i));
                const float name = Render::g_RenderDevice.GetTextWidth(row.GetName(), "Kabel22");
                EXPECT_FALSE(row.GetName().empty()) << row.GetId();
                EXPECT_LT(name, 270.0f) << row.GetName() << " is drawn on one line";
                EXPECT_LE(name * 0.8f, float(kPlateRight - 98 - 10)) << row.GetName();
                const TextBlock* text = row.GetShownText();
                ASSERT_NE(text, nullptr) << row.GetId();
                EXPECT_GE(text->GetLineCount(), 1) << row.GetId();
                EXPECT_LE(text->GetLineCount(), 2) << row.GetId() << ": a third line would leave the row";
                for (int line = 0; line < text->GetLineCount(); ++line) {
                    EXPECT_EQ(text->GetLineText(line).find('#'), std::string::npos) << text->GetLineText(line);
                    EXPECT_LE(Render::g_RenderDevice.GetTextWidth(text->GetLineText(line), "Europe11"),
                              float(kPlateRight - 98 - 10))
                        << text->GetLineText(line);
                }
            }
        })
        .WaitFor("the down arrow shows the next row", ClickUntil(kArrowX, kDownArrowY, [](Driver& d) {
            return List(d)->GetScroller().index == kNewFirst;
        }), 10)
        .WaitFor("the up arrow goes back two rows", ClickUntil(kArrowX, kUpArrowY, [](Driver& d) {
            return List(d)->GetScroller().index == kNewFirst - 2;
        }), 10)
        .Wait(1.0)
        .Do("picture of the scrolled list", [](Driver& d) {
            GUI::ScrollList& list = *List(d);
            // The glide is over: the first visible row stands at the top of the viewport.
            EXPECT_NEAR(list.GetContentBase() + (int(list.GetItems().size()) - (kNewFirst - 2)) * kRowHeight, 115 + 350, 1);
            DemoTest::SaveScreenshot("achievements-scrolled.png");
        })
        .Do("close", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Achievements", "Close")); })
        .WaitFor("the artifact screen again", TopIs("Artifact"), 10)
        .Do("the new achievements are seen now", [](Driver&) {
            EXPECT_EQ(Player().achievements.at(kNewFirst - 1).state, 1);
            EXPECT_EQ(Player().achievements.at(kNewSecond - 1).state, 1);
            EXPECT_EQ(Player().achievements.at(kSeen - 1).state, 1);
        })
        .Do("back to the map", [](Driver& d) { DemoTest::LeaveTheArtefacts(d); })
        .WaitFor("the map's counter goes out", TheMapCounts(0), 10);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// The cross-promotion's achievement, earned by its pages.
constexpr int kGoodNeighbour = 22;

TEST(AchievementsScreenDemo, AVisitToTheOtherGamesEarnsItsAchievement)
{
    DemoTest::DemoSession session("achievements-more-games");
    session.CountEveryFrameAsAFullStep();
    MakeThePlayerOnTheMap(session, [](Driver&) {})
        .Do("not earned yet", [](Driver&) { EXPECT_EQ(Player().achievements.at(kGoodNeighbour - 1).state, 0); })
        .Do("press More games", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "BRAXButton")); })
        .WaitFor("the other games' pages", TopIs("BraxLayer"), 10)
        .Do("earned", [](Driver&) {
            EXPECT_EQ(Player().achievements.at(kGoodNeighbour - 1).state, 2);
            ASSERT_FALSE(g_AchievementPopups.Queue().empty());
            EXPECT_EQ(g_AchievementPopups.Queue().front()->GetName(), GetTextResource("ach22_name"));
        })
        .WaitFor("its pop-up has grown in", [](Driver&) {
            return !g_AchievementPopups.Queue().empty() && g_AchievementPopups.Queue().front()->GetTime() > 1.0f;
        }, 5)
        .Do("its frame shows over the pages", [](Driver& d) {
            // The box's gold rim at its left edge (centred at 650, 314 wide), 50 from the top.
            const unsigned rim = d.Pixel(496, 50);
            EXPECT_TRUE(Gold(rim)) << std::hex << rim;
            DemoTest::SaveScreenshot("achievements-more-games.png");
        })
        .Do("back", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("BraxLayer", "Back")); })
        .WaitFor("menu again", TopIs("Menu"), 10)
        .Do("a second visit earns nothing more", [](Driver& d) {
            g_AchievementPopups.Clear();
            EXPECT_TRUE(d.ClickWidget("Menu", "BRAXButton"));
        })
        .WaitFor("the other games' pages again", TopIs("BraxLayer"), 10)
        .Do("no pop-up", [](Driver&) { EXPECT_TRUE(g_AchievementPopups.Queue().empty()); });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
