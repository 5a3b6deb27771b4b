/*
 * Checks how startup settings reach process globals. ReadStartupSettings takes one parsed element
 * and fills the game settings, the saver link, the profile version and the startup flags.
 * LoadStartupSettings reads "settings.xml" from the working folder, enters the game folder it
 * names and reports what happened. The fixture resets those globals around every case and puts the
 * working folder back, because loading moves it.
 */
#include "shell/StartupSettings.h"

#include "profile/GameInfo.h"
#include "shell/GameRun.h"
#include "foundation/ShellGlobals.h"

#include <gtest/gtest.h>

#include <tinyxml.h>
#include <filesystem>
#include <unistd.h>

namespace {

// Settings land in process globals: each case starts from the state before "settings.xml" is read.
class StartupSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    // The working folder is restored as well as the globals: LoadStartupSettings leaves the
    // process in the game folder, and later cases would otherwise start there.
    void TearDown() override
    {
        Reset();
        ASSERT_EQ(chdir(_startedIn.c_str()), 0);
    }
    static void Reset()
    {
        g_GameInfo.Settings() = GameSettings{};
        g_SaverLink.clear();
        g_GameInfoVersion = 1;
        g_StartupFlags = StartupFlags{};
    }
    // Callers pass text that has a root element. The element is returned by value, so it outlives
    // the local document it came from.
    static TiXmlElement Element(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        return *document.RootElement();
    }

    // Taken when the fixture is built, before any case changes folder.
    std::string _startedIn = std::filesystem::current_path().string();
};

TEST_F(StartupSettingsTest, EveryAttributeReachesItsPlace)
{
    ReadStartupSettings(Element(
        "<s fullscreen='true' useScreensaver='1' saverLink='saver.url' useExternalScreensaver='true' "
        "numSplashes='3' useCompressedData='1' firstTimeDecompress='true' writeLogToGamePath='1' reCreateLog='true' "
        "gameInfoVersion='7' BraxMode='more' BraxButtonMoreStyle='big' bannerMode='top' bannerCount='4' "
        "collectors='1' language='de' website='https://example.com' appName='Game' codepage='1252' "
        "publisher='vorsk' showTrailer='false'/>"));
    const GameSettings& s = g_GameInfo.Settings();
    EXPECT_TRUE(s.useScreensaver);
    EXPECT_EQ(g_SaverLink, "saver.url");
    EXPECT_TRUE(s.useExternalScreensaver);
    EXPECT_EQ(s.numSplashes, 3);
    EXPECT_TRUE(g_StartupFlags.useCompressedData);
    EXPECT_TRUE(g_StartupFlags.firstTimeDecompress);
    EXPECT_TRUE(g_StartupFlags.writeLogToGamePath);
    EXPECT_TRUE(g_StartupFlags.reCreateLog);
    EXPECT_EQ(g_GameInfoVersion, 7);
    EXPECT_EQ(s.braxMode, "more");
    EXPECT_EQ(s.braxButtonMoreStyle, "big");
    EXPECT_EQ(s.bannerMode, "top");
    EXPECT_EQ(s.bannerCount, 4);
    EXPECT_TRUE(s.collectors);
    EXPECT_EQ(s.language, "de");
    EXPECT_EQ(s.website, "https://example.com");
    EXPECT_EQ(s.appName, "Game");
    EXPECT_EQ(s.codepage, 1252);
    EXPECT_EQ(s.publisher, "vorsk");
    EXPECT_FALSE(s.showTrailer);
    // "fullscreen" is read and not used: the display mode is the profile store's option.
    EXPECT_FALSE(g_GameInfo.getFullscreen());
}

TEST_F(StartupSettingsTest, AbsentAttributesKeepTheirDefaults)
{
    // A value set before reading. The read below clears it, so an absent attribute gives its
    // default rather than keeping what was already there.
    g_GameInfo.Settings().appName = "left over";
    ReadStartupSettings(Element("<anything/>"));
    const GameSettings& s = g_GameInfo.Settings();
    EXPECT_EQ(g_GameInfoVersion, 1);
    EXPECT_EQ(s.publisher, "tamberlo");
    EXPECT_EQ(s.codepage, 1251);
    EXPECT_TRUE(s.showTrailer);
    EXPECT_EQ(s.appName, "");
    EXPECT_FALSE(s.collectors);
    EXPECT_EQ(s.numSplashes, 0);
    EXPECT_EQ(g_SaverLink, "");
    EXPECT_FALSE(g_StartupFlags.firstTimeDecompress);
    // Flags are true only for "true" and "1".
    ReadStartupSettings(Element("<s collectors='TRUE' reCreateLog='yes' firstTimeDecompress=' 1'/>"));
    EXPECT_FALSE(g_GameInfo.Settings().collectors);
    EXPECT_FALSE(g_StartupFlags.reCreateLog);
    EXPECT_FALSE(g_StartupFlags.firstTimeDecompress);
}

TEST_F(StartupSettingsTest, FreemiumLogoNeedsTheRightPublisherAndBothLogos)
{
    // Each row gives the publisher attribute, whether each of the two logo files exists, and
    // whether the logo is wanted. The last row shows that the publisher match is case-sensitive.
    struct Case {
        const char* publisher;
        bool first;
        bool second;
        bool expected;
    } cases[] = {
        {"driftwell", true, true, true},  {"driftwell", true, false, false}, {"driftwell", false, true, false},
        {"tamberlo", true, true, false},  {"Driftwell", true, true, false},
    };
    for (const Case& c : cases) {
        // The trace reads as the publisher followed by two digits, such as "10" when only the
        // first logo file exists.
        SCOPED_TRACE(std::string(c.publisher) + " " + std::to_string(c.first) + std::to_string(c.second));
        // Globals persist across iterations of one test, so each case starts from the defaults
        // again.
        Reset();
        GameRun run;
        ASSERT_EQ(std::system(("mkdir -p '" + run.Start() + "/fsdata'").c_str()), 0);
        if (c.first)
            WriteFile(run.Start() + "/fsdata/logo_na.png", "png");
        if (c.second)
            WriteFile(run.Start() + "/fsdata/logo_a.png", "png");
        run.Settings(std::string("publisher=\"") + c.publisher + "\"");
        // LoadStartupSettings reads "settings.xml" from the working folder, so the start folder
        // must be current. After loading, the process is in the game folder.
        ASSERT_EQ(chdir(run.Start().c_str()), 0);
        const SettingsOutcome outcome = LoadStartupSettings();
        EXPECT_TRUE(outcome.loaded);
        EXPECT_TRUE(outcome.folderChanged);
        EXPECT_EQ(std::filesystem::current_path().string(), run.Game());
        EXPECT_EQ(g_GameInfo.needFreemiumLogo(), c.expected);
        // Back to the original folder, so the next case and TearDown both start from the same
        // place.
        ASSERT_EQ(chdir(_startedIn.c_str()), 0);
    }
}

TEST_F(StartupSettingsTest, WindowsSeparatorsInThePathAreFolderSeparators)
{
    GameRun run;
    ASSERT_EQ(std::system(("mkdir -p '" + run.Game() + "/sub'").c_str()), 0);
    // The XML holds game\sub, a path relative to the start folder, in which the game folder is
    // "game".
    run.Settings("path=\"game\\sub\" codepage=\"866\"");
    ASSERT_EQ(chdir(run.Start().c_str()), 0);
    const SettingsOutcome outcome = LoadStartupSettings();
    EXPECT_TRUE(outcome.folderChanged);
    // The reported path keeps its backslashes as written; only the folder change treats them as
    // separators.
    EXPECT_EQ(outcome.path, "game\\sub");
    EXPECT_EQ(std::filesystem::current_path().string(), run.Game() + "/sub");
    // The codepage in the same element is still applied: reading the path does not stop the other
    // attributes.
    EXPECT_EQ(g_GameInfo.Settings().codepage, 866);
}

} // namespace
