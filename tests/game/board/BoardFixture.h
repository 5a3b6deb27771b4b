#pragma once

#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/board/GameBoard.h"
#include "game/board/SquareKinds.h"
#include "log/HtmlLog.h"
#include "support/TempFolder.h"

// A scratch folder with its own "log.htm", so a test can see the error lines it caused.
class GameTempFolder {
public:
    GameTempFolder()
    {
        g_Log.Open(_root + "/log.htm", true);
    }
    ~GameTempFolder()
    {
        g_Log.Open("/dev/null", false);
    }
    std::string Path(const std::string& name) const { return _root + "/" + name; }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    std::string LogText() const
    {
        std::ifstream in(Path("log.htm"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    TempFolder _folder{"orv_game"};
    std::string _root = _folder.Path();
};

// Builds a board from rows listed top row first, one token per cell: a kind number, "." for an empty
// board cell, "#" for a hole. Every square stands on a plain cell (code 1).
inline void SetBoard(GameBoard& board, std::initializer_list<const char*> rows, int colours = 6)
{
    std::vector<std::vector<std::string>> tokens;
    for (const char* row : rows) {
        std::istringstream in(row);
        std::vector<std::string> cells;
        for (std::string token; in >> token;)
            cells.push_back(token);
        tokens.push_back(cells);
    }
    board.ClearSquares();
    board._rows = int(tokens.size());
    board._cols = int(tokens.front().size());
    board._chipCount = colours;
    for (int i = 0; i < colours; ++i)
        board._chips[size_t(i)] = i;
    for (auto& column : board._cells)
        for (int& code : column)
            code = CELL_NONE;
    for (int k = 0; k < board._rows; ++k) {
        const int y = board._rows - 1 - k;
        for (int x = 0; x < board._cols; ++x) {
            const std::string& token = tokens[size_t(k)][size_t(x)];
            if (token == "#")
                continue;
            board.SetCellCode(x, y, CELL_CHIP);
            if (token != ".")
                board.AddSquare(x, y, std::stoi(token));
        }
    }
    board.RebuildKindGrid();
}

// Lays a board out from rows of letters, the top row first: a digit is a plain chip of that colour, "." an
// empty board cell, " " no cell, and any other letter the kind the legend gives it (a letter missing from the
// legend leaves its cell empty). Every square is fully shown; `dress`, when given, finishes each square
// with the letter that made it.
inline void LayOutBoard(GameBoard& board, const std::vector<std::string>& rows,
                        std::initializer_list<std::pair<char, int>> legend, int colours = 5, int origin = 100,
                        const std::function<void(Square&, char)>& dress = {})
{
    board.ClearSquares();
    board._cols = int(rows.front().size());
    board._rows = int(rows.size());
    board._chipCount = colours;
    for (int c = 0; c < colours; ++c)
        board._chips[size_t(c)] = c;
    board._originX = origin;
    board._originY = origin;
    for (int r = 0; r < board._rows; ++r) {
        const int y = board._rows - 1 - r;
        for (int x = 0; x < board._cols; ++x) {
            const char c = rows[size_t(r)][size_t(x)];
            board.SetCellCode(x, y, c == ' ' ? CELL_NONE : CELL_CHIP);
            int kind = c >= '0' && c <= '9' ? c - '0' : KIND_NONE;
            for (const auto& [letter, letterKind] : legend)
                if (letter == c)
                    kind = letterKind;
            if (kind == KIND_NONE)
                continue;
            Square* square = board.AddSquare(x, y, kind);
            square->_alpha = 255.0f;
            if (dress)
                dress(*square, c);
        }
    }
    board.RebuildKindGrid();
}
