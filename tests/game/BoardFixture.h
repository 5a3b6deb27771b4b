#pragma once

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/GameBoard.h"
#include "game/SquareKinds.h"
#include "foundation/log/HtmlLog.h"

// A scratch folder with its own "log.htm", so a test can see the error lines it caused.
class GameTempFolder {
public:
    GameTempFolder()
    {
        char pattern[] = "/tmp/orv_game_XXXXXX";
        _root = mkdtemp(pattern);
        g_Log.Open(_root + "/log.htm", true);
    }
    ~GameTempFolder()
    {
        g_Log.Open("/dev/null", false);
        std::system(("rm -rf '" + _root + "'").c_str());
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
    std::string _root;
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
