#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/board/GameBoard.h"

class TiXmlDocument;
class TiXmlElement;

// What the player's record and the profile store decide about a level being loaded.
struct LevelContext {
    // "taken" counts of the bonus letters L, T, R, B, V: that many of each letter become plain chips.
    std::array<int, 5> taken{};
    int difficulty = 0;
    bool challengePlay = false;
    // Artefact pieces placed by the stage's earlier levels; -1 when the artefact table is not loaded
    // (the level's "artefact_begin" is then used).
    int artefactsBefore = -1;
};

// One level of "level.xml", read and checked, ready to be put on a board.
struct LevelData {
    float timeBombInit = 60.0f;
    int maxTimeBombOnField = 0;
    int timeBombAppearChance = 0;
    int newDebrisAppearChance = 0;
    int maxNewDebrisOnField = 0;
    float levelTimeInFile = 0.0f;
    float levelTime = 0.0f;  // after the difficulty (or the time challenge)
    float tipTime = 0.0f;
    int qMusor = 0;
    std::array<float, 16> sunInc{};
    std::vector<int> chips;
    int cols = 0;
    int rows = 0;
    // Cell codes [x + 1][y + 1] with y = 0 the bottom row; the border stays 0.
    int cells[MAX_BOARD_SIZE + 2][MAX_BOARD_SIZE + 2] = {};
    std::vector<int> artefactIds;  // 0 .. N - 1
    bool bonusesEnabled = true;
    bool noBonusChallenge = false;
    bool hasChallenge = false;  // a "Challenge" element, read in challenge play
    int challengeMode = 0;  // 0 none, 1 BeatTime, 2 BeatMoves
    float movesLimit = 0.0f;
};

enum class LevelLoadResult {
    Loaded,
    NoFile,    // the file is missing or does not parse: the caller stops silently
    NotFound,  // no level of that name: "Level is not found!"
    Invalid,   // the level breaks the format; logged, and treated as not found
};

// The time limit after the player's difficulty d: time + time * k * d, k = 0.06 for d >= 1, else 0.1.
float AdjustLevelTime(float time, int difficulty);

// "chips" digit to colour: "0"-"9" and "A"-"F"; -1 for any other character.
int ChipDigitColour(char digit);

// The cell code of a level letter without the bonus and artefact rules (those need the level's context).
int LevelLetterCode(char letter);

// The first child element of the root whose "name" is exactly `name` (any element name).
const TiXmlElement* FindLevelElement(const TiXmlDocument& document, const std::string& name);

// Reads one level element. False (with the reason in `error`) for a level that breaks the format.
bool ReadLevelElement(const TiXmlElement& level, const LevelContext& context, LevelData& data, std::string& error);

// Loads `path` (normally "level.xml") and reads the level `name`; an invalid level gets an error line.
LevelLoadResult LoadLevelFile(const std::string& path, const std::string& name, const LevelContext& context,
                              LevelData& data);

// Puts a read level on the board: colours, outline, size, origin for the stage, bomb time. Squares stay
// as they are; the level start fills the board.
void ApplyLevel(const LevelData& data, int stage, GameBoard& board);
