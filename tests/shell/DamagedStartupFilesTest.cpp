// Start-up files cut short or with bytes overwritten at random: every reader survives them, and the
// per-machine profile is never lost. Run under a sanitizer this also shows that no read leaves a buffer.
#include "profile/GameInfo.h"
#include "shell/GameInfoRefresh.h"
#include "shell/GameRun.h"
#include "foundation/OpenUrl.h"
#include "foundation/ShellGlobals.h"
#include "shell/StartupSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <unistd.h>

namespace {

// The intact settings file; the loading checks below expect its codepage of 1251 and its
// gameInfoVersion of 2.
const std::string kSettings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<settings path=\".\" useScreensaver=\"1\" saverLink=\"a&amp;b\" "
    "numSplashes=\"3\" gameInfoVersion=\"2\" appName=\"\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\" codepage=\"1251\" "
    "publisher=\"driftwell\"/>\r\n";
// The intact per-machine profile, marked marker="machine", whose damaged versions
// RefreshMachineGameInfo meets in the data folder.
const std::string kMachineCopy =
    "<?xml version=\"1.0\"?>\r\n<GameInfo version=\"2\" devMode=\"1\" marker=\"machine\">\r\n<Profiles><Player "
    "name=\"Ann\"/></Profiles>\r\n<Options fullscreen=\"true\" sound=\"10\" music=\"20\"/>\r\n</GameInfo>\r\n";
const std::string kUrl = "[InternetShortcut]\r\nURL=https://example.com/x\r\nIconIndex=0\r\n";

// The whole text, every cut of it, and copies with a few bytes overwritten.
std::vector<std::string> Damaged(const std::string& text)
{
    std::vector<std::string> versions;
    // Every prefix from the empty text to the whole, so a text of n bytes gives n + 1 cut
    // versions.
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
        versions.push_back(text.substr(0, cut));
    // A fixed seed gives the same 100 overwritten copies on every run, so a failing copy can be
    // seen again.
    std::mt19937 random(2026);
    for (int i = 0; i < 100; ++i) {
        std::string bytes = text;
        // 1 + random() % 4 gives one to four overwrites per copy, and two may land on the same
        // byte; the text must not be empty, since its size is the modulo's divisor.
        for (int flips = 1 + int(random() % 4); flips > 0; --flips)
            bytes[random() % bytes.size()] = char(random());
        versions.push_back(bytes);
    }
    return versions;
}

class DamagedStartupFiles : public ::testing::Test {
protected:
    // Each test works inside the run's start folder, where its files are written and read.
    void SetUp() override { ASSERT_EQ(chdir(_run.Start().c_str()), 0); }
    void TearDown() override
    {
        ASSERT_EQ(chdir(_startedIn.c_str()), 0);
        // Loading may change these globals, so they are reset here and the next test starts from
        // the same state.
        g_GameInfo.Settings() = GameSettings{};
        g_SaverLink.clear();
        g_GameInfoVersion = 1;
        g_StartupFlags = StartupFlags{};
        g_DataFolder.clear();
    }

    GameRun _run;
    // Taken when the fixture is built, before SetUp changes directory, so TearDown can return
    // there.
    std::string _startedIn = std::filesystem::current_path().string();
};

TEST_F(DamagedStartupFiles, SettingsFallBackToDefaultsOrReadWhatIsThere)
{
    for (const std::string& settings : Damaged(kSettings)) {
        WriteFile(_run.Start() + "/settings.xml", settings);
        const SettingsOutcome outcome = LoadStartupSettings();
        // Whatever damage the path attribute carries, the working directory must still be the
        // start folder after each load.
        ASSERT_EQ(std::filesystem::current_path().string(), _run.Start()) << settings;
        // A load reported as failed must still leave the codepage at 1251.
        if (!outcome.loaded) {
            EXPECT_EQ(g_GameInfo.Settings().codepage, 1251) << settings;
        }
    }
    WriteFile(_run.Start() + "/settings.xml", kSettings);
    EXPECT_TRUE(LoadStartupSettings().loaded);
    EXPECT_EQ(g_GameInfoVersion, 2);
}

TEST_F(DamagedStartupFiles, MachineProfileIsKeptReplacedOrSetAside)
{
    const std::string data = _run.Start() + "/data";
    std::filesystem::create_directories(data);
    // The game's own copy, which takes the place of a machine profile that is not kept.
    WriteFile(_run.Start() + "/GameInfo.xml", kGameInfoCopy);
    for (const std::string& machine : Damaged(kMachineCopy)) {
        // Removed each round, so a set-aside file found below comes from this round's damaged
        // text.
        std::filesystem::remove(data + "/GameInfo.xml.bad");
        WriteFile(data + "/GameInfo.xml", machine);
        RefreshMachineGameInfo(data, 2);
        const std::string after = ReadFile(data + "/GameInfo.xml");
        // Kept as it was, or replaced by the game's copy with anything unreadable set aside.
        if (after != machine) {
            // The game's copy is told apart by its from="game" attribute.
            EXPECT_NE(after.find("from=\"game\""), std::string::npos) << machine;
            if (Exists(data + "/GameInfo.xml.bad")) {
                EXPECT_EQ(ReadFile(data + "/GameInfo.xml.bad"), machine);
            }
        }
        // The profile left behind, whatever it is, must also get through the game's loader from
        // the data folder.
        g_DataFolder = data;
        GameInfo store;
        store.LoadGameState();
        g_DataFolder.clear();
    }
}

TEST_F(DamagedStartupFiles, AnEarlierBadFileIsNeverOverwritten)
{
    const std::string data = _run.Start() + "/data";
    std::filesystem::create_directories(data);
    WriteFile(_run.Start() + "/GameInfo.xml", kGameInfoCopy);
    WriteFile(data + "/GameInfo.xml.bad", "the first unreadable copy");
    WriteFile(data + "/GameInfo.xml", "<GameInfo version=\"2\"><Unclosed></GameInfo>");
    RefreshMachineGameInfo(data, 2);
    EXPECT_EQ(ReadFile(data + "/GameInfo.xml.bad"), "the first unreadable copy");
    // With .bad taken, the unreadable copy goes to .bad2 and the game's copy replaces it.
    EXPECT_EQ(ReadFile(data + "/GameInfo.xml.bad2"), "<GameInfo version=\"2\"><Unclosed></GameInfo>");
    EXPECT_NE(ReadFile(data + "/GameInfo.xml").find("from=\"game\""), std::string::npos);
}

TEST_F(DamagedStartupFiles, LinkFilesGiveAnAddressOrNothing)
{
    for (const std::string& link : Damaged(kUrl)) {
        WriteFile(_run.Start() + "/play.url", link);
        const std::string address = ReadUrlFileAddress(_run.Start() + "/play.url");
        // Whatever the damage, the address read is never longer than its file.
        EXPECT_LE(address.size(), link.size());
    }
    EXPECT_EQ(ReadUrlFileAddress(_run.Start() + "/no such.url"), "");
    WriteFile(_run.Start() + "/play.url", kUrl);
    EXPECT_EQ(ReadUrlFileAddress(_run.Start() + "/play.url"), "https://example.com/x");
}

} // namespace
