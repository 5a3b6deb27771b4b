/*
 * Loads and saves the game's profile file, moving each player record, the active-player name, the
 * options, the hi-scores and the root flags between GameInfo members and a TinyXML tree.
 * LoadGameStateFrom reads the stage table and definitions first, then the root attributes, then
 * ReadProfiles, which hands each Player element to LoadPlayer. LoadPlayer visits the shared
 * attribute list with a reader, clamps values through BoundPlayer and ValueBounds, and decodes the
 * child sections from digit strings. Elements the loader does not decode are kept as shared
 * pointers into the document being read (_reading), and SaveGameState writes them back unchanged
 * through an ElementSplicer printer. A file that exists but could not be opened is not saved over,
 * and one that was read but found broken is set aside before a new file is written.
 */
#include "profile/GameInfo.h"

#include "foundation/XmlReaders.h"
#include "platform/system/Folders.h"
#include "profile/ProfileHost.h"
#include "log/HtmlLog.h"
#include "foundation/ShellGlobals.h"
#include "foundation/XmlDocumentFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <tinyxml.h>
#include <unordered_map>

// "GameInfo.xml": the players, the active one, the options and the hi-score table.

namespace {

// Minimum length of each taken/used digit string written per bonus: shorter strings are padded
// with '0' on save, and on load at least this many positions are visited.
constexpr size_t kBonusHistoryDigits = 146;
// Load builds at most this many achievement records unless _settings.collectors is set; later
// definitions still advance the pairing with saved elements.
constexpr int kSavedAchievementCap = 42;

// Float fields are saved as their integer part; values no int can hold are clamped, not undefined.
int TruncToInt(double value)
{
    // NaN compares unequal to itself, so this maps NaN to 0 before trunc and the int cast, which
    // has no defined result for it.
    if (!(value == value))
        return 0;
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2, so saved times and thousandths drop
    // their fraction.
    value = std::trunc(value);
    // The comparison is done in double, where int's bounds are exact; values at or past a bound,
    // infinity included, return the bound instead of reaching an out-of-range cast.
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

// True when the text is a whole number beyond what an int holds: TryParseInt then gives the nearest bound.
bool BeyondInt(const char* text)
{
    // Leading whitespace is skipped before the sign is checked.
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' || *text == '\f')
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    // Leading zeros do not count, so "0002147483648" is measured as 10 digits.
    while (*text == '0')
        ++text;
    size_t digits = 0;
    while (text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    // Fewer than 10 significant digits always fit in an int; more than 10 never do.
    if (digits != 10)
        return digits > 10;
    // With exactly 10 digits, comparing the strings orders them the same way as the numbers.
    // "2147483648" is beyond for a positive text, but a negative one needs "2147483649" or more,
    // because -2147483648 is int's minimum. Characters after the digits are ignored.
    return std::string(text, digits) > (negative ? "2147483648" : "2147483647");
}

// Values read from the file that the game gives a range: one outside it (or beyond what its type holds) is
// set to the nearest bound, with one error line for the value, so a damaged profile shows in the log.
class ValueBounds {
public:
    // _owner starts every error line, for example "player \"X\": " or "Options ".
    explicit ValueBounds(std::string owner) : _owner(std::move(owner)) {}

    // For a value already read from the attribute (a text that is no number has left it alone).
    void Bound(const TiXmlElement* element, const char* name, int& value, int low, int high) const
    {
        // A missing element or attribute means nothing was read, so nothing is checked or
        // reported.
        const char* text = element ? element->Attribute(name) : nullptr;
        if (!text)
            return;
        // Because TryParseInt gives the nearest bound for an overflowing text, a value sitting
        // exactly at int's max or min is checked against its text. For example, "99999999999"
        // reads as 2147483647, which lies inside 0..kIntMax, yet it is still reported.
        const bool beyond = (value == std::numeric_limits<int>::max() || value == std::numeric_limits<int>::min()) &&
                            BeyondInt(text);
        if (!beyond && value >= low && value <= high)
            return;
        // std::clamp needs low not above high. Report prints the bounded value, not the text's
        // value.
        value = std::clamp(value, low, high);
        Report(name, text, IntToString(value));
    }
    template <class Real>
    void Bound(const TiXmlElement* element, const char* name, Real& value, Real low, Real high) const
    {
        const char* text = element ? element->Attribute(name) : nullptr;
        // NaN fails both comparisons, so it is treated as out of range; at the next line it is not
        // below low and therefore becomes high.
        if (!text || (value >= low && value <= high))
            return;
        // For example, a sunEnergy of 1500 thousandths becomes 1000.
        value = value < low ? low : high;
        // Double values are printed through float as well.
        Report(name, text, FloatToString(float(value)));
    }
    // Reads the attribute when it is there; a text that holds no number leaves the value as it was, and says so.
    void Read(const TiXmlElement* element, const char* name, int& value, int low, int high) const
    {
        const char* text = element ? element->Attribute(name) : nullptr;
        if (!text)
            return;
        // When parsing fails the value is not bounded, since it still holds what it held before
        // the read.
        if (!TryParseInt(text, value)) {
            LogError("GameInfo.xml: " + _owner + name + " \"" + text + "\" is not a number; it stays " +
                     IntToString(value));
            return;
        }
        Bound(element, name, value, low, high);
    }

private:
    void Report(const char* name, const char* text, const std::string& bound) const
    {
        LogError("GameInfo.xml: " + _owner + name + " " + text + " is out of range; set to " + bound);
    }

    std::string _owner;
};

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr float kFloatMax = std::numeric_limits<float>::max();
// Upper bound for uid in both player records and hi-score lines.
constexpr int kMaxUid = 31999;

// The digit strings hold one character per value: larger values would shift every later one.
char Digit(int value)
{
    // For example, 12 is written as '9' and -1 as '0', so each string keeps exactly one character
    // per value.
    return char('0' + std::clamp(value, 0, 9));
}

// Reads the attributes of one player in the order of the file; a missing attribute or one that holds no
// number keeps the record's value and is remembered for the error line.
class PlayerAttributeReader {
public:
    // Keeps a reference to the element, so the reader must not outlive it.
    explicit PlayerAttributeReader(const TiXmlElement& element) : _element(element) {}

    void operator()(const char* name, std::string& value)
    {
        // When ReadXmlString returns false the attribute is noted as missing.
        if (!ReadXmlString(&_element, name, &value))
            Note(name, " (missing)");
    }
    void operator()(const char* name, int& value) { Number(name, value); }
    void operator()(const char* name, bool& value)
    {
        // The current flag is the starting value, so a missing or non-numeric attribute keeps it;
        // any nonzero number reads as true.
        int number = value ? 1 : 0;
        Number(name, number);
        value = number != 0;
    }
    void operator()(const char* name, float& value) { Number(name, value); }
    void operator()(const char* name, double& value)
    {
        // A double field is read through float, so its result has float precision.
        float number = float(value);
        Number(name, number);
        value = number;
    }
    const std::string& Problems() const { return _problems; }

private:
    template <class T>
    void Number(const char* name, T& value)
    {
        // A parse that fails leaves the value as it was and is noted for the error line.
        const char* text = _element.Attribute(name);
        if (!text)
            Note(name, " (missing)");
        else if (!TryParse(text, value))
            Note(name, " (not a number)");
    }
    static bool TryParse(const char* text, int& value) { return TryParseInt(text, value); }
    static bool TryParse(const char* text, float& value) { return TryParseFloat(text, value); }
    void Note(const char* name, const char* what)
    {
        // Problems are joined with ", ", for example "score (missing), level (not a number)".
        _problems += std::string(_problems.empty() ? "" : ", ") + name + what;
    }

    const TiXmlElement& _element;
    std::string _problems;
};

// Counterpart of PlayerAttributeReader. On save the player is const, so these by-value overloads
// receive the fields.
class PlayerAttributeWriter {
public:
    explicit PlayerAttributeWriter(TiXmlElement& element) : _element(element) {}

    void operator()(const char* name, const std::string& value) { _element.SetAttribute(name, value.c_str()); }
    void operator()(const char* name, int value) { _element.SetAttribute(name, value); }
    void operator()(const char* name, bool value) { _element.SetAttribute(name, value ? 1 : 0); }
    // Floats and doubles are stored as truncated integers: a levelTime of 12.7 is saved as 12.
    void operator()(const char* name, float value) { _element.SetAttribute(name, TruncToInt(value)); }
    void operator()(const char* name, double value) { _element.SetAttribute(name, TruncToInt(value)); }

private:
    TiXmlElement& _element;
};

// The 31 attributes every "Player" element carries, from "name" to "needShowArtefactTip", in file order.
// sunEnergy travels in thousandths.
template <class Player, class Visitor>
void VisitRequiredAttributes(Player& p, float& sunMilli, Visitor&& v)
{
    // Reading and writing both run through this one list, so an attribute added here is loaded and
    // saved in the same place. Attributes outside the list are handled by SavePlayer, LoadPlayer
    // and ReadAchievements one by one.
    v("name", p.name);
    v("relax", p.relax);
    v("score", p.score);
    v("pieces", p.pieces);
    v("tiles", p.tiles);
    v("lastScore", p.lastScore);
    v("numMatches", p.numMatches);
    v("bonusInLevel", p.bonusInLevel);
    v("levelTime", p.levelTime);
    v("level", p.level);
    v("stage", p.stage);
    v("maxLevel", p.maxLevel);
    v("maxStage", p.maxStage);
    v("maxBonusLevel", p.maxBonusLevel);
    v("levelNotComp", p.levelNotComp);
    v("hintsEnabled", p.hintsEnabled);
    // sunEnergy is passed through the caller's sunMilli instead of the field, so the caller
    // converts to and from thousandths around the visit.
    v("sunEnergy", sunMilli);
    v("timeToLevel", p.timeToLevel);
    v("totalTime", p.totalTime);
    v("viewHistory", p.viewHistory);
    v("showHelp", p.showHelp);
    v("ignoreShowHints", p.ignoreShowHints);
    v("cycle", p.cycle);
    v("uid", p.uid);
    v("menuParam1", p.menuParam1);
    v("wiseTipNumber", p.wiseTipNumber);
    v("win", p.win);
    v("showSSTip", p.showSSTip);
    v("difficultyLevel", p.difficultyLevel);
    v("completeLevelFactor", p.completeLevelFactor);
    v("needShowArtefactTip", p.needShowArtefactTip);
}

TiXmlElement* AddChild(TiXmlNode& parent, const char* name)
{
    // InsertEndChild inserts a copy of the temporary and returns the inserted node, which is
    // handed back as an element.
    return parent.InsertEndChild(TiXmlElement(name))->ToElement();
}

bool IsOneOf(const char* value, std::initializer_list<const char*> names)
{
    // An exact, case-sensitive name match.
    for (const char* name : names)
        if (std::string(value) == name)
            return true;
    return false;
}

// Reads a digit string value by value; a character that is not a digit reads as 0 and is reported.
class DigitReader {
public:
    // A null attribute acts as an empty string, so every position reads 0 without being flagged.
    DigitReader(const char* text, bool& bad) : _text(text ? text : ""), _bad(bad) {}
    size_t Size() const { return _text.size(); }
    int At(size_t i) const
    {
        // Positions past the end read as 0 and are not flagged, so a short string is not reported.
        if (i >= _text.size())
            return 0;
        const char c = _text[i];
        if (c < '0' || c > '9') {
            // _bad refers to the caller's flag, which must outlive the reader; one flag collects
            // the failures of several readers.
            _bad = true;
            return 0;
        }
        return c - '0';
    }

private:
    std::string _text;
    bool& _bad;
};

} // namespace

// Puts elements this version keeps unread into a document being saved without copying them: TinyXML copies
// an element attribute by attribute, each one checked against those before it, so a copy costs time that
// grows with the square of the element's attributes. A placeholder marks the place, and the printer writes
// the kept element itself there.
class ElementSplicer : public TiXmlPrinter {
public:
    void Splice(TiXmlNode& parent, const TiXmlElement& kept)
    {
        // The placeholder is an empty element with the kept element's name, and its address is the
        // map key. The placeholder must stay in the document, and the kept element must stay
        // alive, until printing ends.
        const TiXmlNode* placeholder = parent.InsertEndChild(TiXmlElement(kept.Value()));
        _kept[placeholder] = &kept;
    }
    bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* attributes) override
    {
        // At a placeholder the whole kept element is printed through this same printer. Returning
        // false skips the placeholder's own (empty) content, and nested elements inside the kept
        // one are not keys, so they print normally.
        const auto kept = _kept.find(&element);
        if (kept == _kept.end())
            return TiXmlPrinter::VisitEnter(element, attributes);
        kept->second->Accept(this);
        return false;
    }
    bool VisitExit(const TiXmlElement& element) override
    {
        // For a placeholder the closing tag was already printed with the kept element, so nothing
        // more is printed here.
        return _kept.count(&element) ? true : TiXmlPrinter::VisitExit(element);
    }

private:
    std::unordered_map<const TiXmlNode*, const TiXmlElement*> _kept;
};

// The shared_ptr built with the aliasing constructor owns _reading but points at the element. The
// element stays valid after _reading.reset() for as long as any kept pointer lives.
std::shared_ptr<const TiXmlElement> GameInfo::KeepElement(const TiXmlElement& element) const
{
    // Elements of the file being loaded share its document, which lives as long as one of them is kept.
    if (_reading)
        return std::shared_ptr<const TiXmlElement>(_reading, &element);
    // Outside a load the element is cloned, and the pointer owns the clone.
    return std::shared_ptr<const TiXmlElement>(static_cast<TiXmlElement*>(element.Clone()));
}

void GameInfo::WriteKeptElement(TiXmlNode& parent, const TiXmlElement& kept) const
{
    // _splicer is set only while SaveGameState builds its document; at any other time a full copy
    // is inserted.
    if (_splicer)
        _splicer->Splice(parent, kept);
    else
        parent.InsertEndChild(kept);
}

void GameInfo::KeepSection(PlayerInfo& player, const TiXmlElement& playerElement, const char* name) const
{
    // Only the first child with that name is kept.
    if (const TiXmlElement* section = playerElement.FirstChildElement(name))
        player.keptSections[name] = KeepElement(*section);
}

// Returns true when a kept section was written, so the caller skips building that section again.
bool GameInfo::WriteKeptSection(const PlayerInfo& player, TiXmlElement& playerElement, const char* name) const
{
    const auto kept = player.keptSections.find(name);
    if (kept == player.keptSections.end())
        return false;
    WriteKeptElement(playerElement, *kept->second);
    return true;
}

std::string GameInfo::FilePath() const
{
    // No data folder means no file: "/GameInfo.xml" would be the file-system root.
    return g_DataFolder.empty() ? std::string() : WideConcat(g_DataFolder, "/GameInfo.xml");
}

void GameInfo::SavePlayer(const PlayerInfo& player, TiXmlElement& element) const
{
    // For example, a sunEnergy of 0.4567 becomes 456.7, then 456; the fraction of a thousandth is
    // lost.
    float sunMilli = float(TruncToInt(double(player.sunEnergy) * 1000.0));
    PlayerAttributeWriter write(element);
    VisitRequiredAttributes(player, sunMilli, write);
    // These five attributes lie outside the shared list because LoadPlayer and ReadAchievements
    // read them on their own, with their own defaults.
    write("isShownVidBtnTip", player.isShownVidBtnTip);
    write("isShownChallengeTip", player.isShownChallengeTip);
    write("isShownBonusLvlsTip", player.isShownBonusLvlsTip);
    write("newcomer", player.newcomer);
    write("isLockRemoved", player.isLockRemoved);

    // One character per challenge state, each clamped to 0..9.
    std::string challenges;
    for (int state : player.challenges)
        challenges += Digit(state);
    AddChild(element, "challenges")->SetAttribute("value", challenges.c_str());

    TiXmlElement* bonuses = AddChild(element, "Bonuses");
    // Four counts numbered 0 to 3, the only numbers LoadPlayer accepts.
    for (int n = 0; n < 4; ++n) {
        TiXmlElement* bonus = AddChild(*bonuses, "Bonus");
        bonus->SetAttribute("number", n);
        bonus->SetAttribute("count", player.bonusCounts[n]);
    }

    TiXmlElement* hints = AddChild(element, "Hints");
    hints->SetAttribute("isArtefactSwapped", player.isArtefactSwapped ? 1 : 0);
    for (const std::string& hint : player.hints)
        AddChild(*hints, "Hint")->SetAttribute("name", hint.c_str());

    TiXmlElement* history = nullptr;
    // A kept BonusHistory, kept when the stage table was empty at load, is written in place of a
    // rebuilt one; history then stays null, so the loop below does not run.
    if (!WriteKeptSection(player, element, "BonusHistory"))
        history = AddChild(element, "BonusHistory");
    for (int n = 0; history && n < 7; ++n) {
        TiXmlElement* bonus = AddChild(*history, "Bonus");
        bonus->SetAttribute("number", n);
        std::string stages;
        // One digit per stage: stage k's count for bonus n.
        for (int k = 0; k < 9; ++k)
            stages += Digit(player.stageBonusCounts[k][n]);
        AddChild(*bonus, "CompletedStages")->SetAttribute("value", stages.c_str());
        // In editor mode only CompletedStages is written for each bonus.
        if (editor)
            continue;
        std::string taken;
        std::string used;
        // Levels are laid out stage after stage, and LoadPlayer maps each position back through
        // LevelPosition.
        for (const auto& stage : player.levelProgress)
            for (const LevelProgress& level : stage) {
                taken += Digit(level.taken[n]);
                used += Digit(level.used[n]);
            }
        // For example, 120 recorded levels get 26 '0's appended; a longer string is kept whole.
        if (taken.size() < kBonusHistoryDigits)
            taken.resize(kBonusHistoryDigits, '0');
        if (used.size() < kBonusHistoryDigits)
            used.resize(kBonusHistoryDigits, '0');
        TiXmlElement* levels = AddChild(*bonus, "CompletedLevels");
        levels->SetAttribute("taken", taken.c_str());
        levels->SetAttribute("used", used.c_str());
    }

    // One Level element per level, starting at stage 1, until the player's furthest level
    // (maxStage, maxLevel) or a level outside levelProgress is reached. For example, with maxStage
    // 1 and maxLevel 3, levels 1 and 2 of stage 1 are written.
    if (!editor && !WriteKeptSection(player, element, "CompletedLevelInfo")) {
        TiXmlElement* results = AddChild(element, "CompletedLevelInfo");
        int number = 0;
        bool done = false;
        // done also ends the outer stage loop once the inner loop stops.
        for (int s = 0; s < int(_stages.size()) && !done; ++s)
            for (int l = 0; l < int(_stages[s].levels.size()); ++l) {
                const bool reached = s + 1 == player.maxStage && l + 1 == player.maxLevel;
                const bool recorded = s < int(player.levelProgress.size()) && l < int(player.levelProgress[s].size());
                if (reached || !recorded) {
                    done = true;
                    break;
                }
                TiXmlElement* level = AddChild(*results, "Level");
                // Once levelResults runs out, Level elements are written without score or time.
                if (number < int(player.levelResults.size())) {
                    level->SetAttribute("score", player.levelResults[number].score);
                    level->SetAttribute("time", player.levelResults[number].time);
                }
                ++number;
            }
        for (const LevelResult& result : player.bonusLevelResults) {
            TiXmlElement* level = AddChild(*results, "BonusLevel");
            level->SetAttribute("score", result.score);
            level->SetAttribute("time", result.time);
        }
    }
    if (!editor && !WriteKeptSection(player, element, "Achievements")) {
        TiXmlElement* achievements = AddChild(element, "Achievements");
        auto addAchievement = [achievements](int id, int state, int progress) {
            TiXmlElement* achievement = AddChild(*achievements, "Achievement");
            achievement->SetAttribute("id", id);
            achievement->SetAttribute("state", state);
            achievement->SetAttribute("progress", progress);
        };
        for (const Achievement& achievement : player.achievements)
            addAchievement(achievement.id, achievement.state, achievement.progress);
        // When there are fewer than 43 records, an entry with id 43 and state and progress 0 is
        // appended.
        if (player.achievements.size() < 43)
            addAchievement(43, 0, 0);
    }
    if (!editor && !WriteKeptSection(player, element, "Idols")) {
        TiXmlElement* idols = AddChild(element, "Idols");
        for (const Idol& idol : player.idols) {
            TiXmlElement* saved = AddChild(*idols, "Idol");
            saved->SetAttribute("id", idol.id);
            saved->SetAttribute("state", idol.state);
        }
    }
    // Unknown elements go after all the known sections, so they end up last inside the Player
    // element.
    for (const auto& unknown : player.unknownElements)
        WriteKeptElement(element, *unknown);
}

void GameInfo::LoadPlayer(PlayerInfo& player, const TiXmlElement& element)
{
    // Starting from the current value means a missing sunEnergy keeps the record's value.
    float sunMilli = player.sunEnergy * 1000.0f;
    PlayerAttributeReader read(element);
    VisitRequiredAttributes(player, sunMilli, read);
    // damage holds the reader's ", "-joined problems; later findings are added with "; ", and a
    // leading "; " is removed before logging.
    std::string damage = read.Problems();
    // Bounding happens in thousandths, before the conversion back.
    BoundPlayer(player, sunMilli, element);
    player.sunEnergy = sunMilli / 1000.0f;
    player.totalTimeAtLoad = float(player.totalTime);

    bool badDigits = false;
    // Digits above 2 are stored as 2 and logged once; each state 2 counts as completed. For
    // example, "0129" gives states 0, 1, 2, 2 and completedChallenges 2, plus an error line.
    if (const TiXmlElement* challenges = element.FirstChildElement("challenges")) {
        DigitReader digits(challenges->Attribute("value"), badDigits);
        player.challenges.clear();
        player.completedChallenges = 0;
        bool beyondDone = false;
        for (size_t i = 0; i < digits.Size(); ++i) {
            const int digit = digits.At(i);
            beyondDone = beyondDone || digit > 2;
            const int state = std::min(digit, 2);
            player.challenges.push_back(state);
            if (state == 2)
                ++player.completedChallenges;
        }
        // The list is padded to kChallengeSlots with 0; a longer list is kept whole.
        if (player.challenges.size() < size_t(kChallengeSlots))
            player.challenges.resize(kChallengeSlots, 0);
        if (beyondDone)
            LogError("GameInfo.xml: player \"" + player.name + "\": challenges holds states above 2; set to 2");
    } else {
        // getLevelNumber(99, 99) without asking for the active player, whose record may not be read yet.
        int total = 0;
        // Sums the sizes of stages 1 to 8 and keeps at least one slot.
        for (int stage = 1; stage <= 8; ++stage)
            total += StageSize(stage);
        player.challenges.assign(size_t(std::max(total, 1)), 0);
    }

    int number = 0;
    // number is reset before each read, so a missing flag reads as false.
    player.newcomer = ReadXmlInt(&element, "newcomer", &number) && number != 0;
    // isShownChallengeTip is kept as a number and is 0 when missing.
    player.isShownChallengeTip = 0;
    ReadXmlInt(&element, "isShownChallengeTip", &player.isShownChallengeTip);
    number = 0;
    player.isShownVidBtnTip = ReadXmlInt(&element, "isShownVidBtnTip", &number) && number != 0;
    number = 0;
    player.isShownBonusLvlsTip = ReadXmlInt(&element, "isShownBonusLvlsTip", &number) && number != 0;

    // Bonus elements with a missing number or one outside 0..3 are skipped; when a number repeats,
    // the later element wins.
    if (const TiXmlElement* bonuses = element.FirstChildElement("Bonuses")) {
        const ValueBounds bounds("player \"" + player.name + "\": Bonus ");
        for (const TiXmlElement* bonus = bonuses->FirstChildElement("Bonus"); bonus;
             bonus = bonus->NextSiblingElement("Bonus")) {
            int n = -1;
            ReadXmlInt(bonus, "number", &n);
            if (n >= 0 && n <= 3)
                bounds.Read(bonus, "count", player.bonusCounts[n], 0, kIntMax);
        }
    } else {
        damage += "; no Bonuses";
    }

    player.hints.clear();
    // With ignoreShowHints set, the saved Hints are not read, so a later save writes an empty
    // Hints element with isArtefactSwapped 0.
    if (player.ignoreShowHints) {
        player.isArtefactSwapped = false;
    } else if (const TiXmlElement* hints = element.FirstChildElement("Hints")) {
        number = player.isArtefactSwapped ? 1 : 0;
        ReadXmlInt(hints, "isArtefactSwapped", &number);
        player.isArtefactSwapped = number != 0;
        // Every child of Hints counts whatever its name; the set removes duplicate names.
        for (const TiXmlElement* hint = hints->FirstChildElement(); hint; hint = hint->NextSiblingElement()) {
            std::string name;
            if (ReadXmlString(hint, "name", &name))
                player.hints.insert(name);
        }
    } else {
        damage += "; no Hints";
    }

    player.keptSections.clear();
    // Nine stages, each sized from the stage table; stages the table lacks stay empty.
    player.levelProgress.assign(9, {});
    for (size_t k = 0; k < 9 && k < _stages.size(); ++k)
        player.levelProgress[k].resize(_stages[k].levels.size());
    // The kept copies are written back by SavePlayer in place of rebuilt sections.
    if (_stages.empty()) {
        // No stage table: the level positions of the history and results cannot be placed.
        KeepSection(player, element, "BonusHistory");
        KeepSection(player, element, "CompletedLevelInfo");
    }

    const TiXmlElement* history = element.FirstChildElement("BonusHistory");
    if (!history)
        damage += "; no BonusHistory";
    // Only bonus numbers 0 to 6 are read; a Bonus element without a number is skipped.
    for (const TiXmlElement* bonus = history ? history->FirstChildElement("Bonus") : nullptr; bonus;
         bonus = bonus->NextSiblingElement("Bonus")) {
        int n = -1;
        ReadXmlInt(bonus, "number", &n);
        if (n < 0 || n > 6)
            continue;
        const TiXmlElement* stages = bonus->FirstChildElement("CompletedStages");
        DigitReader stageDigits(stages ? stages->Attribute("value") : nullptr, badDigits);
        // A missing CompletedStages reads all nine counts as 0 without being flagged.
        for (int k = 0; k < 9; ++k)
            player.stageBonusCounts[k][n] = stageDigits.At(size_t(k));
        if (editor)
            continue;
        const TiXmlElement* levels = bonus->FirstChildElement("CompletedLevels");
        DigitReader taken(levels ? levels->Attribute("taken") : nullptr, badDigits);
        DigitReader used(levels ? levels->Attribute("used") : nullptr, badDigits);
        // Beyond the usual 146 positions a longer string is read on, so a bigger game keeps its history.
        const size_t positions = std::max({kBonusHistoryDigits, taken.Size(), used.Size()});
        for (size_t p = 0; p < positions; ++p) {
            int stageIndex = 0;
            int levelIndex = 0;
            // Positions that LevelPosition cannot place, or that fall in a stage at index 9 or
            // beyond, are skipped.
            if (!LevelPosition(int(p) + 1, stageIndex, levelIndex) || stageIndex >= 9)
                continue;
            LevelProgress& record = player.levelProgress[stageIndex][levelIndex];
            record.taken[n] = taken.At(p);
            record.used[n] = used.At(p);
        }
    }
    if (badDigits)
        damage += "; a digit string holds other characters (read as 0)";

    player.levelResults.clear();
    player.bonusLevelResults.clear();
    if (const TiXmlElement* results = element.FirstChildElement("CompletedLevelInfo")) {
        // Missing score or time attributes keep LevelResult's defaults, and children with other
        // names are ignored.
        for (const TiXmlElement* result = results->FirstChildElement(); result; result = result->NextSiblingElement()) {
            LevelResult entry;
            ReadXmlInt(result, "score", &entry.score);
            ReadXmlInt(result, "time", &entry.time);
            if (std::string(result->Value()) == "Level")
                player.levelResults.push_back(entry);
            else if (std::string(result->Value()) == "BonusLevel")
                player.bonusLevelResults.push_back(entry);
        }
    }

    ReadAchievements(player, &element);

    player.unknownElements.clear();
    // Every child whose name is not one of the seven handled sections is kept and written back; a
    // second element with a handled name is neither read nor kept.
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        if (!IsOneOf(child->Value(), {"challenges", "Bonuses", "Hints", "BonusHistory", "CompletedLevelInfo",
                                      "Achievements", "Idols"}))
            player.unknownElements.push_back(KeepElement(*child));

    if (!damage.empty()) {
        if (damage.compare(0, 2, "; ") == 0)
            damage.erase(0, 2);
        LogError("GameInfo.xml: player \"" + player.name + "\": " + damage);
    }
}

void GameInfo::BoundPlayer(PlayerInfo& player, float& sunMilli, const TiXmlElement& element) const
{
    // The six counters are bounded to 0..kIntMax through pointers to members.
    const ValueBounds bounds("player \"" + player.name + "\": ");
    for (auto [name, field] : {std::pair{"score", &PlayerInfo::score}, {"pieces", &PlayerInfo::pieces},
                               {"tiles", &PlayerInfo::tiles}, {"lastScore", &PlayerInfo::lastScore},
                               {"numMatches", &PlayerInfo::numMatches}, {"bonusInLevel", &PlayerInfo::bonusInLevel}})
        bounds.Bound(&element, name, player.*field, 0, kIntMax);
    // Stages 1 to 8; the furthest one is 9 once the last has been completed. Levels lie within their stage
    // where the stage table knows it.
    bounds.Bound(&element, "stage", player.stage, 1, 8);
    bounds.Bound(&element, "maxStage", player.maxStage, 1, 9);
    // A stage the table does not know (StageSize 0 or less) puts no upper limit on the level. For
    // example, if StageSize(3) is 20, a level in stage 3 must lie in 1..20.
    const auto levelsOf = [this](int stage) { return StageSize(stage) > 0 ? StageSize(stage) : kIntMax; };
    // stage and maxStage are bounded first, so levels are checked against the corrected stage.
    bounds.Bound(&element, "level", player.level, 1, levelsOf(player.stage));
    bounds.Bound(&element, "maxLevel", player.maxLevel, 1, levelsOf(player.maxStage));
    // maxBonusLevel may be one past the last bonus level.
    bounds.Bound(&element, "maxBonusLevel", player.maxBonusLevel, 0, getLastBonusLevel() + 1);
    bounds.Bound(&element, "cycle", player.cycle, 1, kIntMax);
    bounds.Bound(&element, "uid", player.uid, 0, kMaxUid);
    bounds.Bound(&element, "difficultyLevel", player.difficultyLevel, kLowestDifficulty, kHighestDifficulty);
    // completeLevelFactor stays strictly inside minus and plus kLevelFactorReset.
    bounds.Bound(&element, "completeLevelFactor", player.completeLevelFactor, -kLevelFactorReset + 1,
                 kLevelFactorReset - 1);
    // Times are never negative; the sun's charge runs from 0 to 1 (saved in thousandths).
    bounds.Bound(&element, "levelTime", player.levelTime, 0.0f, kFloatMax);
    bounds.Bound(&element, "timeToLevel", player.timeToLevel, 0.0f, kFloatMax);
    bounds.Bound(&element, "totalTime", player.totalTime, 0.0, double(kFloatMax));
    bounds.Bound(&element, "sunEnergy", sunMilli, 0.0f, 1000.0f);
}

void GameInfo::ReadAchievements(PlayerInfo& player, const TiXmlElement* playerElement)
{
    // The definitions are loaded anew for each player. When loading fails, the saved Achievements
    // and Idols are kept verbatim instead.
    TiXmlDocument definitions;
    if (!LoadAchievementsFile(definitions)) {
        player.achievements.clear();
        KeepSection(player, *playerElement, "Achievements");
        KeepSection(player, *playerElement, "Idols");
        return;
    }
    player.achievements.clear();
    const TiXmlElement* saved = playerElement->FirstChildElement("Achievements");
    const TiXmlElement* savedAchievement = saved ? saved->FirstChildElement("Achievement") : nullptr;
    int position = 0;
    for (const TiXmlElement* definition = definitions.RootElement()->FirstChildElement("Achievement"); definition;
         definition = definition->NextSiblingElement("Achievement"), ++position) {
        // Records are made in definition order; the saved element at the same position supplies
        // state and progress over the record.
        if (int(player.achievements.size()) < kSavedAchievementCap || _settings.collectors) {
            Achievement record;
            record.Load(definition, position);
            ReadXmlInt(savedAchievement, "state", &record.state);
            ReadXmlInt(savedAchievement, "progress", &record.progress);
            player.achievements.push_back(record);
        }
        // Positional pairing: a saved element belongs to its definition even when no record is made.
        if (savedAchievement)
            savedAchievement = savedAchievement->NextSiblingElement("Achievement");
    }

    const TiXmlElement* idols = playerElement->FirstChildElement("Idols");
    player.idols.clear();
    // When LoadIdols fails, the saved Idols section is kept so the save writes it back.
    if (!player.LoadIdols(idols ? idols->FirstChildElement("Idol") : nullptr))
        KeepSection(player, *playerElement, "Idols");

    int lockRemoved = 0;
    // When the attribute is missing, the lock counts as removed for any player whose maxStage is
    // not 1.
    player.isLockRemoved =
        ReadXmlInt(playerElement, "isLockRemoved", &lockRemoved) ? lockRemoved != 0 : player.maxStage != 1;
}

void GameInfo::ReadProfiles(const TiXmlElement& root)
{
    // The player lookup is reset together with the player map.
    _lookupPlayer = nullptr;
    _players.clear();
    _ignoredPlayers.clear();
    // A file without Profiles (a fresh template) simply has no players.
    const TiXmlElement* profiles = root.FirstChildElement("Profiles");
    for (const TiXmlElement* element = profiles ? profiles->FirstChildElement("Player") : nullptr; element;
         element = element->NextSiblingElement("Player")) {
        // Each element starts from a fresh record, so values missing from one player never come
        // from another.
        PlayerInfo player = MakePlayerRecord("");
        LoadPlayer(player, *element);
        // Names must be unique: a second player with the same name is not loaded, and its element
        // is kept as read and written back after the loaded players.
        if (!_players.emplace(player.name, player).second) {
            LogError("GameInfo.xml: a second player \"" + player.name + "\" is ignored");
            _ignoredPlayers.push_back(KeepElement(*element));
        }
    }
}

void GameInfo::LoadGameState()
{
    LoadGameStateFrom(nullptr);
}

void GameInfo::LoadGameStateFrom(std::shared_ptr<TiXmlDocument> file)
{
    // The stage table and the definitions come first, because LoadPlayer and BoundPlayer use
    // _stages and StageSize.
    _stages.clear();
    LoadLevelMap();
    LoadMusic();
    _defaultPlayer.LoadDefinitions();

    const std::string path = FilePath();
    const bool exists = !path.empty() && System::IsRegularFile(path);
    const TiXmlElement* root = nullptr;
    // A document passed in is used as it is; otherwise the file at path is read, if it exists.
    if (file) {
        root = file->RootElement();
    } else {
        file = std::make_shared<TiXmlDocument>();
        if (exists && LoadXmlDocument(*file, path))
            root = file->RootElement();
    }
    // A root with any other name is handled like an unreadable file.
    if (root && std::string(root->Value()) != "GameInfo")
        root = nullptr;
    // A file that could not even be opened may be perfectly good: only one that was read and found
    // broken is put aside.
    _unopenedFile = exists && !root && file->ErrorId() == TiXmlBase::TIXML_ERROR_OPENING_FILE;
    _unreadableFile = exists && !root && !_unopenedFile;
    // While _reading is set, KeepElement shares this document instead of cloning; it is reset
    // after reading, and the kept elements keep the document alive.
    _reading = file;

    if (root) {
        _corruptProfile = false;
        // editor and the last-edited numbers fall back to false and 0 when missing; devMode keeps
        // its current value.
        editor = false;
        ReadXmlBool(root, "editor", &editor);
        ReadXmlBool(root, "devMode", &devMode);
        lastEditedLevel = 0;
        lastEditedStage = 0;
        ReadXmlInt(root, "lastEditedLevel", &lastEditedLevel);
        ReadXmlInt(root, "lastEditedStage", &lastEditedStage);

        // Needs the stage table and editor flag read above.
        ReadProfiles(*root);

        // Without an ActivePlayer element (a fresh template) no player is selected.
        std::string activeName;
        if (ReadXmlString(root->FirstChildElement("ActivePlayer"), "name", &activeName))
            g_Log.WriteLine("Select player", "Green", activeName);
        _activePlayerName = activeName;
        // A missing or unknown active name falls back to the first entry of _players.
        if (!_players.empty() && !_players.count(activeName)) {
            LogError("GameInfo.xml: the active player \"" + activeName + "\" does not exist; the first one is taken");
            _activePlayerName = _players.begin()->first;
        }
        getActivePlayer().recentCompletedLevels.clear();

        const TiXmlElement* options = root->FirstChildElement("Options");
        ReadXmlBool(options, "fullscreen", &_fullscreen);
        ReadXmlBool(options, "customCursor", &_customCursor);
        const ValueBounds optionBounds("Options ");
        // Volumes are bounded to 0..kMaxVolume; a missing Options element leaves them as they
        // were.
        optionBounds.Read(options, "music", _musicVolume, 0, kMaxVolume);
        optionBounds.Read(options, "sound", _soundVolume, 0, kMaxVolume);

        _hiScores.clear();
        const TiXmlElement* hiScores = root->FirstChildElement("HiScores");
        for (const TiXmlElement* entry = hiScores ? hiScores->FirstChildElement("HiScoresElem") : nullptr; entry;
             entry = entry->NextSiblingElement("HiScoresElem")) {
            HiScoresElem line;
            ReadXmlString(entry, "name", &line.name);
            // Hi-score lines are numbered from 1 in error lines.
            const ValueBounds bounds("hi-score " + IntToString(int(_hiScores.size()) + 1) + ": ");
            bounds.Read(entry, "score", line.score, 0, kIntMax);
            bounds.Read(entry, "uid", line.uid, 0, kMaxUid);
            bounds.Read(entry, "cycle", line.cycle, 0, kIntMax);
            _hiScores.push_back(line);
        }

        _unknownElements.clear();
        // Root children other than the four handled ones are kept and written back after the
        // hi-scores.
        for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
            if (!IsOneOf(child->Value(), {"Profiles", "ActivePlayer", "Options", "HiScores"}))
                _unknownElements.push_back(KeepElement(*child));
    } else {
        _lookupPlayer = nullptr;
        _players.clear();
        _ignoredPlayers.clear();
        _unknownElements.clear();
        // A missing file also arrives here: no players, default volumes of 100 and 60, and no
        // error line.
        _corruptProfile = true;
        _soundVolume = 100;
        _musicVolume = 60;
        if (_unreadableFile)
            LogError("Can't read " + path + "; it is kept as GameInfo.xml.bad when the profiles are saved");
        else if (_unopenedFile)
            LogError("Can't open " + path + "; the profiles are not saved over it");
    }

    _reading.reset();

    LoadGameplayConst();
    LoadLevelContents();
    // In editor mode the active player's stage and level are set one above the saved last-edited
    // numbers.
    if (editor) {
        getActivePlayer().stage = lastEditedStage + 1;
        getActivePlayer().level = lastEditedLevel + 1;
    }
    LoadChallengeOpening();
}

void GameInfo::SaveGameState()
{
    // Without a data folder nothing is saved, and no pause is begun.
    const std::string path = FilePath();
    if (path.empty())
        return;
    // BeginPause and EndPause bracket the whole save; no path returns between them.
    GetProfileHost().BeginPause();

    bool keepOld = false;
    // The file that could not be opened is still there, so it is left untouched and the failure is
    // recorded.
    if (_unopenedFile && System::IsRegularFile(path)) {
        keepOld = true;
        _unsaved.Failed("Can't save over " + path + ", which could not be opened; the profiles are not saved");
    } else if (_unreadableFile && System::IsRegularFile(path)) {
        // The unreadable file may be the only copy of the profiles: it goes aside, never under, and never
        // over an earlier one.
        if (!System::SetAsideAsBad(path).empty()) {
            _unreadableFile = false;
        } else {
            keepOld = true;
            _unsaved.Failed("Can't keep the unreadable " + path + " as GameInfo.xml.bad; the profiles are not saved");
        }
    }
    if (!keepOld) {
        // The printer lives only for this block; EndOfBuilding resets _splicer on every exit,
        // exceptions included, so WriteKeptElement afterwards inserts copies.
        ElementSplicer printer;
        _splicer = &printer;
        struct EndOfBuilding {
            ElementSplicer*& splicer;
            ~EndOfBuilding() { splicer = nullptr; }
        } endOfBuilding{_splicer};
        TiXmlDocument document;
        TiXmlElement& root = *AddChild(document, "GameInfo");
        root.SetAttribute("version", g_GameInfoVersion);
        TiXmlElement* profiles = AddChild(root, "Profiles");
        // Players are written in the iteration order of _players, followed by the duplicates kept
        // at load.
        for (const auto& [name, player] : _players)
            SavePlayer(player, *AddChild(*profiles, "Player"));
        for (const auto& ignored : _ignoredPlayers)
            WriteKeptElement(*profiles, *ignored);
        AddChild(root, "ActivePlayer")->SetAttribute("name", _activePlayerName.c_str());
        TiXmlElement* options = AddChild(root, "Options");
        // fullscreen is written as "true" or "false", while the other flags are written as 1 or 0.
        options->SetAttribute("fullscreen", _fullscreen ? "true" : "false");
        options->SetAttribute("sound", _soundVolume);
        options->SetAttribute("music", _musicVolume);
        options->SetAttribute("customCursor", _customCursor ? 1 : 0);
        root.SetAttribute("editor", editor ? 1 : 0);
        root.SetAttribute("devMode", devMode ? 1 : 0);
        root.SetAttribute("lastEditedLevel", lastEditedLevel);
        root.SetAttribute("lastEditedStage", lastEditedStage);
        TiXmlElement* hiScores = AddChild(root, "HiScores");
        for (const HiScoresElem& line : _hiScores) {
            TiXmlElement* entry = AddChild(*hiScores, "HiScoresElem");
            entry->SetAttribute("name", line.name.c_str());
            entry->SetAttribute("score", line.score);
            entry->SetAttribute("uid", line.uid);
            entry->SetAttribute("cycle", line.cycle);
        }
        for (const auto& unknown : _unknownElements)
            WriteKeptElement(root, *unknown);
        // Through the printer that writes the kept elements in place.
        if (SaveXmlDocument(document, path, printer))
            _unsaved.Saved();
        else
            _unsaved.Failed("Can't save " + path + " (" + std::strerror(errno) + "); the profiles are not saved");
    }

    // Reached after both a failed and a successful save, so the pause always ends.
    GetProfileHost().EndPause();
}
