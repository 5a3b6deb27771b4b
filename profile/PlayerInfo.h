#pragma once

#include "profile/Achievement.h"
#include "profile/GameTables.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The number of challenge states a new player starts with.
constexpr int kChallengeSlots = 86;

// One player's profile, saved as a "Player" element of "GameInfo.xml".
struct PlayerInfo {
    PlayerInfo() = default;
    explicit PlayerInfo(const std::string& playerName) : name(playerName) {}

    int uid = 0;
    bool relax = false;
    std::vector<Idol> idols;
    std::vector<LevelResult> levelResults;
    std::vector<LevelResult> bonusLevelResults;
    std::vector<int> challenges = std::vector<int>(kChallengeSlots, 0);
    int completedChallenges = 0;
    std::string name;
    int score = 0;
    int lastScore = 0;
    int tiles = 0;
    int pieces = 0;
    int cycle = 1;
    bool newcomer = true;
    bool isLockRemoved = false;
    int menuParam1 = 0;
    int wiseTipNumber = 0;
    bool win = false;
    bool congratulation = false;
    bool showSSTip = false;
    bool ignoreShowHints = false;
    bool viewHistory = false;
    bool showHelp = true;
    bool isShownVidBtnTip = false;
    bool isShownBonusLvlsTip = false;
    int isShownChallengeTip = 0;
    int levelTimeBonus = 0;
    bool isArtefactSwapped = false;
    bool needShowArtefactTip = true;
    float levelTime = 0.0f;
    float timeToLevel = 0.0f;
    // Added to every frame for hours on end: a float would stop counting small steps.
    double totalTime = 0.0;
    float totalTimeAtLoad = 0.0f;
    int difficultyLevel = 0;
    int completeLevelFactor = 0;
    int level = 1;
    int stage = 1;
    int maxLevel = 1;
    int maxStage = 1;
    bool playBonusLevel = false;
    int bonusLevel = 0;
    int maxBonusLevel = 0;
    bool levelNotComp = false;
    bool hintsEnabled = true;
    int bonusCounts[4] = {};
    int bonusInLevel = 0;
    int numMatches = 0;
    std::vector<std::vector<LevelProgress>> levelProgress;
    int stageBonusCounts[9][7] = {};
    float sunEnergy = 0.0f;
    std::set<std::string> hints;
    std::vector<Achievement> achievements;
    std::vector<int> recentCompletedLevels;
    // Children of the saved element that this version does not know, written back as they were.
    std::vector<std::shared_ptr<const TiXmlElement>> unknownElements;
    // Sections of the saved element that a missing data table kept this run from reading, by element name:
    // written back as they were, so one unreadable table never turns saved progress into defaults.
    std::map<std::string, std::shared_ptr<const TiXmlElement>> keptSections;

    // Challenge rules on the store's level numbering (they act through the one store, g_GameInfo).
    int getChallengeState(int stage, int level) const;
    bool setChallengeState(int number, int state);
    void OpenChallenges();
    void CompleteChallengesUpToMax();
    // Appends one idol per definition of "Idols.xml", states from the saved elements from savedIdol on;
    // false when "Idols.xml" cannot be read.
    bool LoadIdols(const TiXmlElement* savedIdol);
    // Builds the achievement and idol lists from the definition files (state 0, progress 0).
    void LoadDefinitions();
    // The achievement at a list position, or null (with an error line) outside the list.
    Achievement* AchievementAt(int position);
};
