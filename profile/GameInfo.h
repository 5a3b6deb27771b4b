#pragma once

#include "log/FailedSaveReport.h"
#include "profile/GameTables.h"
#include "profile/LevelArtefactTable.h"
#include "profile/PlayerInfo.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class ElementSplicer;
class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

// The values of "settings.xml" that screens and scripts read from the profile store. They start empty,
// 0 and false; start-up sets the defaults of "settings.xml" right before it reads the file.
struct GameSettings {
    std::string braxMode;
    std::string braxButtonMoreStyle;
    std::string bannerMode;
    std::string language;
    std::string website;
    std::string publisher;
    std::string appName;
    int bannerCount = 0;
    int codepage = 0;
    int numSplashes = 0;
    bool collectors = false;
    bool showTrailer = false;
    bool useExternalScreensaver = false;
    bool useScreensaver = false;
    bool freemiumLogo = false;
};

// The adaptive difficulty's range; the easy/hard count falls back to 0 when it reaches the reset either way.
constexpr int kLowestDifficulty = -7;
constexpr int kHighestDifficulty = 20;
constexpr int kLevelFactorReset = 5;
// Sound and music volumes are percentages.
constexpr int kMaxVolume = 100;

// One line of the hi-score table.
struct HiScoresElem {
    std::string name;
    int score = 0;
    int cycle = 0;
    int uid = 0;
};

// The profile store: the players, the active one, options, hi-scores and the game's data tables.
class GameInfo {
public:
    GameInfo();
    ~GameInfo();
    GameInfo(const GameInfo&) = delete;
    GameInfo& operator=(const GameInfo&) = delete;

    GameSettings& Settings() { return _settings; }
    const GameSettings& Settings() const { return _settings; }

    // --- profile file ---
    // Reads the data tables and "GameInfo.xml" of the data folder; an unreadable file raises the
    // corrupt-profile flag, empties the players and sets the volumes to 100 and 60.
    void LoadGameState();
    // The same, with "GameInfo.xml" as start-up has just read it (a large file is read once); null reads it.
    void LoadGameStateFrom(std::shared_ptr<TiXmlDocument> file);
    // Writes "GameInfo.xml" into the data folder (temporary file, then rename); an unreadable file found by
    // the last load is kept as "GameInfo.xml.bad" (".bad2" and on beside earlier ones) first, and one the
    // last load could not open is not replaced. Without a data folder nothing is written.
    void SaveGameState();
    void Load() { LoadGameState(); }
    void Save() { SaveGameState(); }
    void SavePlayer(const PlayerInfo& player, TiXmlElement& element) const;
    void LoadPlayer(PlayerInfo& player, const TiXmlElement& element);

    void SetCorruptProfile(const bool& corrupt) { _corruptProfile = corrupt; }
    bool IsCorruptProfile() const { return _corruptProfile; }

    // --- players ---
    PlayerInfo& getPlayer(const std::string& name);
    PlayerInfo& getActivePlayer() { return getPlayer(_activePlayerName); }
    std::string getName() { return getActivePlayer().name; }
    bool isPlayerExist(const std::string& name) const { return _players.count(name) != 0; }
    std::string getPlayerName(int i) const;
    int getNumberOfPlayers() const { return int(_players.size()); }
    bool NoPlayers() const { return _players.empty(); }
    bool AddNewPlayer(const std::string& name);
    void DeletePlayer(std::string name);
    void setActivePlayer(const std::string& name);
    void setUID();
    static bool isFileExist(const std::string& name);
    const std::string& GetActivePlayerName() const { return _activePlayerName; }

    // --- hi-scores ---
    void WriteResultToHiScores();
    HiScoresElem getHiScoresLine(int i) const;
    const std::vector<HiScoresElem>& HiScores() const { return _hiScores; }

    // --- data tables ---
    void LoadLevelMap();
    void LoadMusic();
    void LoadLevelContents();
    void LoadGameplayConst();
    void LoadChallengeOpening();
    static int ReadChallengeScore(const TiXmlDocument& levelFile, const std::string& levelName);
    StageInfo& getStageInfo(int i);
    LevelInfo& getLevelInfo(int level, int stage);
    LevelProgress getLevelContents(int stage, int level) const;
    void getChallengeOpenAfter(int& stage, int& level) const;
    const std::vector<StageInfo>& Stages() const { return _stages; }
    const LevelArtefactTable& LevelArtefacts() const { return _levelArtefacts; }

    // --- level numbering and progress (the active player) ---
    int getLevelNumber(int stage, int level);
    int getCurrentLevelNumber();
    // The number (from 0) of the last bonus level of the stage table: 59 in a table of sixty bonus levels,
    // and when no table holds a bonus stage.
    int getLastBonusLevel() const;
    std::string getLevelFileName(bool bonus);
    void CompleteLevel();
    void CompleteLevelFromMap();
    void SaveInfoAtBeginLevel();
    void ResetInfoToBeginLevel();
    LevelStartSnapshot& getBeginLevelInfo() { return _levelStartSnapshot; }
    LevelProgress getLevelProgress(int stageIndex, int levelIndex);
    void setLevelProgress(int stageIndex, int levelIndex, const LevelProgress& record);
    void DestroyCountryProgress();
    void DestroyAllProgress();
    std::vector<int> getChallenges() { return getActivePlayer().challenges; }
    // The challenge rules for any record; PlayerInfo's methods forward here.
    int getChallengeState(const PlayerInfo& player, int stage, int level);
    bool setChallengeState(PlayerInfo& player, int number, int state);
    void OpenChallenges(PlayerInfo& player);
    void CompleteChallengesUpToMax(PlayerInfo& player);
    // Whether the active player's challenge of the current level is open or done.
    bool CheckChallenge();

    int getBonusLevel() { return getActivePlayer().bonusLevel; }
    void setBonusLevel(int n) { getActivePlayer().bonusLevel = n; }
    int getMaxBonusLevel() { return getActivePlayer().maxBonusLevel; }
    void setMaxBonusLevel(int n) { getActivePlayer().maxBonusLevel = n; }
    bool GetPlayBonusLevel() { return getActivePlayer().playBonusLevel; }
    void SetPlayBonusLevel(bool flag) { getActivePlayer().playBonusLevel = flag; }
    bool getRelaxMode() { return getActivePlayer().relax; }
    void setRelaxMode(bool flag) { getActivePlayer().relax = flag; }
    void ShowHint(const std::string& name) { getActivePlayer().hints.insert(name); }
    bool IsHintShow(const std::string& name) { return getActivePlayer().hints.count(name) != 0; }
    std::string getStageMainMusicName(int row, int entry);
    float getStageMainMusicDelay(int row, int entry);
    float getStageMainFadeSpeed(int row, int entry);

    // --- achievements and idols ---
    void ResetAchievementsForType(int t);
    void SetAchievementsNotNew(PlayerInfo& player);
    std::vector<Idol>& getIdols() { return getActivePlayer().idols; }
    // Completes achievement id (1-based) of the active player; ids outside the list change nothing.
    void IncAch(int id);

    // --- values of the active player ---
    int getStage() { return getActivePlayer().stage; }
    void setStage(int stage) { getActivePlayer().stage = stage; }
    int getLevel() { return getActivePlayer().level; }
    void setLevel(int level) { getActivePlayer().level = level; }
    int getMaxStage() { return getActivePlayer().maxStage; }
    int getMaxLevel() { return getActivePlayer().maxLevel; }
    bool GetCongratulation() { return getActivePlayer().congratulation; }
    void SetCongratulation(bool flag) { getActivePlayer().congratulation = flag; }
    bool getWin() { return getActivePlayer().win; }
    void setWin(bool flag) { getActivePlayer().win = flag; }
    int getCycle() { return getActivePlayer().cycle; }
    void setCycle(int cycle) { getActivePlayer().cycle = cycle; }
    bool isNewcomer() { return getActivePlayer().newcomer; }
    int getScore() { return getActivePlayer().score; }
    void setScore(int score) { getActivePlayer().score = score; }
    float getLevelTime() { return getActivePlayer().levelTime; }
    void setLevelTime(float time) { getActivePlayer().levelTime = time; }
    float getSunEnergy() { return getActivePlayer().sunEnergy; }
    void setSunEnergy(float energy) { getActivePlayer().sunEnergy = energy; }
    // Bonus indexes outside 0..3 read 0 and store nothing.
    int getBonusCount(int i);
    void setBonusCount(int i, int count);
    float GetTotalTimeBeforeSession() { return getActivePlayer().totalTimeAtLoad; }
    void IncreaseDifficultyLevel();
    // One step easier (at most 20); a lost newest level calls it.
    void DecreaseDifficultyLevel();
    // From stage 2 on, easy and hard finishes move the player's factor; five of one kind more than of the
    // other move the difficulty one step.
    void CountEasyLevel();
    void CountHardLevel();
    bool getNeedCollectArtefact() const { return needCollectArtefact; }
    bool IsArtefactSwapped() { return getActivePlayer().isArtefactSwapped; }
    void ArtefactSwapped() { getActivePlayer().isArtefactSwapped = true; }
    bool& HintsEnabled() { return getActivePlayer().hintsEnabled; }
    bool getHintsEnabled() { return getActivePlayer().hintsEnabled; }
    void setHintsEnabled(bool flag) { getActivePlayer().hintsEnabled = flag; }
    bool getViewHistory() { return getActivePlayer().viewHistory; }
    void setViewHistory(bool flag) { getActivePlayer().viewHistory = flag; }
    bool getShowHelp() { return getActivePlayer().showHelp; }
    void setShowHelp(bool flag) { getActivePlayer().showHelp = flag; }
    bool getShowSSTip() { return getActivePlayer().showSSTip; }
    void setShowSSTip(bool flag) { getActivePlayer().showSSTip = flag; }
    int getMenuParam1() { return getActivePlayer().menuParam1; }
    void setMenuParam1(int value) { getActivePlayer().menuParam1 = value; }
    int getWiseTipNumber() { return getActivePlayer().wiseTipNumber; }
    int getNumOfWiseTips() { return getActivePlayer().wiseTipNumber; }
    void setWiseTipNumber(int value) { getActivePlayer().wiseTipNumber = value; }
    void setNeedShowArtefactTip(bool flag) { getActivePlayer().needShowArtefactTip = flag; }

    // --- options and settings ---
    bool getFullscreen() const { return _fullscreen; }
    void setFullscreen(bool fullscreen);
    void ShowWidescreen(bool show);
    bool getCustomCursor() const { return _customCursor; }
    void setCustomCursor(bool custom) { _customCursor = custom; }
    int getSoundVolume() const { return _soundVolume; }
    void setSoundVolume(int volume) { _soundVolume = volume; }
    int getMusicVolume() const { return _musicVolume; }
    void setMusicVolume(int volume) { _musicVolume = volume; }
    bool needFreemiumLogo() const { return _settings.freemiumLogo; }
    bool getUseExternalScreensaver() const { return _settings.useExternalScreensaver; }
    bool getUseScreensaver() const { return _settings.useScreensaver; }
    bool getCE() const { return _settings.collectors; }
    bool needShowTrailer() const { return _settings.showTrailer; }
    int getNumOfSplashes() const { return _settings.numSplashes; }
    std::string GetLanguageGame() const { return _settings.language; }
    int getLastEditedLevel() const { return lastEditedLevel; }
    void setLastEditedLevel(int level) { lastEditedLevel = level; }
    int getLastEditedStage() const { return lastEditedStage; }
    void setLastEditedStage(int stage) { lastEditedStage = stage; }

    // The developer flag: the root attribute "devMode" of "GameInfo.xml".
    bool devMode = false;
    // Level-editor mode: level progress is neither read nor stored.
    bool editor = false;
    int lastEditedLevel = 0;
    int lastEditedStage = 0;
    bool needCollectArtefact = false;

    // "GameplayConst.xml": read by the game field.
    int chain5Count = 0;
    int chain9Count = 0;
    int chain12Count = 0;
    float timeBombPulsation = 0.0f;
    int timeBombShakeFrequency = 0;
    int brokenSwordColor = 0;
    std::vector<TimeBombShake> timeBombShakes;

private:
    std::string FilePath() const;
    void ReadProfiles(const TiXmlElement& root);
    PlayerInfo MakePlayerRecord(const std::string& name);
    void ReadAchievements(PlayerInfo& player, const TiXmlElement* playerElement);
    // Elements of the file that this version keeps unread (unknown ones, sections a missing table leaves
    // unread, players of a name taken before), and their way back into the next save.
    std::shared_ptr<const TiXmlElement> KeepElement(const TiXmlElement& element) const;
    void WriteKeptElement(TiXmlNode& parent, const TiXmlElement& kept) const;
    void KeepSection(PlayerInfo& player, const TiXmlElement& playerElement, const char* name) const;
    // Writes the kept section in place of the rebuilt one; false when there is none.
    bool WriteKeptSection(const PlayerInfo& player, TiXmlElement& playerElement, const char* name) const;
    // Brings the values of a player just read into the ranges the game gives them, with an error line each.
    void BoundPlayer(PlayerInfo& player, float& sunMilli, const TiXmlElement& element) const;
    // Stage and level index (0-based) of a level number over the whole stage table; false past its end.
    bool LevelPosition(int number, int& stageIndex, int& levelIndex) const;
    int StageSize(int stage) const;
    void AdvanceAfterCompletion(PlayerInfo& player);
    void RememberCompletion(PlayerInfo& player);
    const MusicInfo* MusicEntry(int row, int entry);

    GameSettings _settings;
    bool _corruptProfile = false;
    // The last load found a file it could not parse: the next save keeps it as ".bad" first.
    bool _unreadableFile = false;
    // The last load could not open the file: saves leave it alone.
    bool _unopenedFile = false;
    FailedSaveReport _unsaved;
    // The document a load is reading, and the printer a save writes with: kept elements are neither copied
    // out of the one nor into the other.
    std::shared_ptr<const TiXmlDocument> _reading;
    ElementSplicer* _splicer = nullptr;
    std::string _lookupName;
    PlayerInfo* _lookupPlayer = nullptr;
    std::map<std::string, PlayerInfo> _players;
    std::string _activePlayerName;
    std::vector<HiScoresElem> _hiScores;
    std::vector<StageInfo> _stages;
    std::vector<MusicInfo> _stageMusic[8];
    PlayerInfo _defaultPlayer;
    LevelStartSnapshot _levelStartSnapshot;
    std::vector<std::vector<LevelProgress>> _levelContents;
    LevelArtefactTable _levelArtefacts;
    bool _fullscreen = false;
    int _musicVolume = 60;
    int _soundVolume = 100;
    bool _customCursor = false;
    int _challengeOpenAfterStage = 3;
    int _challengeOpenAfterLevel = 1;
    // "Player" elements whose name an earlier one already took: not loaded, written back as they were.
    std::vector<std::shared_ptr<const TiXmlElement>> _ignoredPlayers;
    // Root children of the file that this version does not know, written back after the known ones.
    std::vector<std::shared_ptr<const TiXmlElement>> _unknownElements;
};

extern GameInfo g_GameInfo;

// Script functions of the profile records.
void IncAch(int id);
void SetAchNotNew();
void AddAch();
bool CheckChallenge();
