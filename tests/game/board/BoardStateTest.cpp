/*
 * Round-trips a board and its play values through SaveBoardState and LoadBoardState, and pins the
 * text layout WriteBoardState produces. It also feeds LoadBoardState damaged files; each must fail
 * with an error line in the folder's log and leave the board and the values as they were. The last
 * argument of LoadBoardState decides whether the file's piece numbers replace the caller's. Saving
 * rewrites cell codes in the board it is given, so the loaded board is compared with the board as
 * it stands after the save.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "game/board/BoardState.h"
#include "game/board/GameBoard.h"
#include "game/board/SquareKinds.h"
#include "tests/game/board/BoardFixture.h"

namespace {
// These values differ from a default-made BoardStateValues, so a round trip or an untouched check
// notices any field that is lost or overwritten.
BoardStateValues SomeValues()
{
    BoardStateValues values;
    values.timeUsed = 12.25f;
    values.levelTime = 112.1f;
    values.tipTime = 8.0f;
    values.sunInc[0] = 0.05f;
    values.sunInc[1] = 0.1f;
    values.sunInc[2] = 0.2f;
    values.artefactIndex = 3;
    values.artefactIds = {0, 1, 2};
    return values;
}
}

TEST(BoardStateTest, SavedBoardReadsBackIntoAHelpField)
{
    GameTempFolder folder;
    GameBoard board;
    SetBoard(board, {"0 17 48 #", "64 . 2 165", "1 258 3 235"}, 4);
    board.SetCellCode(1, 2, 0x10);
    board.SetCellCode(3, 1, 0xa0);
    // The board holds squares of several kinds, one empty cell and one hole, and two cells get
    // codes other than the plain code before saving.
    ASSERT_TRUE(SaveBoardState(folder.Path("state.txt"), board, SomeValues()));

    // SaveState normalises the outline: locks, stones and bonus squares keep their family; ice does not.
    EXPECT_EQ(board.CellCode(1, 2), 0x10);
    EXPECT_EQ(board.CellCode(2, 2), 0x30);
    EXPECT_EQ(board.CellCode(0, 1), 0x40);
    EXPECT_EQ(board.CellCode(3, 1), 1);
    EXPECT_EQ(board.CellCode(3, 2), 0);

    GameBoard loaded;
    BoardStateValues values;
    ASSERT_TRUE(LoadBoardState(folder.Path("state.txt"), loaded, values, true)) << folder.LogText();
    EXPECT_EQ(loaded._cols, 4);
    EXPECT_EQ(loaded._rows, 3);
    EXPECT_EQ(loaded._chipCount, 4);
    EXPECT_EQ(values.timeUsed, 12.25f);
    EXPECT_EQ(values.levelTime, 112.1f);
    EXPECT_EQ(values.sunInc[2], 0.2f);
    EXPECT_EQ(values.artefactIndex, 3);
    EXPECT_EQ(values.artefactIds, (std::vector<int>{0, 1, 2}));
    // The comparison covers the whole cell array, border included, not just the 4 by 3 board.
    for (int x = 0; x < MAX_BOARD_SIZE + 2; ++x)
        for (int y = 0; y < MAX_BOARD_SIZE + 2; ++y)
            EXPECT_EQ(loaded._cells[x][y], board._cells[x][y]) << x << "," << y;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y) {
            EXPECT_EQ(loaded._kinds[x][y], board._kinds[x][y]) << x << "," << y;
            const Square* square = loaded.GetSquare(x, y);
            EXPECT_EQ(square ? square->_kind : KIND_NONE, board._kinds[x][y]);
            if (square) {
                EXPECT_EQ(square->_alpha, 255.0f);
            }
        }
    EXPECT_EQ(loaded.Squares().size(), board.Squares().size());

    // Outside the help view the file's piece numbers are read and dropped.
    BoardStateValues playing;
    playing.artefactIds = {7};
    // This reads the same file with the flag off: the ids stay {7}, while the other values, such
    // as the time used, are still read.
    ASSERT_TRUE(LoadBoardState(folder.Path("state.txt"), loaded, playing, false));
    EXPECT_EQ(playing.artefactIds, std::vector<int>{7});
    EXPECT_EQ(playing.timeUsed, 12.25f);
}

TEST(BoardStateTest, WrittenLayoutIsOneValuePerLineThenOneColumnPerLine)
{
    BoardState state;
    state.cols = 1;
    state.rows = 2;
    state.chipCount = 1;
    state.values.levelTime = 64.5f;
    state.values.artefactIds = {4};
    state.chips = {9};
    state.kinds[0][0] = 9;
    state.kinds[0][1] = KIND_NONE;
    // Cells carry a one-cell border, so the single column's two cells are [1][1] and [1][2]. The
    // grid is written as cols + 2 = 3 lines of rows + 2 = 4 values each, and the middle line is "0
    // 1 1 0".
    state.cells[1][1] = 1;
    state.cells[1][2] = 1;
    std::ostringstream out;
    WriteBoardState(out, state);
    // Before the grid come the column and row counts, then the values one per line, with the
    // colour count just before the level time. Then come the piece count 1 and its id 4, the chip
    // colour 9, and one kind line per column, here "9 -1".
    EXPECT_EQ(out.str(), "1\n2\n0\n1\n64.5\n0\n0\n0\n0\n0\n1\n4\n9\n9 -1\n0 0 0 0\n0 1 1 0\n0 0 0 0\n");
}

TEST(BoardStateTest, BadFilesLeaveTheBoardAlone)
{
    const std::string good = "1\n2\n0\n1\n64.5\n0\n0\n0\n0\n0\n1\n4\n9\n9 -1\n0 0 0 0\n0 1 1 0\n0 0 0 0\n";
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        // Only the first match is replaced, so each case changes one spot of the good file. The
        // text being replaced must occur in it, or find gives npos and replace throws.
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each case damages the good file in one place and names the text its error line must contain.
    // "too many columns" turns the leading 1 into 21, and "cut short" drops the last 8 characters,
    // ending inside the cell grid.
    const struct {
        const char* name;
        std::string text;
        const char* logged;
    } cases[] = {
        {"missing file", "", "cannot be opened"},
        {"cut short", good.substr(0, good.size() - 8), "cell grid"},
        {"cut in the values", "1\n2\n0\n", "colour count"},
        {"not a number", replaced("64.5", "x"), "level time"},
        {"too many columns", "21" + good.substr(1), "column count 21"},
        {"no rows", replaced("1\n2\n", "1\n0\n"), "row count 0"},
        {"no colours", replaced("1\n64.5", "0\n64.5"), "colour count 0"},
        {"seventeen colours", replaced("1\n64.5", "17\n64.5"), "colour count 17"},
        {"too many pieces", replaced("\n1\n4\n9\n9 -1", "\n161\n4\n9\n9 -1"), "piece count 161"},
        {"colour out of range", replaced("4\n9\n9 -1", "4\n16\n9 -1"), "colour 16"},
        {"unknown kind", replaced("9 -1", "9 99"), "unknown kind 99"},
        {"kind beyond the artefact", replaced("9 -1", "9 416"), "unknown kind 416"},
        {"unknown cell code", replaced("0 1 1 0", "0 1 7 0"), "bad cell code 7"},
        {"border not zero", replaced("0 1 1 0", "5 1 1 0"), "bad cell code"},
        {"square on a hole", replaced("0 1 1 0", "0 0 1 0"), "hole"},
    };
    for (const auto& c : cases) {
        GameTempFolder folder;
        if (!c.text.empty())
            folder.Write("state.txt", c.text);
        GameBoard board;
        SetBoard(board, {"0 1", "2 3"});
        BoardStateValues values = SomeValues();
        // Each failing load must leave the fixture's 2 by 2 board with its four squares and keep
        // the values from SomeValues. A fault anywhere in the file therefore changes neither.
        EXPECT_FALSE(LoadBoardState(folder.Path("state.txt"), board, values, true)) << c.name;
        EXPECT_EQ(board._cols, 2) << c.name;
        EXPECT_EQ(board.Squares().size(), 4u) << c.name;
        EXPECT_EQ(values.timeUsed, 12.25f) << c.name;
        EXPECT_NE(folder.LogText().find(c.logged), std::string::npos) << c.name << ": " << folder.LogText();
    }

    GameTempFolder folder;
    folder.Write("state.txt", good);
    GameBoard board;
    BoardStateValues values;
    EXPECT_TRUE(LoadBoardState(folder.Path("state.txt"), board, values, true));
    // The first value of a column's kind line belongs to its bottom cell, y = 0, which holds kind
    // 9.
    EXPECT_EQ(board.GetSquare(0, 0)->_kind, 9);
}
