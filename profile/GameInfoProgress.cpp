/*
 * Converts between a (stage, level) pair and a running level number counted from 1 across all
 * stages, records finished levels and moves the active player on, keeps each level's challenge
 * state, and saves and restores bonus counters around a level start. getLevelNumber, LevelPosition
 * and the challenges vector all use the same numbering, so a number from one indexes the other
 * two. CompleteLevel and CompleteLevelFromMap share RememberCompletion, OpenChallenges and
 * AdvanceAfterCompletion, and both open challenges before advancing. ResetInfoToBeginLevel reads
 * what SaveInfoAtBeginLevel stored, so the save must run when the level starts.
 */
#include "profile/GameInfo.h"

#include "profile/AchievementIds.h"
#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "log/HtmlLog.h"

#include <algorithm>

// Level numbering, completion, challenges and per-level bonus progress of the active player.

int GameInfo::StageSize(int stage) const
{
    // Stages are 1-based here; an unknown stage has size 0, so sums over it add nothing.
    return stage >= 1 && stage <= int(_stages.size()) ? int(_stages[stage - 1].levels.size()) : 0;
}

int GameInfo::getLevelNumber(int stage, int level)
{
    if (level < 0)
        level = 0;
    if (stage < 1)
        stage = 1;
    // A stage above 8 counts through the bonus stage 9 only while a bonus level is played;
    // otherwise it counts through stage 8.
    if (stage > 8)
        stage = getActivePlayer().playBonusLevel ? 9 : 8;
    int sum = 0;
    for (int s = 1; s < stage; ++s)
        sum += StageSize(s);
    // The level is capped at the stage size, so (8, 99) gives the number of the last level of
    // stage 8. With stage sizes 10 and 12, (2, 5) gives 10 + 5 = 15.
    sum += std::min(level, StageSize(stage));
    // A sum of 0, as for level 0 of stage 1 or empty tables, still gives 1, so the result is never
    // below 1.
    return sum == 0 ? 1 : sum;
}

int GameInfo::getLastBonusLevel() const
{
    constexpr int kBonusStage = 8;
    constexpr int kTableLastBonusLevel = 59;
    // The bonus stage is index 8, the ninth stage; without it the table constant is used.
    // Otherwise the result is a zero-based index, the same form player.bonusLevel has in
    // getLevelFileName.
    if (int(_stages.size()) <= kBonusStage || _stages[kBonusStage].levels.empty())
        return kTableLastBonusLevel;
    return int(_stages[kBonusStage].levels.size()) - 1;
}

int GameInfo::getCurrentLevelNumber()
{
    const PlayerInfo& player = getActivePlayer();
    int sum = 0;
    // Unlike getLevelNumber, nothing is clamped: player.level is added as it stands, and stages
    // past _stages are skipped.
    for (int s = 1; s < player.stage && s <= int(_stages.size()); ++s)
        sum += StageSize(s);
    return sum + player.level;
}

// Inverse of getLevelNumber with zero-based outputs. With sizes 10 and 12, number 15 leaves rest 5
// after stage 0 and gives stage 1, level 4. On false the outputs are left untouched.
bool GameInfo::LevelPosition(int number, int& stageIndex, int& levelIndex) const
{
    if (number < 1)
        return false;
    int rest = number;
    for (size_t s = 0; s < _stages.size(); ++s) {
        const int size = int(_stages[s].levels.size());
        if (rest <= size) {
            stageIndex = int(s);
            levelIndex = rest - 1;
            return true;
        }
        rest -= size;
    }
    return false;
}

std::string GameInfo::getLevelFileName(bool bonus)
{
    const PlayerInfo& player = getActivePlayer();
    // A bonus level is read from stage index 8 by the zero-based bonusLevel; a regular level uses
    // the player's 1-based stage and level.
    const int stage = bonus ? 8 : player.stage - 1;
    const int level = bonus ? player.bonusLevel : player.level - 1;
    if (stage < 0 || stage >= int(_stages.size()) || level < 0 || level >= int(_stages[stage].levels.size()))
        return LogErrorAndReturn<std::string>(
            "No level file name for stage " + IntToString(stage + 1) + ", level " + IntToString(level + 1), "");
    return _stages[stage].levels[level].name;
}

void GameInfo::RememberCompletion(PlayerInfo& player)
{
    // The recent list keeps distinct numbers only, so replaying a level does not grow it.
    player.levelNotComp = false;
    const int number = getLevelNumber(player.stage, player.level);
    auto& recent = player.recentCompletedLevels;
    if (std::find(recent.begin(), recent.end(), number) == recent.end())
        recent.push_back(number);
    // The achievement is touched only when the distinct count equals its condition, right after
    // the list grew to that size.
    if (player.achievements.size() > kAchRecentLevels &&
        int(recent.size()) == player.achievements[kAchRecentLevels].condition)
        player.achievements[kAchRecentLevels].AddProgress(-1);
}

void GameInfo::AdvanceAfterCompletion(PlayerInfo& player)
{
    ++player.level;
    // Going past the last level of a stage moves to level 1 of the next stage.
    if (player.level > StageSize(player.stage)) {
        ++player.stage;
        player.level = 1;
    }
    // maxLevel is only tracked while the player is on maxStage.
    if (player.level > player.maxLevel && player.stage == player.maxStage)
        player.maxLevel = player.level;
    // On reaching a new stage the current bonus counts are stored for it, with stage 9 stored at
    // index 0; DestroyCountryProgress restores them from there. This runs before the wrap below,
    // so maxStage can become 9.
    if (player.stage > player.maxStage) {
        player.maxStage = player.stage;
        player.maxLevel = 1;
        const int index = player.stage == 9 ? 0 : player.stage - 1;
        if (index >= 0 && index < 9)
            for (int k = 0; k < 4; ++k)
                player.stageBonusCounts[index][k] = player.bonusCounts[k];
    }
    // Past stage 8 the player wraps to stage 1 and has won; only the first cycle switches to cycle
    // 2 and sets the congratulation.
    if (player.stage > 8) {
        player.stage = 1;
        player.win = true;
        if (player.cycle == 1) {
            player.cycle = 2;
            player.congratulation = true;
        }
    }
}

void GameInfo::CompleteLevel()
{
    PlayerInfo& player = getActivePlayer();
    RememberCompletion(player);
    // A bonus level raises maxBonusLevel only when the furthest one was just played; stage and
    // level do not move.
    if (player.playBonusLevel) {
        if (player.maxBonusLevel == player.bonusLevel)
            player.maxBonusLevel = player.bonusLevel + 1;
        return;
    }
    // Challenges open before advancing, so getCurrentLevelNumber in OpenChallenges still names the
    // finished level.
    OpenChallenges(player);
    AdvanceAfterCompletion(player);
}

void GameInfo::CompleteLevelFromMap()
{
    PlayerInfo& player = getActivePlayer();
    OpenChallenges(player);
    RememberCompletion(player);
    AdvanceAfterCompletion(player);
}

int GameInfo::getChallengeState(const PlayerInfo& player, int stage, int level)
{
    const int number = getLevelNumber(stage, level);
    // -1 means the level has no challenge slot; getLevelNumber clamps its arguments first.
    if (number < 1 || number > int(player.challenges.size()))
        return -1;
    return player.challenges[number - 1];
}

bool GameInfo::setChallengeState(PlayerInfo& player, int number, int state)
{
    // States run 0 to 2, and 0 can never be set. The allowed steps are 0→1, 1→1, 1→2 and 2→2; 0→2
    // is rejected and 2 never drops back.
    state = std::clamp(state, 0, 2);
    if (number < 1 || number > getLevelNumber(99, 99) || number > int(player.challenges.size()) || state == 0)
        return false;
    int& current = player.challenges[number - 1];
    if ((current == 0 && state == 2) || (current == 2 && state != 2))
        return false;
    // Only the 1→2 step counts a completed challenge, so a repeated 2 is not counted twice.
    if (current == 1 && state == 2)
        ++player.completedChallenges;
    current = state;
    return true;
}

void GameInfo::OpenChallenges(PlayerInfo& player)
{
    const PlayerInfo& active = getActivePlayer();
    const int s = _challengeOpenAfterStage;
    const int l = _challengeOpenAfterLevel;
    // Before the threshold stage and level nothing opens. Exactly at it, every level up to the
    // current one opens at once; past it, only the current level opens. With threshold (2, 3),
    // reaching stage 2 level 3 opens levels 1 to the current one.
    if (active.maxStage < s || (active.maxStage == s && active.maxLevel < l))
        return;
    if (active.maxStage == s && active.maxLevel == l) {
        const int current = getCurrentLevelNumber();
        for (int i = 1; i <= current; ++i)
            setChallengeState(player, i, 1);
        return;
    }
    setChallengeState(player, getCurrentLevelNumber(), 1);
}

void GameInfo::CompleteChallengesUpToMax(PlayerInfo& player)
{
    // From cycle 2 on, all levels through stage 8 count; before that only those up to the furthest
    // reached.
    const int n = getActivePlayer().cycle >= 2 ? getLevelNumber(8, 99) : getLevelNumber(player.maxStage, player.maxLevel);
    const int last = std::min(n, int(player.challenges.size()));
    for (int i = 1; i <= last; ++i) {
        player.challenges[i - 1] = 2;
        ++player.completedChallenges;
    }
}

bool GameInfo::CheckChallenge()
{
    PlayerInfo& player = getActivePlayer();
    const int state = getChallengeState(player, player.stage, player.level);
    // 1 (open) and 2 (completed) both count; 0 and -1 do not.
    return state == 1 || state == 2;
}

void GameInfo::SaveInfoAtBeginLevel()
{
    PlayerInfo& player = getActivePlayer();
    LevelStartSnapshot& snapshot = _levelStartSnapshot;
    snapshot.tiles = player.tiles;
    snapshot.numMatches = player.numMatches;
    snapshot.score = player.score;
    snapshot.pieces = player.pieces;
    // The player's 1-based position becomes zero-based indices; only the first four taken counters
    // are kept, matching bonusCounts.
    const LevelProgress progress = getLevelProgress(player.stage - 1, player.level - 1);
    for (int k = 0; k < 4; ++k) {
        snapshot.bonusCounts[k] = player.bonusCounts[k];
        snapshot.taken[k] = progress.taken[k];
    }
}

void GameInfo::ResetInfoToBeginLevel()
{
    PlayerInfo& player = getActivePlayer();
    for (int k = 0; k < 4; ++k)
        player.bonusCounts[k] = _levelStartSnapshot.bonusCounts[k];
    // The record is read, changed and written back, so used, totals and taken[4..6] keep their
    // current values.
    LevelProgress progress = getLevelProgress(player.stage - 1, player.level - 1);
    for (int k = 0; k < 4; ++k)
        progress.taken[k] = _levelStartSnapshot.taken[k];
    setLevelProgress(player.stage - 1, player.level - 1, progress);
    ResetAchievementsForType(2);
}

LevelProgress GameInfo::getLevelProgress(int stageIndex, int levelIndex)
{
    const PlayerInfo& player = getActivePlayer();
    // The editor and any index out of range get a zero-filled record.
    if (editor || stageIndex < 0 || stageIndex >= int(player.levelProgress.size()) || levelIndex < 0 ||
        levelIndex >= int(player.levelProgress[stageIndex].size()))
        return LevelProgress{};
    return player.levelProgress[stageIndex][levelIndex];
}

void GameInfo::setLevelProgress(int stageIndex, int levelIndex, const LevelProgress& record)
{
    if (editor)
        return;
    PlayerInfo& player = getActivePlayer();
    // During a bonus level the record always goes to stage index 8, whatever stage is passed.
    if (player.playBonusLevel)
        stageIndex = 8;
    auto& lists = player.levelProgress;
    if (stageIndex < 0 || levelIndex < 0) {
        LogError("No level progress " + IntToString(levelIndex) + " of stage " + IntToString(stageIndex));
        return;
    }
    // An existing entry is overwritten; otherwise the record is appended, and the value of
    // levelIndex does not choose its place.
    if (stageIndex < int(lists.size()) && levelIndex < int(lists[stageIndex].size())) {
        lists[stageIndex][levelIndex] = record;
        return;
    }
    // A new player's lists grow in play order.
    if (stageIndex + 1 == int(lists.size()))
        lists.back().push_back(record);
    else
        lists.push_back({record});
}

void GameInfo::DestroyCountryProgress()
{
    PlayerInfo& player = getActivePlayer();
    // Clears taken and used for levels 1 to maxLevel of the furthest stage, puts back the bonus
    // counts saved when that stage was first reached, and restarts the player at level 1 of it.
    const int stageIndex = player.maxStage - 1;
    if (stageIndex >= 0 && stageIndex < int(player.levelProgress.size())) {
        auto& levels = player.levelProgress[stageIndex];
        for (int i = 0; i < player.maxLevel && i < int(levels.size()); ++i)
            for (int k = 0; k < 7; ++k) {
                levels[i].taken[k] = 0;
                levels[i].used[k] = 0;
            }
    }
    if (stageIndex >= 0 && stageIndex < 9)
        for (int k = 0; k < 4; ++k)
            player.bonusCounts[k] = player.stageBonusCounts[stageIndex][k];
    player.maxLevel = 1;
    player.level = 1;
    player.stage = player.maxStage;
}

void GameInfo::DestroyAllProgress()
{
    PlayerInfo& player = getActivePlayer();
    // Only positions and taken and used are reset; totals, bonus counts and challenges stay as
    // they are.
    player.stage = player.level = player.maxStage = player.maxLevel = 1;
    for (auto& stage : player.levelProgress)
        for (LevelProgress& level : stage)
            for (int k = 0; k < 7; ++k) {
                level.taken[k] = 0;
                level.used[k] = 0;
            }
}

const MusicInfo* GameInfo::MusicEntry(int row, int entry)
{
    if (getActivePlayer().playBonusLevel)
        entry = int(float(GameRand()) / 32767.0f * 5.999f);
    // Rows run 0 to 7. On a bad index the accessors below fall back to an empty name or 0.
    if (row < 0 || row > 7 || entry < 0 || entry >= int(_stageMusic[row].size())) {
        LogError("No music entry " + IntToString(entry) + " of row " + IntToString(row));
        return nullptr;
    }
    return &_stageMusic[row][entry];
}

std::string GameInfo::getStageMainMusicName(int row, int entry)
{
    const MusicInfo* info = MusicEntry(row, entry);
    return info ? info->mainMusic : std::string();
}

float GameInfo::getStageMainMusicDelay(int row, int entry)
{
    const MusicInfo* info = MusicEntry(row, entry);
    return info ? info->mainMusicDelay : 0.0f;
}

float GameInfo::getStageMainFadeSpeed(int row, int entry)
{
    const MusicInfo* info = MusicEntry(row, entry);
    return info ? info->mainFadeSpeed : 0.0f;
}
