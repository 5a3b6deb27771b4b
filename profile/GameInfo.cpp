/*
 * Handles the player side of the profile store: players found by name through a one-entry cache,
 * added and deleted, given a free number, plus a ten-line hi-score table, bonus counts, adaptive
 * difficulty, achievement flags and script wrappers over g_GameInfo. The cache (_lookupName,
 * _lookupPlayer) points into _players or at _defaultPlayer, so AddNewPlayer and DeletePlayer reset
 * it before changing the map. Most per-player calls go through getActivePlayer, which falls back
 * to the default record when there are no players or the name is missing.
 */
#include "profile/GameInfo.h"

#include <algorithm>

#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "profile/AchievementPopups.h"
#include "profile/ProfileHost.h"
#include "log/HtmlLog.h"

#include <cstdio>

GameInfo g_GameInfo;

GameInfo::GameInfo()
{
    _defaultPlayer.levelProgress.assign(9, std::vector<LevelProgress>(15));
}

GameInfo::~GameInfo() = default;

PlayerInfo& GameInfo::getPlayer(const std::string& name)
{
    // With no players the default record answers without a log line and without touching the
    // cache.
    if (_players.empty())
        return _defaultPlayer;
    if (!_lookupPlayer || name != _lookupName) {
        _lookupName = name;
        const auto found = _players.find(name);
        if (found != _players.end()) {
            _lookupPlayer = &found->second;
        } else {
            // Cached as well, so a frame loop asking for the same missing name logs once.
            LogError("No player \"" + name + "\": the default record answers");
            _lookupPlayer = &_defaultPlayer;
        }
    }
    return *_lookupPlayer;
}

std::string GameInfo::getPlayerName(int i) const
{
    if (i >= int(_players.size()) || _players.empty())
        return "";
    auto entry = _players.begin();
    // The map is ordered by name, so i picks names alphabetically; a negative i gives the first
    // name.
    std::advance(entry, i > 0 ? i : 0);
    return entry->first;
}

PlayerInfo GameInfo::MakePlayerRecord(const std::string& name)
{
    PlayerInfo player(name);
    player.LoadDefinitions();
    return player;
}

bool GameInfo::AddNewPlayer(const std::string& name)
{
    // A name cached as missing (pointing at the default record) would otherwise keep answering
    // with the default after being added. setUID must follow setActivePlayer because it writes to
    // the active player.
    _lookupPlayer = nullptr;
    if (_players.count(name))
        return false;
    _players.emplace(name, MakePlayerRecord(name));
    setActivePlayer(name);
    setUID();
    return true;
}

void GameInfo::DeletePlayer(std::string name)
{
    // Erasing would leave the cache pointing at a freed record. Deleting the active player makes
    // later lookups fall to the default record with an error line.
    _lookupPlayer = nullptr;
    _players.erase(name);
}

void GameInfo::setActivePlayer(const std::string& name)
{
    _activePlayerName = name;
    g_Log.WriteLine("Select player", "Green", name);
    getActivePlayer().recentCompletedLevels.clear();
    GetProfileHost().ActivePlayerChanged();
}

void GameInfo::setUID()
{
    auto taken = [this](int uid) {
        for (const auto& [name, player] : _players)
            if (player.uid == uid)
                return true;
        for (const HiScoresElem& entry : _hiScores)
            if (entry.uid == uid)
                return true;
        return false;
    };
    int uid = 0;
    // Bounded: with (nearly) every number taken the draw falls back to the first free one.
    for (int attempt = 0; attempt < 100000; ++attempt) {
        // Numbers lie in 1..31999: a draw of 0 gives 1 and 32767 gives 31999. A number held by any
        // player or any hi-score line counts as taken.
        uid = 1 + int(float(GameRand()) / 32767.0f * 31998.999f);
        if (!taken(uid))
            break;
    }
    if (taken(uid)) {
        // Takes the lowest free number; with all taken the loop ends with uid 32000, which is
        // still stored.
        for (uid = 1; uid <= 31999 && taken(uid); ++uid) {
        }
        if (uid > 31999)
            LogError("No free player number left");
    }
    getActivePlayer().uid = uid;
}

bool GameInfo::isFileExist(const std::string& name)
{
    // Only an open for reading counts, so an existing file that cannot be opened reads as missing.
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

void GameInfo::WriteResultToHiScores()
{
    const PlayerInfo& player = getActivePlayer();
    HiScoresElem entry{_activePlayerName, player.score, player.cycle, player.uid};
    // Only the first line with the player's number is removed, so each player keeps at most one
    // line.
    for (auto it = _hiScores.begin(); it != _hiScores.end(); ++it)
        if (it->uid == entry.uid) {
            _hiScores.erase(it);
            break;
        }
    auto place = _hiScores.begin();
    // The new line goes after the last one scoring at least as much, so it ranks below equal older
    // scores: [500, 300, 100] with a new 300 gives [500, 300, 300 new, 100].
    for (auto it = _hiScores.begin(); it != _hiScores.end(); ++it)
        if (it->score >= entry.score)
            place = it + 1;
    _hiScores.insert(place, entry);
    if (_hiScores.size() > 10)
        _hiScores.resize(10);
}

HiScoresElem GameInfo::getHiScoresLine(int i) const
{
    if (i < 1 || i > int(_hiScores.size()))
        return LogErrorAndReturn("No hi-score line " + IntToString(i), HiScoresElem{});
    return _hiScores[i - 1];
}

int GameInfo::getBonusCount(int i)
{
    if (i < 0 || i > 3)
        return LogErrorAndReturn("No bonus " + IntToString(i), 0);
    return getActivePlayer().bonusCounts[i];
}

void GameInfo::setBonusCount(int i, int count)
{
    if (i < 0 || i > 3) {
        LogError("No bonus " + IntToString(i));
        return;
    }
    getActivePlayer().bonusCounts[i] = count;
}

void GameInfo::IncreaseDifficultyLevel()
{
    PlayerInfo& player = getActivePlayer();
    // A value already below the lowest (an edited file) comes back to it.
    player.difficultyLevel =
        player.difficultyLevel > kLowestDifficulty + 1 ? player.difficultyLevel - 1 : kLowestDifficulty;
    g_Log.WriteLine("Increase difficulty", "DarkBlue",
                    "Current difficulty level: " + IntToString(player.difficultyLevel));
}

void GameInfo::DecreaseDifficultyLevel()
{
    PlayerInfo& player = getActivePlayer();
    player.difficultyLevel = std::min(player.difficultyLevel + 1, kHighestDifficulty);
    g_Log.WriteLine("Decrease difficulty", "DarkBlue",
                    "Current difficulty level: " + IntToString(player.difficultyLevel));
}

void GameInfo::CountEasyLevel()
{
    PlayerInfo& player = getActivePlayer();
    if (player.stage < 2)
        return;
    // Easy finishes count up and hard ones count down, so e.g. a factor of 4 plus one easy finish
    // reaches 5, returns to 0 and makes the game harder.
    if (++player.completeLevelFactor == kLevelFactorReset) {
        player.completeLevelFactor = 0;
        IncreaseDifficultyLevel();
    }
}

void GameInfo::CountHardLevel()
{
    PlayerInfo& player = getActivePlayer();
    if (player.stage < 2)
        return;
    if (--player.completeLevelFactor == -kLevelFactorReset) {
        player.completeLevelFactor = 0;
        DecreaseDifficultyLevel();
    }
}

void GameInfo::setFullscreen(bool fullscreen)
{
    _fullscreen = fullscreen;
    GetProfileHost().ShowWidescreen(fullscreen, false);
}

void GameInfo::ShowWidescreen(bool show)
{
    GetProfileHost().ShowWidescreen(show, true);
}

void GameInfo::ResetAchievementsForType(int t)
{
    for (Achievement& achievement : getActivePlayer().achievements)
        achievement.ResetProgressForType(t);
}

void GameInfo::SetAchievementsNotNew(PlayerInfo& player)
{
    // Only state 2 is moved to 1; every other state is left as it is.
    for (Achievement& achievement : player.achievements)
        if (achievement.state == 2)
            achievement.state = 1;
}

void GameInfo::IncAch(int id)
{
    if (Achievement* achievement = getActivePlayer().AchievementAt(id - 1))
        achievement->AddProgress(-1);
}

void IncAch(int id)
{
    g_GameInfo.IncAch(id);
}

void SetAchNotNew()
{
    g_GameInfo.SetAchievementsNotNew(g_GameInfo.getActivePlayer());
}

void AddAch()
{
    g_AchievementPopups.AddPopup(32);
}

bool CheckChallenge()
{
    return g_GameInfo.CheckChallenge();
}
