/*
 * Feeds the story, ending, more-games, banner and extras widgets truncated XML files and elements
 * that lack the children or attributes they need. Each widget is driven through messages, input
 * and drawing, and then the log lines each is expected to write are counted. SetUp makes a fresh
 * "game" folder beside "screenbranding/advertisement" and makes it the working folder, so the
 * relative paths the widgets read land in the test's own folder. TearDown restores the folder, the
 * game settings, the story flag and the artefact list.
 */
#include "ScreensFixture.h"

#include "gui/GuiHost.h"
#include "profile/Artefact.h"
#include "profile/GameInfo.h"
#include "screens/Banner.h"
#include "screens/Brax.h"
#include "screens/Extras.h"
#include "screens/History.h"
#include "screens/LastMultScene.h"
#include "screens/MyHistory.h"

#include <filesystem>

namespace {

// Broken or missing data files and elements: every widget is still made, logs what it misses and runs.
class StoryBadDataTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        std::filesystem::create_directories(dir + "/game");
        std::filesystem::create_directories(dir + "/screenbranding/advertisement");
        _back = std::filesystem::current_path();
        // The widgets read relative paths, so the game folder becomes the working folder; _back
        // keeps the old one for TearDown.
        std::filesystem::current_path(dir + "/game");
        g_GameInfo.Settings() = GameSettings();
        // Settings start from defaults with a negative banner count, which the banner must still
        // be made and run with.
        g_GameInfo.Settings().bannerCount = -1;
    }
    void TearDown() override
    {
        g_GameInfo.Settings() = GameSettings();
        g_StoryPagesShown = false;
        g_Artefacts.clear();
        std::filesystem::current_path(_back);
        ScreensTest::TearDown();
    }
    // Makes the widget, then runs it for a few frames with the mouse and drawing.
    template <class W>
    void Exercise(const std::string& xml)
    {
        auto widget = Make<W>(xml);
        ASSERT_NE(widget, nullptr) << xml;
        // Every widget gets the same messages whether it handles them or not; the 9 in "Start"
        // names a country with no artefact, hence the "no artefact for country 9" line expected
        // below.
        widget->AcceptMessage(Message("Show", 1));
        widget->AcceptMessage(Message("Start", 9));
        widget->AcceptMessage(Message("SetPage", 1));
        widget->AcceptMessage(Message("NextPage"));
        // Twenty frames of 0.05 s, one second in all, each with a controller step, the widget's
        // own update, a press and release at (100, 100) and a draw.
        for (int frame = 0; frame < 20; ++frame) {
            Step(0.05f);
            widget->Update(0.05f);
            widget->MouseMove(GamePoint{100, 100});
            widget->MouseDown(GamePoint{100, 100});
            widget->MouseUp(GamePoint{100, 100});
            widget->Draw();
        }
    }
    std::filesystem::path _back;
};

TEST_F(StoryBadDataTest, BrokenFilesAndElementsAreLoggedAndSurvived)
{
    const char* const broken = "<TextEffects><Text>";
    // Each file is cut off mid-element, so it exists but fails to parse.
    WriteFile("game/HistoryTextEffects.xml", broken);
    WriteFile("game/EndTextEffects.xml", broken);
    WriteFile("screenbranding/advertisement/brax_links.xml", "<Links><Link name=");
    Exercise<History>(R"(<History name="Story"/>)");
    Exercise<CompleteScreen>(R"(<CompleteScreen name="End"/>)");
    Exercise<MyHistory>(R"(<MyHistory name="Book"/>)");
    Exercise<LastMultScene>(R"(<LastMultScene name="Scene"/>)");
    Exercise<Brax>(R"(<Brax name="More"/>)");
    Exercise<Banner>(R"(<Banner name="MainBanner"/>)");
    // Each Extras child lacks attributes or children it needs, which is what gives the "txID",
    // "lowerNormal" and "url" lines below.
    Exercise<Extras>(R"(<Extras name="X"><item type="background"/><item type="title"><params/></item>
        <item type="effect"/><ExtrasButton name="B"><textures/></ExtrasButton></Extras>)");

    const struct {
        const char* line;
        int count;
    } expected[] = {
        {"HistoryTextEffects.xml cannot be read", 1},
        {"EndTextEffects.xml cannot be read", 1},
        {"no text \"History1\"", 1},
        {"no artefact for country 9", 1},
        {"brax_links.xml cannot be read", 2},  // the more-games screen and the banner
        {"Extras \"X\": no \"txID\"", 2},
        {"Extras \"X\": no \"lowerNormal\"", 1},
        {"Extras \"X\": no \"url\"", 1},
    };
    // LogCount counts every occurrence in the whole log, so an extra line fails as much as a
    // missing one: each miss is logged once per widget that meets it.
    for (const auto& e : expected)
        EXPECT_EQ(LogCount(e.line), e.count) << e.line;
}

} // namespace
