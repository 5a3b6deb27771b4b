#pragma once

#include <vector>

#include "foundation/GamePoint.h"
#include "game/board/GameBoard.h"

// The lines of three or more on a plain grid of colours (-1 for a cell that takes part in no line).
// It knows nothing of squares or the field: the field fills the colours from the board's kinds, and the
// finder says which cells lie in a line, how the lines join into groups and which lines of three remain.
class MatchFinder {
public:
    // Cells outside cols x rows, and those never set, have no colour.
    MatchFinder(int cols, int rows);

    void SetColour(int x, int y, int colour);
    int Colour(int x, int y) const { return _colour[x][y]; }
    // Marks every line of three or more, columns first; returns how many lines there are.
    int FindLines();

    bool InColumnLine(int x, int y) const { return _vertical[x][y]; }
    bool InRowLine(int x, int y) const { return _horizontal[x][y]; }
    bool InLine(int x, int y) const { return _vertical[x][y] || _horizontal[x][y]; }

    // Lines joined through the cells they share, each group once, found column by column from the
    // lower left; a cell shared by two lines is listed once, in the walk along the second of them.
    std::vector<std::vector<GamePoint>> Groups() const;
    // The cell counts no more as part of any line.
    void Unmark(int x, int y);

    // A line of exactly three cells from its lowest or leftmost cell.
    struct Three {
        GamePoint start;
        bool vertical = false;
    };
    // The lines of three still marked, taken from the lower left column by column; each one taken is
    // unmarked along its direction.
    std::vector<Three> TakeThrees();

private:
    int _cols;
    int _rows;
    int _colour[MAX_BOARD_SIZE][MAX_BOARD_SIZE];
    bool _vertical[MAX_BOARD_SIZE][MAX_BOARD_SIZE];
    bool _horizontal[MAX_BOARD_SIZE][MAX_BOARD_SIZE];
};
