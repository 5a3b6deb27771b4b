/*
 * Reads the game's XML tables into GameInfo: the stage and level map with each level's challenge
 * score, the music of each stage, per-level letter counts, gameplay constants and the
 * challenge-opening threshold. It also provides lookups that log and return a blank on a bad
 * index. LoadLevelMap hands the same Level.xml document to _levelArtefacts. LoadLevelContents
 * walks _stages, so it yields nothing until LoadLevelMap has filled them.
 */
#include "profile/GameInfo.h"

#include "foundation/XmlReaders.h"
#include "log/HtmlLog.h"

#include <tinyxml.h>

// The game's data tables, read by plain names from the working folder. A file that cannot be loaded is
// reported and leaves its table as it was; an attribute the reader needs and misses is reported and
// keeps its default.

namespace {

bool LoadTable(TiXmlDocument& document, const char* name)
{
    // Fails both when the file does not load and when it has no root element.
    if (LoadXmlFile(document, name) && document.RootElement())
        return true;
    // TinyXML's error text is added only when the document reports one.
    LogError(std::string("Can't load ") + name + (document.Error() ? std::string(": ") + document.ErrorDesc() : ""));
    return false;
}

// Far more levels than a stage holds: a larger count is damage, not a table.
constexpr size_t kMaxMusicEntries = 1000;

// The first child of the level file's root from the first "Level" on whose name is the level's name.
const TiXmlElement* FindLevel(const TiXmlDocument& levelFile, const std::string& levelName)
{
    const TiXmlElement* root = levelFile.RootElement();
    if (!root)
        return nullptr;
    for (const TiXmlElement* level = root->FirstChildElement("Level"); level; level = level->NextSiblingElement()) {
        const char* name = level->Attribute("name");
        // Elements without a name are skipped, and with duplicate names the first match wins.
        if (name && levelName == name)
            return level;
    }
    return nullptr;
}

void RequireInt(const TiXmlElement* element, const char* attribute, int* value, const char* file)
{
    // A null element, such as a missing child, is reported with "?" as its tag.
    if (!ReadXmlInt(element, attribute, value))
        LogError(std::string(file) + ": <" + (element ? element->Value() : "?") + "> lacks \"" + attribute + "\"");
}

void RequireFloat(const TiXmlElement* element, const char* attribute, float* value, const char* file)
{
    if (!ReadAttributeFloat(element, attribute, value))
        LogError(std::string(file) + ": <" + (element ? element->Value() : "?") + "> lacks \"" + attribute + "\"");
}

} // namespace

void GameInfo::LoadLevelMap()
{
    TiXmlDocument levelMap;
    TiXmlDocument levelFile;
    // Both files must load before anything changes; on failure the old stages stay.
    if (!LoadTable(levelMap, "LevelMap.xml") || !LoadTable(levelFile, "Level.xml"))
        return;
    // A second load (a script's LoadLevelMap) replaces the stages instead of doubling them.
    _stages.clear();
    _levelArtefacts.Load(levelFile);
    const std::string& language = _settings.language;
    for (const TiXmlElement* stage = levelMap.RootElement()->FirstChildElement("Stage"); stage;
         stage = stage->NextSiblingElement("Stage")) {
        StageInfo info;
        ReadXmlString(stage, "name", &info.name);
        RequireInt(stage, "x_t", &info.x_t, "LevelMap.xml");
        RequireInt(stage, "y_t", &info.y_t, "LevelMap.xml");
        // A <local> attribute named by the language code replaces the stage name.
        if (!language.empty())
            ReadXmlString(stage->FirstChildElement("local"), language.c_str(), &info.name);
        for (const TiXmlElement* level = stage->FirstChildElement("Level"); level;
             level = level->NextSiblingElement("Level")) {
            LevelInfo levelInfo;
            // A nameless level is still added, so the positions of later levels do not shift.
            if (!ReadXmlString(level, "name", &levelInfo.name))
                LogError("LevelMap.xml: a level of stage \"" + info.name + "\" has no name");
            RequireInt(level, "x", &levelInfo.x, "LevelMap.xml");
            RequireInt(level, "y", &levelInfo.y, "LevelMap.xml");
            RequireInt(level, "size", &levelInfo.size, "LevelMap.xml");
            // Each level searches the whole of Level.xml for its entry.
            levelInfo.challengeScore = ReadChallengeScore(levelFile, levelInfo.name);
            info.levels.push_back(levelInfo);
        }
        _stages.push_back(info);
    }
}

int GameInfo::ReadChallengeScore(const TiXmlDocument& levelFile, const std::string& levelName)
{
    // 0 when the level has no entry or its ChallengeConditions has no score.
    int score = 0;
    if (const TiXmlElement* level = FindLevel(levelFile, levelName))
        ReadXmlInt(level->FirstChildElement("ChallengeConditions"), "score", &score);
    return score;
}

void GameInfo::LoadMusic()
{
    // The rows are emptied before the file is opened, so a failing Music.xml leaves no music
    // entries.
    for (auto& row : _stageMusic)
        row.clear();
    TiXmlDocument document;
    if (!LoadTable(document, "Music.xml"))
        return;
    const TiXmlElement* music = document.RootElement()->FirstChildElement("MusicInfo");
    for (const TiXmlElement* stage = music ? music->FirstChildElement("Stage") : nullptr; stage;
         stage = stage->NextSiblingElement("Stage")) {
        int number = -1;
        int count = 0;
        MusicInfo info;
        RequireInt(stage, "nubmer", &number, "Music.xml");
        RequireInt(stage, "countLvl", &count, "Music.xml");
        ReadXmlString(stage, "mainMusic", &info.mainMusic);
        RequireFloat(stage, "mainMusicDelay", &info.mainMusicDelay, "Music.xml");
        RequireFloat(stage, "mainFadeSpeed", &info.mainFadeSpeed, "Music.xml");
        // Stages numbered outside 0 to 7, or with a count of 0 or less, are skipped.
        if (number < 0 || number > 7 || count <= 0)
            continue;
        // Each Stage element appends count copies of one entry, and Stage elements with the same
        // number add to the same row: counts 10 and 5 for row 3 give 15 entries.
        std::vector<MusicInfo>& row = _stageMusic[number];
        // Each row is held to kMaxMusicEntries in total: a row of 995 with count 10 gets 5 more.
        // The row never exceeds the cap, so the subtraction cannot wrap.
        if (count > int(kMaxMusicEntries - row.size())) {
            LogError("Music.xml: countLvl " + IntToString(count) + " of stage " + IntToString(number) +
                     " is cut to " + IntToString(int(kMaxMusicEntries)) + " levels in all");
            count = int(kMaxMusicEntries - row.size());
        }
        row.insert(row.end(), size_t(count), info);
    }
}

void GameInfo::LoadLevelContents()
{
    TiXmlDocument levelFile;
    if (!LoadTable(levelFile, "Level.xml"))
        return;
    // Cleared only after Level.xml loads, so a failed load keeps the old contents.
    _levelContents.clear();
    // At most nine stages, the same count of stages DestroyCountryProgress guards for
    // stageBonusCounts.
    const size_t stageCount = std::min<size_t>(_stages.size(), 9);
    for (size_t s = 0; s < stageCount; ++s) {
        std::vector<LevelProgress> stage;
        for (const LevelInfo& info : _stages[s].levels) {
            LevelProgress record;
            const TiXmlElement* level = FindLevel(levelFile, info.name);
            const TiXmlElement* firstLine = level ? level->FirstChildElement("Line") : nullptr;
            const char* firstText = firstLine ? firstLine->GetText() : nullptr;
            // The first line's length bounds every line, so with width 8 a line of 10 characters
            // counts only its first 8.
            const size_t width = firstText ? std::char_traits<char>::length(firstText) : 0;
            for (const TiXmlElement* line = firstLine; line; line = line->NextSiblingElement("Line")) {
                const char* text = line->GetText();
                for (size_t i = 0; text && i < width && text[i]; ++i) {
                    static const char kLetters[] = "LTRBV";
                    // Each of the five letters is counted into totals[0..4] in order.
                    for (int k = 0; k < 5; ++k)
                        if (text[i] == kLetters[k])
                            ++record.totals[k];
                }
            }
            // A level without an entry still gets a zero record, so indices stay aligned with
            // _stages.
            stage.push_back(record);
        }
        _levelContents.push_back(stage);
    }
}

void GameInfo::LoadGameplayConst()
{
    TiXmlDocument document;
    if (!LoadTable(document, "GameplayConst.xml"))
        return;
    const TiXmlElement* root = document.RootElement();
    const char* file = "GameplayConst.xml";
    // A missing child is a null element, which RequireInt reports.
    RequireInt(root->FirstChildElement("Chain5"), "count", &chain5Count, file);
    RequireInt(root->FirstChildElement("Chain9"), "count", &chain9Count, file);
    RequireInt(root->FirstChildElement("Chain12"), "count", &chain12Count, file);
    const TiXmlElement* timeBomb = root->FirstChildElement("TimeBomb");
    RequireFloat(timeBomb, "pulsation", &timeBombPulsation, file);
    RequireInt(timeBomb, "shakeFrequency", &timeBombShakeFrequency, file);
    RequireInt(root->FirstChildElement("BrokenSword"), "color", &brokenSwordColor, file);
    // The shakes are rebuilt on each load rather than appended.
    timeBombShakes.clear();
    for (const TiXmlElement* shake = timeBomb ? timeBomb->FirstChildElement("Shake") : nullptr; shake;
         shake = shake->NextSiblingElement("Shake")) {
        TimeBombShake entry;
        RequireFloat(shake, "start", &entry.start, file);
        RequireFloat(shake, "duration", &entry.duration, file);
        timeBombShakes.push_back(entry);
    }
}

void GameInfo::LoadChallengeOpening()
{
    TiXmlDocument document;
    if (!LoadTable(document, "challengeOpening_settings.xml"))
        return;
    const TiXmlElement* open = document.RootElement()->FirstChildElement("ChallengeOpenAfter");
    // A missing attribute keeps the threshold that was there before.
    RequireInt(open, "stage", &_challengeOpenAfterStage, "challengeOpening_settings.xml");
    RequireInt(open, "level", &_challengeOpenAfterLevel, "challengeOpening_settings.xml");
}

StageInfo& GameInfo::getStageInfo(int i)
{
    static StageInfo none;
    if (i < 0 || i >= int(_stages.size())) {
        // The shared blank is reset on each miss, so a caller's writes to it do not carry over to
        // the next miss.
        none = StageInfo{};
        return LogErrorAndReturn<StageInfo&>("No stage " + IntToString(i), none);
    }
    return _stages[i];
}

LevelInfo& GameInfo::getLevelInfo(int level, int stage)
{
    static LevelInfo none;
    // Note the order: level first, then stage; both zero-based.
    if (stage < 0 || stage >= int(_stages.size()) || level < 0 || level >= int(_stages[stage].levels.size())) {
        none = LevelInfo{};
        return LogErrorAndReturn<LevelInfo&>(
            "No level " + IntToString(level) + " of stage " + IntToString(stage), none);
    }
    return _stages[stage].levels[level];
}

LevelProgress GameInfo::getLevelContents(int stage, int level) const
{
    // A bad index is logged and gets a zero-filled record.
    if (stage < 0 || stage >= int(_levelContents.size()) || level < 0 ||
        level >= int(_levelContents[stage].size()))
        return LogErrorAndReturn("No level contents " + IntToString(level) + " of stage " + IntToString(stage),
                                 LevelProgress{});
    return _levelContents[stage][level];
}

void GameInfo::getChallengeOpenAfter(int& stage, int& level) const
{
    stage = _challengeOpenAfterStage;
    level = _challengeOpenAfterLevel;
}
