#pragma once

#include <string>
#include <vector>

// One level of "LevelMap.xml", with the challenge score of its entry in "Level.xml".
struct LevelInfo {
    std::string name;
    int x = 0;
    int y = 0;
    int size = 0;
    int challengeScore = 0;
};

// One stage of "LevelMap.xml"; the ninth holds the bonus levels.
struct StageInfo {
    std::string name;
    std::vector<LevelInfo> levels;
    int x_t = 0;
    int y_t = 0;
};

// The music of one level of a stage ("Music.xml").
struct MusicInfo {
    std::string mainMusic;
    float mainMusicDelay = 0.0f;
    float mainFadeSpeed = 0.0f;
};

struct TimeBombShake {
    float start = 0.0f;
    float duration = 0.0f;
};

// Bonus progress of one level: what was taken, what was used, and (for the level contents) the totals.
struct LevelProgress {
    int taken[7] = {};
    int used[7] = {};
    int totals[7] = {};
};

// Score and time of one finished level.
struct LevelResult {
    int score = 0;
    int time = 0;
};

// The player's counters when a level starts, so a restart can put the bonuses back.
struct LevelStartSnapshot {
    int tiles = 0;
    int numMatches = 0;
    int score = 0;
    int pieces = 0;
    int bonusCounts[4] = {};
    int taken[4] = {};
};
