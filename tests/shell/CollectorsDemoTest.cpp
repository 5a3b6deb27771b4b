// The collector's edition ("collectors" set in the settings) in the real program on the demo: its title, its
// data folder and the menu's ribbon; the start of the journey with the map's own call for the bonus lock;
// after the final cut-scene the completion pages lead to the edition's congratulations and the credits with
// their logos. With ORVANTHE_TEST_SCREENSHOTS set to a folder the screens are saved there as "ce-*.png".
#include "support/DemoSteps.h"

#include "map/Map.h"
#include "profile/GameInfo.h"
#include "screens/History.h"
#include "screens/MyHistory.h"
#include "shell/Application.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

namespace {

using DemoTest::Driver;
using DemoTest::TopIs;

MyHistory* Book(Driver& d)
{
    return dynamic_cast<MyHistory*>(d.FindWidget("StoryBook", "B_Book"));
}

// The current page of the book is laid out with its letters (or its logo) all shown.
bool PageShown(Driver& d)
{
    MyHistory* book = Book(d);
    if (!book || book->ActivePages().empty())
        return false;
    const auto& page = book->ActivePages().at(std::size_t(book->GetCurrent()));
    if (page.hidden || page.items.empty())
        return false;
    for (const auto& item : page.items)
        if (item.progress < 1.0f)
            return false;
    return true;
}

std::string PageLetters(Driver& d)
{
    std::string letters;
    for (const auto& item : Book(d)->ActivePages().at(std::size_t(Book(d)->GetCurrent())).items)
        letters += item.text;
    return letters;
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

TEST(CollectorsDemo, TheEditionsTitleRibbonJourneyAndCongratulations)
{
    DemoTest::DemoSession session("collectors");
    session.SwitchToCollectorsEdition();
    session.CountEveryFrameAsAFullStep();
    const std::string dataFolder = session.DataFolder();
    session.WaitFor("menu is up", TopIs("Menu"))
        .Wait(0.5)
        .Do("the edition's title, folder and ribbon", [dataFolder](Driver& d) {
            EXPECT_EQ(g_WindowTitle, "Orvanthe Collector's Edition");
            EXPECT_TRUE(g_GameInfo.getCE());
            EXPECT_NE(dataFolder.find("/Tamberlo Entertainment/Orvanthe CE"), std::string::npos);
            EXPECT_TRUE(FileExists(dataFolder + "/log.htm"));
            // The red band across the top-right corner, in its gold rims.
            const unsigned band = d.Pixel(748, 66);
            EXPECT_GT(int(band >> 16 & 0xFF), int(band >> 8 & 0xFF) + 60) << std::hex << band;
            DemoTest::SaveScreenshot("ce-menu.png");
        })
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", DemoTest::MapIsUp);
    DemoTest::WinLevelFromTheMap(session);
    session.WaitFor("the map again", DemoTest::MapIsUp, 20)
        .Do("the bonus levels' lock waits for the flag", [](Driver&) {
            EXPECT_FALSE(g_GameInfo.getActivePlayer().isLockRemoved);
        })
        .WaitFor("the flag has arrived and the map's call drops the lock", [](Driver& d) {
            return !DemoTest::WorldMap(d)->_flagMoving && g_GameInfo.getActivePlayer().isLockRemoved;
        }, 10)
        .Wait(1.0)
        .Do("picture of the map", [](Driver&) { DemoTest::SaveScreenshot("ce-map.png"); })
        .Do("back to the menu", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Back")); })
        .WaitFor("the menu again", TopIs("Menu"), 5)
        .Do("press Finale", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Finale")); })
        .WaitFor("the cut-scene runs", TopIs("Finale"), 5)
        .WaitFor("it ends and the completion pages follow", TopIs("Complete"), 40);
    for (int page = 1; page <= 3; ++page) {
        session.Do("show the completion page at once", [](Driver& d) { d.Click(400, 300); })
            .Wait(0.2)
            .Do("continue", [](Driver& d) { d.Click(400, 300); })
            .Wait(0.3);
    }
    session.WaitFor("the congratulations", [](Driver& d) { return d.TopLayer() == "StoryBook" && PageShown(d); }, 15)
        .Do("the edition's own, to the player", [](Driver& d) {
            EXPECT_EQ(Book(d)->GetMode(), MyHistory::CongratulationMode);
            EXPECT_EQ(Book(d)->ActivePages().size(), 2u);
            EXPECT_EQ(PageLetters(d), "Welldone," + g_GameInfo.getName() + "!Everystoneishome,collectorofthering.");
            DemoTest::SaveScreenshot("ce-congratulation.png");
        })
        .WaitFor("its hint comes up", [](Driver& d) { return Book(d)->GetCountdown() < 0.0f; }, 10)
        .Do("continue", [](Driver& d) { d.Click(400, 300); })
        .WaitFor("the second page", [](Driver& d) { return Book(d)->GetCurrent() == 1 && PageShown(d); }, 15)
        .WaitFor("its hint comes up", [](Driver& d) { return Book(d)->GetCountdown() < 0.0f; }, 10)
        .Do("continue", [](Driver& d) { d.Click(400, 300); })
        .WaitFor("the credits", [](Driver& d) { return Book(d)->GetMode() == MyHistory::CreditsMode; }, 5);
    const char* logos[] = {"GameLogo", "TamberloLogo", "AudioLogo"};
    for (int page = 0; page < 3; ++page) {
        session
            .WaitFor(std::string("the logo ") + logos[page], [page](Driver& d) {
                const MyHistory* book = Book(d);
                if (book->GetMode() != MyHistory::CreditsMode || book->GetCurrent() != page || !PageShown(d))
                    return false;
                const auto& items = book->ActivePages().at(std::size_t(page)).items;
                return items.size() == 1 && items[0].isLogo && items[0].texture;
            }, 15)
            .Do("picture of the logo",
                [page](Driver&) { DemoTest::SaveScreenshot("ce-credits" + std::to_string(page + 1) + ".png"); });
    }
    session.Do("a click leaves the credits", [](Driver& d) { d.Click(400, 300); })
        .WaitFor("the menu at the end", TopIs("Menu"), 5);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// The edition's map points at the bonus levels once an idol can wake (the first idol wakes with no challenge
// won): back from the first level won, a framed hint over the map with an arrow at the bonus button; it goes
// when the player follows it.
TEST(CollectorsDemo, TheMapPointsAtTheBonusLevelsOnceAnIdolCanWake)
{
    DemoTest::DemoSession session("collectors-hint");
    session.SwitchToCollectorsEdition();
    session.CountEveryFrameAsAFullStep();
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", DemoTest::MapIsUp)
        .Do("no hint before the journey has begun",
            [](Driver& d) { EXPECT_FALSE(DemoTest::WorldMap(d)->_items._bonusLevelsHint.IsVisible()); });
    DemoTest::WinLevelFromTheMap(session);
    session.WaitFor("the map again", DemoTest::MapIsUp, 20)
        .WaitFor("the hint shows", [](Driver& d) {
            const Map::MapHint& hint = DemoTest::WorldMap(d)->_items._bonusLevelsHint;
            return hint.IsVisible() && hint.GetDelay() <= 0.0f && hint.Visibility() > 0.9f;
        }, 15)
        .Do("it is drawn over the map, framed, once for the player", [](Driver& d) {
            DemoTest::SaveScreenshot("ce-bonus-hint.png");
            EXPECT_TRUE(g_GameInfo.getActivePlayer().isShownBonusLvlsTip);
            // The hint's light letters in its dark frame, which hangs from its point (350, 505); the map's
            // sea there is blue.
            int letters = 0, frame = 0;
            for (int y = 599 - 505 + 6; y <= 599 - 505 + 30; ++y)
                for (int x = 250; x <= 450; x += 2) {
                    const unsigned c = d.Pixel(x, y);
                    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
                    letters += r > 200 && g > 200 && b > 200 ? 1 : 0;
                    frame += r < 90 && g < 80 && b < 110 && r > b - 40 ? 1 : 0;
                }
            EXPECT_GT(letters, 20);
            EXPECT_GT(frame, 200);
        })
        .Do("press the bonus button", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Bonus")); })
        .WaitFor("the idols are up", TopIs("BonusLevels"))
        .Do("the hint has done its work",
            [](Driver& d) { EXPECT_FALSE(DemoTest::WorldMap(d)->_items._bonusLevelsHint.IsVisible()); });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
