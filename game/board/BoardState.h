#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "game/board/GameBoard.h"

// The level values a board-state file carries besides the board itself.
struct BoardStateValues {
    float timeUsed = 0.0f;
    float levelTime = 0.0f;
    float tipTime = 0.0f;
    float sunInc[3] = {0.0f, 0.0f, 0.0f};  // lines of 4, 5 and 6
    int artefactIndex = 0;
    std::vector<int> artefactIds;
};

// A whole board-state file: white-space separated values, read and written in the "C" locale.
struct BoardState {
    int cols = 0;
    int rows = 0;
    int chipCount = 0;
    BoardStateValues values;
    std::vector<int> chips;
    int kinds[MAX_BOARD_SIZE][MAX_BOARD_SIZE] = {};
    int cells[MAX_BOARD_SIZE + 2][MAX_BOARD_SIZE + 2] = {};
};

// Reads a complete state; false with the reason when the text ends early or a value is out of range
// (sizes 1..20, 1..16 colours of 0..15, at most 160 piece numbers, known kinds and cell codes, no square
// on a hole, a zero border).
bool ReadBoardState(std::istream& in, BoardState& state, std::string& error);
void WriteBoardState(std::ostream& out, const BoardState& state);

// Loads a board-state file onto the board: size, colours, outline and a square for every kind. A file
// that cannot be read completely gets an error line and leaves the board and values as they were. The
// piece numbers are taken only for a help view's board. True when the board changed.
bool LoadBoardState(const std::string& path, GameBoard& board, BoardStateValues& values, bool helpView);

// Writes the board after rebuilding its kind grid and normalising its outline: every cell becomes a plain
// cell except those whose square is a lock, stone, ice or bonus square. False when the file cannot be written.
bool SaveBoardState(const std::string& path, GameBoard& board, const BoardStateValues& values);
