#include "game/field/EndLevelManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/field/GameField.h"
#include "game/field/GameFieldObserver.h"
#include "gui/ControllerManager.h"
#include "log/HtmlLog.h"
#include "profile/GameInfo.h"
#include "support/FieldSpies.h"
#include "support/TempFolder.h"
#include "tests/game/field/FieldFixture.h"

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

class EndLevelManagerTest : public FieldFixture {
protected:
    EndLevelManagerTest() : FieldFixture("End") {}

    void SetUp() override
    {
        _temp = std::make_unique<TempFolder>("orv_endlevel");
        _folder = _temp->Path();
        s_folder = _folder.string();
        GameField::SetStatisticsFolder([] { return s_folder; });
        FieldFixture::SetUp();
        PlayerInfo& player = g_GameInfo.getActivePlayer();
        player.name = "Ada";
        player.stage = 2;
    }

    void TearDown() override
    {
        FieldFixture::TearDown();
        GameField::SetStatisticsFolder(nullptr);
        _temp.reset();
    }

    // A level of `limit` seconds with `left` of them unused and `score` points, ready to end.
    void Level(float limit, float left, int score)
    {
        PlayerInfo& player = g_GameInfo.getActivePlayer();
        player.timeToLevel = limit;
        player.levelTime = limit - left;
        _field->Clock().SetLimit(limit, limit);
        _field->Clock().SetTimeUsed(limit - left);
        g_GameInfo.setScore(score);
        _field->TakePlayerScore();
        _field->PlaceLevel(2, 5);
    }

    static std::string s_folder;
    std::unique_ptr<TempFolder> _temp;
    std::filesystem::path _folder;
};

std::string EndLevelManagerTest::s_folder;

TEST_F(EndLevelManagerTest, DifficultyMovesWithinItsBounds)
{
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    struct Case {
        const char* name;
        int stage, factor, difficulty;
        void (*call)();
        int expectFactor, expectDifficulty;
    };
    const Case cases[] = {
        {"easy counts up", 2, 3, 0, [] { g_GameInfo.CountEasyLevel(); }, 4, 0},
        {"the fifth easy finish makes the game harder", 2, 4, 0, [] { g_GameInfo.CountEasyLevel(); }, 0, -1},
        {"the fifth hard finish makes the game easier", 3, -4, 0, [] { g_GameInfo.CountHardLevel(); }, 0, 1},
        {"stage 1 does not count", 1, 4, 0, [] { g_GameInfo.CountEasyLevel(); }, 4, 0},
        {"easier stops at 20", 2, 0, 20, [] { g_GameInfo.DecreaseDifficultyLevel(); }, 0, 20},
        {"harder stops at -7", 2, 0, -7, [] { g_GameInfo.IncreaseDifficultyLevel(); }, 0, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.stage = c.stage;
        player.completeLevelFactor = c.factor;
        player.difficultyLevel = c.difficulty;
        c.call();
        EXPECT_EQ(player.completeLevelFactor, c.expectFactor);
        EXPECT_EQ(player.difficultyLevel, c.expectDifficulty);
    }
}

TEST_F(EndLevelManagerTest, StatisticsGetOneHeaderAndCrLfRows)
{
    ASSERT_TRUE(AppendStatisticsRow(s_folder, "Ada", "1;2"));
    ASSERT_TRUE(AppendStatisticsRow(s_folder, "Ada", "0;3"));
    EXPECT_EQ(ReadAll(s_folder + "/Ada.csv"), StatisticsHeader() + "\r\n1;2\r\n0;3\r\n");
    // A name that would leave the folder stays in it.
    ASSERT_TRUE(AppendStatisticsRow(s_folder, "../x", "1;1"));
    EXPECT_TRUE(std::filesystem::exists(_folder / "_._x.csv"));
    // Without a folder, or into one that does not exist, nothing is written and nothing fails.
    EXPECT_FALSE(AppendStatisticsRow("", "Ada", "1;2"));
    EXPECT_FALSE(AppendStatisticsRow(s_folder + "/missing", "Ada", "1;2"));
    EXPECT_EQ(StatisticsRow(true, 2, 5, 100.0f, 112.0f, 2, 40.5f, 300, 17, 0),
              "1;2;5;100.000000;112.000000;2;40.500000;300;655;17;0");
}

TEST_F(EndLevelManagerTest, TimeLeftBecomesWholeSecondsOfScore)
{
    struct Case {
        const char* name;
        float left;
        bool relax;
        int challengeMode;
        float movesLimit;
        int moves;
        bool lost;
        int bonus;
    };
    const Case cases[] = {
        {"12.7 s left give 12 whole seconds", 12.7f, false, 0, 0.0f, 0, false, 60},
        {"relax mode counts nothing", 12.7f, true, 0, 0.0f, 0, false, 0},
        {"a moves challenge counts the moves left", 30.0f, false, 2, 20.0f, 15, false, 125},
        {"a moves challenge without a limit counts nothing", 30.0f, false, 2, 0.0f, 15, false, 0},
        // A level lost with time left (no moves, a bomb, a failed challenge) earns no bonus.
        {"a lost level counts nothing", 30.0f, false, 0, 0.0f, 0, true, 0},
        {"a lost moves challenge counts nothing", 30.0f, false, 2, 20.0f, 15, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Level(100.0f, c.left, 500);
        g_GameInfo.getActivePlayer().relax = c.relax;
        _field->TakeChallenge(ChallengeLevel(c.challengeMode, c.movesLimit));
        CountMoves(*_field, c.moves);
        EndLevelManager manager(*_field, c.lost);
        EXPECT_EQ(manager.ScoreTo() - manager.ScoreFrom(), c.bonus);
        EXPECT_EQ(g_GameInfo.getActivePlayer().levelTimeBonus, c.bonus);
    }
}

// A damaged profile's score may stand at the int's limit (its reader bounds it there): the time bonus, the
// count towards it and the statistics row's score with time stop at the limit instead of overflowing.
TEST_F(EndLevelManagerTest, AScoreAtTheIntsLimitStaysThereThroughTheTimeBonus)
{
    const int limit = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        int score;
        int challengeMode;
        float movesLimit;
    } const cases[] = {
        {"at the limit", limit, 0, 0.0f},
        {"just below it", limit - 100, 0, 0.0f},
        {"a moves challenge at the limit", limit, 2, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Level(100.0f, 70.0f, c.score);
        _field->TakeChallenge(ChallengeLevel(c.challengeMode, c.movesLimit));
        auto* manager = new EndLevelManager(*_field, false);
        g_ControllerManager.addController(manager);
        EXPECT_EQ(manager->ScoreTo(), limit);
        EXPECT_EQ(g_GameInfo.getActivePlayer().levelTimeBonus, limit - c.score);
        const std::string rows = ReadAll(s_folder + "/Ada.csv");
        EXPECT_NE(rows.find(";" + std::to_string(c.score) + ";" + std::to_string(limit) + ";"), std::string::npos)
            << rows;
        for (int frame = 0; frame < 60 * 7; ++frame) {
            Run(1);
            ASSERT_GE(_field->LevelScore(), c.score) << "frame " << frame;
        }
        EXPECT_EQ(_field->LevelScore(), limit);
        EXPECT_EQ(g_GameInfo.getScore(), limit);
    }
}

// A statistics file that cannot be saved (here its folder is gone) is reported once, however many levels end,
// and again only after a row has been saved since, as an unsaved profile is.
TEST_F(EndLevelManagerTest, AStatisticsFileThatCannotBeSavedIsReportedOnceUntilARowIsSaved)
{
    const std::string log = s_folder + "/log.htm";
    g_Log.Open(log, true);
    const std::string missing = s_folder + "/missing";
    const std::string report =
        "Can't save " + missing + "/Ada.csv (No such file or directory); the statistics are not saved";
    const auto reports = [&] {
        const std::string text = ReadAll(log);
        int count = 0;
        for (size_t at = text.find(report); at != std::string::npos; at = text.find(report, at + 1))
            ++count;
        return count;
    };
    // A row saved first: whatever an earlier case left, the next failure is news.
    ASSERT_TRUE(AppendStatisticsRow(s_folder, "Ada", "1;1"));
    EXPECT_FALSE(AppendStatisticsRow(missing, "Ada", "1;2"));
    EXPECT_FALSE(AppendStatisticsRow(missing, "Ada", "1;3"));
    EXPECT_EQ(reports(), 1);
    ASSERT_TRUE(AppendStatisticsRow(s_folder, "Ada", "1;4"));
    EXPECT_FALSE(AppendStatisticsRow(missing, "Ada", "1;5"));
    EXPECT_EQ(reports(), 2);
    g_Log.Open("", false);
}

TEST_F(EndLevelManagerTest, AWonLevelCountsItsBonusWritesItsRowAndAClickSkipsTheCount)
{
    Level(100.0f, 70.0f, 500);
    g_GameInfo.getActivePlayer().maxStage = 2;
    _field->SetFurthestLevel(2, 5);
    auto* manager = new EndLevelManager(*_field, false);
    g_ControllerManager.addController(manager);
    EXPECT_FALSE(_field->AcceptsMouse());
    EXPECT_EQ(_record.tracks, std::vector<std::string>{"+ScoreTick"});
    // 70 % left on the newest level of stage 2 counts as easy.
    EXPECT_EQ(g_GameInfo.getActivePlayer().completeLevelFactor, 1);
    const std::string rows = ReadAll(s_folder + "/Ada.csv");
    EXPECT_NE(rows.find("\r\n1;2;5;100.000000;100.000000;0;30.000000;"), std::string::npos) << rows;

    Run(60);
    EXPECT_GT(_field->LevelScore(), 500);
    EXPECT_LT(_field->LevelScore(), 850);
    _field->MouseDown(GamePoint(400, 300));
    EXPECT_EQ(_field->LevelScore(), 850);
    EXPECT_FLOAT_EQ(_field->Clock().TimeUsed(), 100.0f);
    Run(3);
    EXPECT_TRUE(g_ControllerManager.IsExist(_field->ControllerName("EndLevelManager"))) << "finished";
    EXPECT_TRUE(_field->AcceptsMouse());
    EXPECT_EQ(g_GameInfo.getScore(), 850);
    EXPECT_EQ(_record.tracks.back(), "-ScoreTick");
}

// The last piece was still flying when the clock ran out: the level is won with its time a little overrun.
TEST_F(EndLevelManagerTest, ALevelWonJustPastItsTimeEndsItsCountAndShowsItsResult)
{
    Level(100.0f, -0.5f, 500);
    g_ControllerManager.addController(new EndLevelManager(*_field, false));
    Run(300, 0.02f);
    EXPECT_TRUE(g_ControllerManager.IsExist(_field->ControllerName("EndLevelManager"))) << "still counting";
    EXPECT_FLOAT_EQ(_field->Clock().TimeUsed(), 100.0f);
    EXPECT_EQ(_field->LevelScore(), 500);
}

TEST_F(EndLevelManagerTest, ALostLevelGivesTheBonusesBackMakesTheGameEasierAndEndsAfterThreeSeconds)
{
    Level(100.0f, 0.0f, 200);
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    player.maxStage = 1;
    player.difficultyLevel = 0;
    player.bonusCounts[2] = 0;
    _field->PlaceLevel(1, 1);
    _field->SetFurthestLevel(1, 1);
    const int counts[4] = {1, 2, 3, 4};
    _field->Bonuses().BeginLevel(counts);
    player.levelNotComp = true;
    g_ControllerManager.addController(new EndLevelManager(*_field, true));
    EXPECT_FALSE(player.levelNotComp);
    Run(int(2.9f / kFrame));
    EXPECT_FALSE(g_ControllerManager.IsExist(_field->ControllerName("EndLevelManager")));
    Run(int(0.3f / kFrame));
    EXPECT_TRUE(g_ControllerManager.IsExist(_field->ControllerName("EndLevelManager")));
    EXPECT_EQ(player.difficultyLevel, 1) << "a lost newest level makes the game easier, even in stage 1";
    EXPECT_EQ(player.bonusCounts[2], 3);
    EXPECT_EQ(ReadAll(s_folder + "/Ada.csv").substr(StatisticsHeader().size() + 2, 2), "0;");
}

TEST_F(EndLevelManagerTest, ALostLevelNamesWhatLostIt)
{
    struct Case {
        bool bomb, challengePlay, challengeLost;
        int mode;
        const char* reason;
    };
    const Case cases[] = {
        {false, false, false, 0, "Time"},
        {false, true, true, 1, "ChallengeTime"},
        {false, true, true, 2, "ChallengeMoves"},
        {false, true, true, 0, "Challenge"},
        // A challenge whose condition still held lost to the clock or a bomb.
        {false, true, false, 2, "Time"},
        {true, true, true, 1, "Bomb"},
        {true, false, false, 0, "Bomb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TearDown();
        SetUp();
        _field->SetLevelEnding(std::make_unique<LevelEndSpy>([](bool) {}));
        if (c.bomb) {
            // A level under way whose time bomb ran out beside the artefact piece that keeps the level open.
            _field->Reset();
            Build({"At"}, {{'A', KIND_ARTEFACT}, {'t', 0}}, 5, 100, [](Square& square, char letter) {
                square._hasTimeBomb = letter == 't';
                square._timeBombExpired = letter == 't';
            });
            g_GameInfo.getActivePlayer().levelNotComp = true;
            _field->BeginLevel(false);
        }
        _field->AcceptMessage(Message("ChallengeMode", c.challengePlay ? 1 : 0));
        _field->TakeChallenge(ChallengeLevel(c.mode, 0.0f, true));
        if (c.challengeLost)
            _field->FailChallenge();
        _field->CheckCompleteLevel();
        EXPECT_EQ(_field->BombExploded(), c.bomb);
        EXPECT_EQ(EndLevelManager::LostReason(*_field), c.reason)
            << c.bomb << c.challengePlay << c.challengeLost << c.mode;
    }
}

// A won level's end decides whether the stage's artefact is gathered: after the last level of a stage (the
// player has moved on to the next stage's first level) unless it was a challenge, and after the last bonus
// level of the level table, whatever the number of bonus levels it holds.
TEST_F(EndLevelManagerTest, TheArtefactIsGatheredAfterAStagesLastLevelAndTheLastBonusLevel)
{
    // A table of two stages and a bonus stage of three levels.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(_folder);
    {
        std::ofstream map(_folder / "LevelMap.xml");
        map << "<LevelMap>";
        for (int stage = 1; stage <= 9; ++stage) {
            map << "<Stage name=\"S" << stage << "\" x_t=\"0\" y_t=\"0\">";
            for (int level = 1; level <= (stage == 9 ? 3 : stage <= 2 ? 2 : 0); ++level)
                map << "<Level name=\"l\" x=\"0\" y=\"0\" size=\"1\"/>";
            map << "</Stage>";
        }
        map << "</LevelMap>";
    }
    std::ofstream(_folder / "Level.xml") << "<Levels/>";
    g_GameInfo.LoadLevelMap();
    std::filesystem::current_path(previous);
    ASSERT_EQ(g_GameInfo.getLastBonusLevel(), 2);

    struct Case {
        bool bonus;
        int bonusLevel;
        int playerLevel;  // after the completion
        bool challenge;
        bool gathered;
    } const cases[] = {
        {false, 0, 1, false, true},
        {false, 0, 2, false, false},
        {false, 0, 1, true, false},
        {true, 2, 1, false, true},
        {true, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bonus) + " " + std::to_string(c.bonusLevel) + " " + std::to_string(c.playerLevel));
        Level(100.0f, 50.0f, 100);
        PlayerInfo& player = g_GameInfo.getActivePlayer();
        player.level = c.playerLevel;
        player.bonusLevel = c.bonusLevel;
        g_GameInfo.SetPlayBonusLevel(c.bonus);
        _field->AcceptMessage(Message("ChallengeMode", c.challenge ? 1 : 0));
        g_ControllerManager.addController(new EndLevelManager(*_field, false));
        Run(60);
        _field->MouseDown(GamePoint(400, 300));
        Run(3);
        EXPECT_EQ(g_GameInfo.getNeedCollectArtefact(), c.gathered);
    }
    g_GameInfo.SetPlayBonusLevel(false);
    // The other tests run without a table.
    std::filesystem::current_path(_folder);
    std::ofstream(_folder / "LevelMap.xml") << "<LevelMap/>";
    g_GameInfo.LoadLevelMap();
    std::filesystem::current_path(previous);
}

TEST_F(EndLevelManagerTest, ArtefactFlashRisesAndComesBackToRest)
{
    float flash = 2.0f;
    g_ControllerManager.addController(new ArtefactFlash(*_field, &flash));
    float highest = flash;
    for (int i = 0; i < 60 * 4; ++i) {
        Run(1);
        highest = std::max(highest, flash);
    }
    EXPECT_GT(highest, 5.0f);
    EXPECT_FLOAT_EQ(flash, 2.0f);
}

} // namespace
