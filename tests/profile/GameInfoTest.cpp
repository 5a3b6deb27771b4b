/*
 * Tests GameInfo's load and save of the profile file at ProfilePath(): the defaults and the
 * corrupt flag after an unreadable file, the numbered ".bad" copies it is set aside under, the
 * cases where a save leaves the file alone, the exact saved layout, a full round trip of a player,
 * and the bounding and reporting of damaged values. Each test writes the file text through the
 * fixture, builds a fresh GameInfo, calls LoadGameState and only then changes players or calls
 * SaveGameState. A second GameInfo then loads what was written. The tests share the file on disk,
 * the globals g_DataFolder and g_GameInfoVersion, and the log read through ClearLog, Logged and
 * LogText.
 */
#include "ProfileFixture.h"

#include <csignal>
#include <functional>
#include <cstdio>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Adds nothing to ProfileTest. Write, Read, ProfilePath and the log helpers called unqualified
// below come from it or its header.
class GameInfoTest : public ProfileTest {};

TEST_F(GameInfoTest, LoadReadsTheDeveloperFlagAndTheOptions)
{
    // One profile text per case, with the flags and volumes the load must yield. Where Options or
    // its attributes are absent, the defaults are sound 100, music 60, and fullscreen and
    // customCursor false.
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
    // Each round writes the file before building a new store, so nothing from the previous round's
    // object carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(ProfilePath(), c.file);
        GameInfo store;
        store.LoadGameState();
        // A GameInfo root without Profiles still parses, so none of these files counts as corrupt.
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
    // The null entry comes first, so that round runs before this test has written any file. The
    // others are an empty file, an unclosed Options element and a wrong root element.
    for (const char* file : {static_cast<const char*>(nullptr), "", "<GameInfo><Options></GameInfo>", "<Other/>"}) {
        SCOPED_TRACE(file ? file : "missing");
        if (file)
            Write(ProfilePath(), file);
        GameInfo store;
        // Set away from the defaults before the load, so the expected 100 and 60 show that a
        // failed load resets the options rather than leaving them as they were.
        store.setSoundVolume(5);
        store.setMusicVolume(5);
        store.LoadGameState();
        EXPECT_TRUE(store.IsCorruptProfile());
        EXPECT_TRUE(store.NoPlayers());
        EXPECT_EQ(store.getSoundVolume(), 100);
        EXPECT_EQ(store.getMusicVolume(), 60);
        EXPECT_FALSE(store.getFullscreen());
        EXPECT_FALSE(store.getCustomCursor());
    }
}

TEST_F(GameInfoTest, SavingOverAnUnreadableFileKeepsItAsBad)
{
    // Truncated XML, so the load fails and raises the corrupt flag.
    Write(ProfilePath(), "<GameInfo><Profiles>");
    GameInfo store;
    store.LoadGameState();
    store.AddNewPlayer("Ann");
    // Saving after a corrupt load first puts the old text aside under ".bad", then writes the new
    // player list. The reload below must find Ann in a clean file.
    store.SaveGameState();
    EXPECT_EQ(Read(ProfilePath() + ".bad"), "<GameInfo><Profiles>");
    GameInfo again;
    again.LoadGameState();
    EXPECT_FALSE(again.IsCorruptProfile());
    EXPECT_TRUE(again.isPlayerExist("Ann"));
    EXPECT_EQ(again.getSoundVolume(), 100);
}

// When the unreadable file cannot be put aside (every name for it taken), nothing replaces it.
TEST_F(GameInfoTest, AnUnreadableFileThatCannotBeKeptIsNotOverwritten)
{
    Write(ProfilePath(), "<GameInfo><Profiles>");
    // The first name, ".bad", is made a directory that is not empty, so nothing can be renamed
    // onto it.
    ASSERT_EQ(std::system("mkdir -p data/GameInfo.xml.bad/full"), 0);
    // Takes ".bad2" to ".bad100" as directories. Together with ".bad", that is 100 names, every
    // one the save would try.
    for (int n = 2; n <= 100; ++n)
        ASSERT_EQ(mkdir((ProfilePath() + ".bad" + std::to_string(n)).c_str(), 0700), 0);
    GameInfo store;
    store.LoadGameState();
    store.AddNewPlayer("Ann");
    store.SaveGameState();
    // With nowhere to put the bad text, the save must write nothing, so the unreadable file still
    // holds its original bytes.
    EXPECT_EQ(Read(ProfilePath()), "<GameInfo><Profiles>");
}

// A file that could not be opened at start (no handles left, a passing I/O fault) may be perfectly good:
// the session's saves leave it alone instead of putting it aside for an empty profile list.
TEST_F(GameInfoTest, AFileThatCouldNotBeOpenedIsNotReplaced)
{
    Write(ProfilePath(), "<GameInfo><Profiles><Player name=\"Ann\"/></Profiles></GameInfo>");
    const std::string good = Read(ProfilePath());
    GameInfo store;
    // Lowering the soft limit on open descriptors to 0 makes every new open fail. The load then
    // cannot read a file that is in fact valid.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &previous), 0);
    rlimit none = previous;
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    store.LoadGameState();
    // Restored straight after the load, so the save below can open files and later tests run with
    // the normal limit.
    setrlimit(RLIMIT_NOFILE, &previous);
    EXPECT_TRUE(store.IsCorruptProfile());
    store.AddNewPlayer("Bob");
    // Cleared just before the save, so Logged can only find a line written by the save.
    ClearLog();
    store.SaveGameState();
    EXPECT_EQ(Read(ProfilePath()), good);
    // No ".bad" copy may appear either: an unopened file is not treated as an unreadable one.
    EXPECT_EQ(access((ProfilePath() + ".bad").c_str(), F_OK), -1);
    EXPECT_TRUE(Logged("the profiles are not saved"));
}

// Every unreadable file is kept: a second one goes beside the first instead of over it.
TEST_F(GameInfoTest, AnEarlierBadFileIsNeverOverwritten)
{
    // Three different bad texts in turn. Each round's load fails, and its save sets the current
    // file aside under the next free name. The sequence runs ".bad", then ".bad2", then ".bad3",
    // and there is no ".bad1".
    for (const char* text : {"<GameInfo><Profiles>", "<GameInfo><Broken", "<Third"}) {
        Write(ProfilePath(), text);
        GameInfo store;
        store.LoadGameState();
        store.SaveGameState();
    }
    EXPECT_EQ(Read(ProfilePath() + ".bad"), "<GameInfo><Profiles>");
    EXPECT_EQ(Read(ProfilePath() + ".bad2"), "<GameInfo><Broken");
    EXPECT_EQ(Read(ProfilePath() + ".bad3"), "<Third");
}

TEST_F(GameInfoTest, AFailedSaveLeavesTheOldFileIntact)
{
    GameInfo store;
    store.LoadGameState();
    store.AddNewPlayer("Ann");
    // The first save creates the file whose bytes the failed save must keep.
    store.SaveGameState();
    const std::string old = Read(ProfilePath());
    ASSERT_FALSE(old.empty());

    // Ann plus 30 more makes the 31 players.
    for (int i = 0; i < 30; ++i)
        store.AddNewPlayer("Player" + std::to_string(i));
    // Writes beyond 8000 bytes fail, as on a full disk: the log line fits, the 31 players do not.
    ClearLog();
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Ignoring SIGXFSZ turns a write past the size limit into a failing call instead of a signal
    // that would end the test process. The old handler is kept and restored below.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // The soft limit applies to every file the process writes, the log included.
    small.rlim_cur = 8000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    store.SaveGameState();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, handler);
    EXPECT_TRUE(Logged("Can't save " + ProfilePath()));

    // The old bytes must still be there, so the failed write cannot have truncated or partly
    // replaced the file. The reload confirms that only Ann exists.
    EXPECT_EQ(Read(ProfilePath()), old);
    GameInfo again;
    again.LoadGameState();
    EXPECT_EQ(again.getNumberOfPlayers(), 1);
}

// Without a data folder the store has no file: nothing is read from or written to the file-system root.
TEST_F(GameInfoTest, WithoutADataFolderNothingTouchesTheRoot)
{
    // If a root profile already exists, a write there could not be told apart from it, so the test
    // is skipped.
    if (access("/GameInfo.xml", F_OK) == 0)
        GTEST_SKIP() << "/GameInfo.xml exists on this machine";
    const std::string folder = g_DataFolder;
    // The folder is kept aside and cleared, so the profile path has no folder part.
    g_DataFolder.clear();
    GameInfo store;
    store.LoadGameState();
    EXPECT_TRUE(store.IsCorruptProfile());
    store.SaveGameState();
    const bool written = access("/GameInfo.xml", F_OK) == 0;
    if (written)
        unlink("/GameInfo.xml");
    // Restored before the expectation, so a failure here still leaves later tests their data
    // folder.
    g_DataFolder = folder;
    EXPECT_FALSE(written);
}

TEST_F(GameInfoTest, SavedFileHasTheWindowsLayoutAndTheAttributeOrder)
{
    // Shows up as version="4" on the saved root element.
    g_GameInfoVersion = 4;
    GameInfo store;
    store.LoadGameState();
    store.AddNewPlayer("Bob");
    // Saved as "1234": the value is written in thousandths with the fraction dropped (1.2345 ×
    // 1000 = 1234.5, giving 1234).
    store.setSunEnergy(1.2345f);
    // Saved as "12": whole seconds, fraction dropped.
    store.setLevelTime(12.9f);
    store.SaveGameState();
    const std::string saved = Read(ProfilePath());

    // Finding the text at position 0 checks that the file starts with it: the root attributes in
    // this order, CRLF line ends, and four spaces per nesting level.
    EXPECT_EQ(saved.rfind("<GameInfo version=\"4\" editor=\"0\" devMode=\"0\" lastEditedLevel=\"0\" "
                          "lastEditedStage=\"0\">\r\n    <Profiles>\r\n        <Player name=\"Bob\" ",
                          0),
              0u)
        << saved;
    // Every line feed must be matched by a carriage return; only the two counts are compared.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), std::count(saved.begin(), saved.end(), '\r'));
    EXPECT_NE(saved.find("sunEnergy=\"1234\""), std::string::npos);
    EXPECT_NE(saved.find("levelTime=\"12\""), std::string::npos);
    // A new player's challenges are 86 zero digits, and "taken" holds 146 zero digits.
    EXPECT_NE(saved.find("<challenges value=\"" + std::string(86, '0') + "\" />"), std::string::npos);
    EXPECT_NE(saved.find("taken=\"" + std::string(146, '0') + "\""), std::string::npos);
    EXPECT_NE(saved.find("<Achievement id=\"43\" state=\"0\" progress=\"0\" />"), std::string::npos);

    // The regex joins these names, each followed by a quoted value, one space apart, closed by
    // ">". It only matches if the Player tag carries exactly these attributes in exactly this
    // order.
    const char* order[] = {"name", "relax", "score", "pieces", "tiles", "lastScore", "numMatches", "bonusInLevel",
                           "levelTime", "level", "stage", "maxLevel", "maxStage", "maxBonusLevel", "levelNotComp",
                           "hintsEnabled", "sunEnergy", "timeToLevel", "totalTime", "viewHistory", "showHelp",
                           "ignoreShowHints", "cycle", "uid", "menuParam1", "wiseTipNumber", "win", "showSSTip",
                           "difficultyLevel", "completeLevelFactor", "needShowArtefactTip", "isShownVidBtnTip",
                           "isShownChallengeTip", "isShownBonusLvlsTip", "newcomer", "isLockRemoved"};
    std::string pattern = "<Player";
    for (const char* name : order)
        pattern += std::string(" ") + name + "=\"[^\"]*\"";
    pattern += ">";
    EXPECT_TRUE(std::regex_search(saved, std::regex(pattern))) << saved.substr(0, 800);
    // Positions of the first occurrence of each child element. Each must come after the one before
    // it, which fixes their order in the file.
    const size_t children[] = {saved.find("<challenges"), saved.find("<Bonuses"), saved.find("<Hints"),
                               saved.find("<BonusHistory"), saved.find("<CompletedLevelInfo"),
                               saved.find("<Achievements"), saved.find("<Idols"), saved.find("<ActivePlayer"),
                               saved.find("<Options"), saved.find("<HiScores")};
    for (size_t i = 1; i < std::size(children); ++i)
        EXPECT_LT(children[i - 1], children[i]) << i;
}

TEST_F(GameInfoTest, SaveThenLoadGivesBackEveryField)
{
    {
        GameInfo store;
        store.LoadGameState();
        // A name with XML special characters and a non-ASCII letter must be escaped on save and
        // come back unchanged.
        store.AddNewPlayer("Zoë <&\">");
        store.AddNewPlayer("alice");
        store.AddNewPlayer("Bob");
        store.SaveGameState();
    }
    GameInfo store;
    store.LoadGameState();
    // Picks Bob by name. The fields are then set through the returned reference, so the store's
    // own record changes.
    store.setActivePlayer("Bob");
    PlayerInfo& bob = store.getActivePlayer();
    bob.relax = true;
    bob.score = 1234;
    bob.pieces = 5;
    bob.tiles = 6;
    bob.lastScore = 7;
    bob.numMatches = 8;
    bob.bonusInLevel = 9;
    // Comes back as 61: whole seconds, as in the layout test.
    bob.levelTime = 61.75f;
    bob.stage = 2;
    bob.level = 2;
    bob.maxStage = 2;
    bob.maxLevel = 2;
    bob.maxBonusLevel = 3;
    bob.levelNotComp = true;
    bob.hintsEnabled = false;
    // Comes back as 0.567, since thousandths are kept (567.8 becomes 567).
    bob.sunEnergy = 0.5678f;
    bob.timeToLevel = 30.5f;
    // A double that also comes back as whole seconds, 4000. The load copies it into
    // totalTimeAtLoad.
    bob.totalTime = 4000.9;
    bob.viewHistory = true;
    bob.showHelp = false;
    bob.cycle = 2;
    bob.menuParam1 = 11;
    bob.wiseTipNumber = 12;
    bob.win = true;
    bob.showSSTip = true;
    bob.difficultyLevel = -3;
    bob.completeLevelFactor = 4;
    bob.needShowArtefactTip = false;
    bob.isShownVidBtnTip = true;
    bob.isShownChallengeTip = 3;
    bob.isShownBonusLvlsTip = false;
    bob.newcomer = false;
    bob.isLockRemoved = true;
    bob.isArtefactSwapped = true;
    bob.hints = {"b", "A"};
    bob.bonusCounts[0] = 1;
    bob.bonusCounts[3] = 4;
    bob.stageBonusCounts[1][2] = 7;
    bob.challenges[0] = 2;
    bob.challenges[1] = 1;
    bob.levelProgress[0][2].taken[1] = 3;
    bob.levelProgress[1][0].used[6] = 5;
    // Five results are given, so that one lies at or past (maxStage, maxLevel) and is dropped on
    // load.
    bob.levelResults = {{100, 10}, {200, 20}, {300, 30}, {400, 40}, {500, 50}};
    bob.bonusLevelResults = {{1, 2}, {3, 4}, {5, 6}};
    bob.achievements[4].state = 2;
    bob.achievements[4].progress = 3;
    bob.achievements[40].state = 1;
    bob.idols[1].state = 2;
    const int uid = bob.uid;
    // Puts Bob, with his uid, into the hi-score list that is saved below.
    store.WriteResultToHiScores();
    store.setFullscreen(true);
    store.setSoundVolume(33);
    store.SaveGameState();

    GameInfo loaded;
    loaded.LoadGameState();
    ASSERT_EQ(loaded.getNumberOfPlayers(), 3);
    // Players load in byte order of their names: "B" (0x42) before "Z" (0x5A) before "a" (0x61).
    // That puts Bob at 0, the escaped name at 1 and alice at 2.
    EXPECT_EQ(loaded.getPlayerName(0), "Bob");
    EXPECT_EQ(loaded.getPlayerName(2), "alice") << "byte order: upper case and then lower, UTF-8 last";
    EXPECT_TRUE(loaded.isPlayerExist("Zoë <&\">"));
    EXPECT_EQ(loaded.GetActivePlayerName(), "Bob");
    const PlayerInfo& p = loaded.getActivePlayer();
    EXPECT_TRUE(p.relax);
    EXPECT_EQ(p.score, 1234);
    EXPECT_EQ(p.pieces, 5);
    EXPECT_EQ(p.tiles, 6);
    EXPECT_EQ(p.lastScore, 7);
    EXPECT_EQ(p.numMatches, 8);
    EXPECT_EQ(p.bonusInLevel, 9);
    EXPECT_EQ(p.levelTime, 61.0f);
    EXPECT_EQ(p.stage, 2);
    EXPECT_EQ(p.level, 2);
    EXPECT_EQ(p.maxStage, 2);
    EXPECT_EQ(p.maxLevel, 2);
    EXPECT_EQ(p.maxBonusLevel, 3);
    EXPECT_TRUE(p.levelNotComp);
    EXPECT_FALSE(p.hintsEnabled);
    EXPECT_FLOAT_EQ(p.sunEnergy, 0.567f);
    EXPECT_EQ(p.timeToLevel, 30.0f);
    EXPECT_EQ(p.totalTime, 4000.0);
    EXPECT_EQ(p.totalTimeAtLoad, 4000.0f);
    EXPECT_TRUE(p.viewHistory);
    EXPECT_FALSE(p.showHelp);
    EXPECT_EQ(p.cycle, 2);
    EXPECT_EQ(p.uid, uid);
    EXPECT_EQ(p.menuParam1, 11);
    EXPECT_EQ(p.wiseTipNumber, 12);
    EXPECT_TRUE(p.win);
    EXPECT_TRUE(p.showSSTip);
    EXPECT_EQ(p.difficultyLevel, -3);
    EXPECT_EQ(p.completeLevelFactor, 4);
    EXPECT_FALSE(p.needShowArtefactTip);
    EXPECT_TRUE(p.isShownVidBtnTip);
    EXPECT_EQ(p.isShownChallengeTip, 3);
    EXPECT_FALSE(p.isShownBonusLvlsTip);
    EXPECT_FALSE(p.newcomer);
    EXPECT_TRUE(p.isLockRemoved);
    EXPECT_TRUE(p.isArtefactSwapped);
    EXPECT_EQ(p.hints, (std::set<std::string>{"A", "b"}));
    EXPECT_EQ(p.bonusCounts[0], 1);
    EXPECT_EQ(p.bonusCounts[3], 4);
    EXPECT_EQ(p.stageBonusCounts[1][2], 7);
    EXPECT_EQ(p.challenges[0], 2);
    EXPECT_EQ(p.challenges[1], 1);
    // Counts the challenges in state 2. Here challenges[0] is 2 and challenges[1] is 1, which
    // gives 1.
    EXPECT_EQ(p.completedChallenges, 1);
    EXPECT_EQ(p.levelProgress[0][2].taken[1], 3);
    EXPECT_EQ(p.levelProgress[1][0].used[6], 5);
    // Only the levels before (maxStage, maxLevel) = (2, 2) keep their results: 3 + 1.
    ASSERT_EQ(p.levelResults.size(), 4u);
    EXPECT_EQ(p.levelResults[3].score, 400);
    ASSERT_EQ(p.bonusLevelResults.size(), 3u);
    EXPECT_EQ(p.bonusLevelResults[2].time, 6);
    // Without the collectors setting, a loaded player holds 42 achievement records.
    ASSERT_EQ(p.achievements.size(), 42u);
    EXPECT_EQ(p.achievements[4].state, 2);
    EXPECT_EQ(p.achievements[4].progress, 3);
    EXPECT_EQ(p.achievements[40].state, 1);
    EXPECT_EQ(p.idols[1].state, 2);
    ASSERT_EQ(loaded.HiScores().size(), 1u);
    EXPECT_EQ(loaded.getHiScoresLine(1).name, "Bob");
    EXPECT_EQ(loaded.getHiScoresLine(1).uid, uid);
    EXPECT_TRUE(loaded.getFullscreen());
    EXPECT_EQ(loaded.getSoundVolume(), 33);
}

TEST_F(GameInfoTest, UnknownElementsSurviveASave)
{
    // Custom sits inside a Player and Extra sits under the root; neither is an element the store
    // reads itself.
    Write(ProfilePath(), "<GameInfo><Profiles><Player name=\"Ann\" score=\"5\"><Custom x=\"y\"><Deep/></Custom>"
                         "</Player></Profiles><ActivePlayer name=\"Ann\"/><Options/><HiScores/>"
                         "<Extra a=\"1\">text</Extra></GameInfo>");
    GameInfo store;
    store.LoadGameState();
    store.SaveGameState();
    const std::string saved = Read(ProfilePath());
    // The unknown subtree is re-indented to the saved layout: Custom at 12 spaces, Deep at 16, and
    // the Player close tag at 8.
    EXPECT_NE(saved.find("<Custom x=\"y\">\r\n                <Deep />\r\n            </Custom>\r\n        </Player>"),
              std::string::npos)
        << saved;
    // Extra keeps its inline text and stays last before the root's close tag.
    EXPECT_NE(saved.find("<Extra a=\"1\">text</Extra>\r\n</GameInfo>"), std::string::npos) << saved;
    EXPECT_EQ(store.getPlayer("Ann").score, 5);
}

TEST_F(GameInfoTest, OptionalElementsAndAttributesTakeTheirDefaults)
{
    // Each case is one Player element, with the challenge count and flags the load must give it.
    struct Case {
        std::string player;
        size_t challenges;
        int completed;
        bool newcomer;
        bool lockRemoved;
        bool vidTip;
    } cases[] = {
        // 86 states from a short string; absent flags are false; the lock follows maxStage.
        {"<Player name=\"P\" maxStage=\"2\"><challenges value=\"0120\"/></Player>", 86, 1, false, true, false},
        {"<Player name=\"P\" maxStage=\"1\" newcomer=\"1\" isShownVidBtnTip=\"1\" isLockRemoved=\"0\"/>", 9, 0, true,
         false, true},
        {"<Player name=\"P\"><challenges value=\"" + std::string(90, '2') + "\"/></Player>", 90, 90, false, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        Write(ProfilePath(), "<GameInfo><Profiles>" + c.player +
                                 "</Profiles><ActivePlayer name=\"P\"/></GameInfo>");
        GameInfo store;
        store.LoadGameState();
        const PlayerInfo& p = store.getPlayer("P");
        EXPECT_EQ(p.challenges.size(), c.challenges);
        EXPECT_EQ(p.completedChallenges, c.completed);
        EXPECT_EQ(p.newcomer, c.newcomer);
        EXPECT_EQ(p.isLockRemoved, c.lockRemoved);
        EXPECT_EQ(p.isShownVidBtnTip, c.vidTip);
        EXPECT_FALSE(p.isShownBonusLvlsTip);
    }
    // The last case's file is still on disk and nothing was saved, so a fresh load must give all
    // 90 states as 2.
    GameInfo store;
    store.LoadGameState();
    EXPECT_EQ((store.getPlayer("P").challenges), (std::vector<int>(90, 2)));
}

// Values outside the ranges the game gives them (an edited or damaged file) are set to the nearest bound,
// or kept at their default when they are no number, each with one error line; values inside stay silent.
TEST_F(GameInfoTest, ValuesOutOfRangeAreBoundedWithOneLineEach)
{
    using Field = std::function<double(GameInfo&)>;
    // Takes a pointer to a PlayerInfo member and returns a reader of it on player "P", widened to
    // double so that every case compares the same way.
    const auto player = [](auto member) {
        return Field([member](GameInfo& g) { return double(g.getPlayer("P").*member); });
    };
    struct Case {
        std::string attributes; // on the player, or a whole "Options"/"HiScoresElem" element
        Field field;
        double expected;
        std::string line; // empty: no line
    } cases[] = {
        {"level=\"-3\"", player(&PlayerInfo::level), 1, "player \"P\": level -3 is out of range; set to 1"},
        {"stage=\"0\"", player(&PlayerInfo::stage), 1, "player \"P\": stage 0 is out of range; set to 1"},
        {"stage=\"12\"", player(&PlayerInfo::stage), 8, "stage 12 is out of range; set to 8"},
        {"stage=\"2\" level=\"7\"", player(&PlayerInfo::level), 2, "level 7 is out of range; set to 2"},
        {"stage=\"3\" level=\"4\"", player(&PlayerInfo::level), 4, ""},
        {"maxStage=\"9\" maxLevel=\"1\"", player(&PlayerInfo::maxStage), 9, ""},
        {"maxStage=\"-2\"", player(&PlayerInfo::maxStage), 1, "maxStage -2 is out of range; set to 1"},
        {"difficultyLevel=\"99\"", player(&PlayerInfo::difficultyLevel), 20,
         "difficultyLevel 99 is out of range; set to 20"},
        {"difficultyLevel=\"-7\"", player(&PlayerInfo::difficultyLevel), -7, ""},
        {"completeLevelFactor=\"-9\"", player(&PlayerInfo::completeLevelFactor), -4,
         "completeLevelFactor -9 is out of range; set to -4"},
        {"score=\"99999999999\"", player(&PlayerInfo::score), 2147483647,
         "score 99999999999 is out of range; set to 2147483647"},
        {"score=\"2147483647\"", player(&PlayerInfo::score), 2147483647, ""},
        {"tiles=\"-5\"", player(&PlayerInfo::tiles), 0, "tiles -5 is out of range; set to 0"},
        {"uid=\"40000\"", player(&PlayerInfo::uid), 31999, "uid 40000 is out of range; set to 31999"},
        {"cycle=\"3\"", player(&PlayerInfo::cycle), 3, ""},
        {"maxBonusLevel=\"-1\"", player(&PlayerInfo::maxBonusLevel), 0, "maxBonusLevel -1 is out of range; set to 0"},
        {"sunEnergy=\"5000\"", player(&PlayerInfo::sunEnergy), 1, "sunEnergy 5000 is out of range; set to 1000"},
        {"totalTime=\"-10\"", player(&PlayerInfo::totalTime), 0, "totalTime -10 is out of range; set to 0"},
        {"<Options sound=\"250\" music=\"30\"/>", [](GameInfo& g) { return double(g.getSoundVolume()); },
         100, "Options sound 250 is out of range; set to 100"},
        {"<Options sound=\"40\" music=\"loud\"/>", [](GameInfo& g) { return double(g.getMusicVolume()); },
         60, "Options music \"loud\" is not a number; it stays 60"},
        {"<HiScores><HiScoresElem name=\"A\" score=\"1\"/><HiScoresElem name=\"B\" score=\"-99999999999\"/></HiScores>",
         [](GameInfo& g) { return double(g.HiScores()[1].score); }, 0,
         "hi-score 2: score -99999999999 is out of range; set to 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // A case starting with '<' is a whole element, appended after ActivePlayer; any other case
        // is attributes placed inside the Player tag.
        const bool element = c.attributes[0] == '<';
        Write(ProfilePath(), "<GameInfo><Profiles><Player name=\"P\" " + std::string(element ? "" : c.attributes) +
                                 "><Bonuses/><Hints/><BonusHistory/></Player></Profiles><ActivePlayer name=\"P\"/>" +
                                 (element ? c.attributes : "") + "</GameInfo>");
        ClearLog();
        GameInfo store;
        store.LoadGameState();
        // Worked bounds: stage 12 becomes 8, level 7 in stage 2 becomes 2 while level 4 stays in
        // stage 3, and difficultyLevel 99 becomes 20 while -7 stays. A sunEnergy of 5000 is in
        // file thousandths, so it is bounded to 1000 and reads as 1.
        EXPECT_DOUBLE_EQ(c.field(store), c.expected);
        const std::string log = LogText();
        const auto at = log.find("is out of range");
        const auto notNumber = log.find("is not a number");
        // When no line is expected, no out-of-range line may appear at all.
        if (c.line.empty()) {
            EXPECT_EQ(at, std::string::npos) << log;
        } else {
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
            // The first and last occurrence of each phrase must coincide, so there is at most one
            // such line. An absent phrase gives npos from both searches, which also passes.
            EXPECT_EQ(at, log.rfind("is out of range")) << "one line";
            EXPECT_EQ(notNumber, log.rfind("is not a number")) << "one line";
        }
    }
}

// A challenge state above "done" reads as done, and says so once.
TEST_F(GameInfoTest, ChallengeStatesAboveDoneAreDone)
{
    // The digit 9 is above the done state 2.
    Write(ProfilePath(), "<GameInfo><Profiles><Player name=\"P\"><challenges value=\"0192\"/><Bonuses/><Hints/>"
                         "<BonusHistory/></Player></Profiles><ActivePlayer name=\"P\"/></GameInfo>");
    GameInfo store;
    store.LoadGameState();
    const PlayerInfo& p = store.getPlayer("P");
    // "0192" reads as 0, 1, 2, 2, so two challenges are complete, and one log line reports the
    // change.
    EXPECT_EQ(std::vector<int>(p.challenges.begin(), p.challenges.begin() + 4), (std::vector<int>{0, 1, 2, 2}));
    EXPECT_EQ(p.completedChallenges, 2);
    EXPECT_TRUE(Logged("player \"P\": challenges holds states above 2; set to 2"));
}

TEST_F(GameInfoTest, EditorModeFilesLackTheProgressAndLoadWithout)
{
    GameInfo store;
    store.LoadGameState();
    store.AddNewPlayer("Ed");
    store.getActivePlayer().achievements[0].state = 2;
    store.getActivePlayer().levelResults = {{1, 1}};
    // In editor mode the save leaves out the progress elements checked below.
    store.editor = true;
    store.lastEditedStage = 1;
    store.lastEditedLevel = 2;
    store.SaveGameState();
    const std::string saved = Read(ProfilePath());
    for (const char* absent : {"CompletedLevels", "CompletedLevelInfo", "<Achievements", "<Idols"})
        EXPECT_EQ(saved.find(absent), std::string::npos) << absent;

    GameInfo loaded;
    loaded.LoadGameState();
    EXPECT_TRUE(loaded.editor);
    const PlayerInfo& p = loaded.getActivePlayer();
    EXPECT_TRUE(p.levelResults.empty());
    EXPECT_EQ(p.achievements.size(), 42u);
    EXPECT_EQ(p.achievements[0].state, 0);
    // The loaded player starts at the edited place plus one: lastEditedStage 1 gives stage 2, and
    // lastEditedLevel 2 gives level 3.
    EXPECT_EQ(p.stage, 2);
    EXPECT_EQ(p.level, 3);
    EXPECT_EQ(loaded.getLevelProgress(0, 0).taken[0], 0);
}

TEST_F(GameInfoTest, TheCollectorsEditionKeepsEveryAchievement)
{
    for (bool collectors : {false, true}) {
        SCOPED_TRACE(collectors);
        GameInfo store;
        store.Settings().collectors = collectors;
        store.LoadGameState();
        store.AddNewPlayer("C");
        EXPECT_EQ(store.getActivePlayer().achievements.size(), 43u) << "a new player holds every definition";
        // Marks the 43rd record, which only the collectors load keeps.
        store.getActivePlayer().achievements[42].state = 1;
        store.SaveGameState();
        GameInfo loaded;
        loaded.Settings().collectors = collectors;
        loaded.LoadGameState();
        const auto& achievements = loaded.getActivePlayer().achievements;
        ASSERT_EQ(achievements.size(), collectors ? 43u : 42u);
        if (collectors) {
            EXPECT_EQ(achievements[42].state, 1);
        }
        // A 42-record list is saved with the id-43 filler; the pairing stays positional.
        loaded.SaveGameState();
        EXPECT_NE(Read(ProfilePath()).find("<Achievement id=\"43\" state=\"" + std::string(collectors ? "1" : "0")),
                  std::string::npos);
    }
}

TEST_F(GameInfoTest, DamagedPlayerValuesAreReportedAndReadHarmlessly)
{
    // One file holding many faults: a non-numeric score, bonus number 9, a letter among the
    // challenge digits, a duplicate name, a bad "taken" string and an active name that matches no
    // player.
    Write(ProfilePath(),
          "<GameInfo><Profiles>"
          "<Player name=\"B\" score=\"abc\" maxStage=\"1\"><Bonuses><Bonus number=\"9\" count=\"5\"/>"
          "<Bonus number=\"1\" count=\"2\"/></Bonuses>"
          "<challenges value=\"1x29\"/><Hints isArtefactSwapped=\"1\"><Hint name=\"h\"/></Hints>"
          "<BonusHistory><Bonus number=\"7\"><CompletedStages value=\"999999999\"/></Bonus>"
          "<Bonus number=\"0\"><CompletedStages value=\"12\"/><CompletedLevels taken=\"3z\" used=\"\"/></Bonus>"
          "</BonusHistory></Player>"
          "<Player name=\"B\" score=\"77\"/>"
          "<Player name=\"A\"/>"
          "</Profiles><ActivePlayer name=\"Nobody\"/></GameInfo>");
    GameInfo store;
    ClearLog();
    store.LoadGameState();
    EXPECT_FALSE(store.IsCorruptProfile());
    EXPECT_TRUE(Logged("score (not a number)")) << LogText();
    EXPECT_TRUE(Logged("a digit string holds other characters"));
    EXPECT_TRUE(Logged("does not exist; the first one is taken"));
    EXPECT_FALSE(Logged("No player"));
    ASSERT_EQ(store.getNumberOfPlayers(), 2);
    // Players load in byte order, so "A" comes before "B" and is taken when the active name finds
    // nobody.
    EXPECT_EQ(store.GetActivePlayerName(), "A") << "an active name naming nobody selects the first player";
    const PlayerInfo& b = store.getPlayer("B");
    EXPECT_EQ(b.score, 0) << "the first of two equal names stays";
    // Bonus number 9 is dropped, and the valid number 1 keeps its count of 2.
    EXPECT_EQ(b.bonusCounts[1], 2);
    // "1x29" reads as 1, 0, 2, 2: the letter becomes 0 and the 9 is bounded to 2.
    EXPECT_EQ((std::vector<int>(b.challenges.begin(), b.challenges.begin() + 4)), (std::vector<int>{1, 0, 2, 2}));
    // The CompletedStages digits "12" of bonus 0 fill stage 0 with 1 and stage 1 with 2; later
    // stages stay 0.
    EXPECT_EQ(b.stageBonusCounts[0][0], 1);
    EXPECT_EQ(b.stageBonusCounts[1][0], 2);
    EXPECT_EQ(b.stageBonusCounts[2][0], 0);
    // "3z" gives 3, and the letter reads as 0.
    EXPECT_EQ(b.levelProgress[0][0].taken[0], 3);
    EXPECT_EQ(b.levelProgress[0][1].taken[0], 0);
    EXPECT_TRUE(b.isArtefactSwapped);
    EXPECT_EQ(b.hints.count("h"), 1u);
}

TEST_F(GameInfoTest, DigitStringsHoldOneDigitPerValue)
{
    GameInfo store;
    store.LoadGameState();
    store.AddNewPlayer("D");
    store.SaveGameState();
    // Reloading into the same store gives a loaded active player whose fields are then changed.
    store.LoadGameState();
    PlayerInfo& d = store.getActivePlayer();
    d.stageBonusCounts[0][0] = 500;  // a developer key gives 500 bonuses
    d.stageBonusCounts[1][0] = 4;
    d.levelProgress[0][0].used[0] = 12;
    d.levelProgress[0][1].used[0] = 3;
    store.SaveGameState();
    GameInfo loaded;
    loaded.LoadGameState();
    const PlayerInfo& p = loaded.getActivePlayer();
    // Each value is one digit in the file, so 500 and 12 are both saved as 9 while their
    // neighbours keep their places.
    EXPECT_EQ(p.stageBonusCounts[0][0], 9);
    EXPECT_EQ(p.stageBonusCounts[1][0], 4) << "later values keep their place";
    EXPECT_EQ(p.levelProgress[0][0].used[0], 9);
    EXPECT_EQ(p.levelProgress[0][1].used[0], 3);
}


// A data table that cannot be read for one run must not turn the saved progress into defaults: the run's
// save (the shutdown save) writes back what it could not interpret.
TEST_F(GameInfoTest, AMissingDataTableDoesNotWipeTheSavedProgress)
{
    // The progress set up below, checked both right after the save and after each reload.
    auto checkProgress = [](GameInfo& store) {
        PlayerInfo& player = store.getActivePlayer();
        EXPECT_EQ(player.achievements.at(4).progress, 3);
        EXPECT_EQ(player.achievements.at(4).state, 2);
        EXPECT_EQ(player.idols.at(1).state, 1);
        EXPECT_EQ(player.levelProgress.at(1).at(0).taken[2], 7);
        EXPECT_EQ(player.levelProgress.at(1).at(0).used[5], 4);
        ASSERT_EQ(player.levelResults.size(), 4u);
        EXPECT_EQ(player.levelResults[3].score, 900);
    };
    {
        GameInfo store;
        store.LoadGameState();
        store.AddNewPlayer("Ann");
        store.SaveGameState();
        store.LoadGameState();
        PlayerInfo& player = store.getActivePlayer();
        // maxStage and maxLevel 2 keep all four level results, as in the round-trip test.
        player.maxStage = 2;
        player.maxLevel = 2;
        player.achievements.at(4).progress = 3;
        player.achievements.at(4).state = 2;
        player.idols.at(1).state = 1;
        player.levelProgress.at(1).at(0).taken[2] = 7;
        player.levelProgress.at(1).at(0).used[5] = 4;
        player.levelResults.assign(4, LevelResult{});
        player.levelResults[3].score = 900;
        store.SaveGameState();
        checkProgress(store);
    }
    // Each table is renamed aside in the working folder for one load and one save, then restored.
    // The reload must still find every value set above.
    for (const char* table : {"Achievements.xml", "Idols.xml", "LevelMap.xml", "Level.xml"}) {
        SCOPED_TRACE(table);
        ASSERT_EQ(std::rename(table, "aside"), 0);
        {
            GameInfo store;
            store.LoadGameState();
            // A missing table must not make the profile itself count as corrupt.
            ASSERT_FALSE(store.IsCorruptProfile());
            store.SaveGameState();
        }
        ASSERT_EQ(std::rename("aside", table), 0);
        GameInfo store;
        store.LoadGameState();
        checkProgress(store);
    }
}


// Of two players with one name the first is used; the other is kept in the file for whoever repairs it.
TEST_F(GameInfoTest, ASecondPlayerOfTheSameNameSurvivesASave)
{
    Write(ProfilePath(), "<GameInfo><Profiles><Player name=\"Ann\" score=\"1\"/><Player name=\"Ann\" score=\"777\"/>"
                         "<Player name=\"Bob\" score=\"2\"/></Profiles><ActivePlayer name=\"Bob\"/></GameInfo>");
    // Two rounds show that the kept duplicate still survives a second load and save, and is still
    // not loaded.
    for (int round = 0; round < 2; ++round) {
        GameInfo store;
        store.LoadGameState();
        ASSERT_EQ(store.getNumberOfPlayers(), 2);
        // The first Ann, with score 1, is the one used.
        EXPECT_EQ(store.getPlayer("Ann").score, 1);
        store.SaveGameState();
        const std::string saved = Read(ProfilePath());
        EXPECT_NE(saved.find("score=\"777\""), std::string::npos) << saved;
        EXPECT_LT(saved.find("score=\"777\""), saved.find("<ActivePlayer")) << "kept inside Profiles";
    }
}

} // namespace
