/*
 * Checks GameInfo's player list: the default record answered when no player matches, adding,
 * selecting and deleting by name, drawing player numbers, the hi-score table, and guards on
 * out-of-range indices and difficulty. Most tests use a fresh GameInfo that never loads, while the
 * hi-score cases write a profile and load it so each starts from a known table.
 */
#include "ProfileFixture.h"

#include "foundation/Random.h"

#include <limits>

namespace {

class PlayersTest : public ProfileTest {};

TEST_F(PlayersTest, WithoutPlayersEveryLookupAnswersTheDefaultRecord)
{
    GameInfo store;
    PlayerInfo& active = store.getActivePlayer();
    // With no players, the active player and any name lookup return one shared default record,
    // which has nine level lists where a new player has none.
    EXPECT_EQ(&active, &store.getPlayer("anyone"));
    EXPECT_EQ(active.name, "");
    ASSERT_EQ(active.levelProgress.size(), 9u);
    EXPECT_EQ(active.levelProgress[8].size(), 15u);
    EXPECT_TRUE(store.NoPlayers());
    EXPECT_EQ(store.getPlayerName(0), "");
}

TEST_F(PlayersTest, CreateSelectAndDelete)
{
    GameInfo store;
    store.LoadGameState();
    ASSERT_TRUE(store.AddNewPlayer("alice"));
    ASSERT_TRUE(store.AddNewPlayer("Bob"));
    EXPECT_EQ(store.GetActivePlayerName(), "Bob");
    EXPECT_FALSE(store.AddNewPlayer("alice")) << "an existing name";
    EXPECT_EQ(store.GetActivePlayerName(), "Bob");
    EXPECT_TRUE(store.AddNewPlayer("bob")) << "names differ by case";

    struct Case {
        int index;
        const char* name;
    } cases[] = {{-1, "Bob"}, {0, "Bob"}, {1, "alice"}, {2, "bob"}, {3, ""}, {100, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(store.getPlayerName(c.index), c.name) << c.index;

    const PlayerInfo& bob = store.getPlayer("Bob");
    EXPECT_EQ(bob.cycle, 1);
    EXPECT_EQ(bob.level, 1);
    EXPECT_EQ(bob.stage, 1);
    EXPECT_EQ(bob.maxLevel, 1);
    EXPECT_EQ(bob.maxStage, 1);
    EXPECT_TRUE(bob.showHelp);
    EXPECT_TRUE(bob.newcomer);
    EXPECT_TRUE(bob.hintsEnabled);
    EXPECT_TRUE(bob.needShowArtefactTip);
    EXPECT_EQ(bob.challenges, std::vector<int>(86, 0));
    EXPECT_EQ(bob.achievements.size(), 43u);
    EXPECT_EQ(bob.idols.size(), 2u);
    EXPECT_TRUE(bob.levelProgress.empty());

    store.setActivePlayer("alice");
    store.getActivePlayer().score = 10;
    EXPECT_EQ(store.getPlayer("alice").score, 10);
    store.DeletePlayer("alice");
    EXPECT_FALSE(store.isPlayerExist("alice"));
    EXPECT_EQ(store.getNumberOfPlayers(), 2);
    // The deleted active name answers with the default record, never with freed memory, and says so once.
    ClearLog();
    EXPECT_EQ(store.getActivePlayer().name, "");
    EXPECT_EQ(store.getActivePlayer().name, "");
    // Two lookups of the deleted name must log "No player" once, not twice.
    const std::string log = LogText();
    const size_t first = log.find("No player");
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("No player", first + 1), std::string::npos);
    store.setActivePlayer("bob");
    EXPECT_EQ(store.getActivePlayer().name, "bob");
    store.DeletePlayer("nobody");
    EXPECT_EQ(store.getNumberOfPlayers(), 2);
}

TEST_F(PlayersTest, SelectingAPlayerForgetsItsRecentLevels)
{
    GameInfo store;
    store.AddNewPlayer("A");
    store.getActivePlayer().recentCompletedLevels = {1, 2};
    // Selecting the already active player still empties its recent list.
    store.setActivePlayer("A");
    EXPECT_TRUE(store.getActivePlayer().recentCompletedLevels.empty());
}

TEST_F(PlayersTest, NumbersAreUniqueAmongPlayersAndHiScores)
{
    GameInfo store;
    for (int seed : {1, 7, 12345}) {
        GameSrand(seed);
        store.AddNewPlayer("P" + std::to_string(seed));
        store.WriteResultToHiScores();
    }
    std::set<int> seen;
    for (int i = 0; i < store.getNumberOfPlayers(); ++i) {
        const int uid = store.getPlayer(store.getPlayerName(i)).uid;
        EXPECT_GE(uid, 1);
        EXPECT_LE(uid, 31999);
        EXPECT_TRUE(seen.insert(uid).second);
    }
    // The same seed draws the same first number again: the second draw must avoid it.
    GameSrand(1);
    store.AddNewPlayer("Again");
    EXPECT_EQ(seen.count(store.getActivePlayer().uid), 0u);
    // Deleting P1 leaves its hi-score entry, so the next draw from seed 1 must still avoid P1's
    // number.
    store.DeletePlayer("P1");
    GameSrand(1);
    store.AddNewPlayer("Third");
    EXPECT_EQ(seen.count(store.getActivePlayer().uid), 0u) << "the hi-score entry still holds the old number";
}

TEST_F(PlayersTest, HiScoresKeepTheLatestResultOrderedAndCut)
{
    struct Entry {
        const char* name;
        int score;
    };
    struct Case {
        const char* what;
        std::vector<Entry> before;  // entries named "Me" carry the player's number
        int result;
        std::vector<Entry> after;
    };
    std::vector<Entry> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({"T", 1400 - 100 * i});  // 1400 .. 500
    std::vector<Entry> tenWithOwn900 = ten;
    tenWithOwn900[5] = {"Me", 900};
    std::vector<Entry> elevenWithOwn900 = ten;
    elevenWithOwn900.insert(elevenWithOwn900.begin() + 5, {"Me", 900});
    std::vector<Entry> tenAfter300 = ten;
    tenAfter300.erase(tenAfter300.begin() + 5);
    tenAfter300.push_back({"Me", 300});
    // Worked: in tenWithOwn900 the player's 900 is dropped, leaving nine, so 300 still enters,
    // last; with eleven entries the player's entry is dropped and 100 does not reach the remaining
    // ten, while 400 against a full table without the player changes nothing.
    const Case cases[] = {
        {"empty table, score 0", {}, 0, {{"Me", 0}}},
        {"400 below a full table", ten, 400, ten},
        {"500 ties the last entry and ranks below it", ten, 500, ten},
        {"equal scores rank below", {{"T", 50}, {"T", 40}}, 50, {{"T", 50}, {"Me", 50}, {"T", 40}}},
        {"a new best goes first", {{"T", 50}}, 60, {{"Me", 60}, {"T", 50}}},
        {"the player's 900 is replaced by 300", tenWithOwn900, 300, tenAfter300},
        {"a result below a full table removes the player's entry", elevenWithOwn900, 100, ten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string uid = "777";
        // One player "Me" with number 777 is active; other entries get numbers from 40 up, so only
        // "Me" entries count as the player's own.
        std::string file = "<GameInfo><Profiles><Player name=\"Me\" uid=\"" + uid +
                           "\"/></Profiles><ActivePlayer name=\"Me\"/><HiScores>";
        for (size_t i = 0; i < c.before.size(); ++i) {
            const bool own = std::string(c.before[i].name) == "Me";
            file += "<HiScoresElem name=\"" + std::string(c.before[i].name) + "\" score=\"" +
                    std::to_string(c.before[i].score) + "\" uid=\"" + (own ? uid : std::to_string(40 + i)) +
                    "\" cycle=\"1\"/>";
        }
        Write(ProfilePath(), file + "</HiScores></GameInfo>");
        GameInfo store;
        store.LoadGameState();
        store.setScore(c.result);
        store.WriteResultToHiScores();
        const std::vector<Entry>& expected = c.after;
        ASSERT_EQ(store.HiScores().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            // Lines are numbered from 1.
            EXPECT_EQ(store.getHiScoresLine(int(i) + 1).name, expected[i].name) << i;
            EXPECT_EQ(store.getHiScoresLine(int(i) + 1).score, expected[i].score) << i;
        }
    }
}

TEST_F(PlayersTest, HiScoreLinesOutsideTheTableAreEmpty)
{
    GameInfo store;
    store.AddNewPlayer("A");
    store.setScore(10);
    store.WriteResultToHiScores();
    EXPECT_EQ(store.getHiScoresLine(1).score, 10);
    for (int line : {0, -5, 2, 1000}) {
        const HiScoresElem entry = store.getHiScoresLine(line);
        EXPECT_EQ(entry.name, "");
        EXPECT_EQ(entry.score, 0);
    }
}

TEST_F(PlayersTest, IndexedValuesOutsideTheirRangeTouchNothing)
{
    GameInfo store;
    store.AddNewPlayer("A");
    store.setBonusCount(3, 7);
    // Bonus indices run 0 to 3; writes outside are dropped and reads outside answer 0.
    store.setBonusCount(4, 99);
    store.setBonusCount(-1, 99);
    EXPECT_EQ(store.getBonusCount(3), 7);
    EXPECT_EQ(store.getBonusCount(4), 0);
    EXPECT_EQ(store.getBonusCount(-1), 0);
    // None of these calls may change an achievement state or queue a popup.
    store.IncAch(0);
    store.IncAch(44);
    store.IncAch(-3);
    for (const Achievement& a : store.getActivePlayer().achievements)
        EXPECT_EQ(a.state, 0);
    EXPECT_TRUE(g_AchievementPopups.Queue().empty());
    EXPECT_EQ(store.getStageMainMusicName(9, 0), "");
    EXPECT_EQ(store.getStageMainMusicDelay(-1, 0), 0.0f);
    EXPECT_EQ(store.getStageMainFadeSpeed(0, 100), 0.0f);
}

TEST_F(PlayersTest, DifficultyRisesToMinusSeven)
{
    GameInfo store;
    store.AddNewPlayer("A");
    for (int i = 0; i < 10; ++i)
        store.IncreaseDifficultyLevel();
    // Each call lowers the level by one down to -7, and ten calls from a new player reach it.
    EXPECT_EQ(store.getActivePlayer().difficultyLevel, -7);
    EXPECT_EQ(store.getNumOfWiseTips(), store.getWiseTipNumber());

    // A level below the lowest (from an edited file) comes back to it, without overflowing.
    const struct {
        int before;
        int after;
    } cases[] = {{0, -1}, {-6, -7}, {-10, -7}, {std::numeric_limits<int>::min(), -7}, {25, 24}};
    for (const auto& c : cases) {
        store.getActivePlayer().difficultyLevel = c.before;
        store.IncreaseDifficultyLevel();
        EXPECT_EQ(store.getActivePlayer().difficultyLevel, c.after) << c.before;
    }
}

TEST_F(PlayersTest, IsFileExistOpensByThePlainName)
{
    // A bare file name is enough for the static check.
    EXPECT_TRUE(GameInfo::isFileExist("Level.xml"));
    EXPECT_FALSE(GameInfo::isFileExist("missing.xml"));
}

} // namespace
