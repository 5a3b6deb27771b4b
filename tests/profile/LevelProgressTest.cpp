/*
 * Drives GameInfo through level numbering, completion, challenge states, level records, restarts
 * and resets, checking the active player's fields after each call. Tests place the player by
 * setting its fields directly, reaching it only through P(), and then call the store. Stage and
 * level numbers start at 1, while the indices of getLevelProgress and setLevelProgress start at 0.
 */
#include "ProfileFixture.h"

namespace {

// Stage sizes 3, 2 and 4; a loaded player "P" with a record for every level.
class LevelProgressTest : public ProfileTest {
protected:
    // Adding "P" after a load, then saving and loading again, means each test sees the player as
    // read back from the profile; a player fresh from AddNewPlayer has no level records, as
    // PlayersTest checks.
    void SetUp() override
    {
        ProfileTest::SetUp();
        store.LoadGameState();
        store.AddNewPlayer("P");
        store.SaveGameState();
        store.LoadGameState();
    }
    // Fetched anew on each call, so no reference outlives a change of active player, as when
    // AddNewPlayer("New") later makes P() name the new player.
    PlayerInfo& P() { return store.getActivePlayer(); }

    GameInfo store;
};

TEST_F(LevelProgressTest, LevelNumbersCountOverTheStages)
{
    // Worked against sizes 3, 2 and 4: (2, 2) is 3 + 2 = 5; a level past its stage, as (3, 99), is
    // held at the stage's last level, 9; levels below 1 count as 1; a stage below 1, as (0, 5) or
    // (-7, 2), reads as stage 1; a stage above 3 gives 9, also in bonus play.
    struct Case {
        int stage, level;
        bool bonus;
        int number;
    } cases[] = {
        {1, 1, false, 1},  {0, 5, false, 3},  {1, 0, false, 1}, {1, -4, false, 1}, {2, 1, false, 4},
        {3, 99, false, 9}, {99, 99, false, 9}, {2, 2, false, 5}, {99, 99, true, 9}, {-7, 2, false, 2},
    };
    for (const Case& c : cases) {
        P().playBonusLevel = c.bonus;
        EXPECT_EQ(store.getLevelNumber(c.stage, c.level), c.number) << c.stage << ", " << c.level;
    }
    P().playBonusLevel = false;
    P().stage = 3;
    P().level = 2;
    EXPECT_EQ(store.getCurrentLevelNumber(), 7);
    P().stage = 42;  // scripts may store anything
    // Stage 3 level 2 was 3 + 2 + 2 = 7; for stage 42 the number is not capped as getLevelNumber
    // caps (99, 99) at 9, but comes out as the 9 table levels plus level 2, 11.
    EXPECT_EQ(store.getCurrentLevelNumber(), 11);
    EXPECT_EQ(store.getLevelFileName(false), "");
    P().stage = 2;
    EXPECT_EQ(store.getLevelFileName(false), "lvl_2.2");
    EXPECT_EQ(store.getLevelFileName(true), "") << "no ninth stage in this table";
}

TEST_F(LevelProgressTest, CompletionMovesThePlayerOn)
{
    struct Step {
        int stage, level, maxStage, maxLevel;
    };
    // These counts are expected in stageBonusCounts[1] once the player crosses from stage 1 into
    // stage 2, while stageBonusCounts[0] stays zero.
    P().bonusCounts[0] = 1;
    P().bonusCounts[3] = 4;
    // Each step is the position after one CompleteLevel from (1, 1): the third passes level 3, the
    // last of stage 1, and opens (2, 1); the max values move with the position because no level is
    // replayed.
    const Step steps[] = {{1, 2, 1, 2}, {1, 3, 1, 3}, {2, 1, 2, 1}, {2, 2, 2, 2}, {3, 1, 3, 1}};
    for (const Step& s : steps) {
        store.CompleteLevel();
        EXPECT_EQ(P().stage, s.stage);
        EXPECT_EQ(P().level, s.level);
        EXPECT_EQ(P().maxStage, s.maxStage);
        EXPECT_EQ(P().maxLevel, s.maxLevel);
    }
    EXPECT_EQ(P().stageBonusCounts[1][0], 1);
    EXPECT_EQ(P().stageBonusCounts[1][3], 4);
    EXPECT_EQ(P().stageBonusCounts[0][0], 0);
    EXPECT_FALSE(P().win);

    // The last country (stage 8, empty here) wraps to stage 1 and ends the first play-through.
    P().stage = 8;
    // Completing stage 8 wraps the stage to 1 but raises maxStage to 9, one past the last stage,
    // and moves cycle from 1 to 2 with win set.
    P().maxStage = 8;
    P().level = 1;
    store.CompleteLevel();
    EXPECT_EQ(P().stage, 1);
    EXPECT_EQ(P().maxStage, 9);
    EXPECT_TRUE(P().win);
    EXPECT_EQ(P().cycle, 2);
    EXPECT_TRUE(P().congratulation);
    P().congratulation = false;
    P().stage = 8;
    store.CompleteLevel();
    EXPECT_FALSE(P().congratulation) << "only the first play-through congratulates";
}

TEST_F(LevelProgressTest, BonusPlayOnlyMovesTheBonusCounter)
{
    P().playBonusLevel = true;
    P().bonusLevel = 0;
    // bonusLevel stays 0, so the first completion raises maxBonusLevel to 1 and the replay cannot
    // raise it further; stage and level stay at (1, 1) while the recent list still records number
    // 1.
    store.CompleteLevel();
    EXPECT_EQ(P().maxBonusLevel, 1);
    store.CompleteLevel();
    EXPECT_EQ(P().maxBonusLevel, 1) << "replaying bonus level 0";
    EXPECT_EQ(P().stage, 1);
    EXPECT_EQ(P().level, 1);
    EXPECT_EQ(P().recentCompletedLevels, std::vector<int>{1});
}

TEST_F(LevelProgressTest, RecentLevelsCountOnceAndCompleteAchievement23)
{
    // Achievement 23 has condition 2 in this fixture.
    store.CompleteLevel();
    // Back at level 1, the next completion replays number 1, which must not enter the recent list
    // twice.
    P().level = 1;
    store.CompleteLevel();
    EXPECT_EQ(P().recentCompletedLevels, std::vector<int>{1});
    EXPECT_EQ(P().achievements[22].state, 0);
    store.CompleteLevel();
    EXPECT_EQ(P().recentCompletedLevels, (std::vector<int>{1, 2}));
    // The second distinct level meets the condition of 2, so achievement index 22 reaches state 2
    // and one popup is queued; the map completion below must add none.
    EXPECT_EQ(P().achievements[22].state, 2);
    EXPECT_EQ(g_AchievementPopups.Queue().size(), 1u);
    store.CompleteLevelFromMap();
    EXPECT_EQ(g_AchievementPopups.Queue().size(), 1u);
}

TEST_F(LevelProgressTest, ChallengeStatesFollowTheirRules)
{
    // Fields are slot before, level number, requested state, return, slot after and completions
    // counted. From the cases: 2 is refused from 0 but stored from 1 and counted; 2 again is
    // stored uncounted; 5 is held to 2; states 0 and -4, a step back from 2 to 1, and numbers 0
    // and 10 are refused.
    struct Case {
        int before;
        int number;
        int state;
        bool stored;
        int after;
        int completedAdded;
    } cases[] = {
        {0, 3, 2, false, 0, 0}, {1, 3, 2, true, 2, 1}, {2, 3, 2, true, 2, 0},  {0, 3, 1, true, 1, 0},
        {1, 3, 5, true, 2, 1},  {1, 3, 0, false, 1, 0}, {2, 3, 1, false, 2, 0}, {0, 0, 1, false, 0, 0},
        {0, 10, 1, false, 0, 0}, {1, 3, -4, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.state << " at " << c.number);
        P().challenges.assign(86, 0);
        if (c.number >= 1)
            P().challenges[c.number - 1] = c.before;
        P().completedChallenges = 0;
        EXPECT_EQ(store.setChallengeState(P(), c.number, c.state), c.stored);
        if (c.number >= 1) {
            EXPECT_EQ(P().challenges[c.number - 1], c.after);
        }
        EXPECT_EQ(P().completedChallenges, c.completedAdded);
    }
    P().challenges.assign(2, 1);  // shorter than the levels: nothing is written past it
    EXPECT_FALSE(store.setChallengeState(P(), 5, 1));
    EXPECT_EQ(store.getChallengeState(P(), 2, 1), -1);
    EXPECT_EQ(store.getChallengeState(P(), 1, 2), 1);
}

TEST_F(LevelProgressTest, ChallengesOpenAfterTheOpeningPoint)
{
    Write("challengeOpening_settings.xml", "<c><ChallengeOpenAfter stage=\"1\" level=\"3\"/></c>");
    store.LoadGameState();
    int stage = 0, level = 0;
    store.getChallengeOpenAfter(stage, level);
    EXPECT_EQ(stage, 1);
    EXPECT_EQ(level, 3);

    store.CompleteLevel();  // (1,1) done: the point (1,3) is not reached
    EXPECT_EQ(P().challenges[0], 0);
    store.CompleteLevel();  // (1,2) done: maxLevel becomes 3 only afterwards
    EXPECT_EQ(P().challenges[1], 0);
    store.CompleteLevel();  // at the point: every challenge played so far opens
    EXPECT_EQ((std::vector<int>(P().challenges.begin(), P().challenges.begin() + 4)), (std::vector<int>{1, 1, 1, 0}));
    store.CompleteLevel();  // past it: only the completed level
    EXPECT_EQ(P().challenges[3], 1);
    EXPECT_EQ(P().challenges[4], 0);
    EXPECT_TRUE(store.CheckChallenge() == (P().challenges[store.getCurrentLevelNumber() - 1] != 0));

    // Max (2, 2) is level number 3 + 2 = 5, so slots 1 to 5 become 2 and five completions are
    // counted, slot 6 staying 0.
    P().maxStage = 2;
    P().maxLevel = 2;
    store.CompleteChallengesUpToMax(P());
    EXPECT_EQ((std::vector<int>(P().challenges.begin(), P().challenges.begin() + 6)),
              (std::vector<int>{2, 2, 2, 2, 2, 0}));
    EXPECT_EQ(P().completedChallenges, 5);
}

TEST_F(LevelProgressTest, WithoutTheOpeningFileChallengesOpenAfterStage3Level1)
{
    int stage = 0, level = 0;
    store.getChallengeOpenAfter(stage, level);
    EXPECT_EQ(stage, 3);
    EXPECT_EQ(level, 1);
}

TEST_F(LevelProgressTest, LevelProgressRecords)
{
    LevelProgress record;
    record.taken[2] = 4;
    store.setLevelProgress(1, 1, record);
    EXPECT_EQ(store.getLevelProgress(1, 1).taken[2], 4);
    EXPECT_EQ(store.getLevelProgress(1, 5).taken[2], 0) << "no record: zeros";
    EXPECT_EQ(store.getLevelProgress(-1, 0).taken[2], 0);
    store.setLevelProgress(-1, 0, record);

    // In editor mode reads give zeros and the write of 9 is dropped: once editor is off the record
    // still holds 4.
    store.editor = true;
    EXPECT_EQ(store.getLevelProgress(1, 1).taken[2], 0);
    record.taken[2] = 9;
    store.setLevelProgress(1, 1, record);
    store.editor = false;
    EXPECT_EQ(store.getLevelProgress(1, 1).taken[2], 4);

    P().playBonusLevel = true;
    store.setLevelProgress(0, 0, record);
    EXPECT_EQ(P().levelProgress[8].size(), 1u) << "bonus play stores into the ninth list";
    P().playBonusLevel = false;

    // A new player's lists grow in play order.
    store.AddNewPlayer("New");
    store.setLevelProgress(0, 0, record);
    store.setLevelProgress(0, 1, record);
    store.setLevelProgress(1, 0, record);
    store.setLevelProgress(5, 0, record);
    // Four writes leave three stage lists, the first holding levels 0 and 1, so the write to stage
    // 5 does not create every stage before it.
    ASSERT_EQ(P().levelProgress.size(), 3u);
    EXPECT_EQ(P().levelProgress[0].size(), 2u);
}

TEST_F(LevelProgressTest, RestartPutsBackTheBonusesOfTheLevelStart)
{
    P().bonusCounts[0] = 2;
    P().score = 100;
    LevelProgress record;
    record.taken[0] = 1;
    store.setLevelProgress(0, 0, record);
    P().achievements[2].progress = 3;  // type 3
    P().achievements[3].progress = 3;  // type 0
    store.SaveInfoAtBeginLevel();

    P().bonusCounts[0] = 5;
    P().score = 900;
    record.taken[0] = 3;
    record.taken[5] = 7;
    store.setLevelProgress(0, 0, record);
    store.ResetInfoToBeginLevel();

    // The reset brings back bonus counts and taken[0] but keeps score 900 and taken[5] = 7; the
    // type 3 achievement drops to 0 rather than its saved 3.
    EXPECT_EQ(P().bonusCounts[0], 2);
    EXPECT_EQ(P().score, 900);
    EXPECT_EQ(store.getLevelProgress(0, 0).taken[0], 1);
    EXPECT_EQ(store.getLevelProgress(0, 0).taken[5], 7);
    EXPECT_EQ(P().achievements[2].progress, 0);
    EXPECT_EQ(P().achievements[3].progress, 3);
    EXPECT_EQ(store.getBeginLevelInfo().score, 100);
}

TEST_F(LevelProgressTest, ResetsClearTheCountryOrEverything)
{
    P().maxStage = 2;
    P().maxLevel = 2;
    P().stage = 2;
    P().level = 2;
    P().stageBonusCounts[1][1] = 6;
    P().challenges[0] = 2;
    for (auto& stage : P().levelProgress)
        for (LevelProgress& level : stage)
            level.taken[0] = level.used[0] = 1;
    // At stage 2 the country reset clears only records of index 1, sets level and maxLevel to 1,
    // refills bonusCounts from stageBonusCounts[1], and keeps the stage and challenge states.
    store.DestroyCountryProgress();
    EXPECT_EQ(store.getLevelProgress(1, 0).taken[0], 0);
    EXPECT_EQ(store.getLevelProgress(1, 1).used[0], 0);
    EXPECT_EQ(store.getLevelProgress(0, 0).taken[0], 1);
    EXPECT_EQ(P().bonusCounts[1], 6);
    EXPECT_EQ(P().stage, 2);
    EXPECT_EQ(P().level, 1);
    EXPECT_EQ(P().maxLevel, 1);
    EXPECT_EQ(P().challenges[0], 2);

    store.DestroyAllProgress();
    EXPECT_EQ(store.getLevelProgress(0, 0).taken[0], 0);
    EXPECT_EQ(P().maxStage, 1);
    EXPECT_EQ(P().bonusCounts[1], 6);

    P().maxStage = 40;  // nothing outside the tables is touched
    // The stage follows maxStage, so it reads 40.
    store.DestroyCountryProgress();
    EXPECT_EQ(P().stage, 40);
}

TEST_F(LevelProgressTest, HintsAndRelaxMode)
{
    EXPECT_FALSE(store.IsHintShow("swap"));
    store.ShowHint("swap");
    EXPECT_TRUE(store.IsHintShow("swap"));
    store.setRelaxMode(true);
    EXPECT_TRUE(store.getRelaxMode());
}

} // namespace
