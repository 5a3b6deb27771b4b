/*
 * Reads one named level from a TinyXML document into a LevelData, then copies it onto a GameBoard.
 * LoadLevelFile loads the file and FindLevelElement picks the level. ReadLevelElement resets the
 * data, reads the attributes, then runs ReadChallenge and last ReadLines, so the bonus switch and
 * the artefact base are known before the letters become cell codes. Each failed check leaves its
 * reason in the error string, which LoadLevelFile logs. ApplyLevel is the only step that writes to
 * the board.
 */
#include "game/board/LevelFile.h"

#include <tinyxml.h>

#include "foundation/XmlReaders.h"
#include "game/board/SquareKinds.h"
#include "log/HtmlLog.h"

// With difficulty 2 and 100 seconds, k is 0.06 and the result is 112. Difficulty 0 leaves the time
// as it is. A negative difficulty uses k = 0.1, so -1 turns 100 into 90.
float AdjustLevelTime(float time, int difficulty)
{
    const float k = difficulty >= 1 ? 0.06f : 0.1f;
    return time + time * k * float(difficulty);
}

int ChipDigitColour(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    // 'A' is 65 in ASCII, so 'A'..'F' give 10..15; lower-case letters fall through to -1.
    if (digit >= 'A' && digit <= 'F')
        return digit - 55;
    return -1;
}

int LevelLetterCode(char letter)
{
    switch (letter) {
    case '0': return CELL_NONE;
    case '-': return 0x10;
    case '+': return 0x20;
    case '*': return 0x30;
    case 'L': return 0x40;
    case 'T': return 0x41;
    case 'R': return 0x42;
    case 'B': return 0x43;
    case 'V': return 0x4c;
    case 'S': return 0x48;
    case 'D': return 0x49;
    case 'I': return 0xa0;
    case 'Z': return 0xb0;
    case 'X': return 0xc0;
    case 'a': return KIND_BOX_A;
    case 'b': return KIND_BOX_B;
    case 'c': return KIND_SAND;
    case 'f': return KIND_SANDSTORM;
    case 't': return CELL_TIME_BOMB;
    case 'd': return KIND_GARBAGE;
    case '_': return CELL_EMPTY_START;
    case 'A': return KIND_ARTEFACT;
    // Any character not listed here is read as a plain chip, so a mistyped letter is not an error.
    default: return CELL_CHIP;
    }
}

const TiXmlElement* FindLevelElement(const TiXmlDocument& document, const std::string& name)
{
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return nullptr;
    // Only direct children of the root are searched and the first matching name wins; a document
    // without a root gives null.
    for (const TiXmlElement* level = root->FirstChildElement(); level; level = level->NextSiblingElement()) {
        const char* levelName = level->Attribute("name");
        if (levelName && name == levelName)
            return level;
    }
    return nullptr;
}

namespace {
// The index of a bonus letter in the "taken" counts, or -1.
int BonusLetterIndex(char letter)
{
    // The order L, T, R, B, V matches the order of LevelContext::taken.
    static const char kLetters[] = "LTRBV";
    for (int i = 0; i < 5; ++i)
        if (kLetters[i] == letter)
            return i;
    return -1;
}

bool RequiredFloat(const TiXmlElement& level, const char* name, float& value, std::string& error)
{
    const char* text = level.Attribute(name);
    if (text && TryParseFloat(text, value))
        return true;
    error = std::string("attribute \"") + name + "\" is missing or not a number";
    return false;
}

bool RequiredInt(const TiXmlElement& level, const char* name, int& value, std::string& error)
{
    const char* text = level.Attribute(name);
    if (text && TryParseInt(text, value))
        return true;
    error = std::string("attribute \"") + name + "\" is missing or not a number";
    return false;
}

bool ReadChips(const TiXmlElement& level, LevelData& data, std::string& error)
{
    const char* chips = level.Attribute("chips");
    const std::string text = chips ? chips : "";
    // The length check comes first, so an empty or too-long string fails before any digit is read;
    // a bad digit later on can leave some colours already pushed.
    if (text.empty() || text.size() > size_t(MAX_CHIP_COLOURS)) {
        error = "\"chips\" must hold 1 to 16 digits";
        return false;
    }
    data.chips.clear();
    for (char digit : text) {
        const int colour = ChipDigitColour(digit);
        if (colour < 0) {
            error = "\"chips\" holds the character '" + std::string(1, digit) + "', not a digit 0-9 or A-F";
            return false;
        }
        data.chips.push_back(colour);
    }
    return true;
}

void ReadChallenge(const TiXmlElement& level, const LevelContext& context, LevelData& data)
{
    // The mode is reset first; nothing more is read when there is no Challenge element or the play
    // is not a challenge.
    data.challengeMode = 0;
    const TiXmlElement* challenge = level.FirstChildElement("Challenge");
    if (!challenge || !context.challengePlay)
        return;
    data.hasChallenge = true;
    int bonuses = 0;
    // Without a Bonuses entry the bonus switch keeps its default of on.
    if (ReadXmlInt(challenge, "Bonuses", &bonuses)) {
        data.bonusesEnabled = bonuses > 0;
        data.noBonusChallenge = !data.bonusesEnabled;
    }
    float limit = 0.0f;
    // BeatTime wins over BeatMoves, and it also replaces the level time, so the difficulty
    // adjustment made earlier is dropped.
    if (ReadAttributeFloat(challenge, "BeatTime", &limit)) {
        data.challengeMode = 1;
        data.movesLimit = limit;
        data.levelTime = limit;
    } else if (ReadAttributeFloat(challenge, "BeatMoves", &limit)) {
        data.challengeMode = 2;
        data.movesLimit = limit;
    }
}

bool ReadLines(const TiXmlElement& level, const LevelContext& context, LevelData& data, std::string& error)
{
    std::vector<std::string> lines;
    for (const TiXmlElement* line = level.FirstChildElement("Line"); line; line = line->NextSiblingElement("Line")) {
        const char* text = line->GetText();
        lines.push_back(text ? text : "");
    }
    // A Line element without text counts as an empty row, which then fails the width checks below.
    if (lines.empty() || lines.size() > size_t(MAX_BOARD_SIZE)) {
        error = "a level needs 1 to 20 Line rows, not " + std::to_string(lines.size());
        return false;
    }
    const size_t cols = lines.front().size();
    if (cols == 0 || cols > size_t(MAX_BOARD_SIZE)) {
        error = "a Line must hold 1 to 20 cells, not " + std::to_string(cols);
        return false;
    }
    for (size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].size() != cols) {
            error = "Line " + std::to_string(k + 1) + " holds " + std::to_string(lines[k].size()) +
                    " cells, the first one " + std::to_string(cols);
            return false;
        }
    }

    data.cols = int(cols);
    data.rows = int(lines.size());
    for (auto& column : data.cells)
        std::fill(std::begin(column), std::end(column), CELL_NONE);

    // A local copy of the counts, so the context is left unchanged.
    std::array<int, 5> taken = context.taken;
    const int artefactBase = int(data.artefactIds.size());
    int artefacts = 0;
    // File order: the top row first, each from the left.
    for (int k = 0; k < data.rows; ++k) {
        // File row k becomes y = rows - 1 - k: with 3 rows the first Line is y = 2, the top, and
        // the last is y = 0.
        const int y = data.rows - 1 - k;
        for (int x = 0; x < data.cols; ++x) {
            const char letter = lines[size_t(k)][size_t(x)];
            int code = LevelLetterCode(letter);
            const int bonus = BonusLetterIndex(letter);
            // A bonus letter becomes a plain chip when bonuses are off, or while its taken count
            // lasts: with taken L = 2, the first two L's in file order become chips and a third
            // keeps its bonus code.
            if (bonus >= 0) {
                if (!data.bonusesEnabled)
                    code = CELL_CHIP;
                else if (taken[size_t(bonus)] > 0) {
                    --taken[size_t(bonus)];
                    code = CELL_CHIP;
                }
            } else if (letter == 'A') {
                // Artefact pieces are numbered after those already in artefactIds, in file order;
                // with a base of 3 the first 'A' gets KIND_ARTEFACT + 3.
                code = KIND_ARTEFACT + artefactBase + artefacts++;
                if (code >= KIND_ARTEFACT + MAX_ARTEFACT_PIECES) {
                    error = "artefact piece " + std::to_string(code - KIND_ARTEFACT) + " is beyond the " +
                            std::to_string(MAX_ARTEFACT_PIECES) + " pieces of an artefact";
                    return false;
                }
            }
            // The +1 offset leaves the outer border of the array at CELL_NONE.
            data.cells[x + 1][y + 1] = code;
        }
    }
    return true;
}
}

bool ReadLevelElement(const TiXmlElement& level, const LevelContext& context, LevelData& data, std::string& error)
{
    // The data is reset first so nothing of an earlier read survives; the optional attributes are
    // read without checking the result.
    data = LevelData();
    ReadAttributeFloat(&level, "timeBombInit", &data.timeBombInit);
    ReadXmlInt(&level, "maxTimeBombOnField", &data.maxTimeBombOnField);
    ReadXmlInt(&level, "timeBombAppearChance", &data.timeBombAppearChance);
    ReadXmlInt(&level, "newDebrisAppearChance", &data.newDebrisAppearChance);
    ReadXmlInt(&level, "maxNewDebrisOnField", &data.maxNewDebrisOnField);

    float sun4 = 0.0f, sun5 = 0.0f, sun6 = 0.0f;
    // The required reads stop at the first failure, and its message stays in error.
    if (!RequiredFloat(level, "time", data.levelTimeInFile, error) || !RequiredFloat(level, "tip_time", data.tipTime, error) ||
        !RequiredInt(level, "qMusor", data.qMusor, error) || !RequiredFloat(level, "sun_inc4", sun4, error) ||
        !RequiredFloat(level, "sun_inc5", sun5, error) || !RequiredFloat(level, "sun_inc6", sun6, error) ||
        !ReadChips(level, data, error))
        return false;

    data.levelTime = context.challengePlay ? data.levelTimeInFile
                                           : AdjustLevelTime(data.levelTimeInFile, context.difficulty);
    data.sunInc[4] = sun4;
    data.sunInc[5] = sun5;
    // Entries 0 to 3 stay 0, 4 and 5 come from their attributes, and every entry from 6 up takes
    // sun_inc6.
    for (size_t i = 6; i < data.sunInc.size(); ++i)
        data.sunInc[i] = sun6;

    int artefactBase = context.artefactsBefore;
    // A negative artefactsBefore means the table is not loaded, so the level's artefact_begin must
    // be present instead.
    if (artefactBase < 0 && !RequiredInt(level, "artefact_begin", artefactBase, error))
        return false;
    if (artefactBase < 0 || artefactBase > MAX_ARTEFACT_PIECES) {
        error = "artefact base " + std::to_string(artefactBase) + " is out of range";
        return false;
    }
    // artefactIds becomes 0 .. base - 1, and ReadLines numbers its own pieces from its size.
    for (int i = 0; i < artefactBase; ++i)
        data.artefactIds.push_back(i);

    ReadChallenge(level, context, data);
    return ReadLines(level, context, data, error);
}

LevelLoadResult LoadLevelFile(const std::string& path, const std::string& name, const LevelContext& context,
                              LevelData& data)
{
    TiXmlDocument document;
    if (!LoadXmlFile(document, path)) {
        // The field then keeps its board without a message box; the log says why.
        const std::string reason = document.Error() ? document.ErrorDesc() : "the file cannot be opened";
        LogError("Level \"" + name + "\" is not loaded: \"" + path + "\" cannot be read: " + reason);
        return LevelLoadResult::NoFile;
    }
    const TiXmlElement* level = FindLevelElement(document, name);
    // A missing level is returned without a log line.
    if (!level)
        return LevelLoadResult::NotFound;
    std::string error;
    if (!ReadLevelElement(*level, context, data, error)) {
        LogError("Level \"" + name + "\" of \"" + path + "\" is not loaded: " + error);
        return LevelLoadResult::Invalid;
    }
    return LevelLoadResult::Loaded;
}

void ApplyLevel(const LevelData& data, int stage, GameBoard& board)
{
    board._chipCount = int(data.chips.size());
    // The copy stops at the end of the board's colour array.
    for (size_t i = 0; i < data.chips.size() && i < board._chips.size(); ++i)
        board._chips[i] = data.chips[i];
    board._cols = data.cols;
    board._rows = data.rows;
    // The whole array, border included, is copied, so no cell code of the previous level remains.
    for (int x = 0; x < MAX_BOARD_SIZE + 2; ++x)
        for (int y = 0; y < MAX_BOARD_SIZE + 2; ++y)
            board._cells[x][y] = data.cells[x][y];
    board._timeBombInit = data.timeBombInit;
    // The old guaranteed-move pattern belongs to the previous outline and is dropped.
    board._guaranteedMoveCells.clear();
    board.SetOrigin(stage);
}
