#include "profile/GameInfo.h"

#include "shell/ShellGlobals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

class GameInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/gameinfo-XXXXXX";
        g_DataFolder = mkdtemp(pattern);
        g_GameInfoVersion = 1;
    }
    void TearDown() override
    {
        std::system(("rm -rf '" + g_DataFolder + "'").c_str());
        g_DataFolder.clear();
    }
    std::string Path() const { return g_DataFolder + "/GameInfo.xml"; }
    void Write(const std::string& text) const { std::ofstream(Path(), std::ios::binary) << text; }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(GameInfoTest, LoadReadsTheDeveloperFlagAndTheOptions)
{
    struct Case {
        const char* file;
        bool devMode;
        bool fullscreen;
        bool customCursor;
        int sound;
        int music;
    } cases[] = {
        {"<GameInfo devMode=\"1\"><Options fullscreen=\"true\" sound=\"30\" music=\"20\" customCursor=\"1\"/></GameInfo>",
         true, true, true, 30, 20},
        {"<GameInfo devMode=\"true\"><Options fullscreen=\"false\" customCursor=\"0\"/></GameInfo>", true, false, false,
         100, 60},
        {"<GameInfo devMode=\"yes\"/>", false, false, false, 100, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file);
        GameInfo store;
        store.LoadGameState();
        EXPECT_FALSE(store.IsCorruptProfile());
        EXPECT_EQ(store.devMode, c.devMode);
        EXPECT_EQ(store.getFullscreen(), c.fullscreen);
        EXPECT_EQ(store.getCustomCursor(), c.customCursor);
        EXPECT_EQ(store.getSoundVolume(), c.sound);
        EXPECT_EQ(store.getMusicVolume(), c.music);
    }
}

TEST_F(GameInfoTest, UnreadableFileRaisesTheCorruptFlag)
{
    for (const char* file : {static_cast<const char*>(nullptr), "", "<GameInfo><Options></GameInfo>"}) {
        SCOPED_TRACE(file ? file : "missing");
        if (file)
            Write(file);
        GameInfo store;
        store.setSoundVolume(5);
        store.setMusicVolume(5);
        store.LoadGameState();
        EXPECT_TRUE(store.IsCorruptProfile());
        EXPECT_EQ(store.getSoundVolume(), 100);
        EXPECT_EQ(store.getMusicVolume(), 60);
        EXPECT_FALSE(store.getFullscreen());
        EXPECT_FALSE(store.getCustomCursor());
    }
}

TEST_F(GameInfoTest, SaveKeepsWhatItDoesNotReadAndStampsTheVersion)
{
    Write("<GameInfo version=\"1\" devMode=\"0\"><Profiles><Player name=\"Ann\"/></Profiles>"
          "<Options fullscreen=\"false\" sound=\"10\" music=\"20\" customCursor=\"0\"/><HiScores/></GameInfo>");
    g_GameInfoVersion = 4;
    GameInfo store;
    store.LoadGameState();
    store.setFullscreen(true);
    store.SaveGameState();
    const std::string saved = Read(Path());
    EXPECT_NE(saved.find("<GameInfo version=\"4\" devMode=\"0\">\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Player name=\"Ann\" />"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Options fullscreen=\"true\" sound=\"10\" music=\"20\" customCursor=\"0\" />"),
              std::string::npos)
        << saved;
}

TEST_F(GameInfoTest, SavingOverAnUnreadableFileKeepsItAsBad)
{
    Write("<GameInfo><Profiles>");
    GameInfo store;
    store.LoadGameState();
    store.SaveGameState();
    EXPECT_EQ(Read(Path() + ".bad"), "<GameInfo><Profiles>");
    GameInfo again;
    again.LoadGameState();
    EXPECT_FALSE(again.IsCorruptProfile());
    EXPECT_EQ(again.getSoundVolume(), 100);
}

// Without a data folder the store has no file: nothing is read from or written to the file-system root.
TEST_F(GameInfoTest, WithoutADataFolderNothingTouchesTheRoot)
{
    if (access("/GameInfo.xml", F_OK) == 0)
        GTEST_SKIP() << "/GameInfo.xml exists on this machine";
    const std::string folder = g_DataFolder;
    g_DataFolder.clear();
    GameInfo store;
    store.LoadGameState();
    EXPECT_TRUE(store.IsCorruptProfile());
    store.SaveGameState();
    const bool written = access("/GameInfo.xml", F_OK) == 0;
    if (written)
        unlink("/GameInfo.xml");
    g_DataFolder = folder;
    EXPECT_FALSE(written);
}

} // namespace
