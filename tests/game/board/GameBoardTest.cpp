/*
 * Checks GameBoard one behaviour at a time on boards laid out with SetBoard. The behaviours are
 * origin placement and pixel-to-cell mapping, movable and fixed kind families, square lookup, the
 * all-sand test, the run test, the swap test, the move finder, the move candidate search and the
 * stuck verdict. The move finder is also compared, on 40 seeded fills, with a brute-force oracle
 * written here. Move lists are compared as whole vectors, so their order matters as much as their
 * contents.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "game/board/GameBoard.h"
#include "game/board/SquareKinds.h"
#include "tests/game/board/BoardFixture.h"

TEST(GameBoardTest, OriginAndCellFromPoint)
{
    GameBoard board;
    board._cols = 9;
    board._rows = 8;
    // With 9 columns and 8 rows, stage 1 places the lower-left corner at (352, 140) and stage 6
    // only moves it up by 15. Stage 1 is set again before the point cases use it.
    board.SetOrigin(1);
    EXPECT_EQ(board._originX, 352);
    EXPECT_EQ(board._originY, 140);
    board.SetOrigin(6);
    EXPECT_EQ(board._originY, 155);
    board.SetOrigin(1);

    struct Case {
        int px, py;
        bool inside;
        int x, y;
    };
    // A cell is 40 pixels square and points on the edge lines are outside. Worked: (711, 459) is
    // 359 and 319 past the origin, which divide by 40 to cell (8, 7). (713, 150) divides to column
    // 9, one past the last, so the outputs are written but the answer is false.
    const Case cases[] = {
        {353, 141, true, 0, 0},     // one pixel inside the lower-left corner
        {352, 141, false, -7, -7},  // on the left edge line: outputs untouched
        {353, 140, false, -7, -7},  // on the bottom edge line
        {352 + 9 * 40 - 1, 140 + 8 * 40 - 1, true, 8, 7},
        {352 + 9 * 40 + 1, 150, false, 9, 0},  // right of the board: outputs written, answer false
    };
    for (const Case& c : cases) {
        int x = -7, y = -7;
        EXPECT_EQ(board.CellFromPoint(c.px, c.py, x, y), c.inside) << c.px << "," << c.py;
        EXPECT_EQ(x, c.x) << c.px << "," << c.py;
        EXPECT_EQ(y, c.y) << c.px << "," << c.py;
    }
}

TEST(GameBoardTest, KindFamilies)
{
    const struct {
        int kind;
        bool movable;
        bool fixed;
    } cases[] = {
        {-1, false, false}, {0, true, false},     {15, true, false},   {16, true, true},     {47, true, true},
        {48, false, true},  {64, false, false},   {159, false, false}, {160, true, true},    {207, true, true},
        {208, false, true}, {224, false, true},   {231, false, true},  {233, false, true},   {234, false, false},
        {235, false, false}, {256, false, false}, {300, false, false},
    };
    // Neighbouring pairs in the table, such as 47 and 48 or 233 and 234, straddle a point where an
    // answer changes. A kind can be both movable and fixed, or neither.
    for (const auto& c : cases) {
        EXPECT_EQ(IsMovableKind(c.kind), c.movable) << c.kind;
        EXPECT_EQ(IsFixedKind(c.kind), c.fixed) << c.kind;
    }
}

TEST(GameBoardTest, GetSquareFindsFirstSquareOfCell)
{
    GameBoard board;
    SetBoard(board, {"0 1", "2 ."});
    ASSERT_NE(board.GetSquare(0, 0), nullptr);
    // Rows are listed top first, so the bottom row "2 ." is y = 0: (0,0) holds kind 2, and (1,0)
    // has no square and kind NONE.
    EXPECT_EQ(board.GetSquare(0, 0)->_kind, 2);
    EXPECT_EQ(board.GetSquare(1, 0), nullptr);
    EXPECT_EQ(board.GetSquare(-1, 0), nullptr);
    EXPECT_EQ(board.GetSquare(5, 5), nullptr);
    EXPECT_EQ(board._kinds[1][0], KIND_NONE);
}

TEST(GameBoardTest, AllTopCellsSand)
{
    GameBoard board;
    SetBoard(board, {"232 233 #", "0 1 #"});
    // A column's top cell is its highest cell that is not a hole; kinds 232 and 233 both pass as
    // sand.
    EXPECT_TRUE(board.AllTopCellsSand());  // the last column has no cells at all
    SetBoard(board, {"# 233", "232 1", "0 1"});
    EXPECT_TRUE(board.AllTopCellsSand());  // the first column's top cell is below the hole
    SetBoard(board, {"232 1", "0 1"});
    EXPECT_FALSE(board.AllTopCellsSand());
}

TEST(GameBoardTest, LineTestBreaksOnHolesAndColourlessKinds)
{
    GameBoard board;
    SetBoard(board, {"0 0 0 1", "2 2 # 2", "3 48 3 3", "16 4 4 4"});
    // Rows from the top are y = 3 down to 0. A run needs three cells of one colour, so the top
    // row's three 0s make one, while the two 2s beside the hole and the two 3s beside the stone do
    // not.
    EXPECT_TRUE(board.IsInLine(0, 3, false));
    EXPECT_TRUE(board.IsInLine(2, 3, false));
    EXPECT_FALSE(board.IsInLine(3, 3, false));
    EXPECT_FALSE(board.IsInLine(0, 2, false));  // the hole breaks the run
    EXPECT_FALSE(board.IsInLine(2, 1, false));  // the stone breaks it
    EXPECT_TRUE(board.IsInLine(1, 0, false));
    EXPECT_FALSE(board.IsInLine(1, 1, false));  // stones have no colour

    // The same vertical run counts when the third argument is false and not when it is true.
    SetBoard(board, {"5", "5", "5"});
    EXPECT_TRUE(board.IsInLine(0, 1, false));
    EXPECT_FALSE(board.IsInLine(0, 1, true));

    // A kind left on a hole does not count.
    SetBoard(board, {"5", "5", "5"});
    board.SetCellCode(0, 0, CELL_NONE);
    // Only the cell code changed; the kind at (0,0) is still 5 in _kinds.
    EXPECT_FALSE(board.IsInLine(0, 1, false));
}

TEST(GameBoardTest, SwapTestRefusesFixedKindsAndHoles)
{
    GameBoard board;
    SetBoard(board, {"0 1 16 . #", ". . 48 224 232"});
    const bool swap = false;
    // The top row is y = 1. These checks look only at the two cells, not at whether the swap would
    // make a run.
    EXPECT_TRUE(board.CanSwapCells(0, 1, 1, 1, swap));
    EXPECT_TRUE(board.CanSwapCells(1, 1, 1, 0, swap));   // into an empty cell
    EXPECT_FALSE(board.CanSwapCells(0, 0, 1, 0, swap));  // both empty
    EXPECT_FALSE(board.CanSwapCells(1, 1, 2, 1, swap));  // locked
    EXPECT_FALSE(board.CanSwapCells(2, 0, 2, 1, swap));  // stone
    EXPECT_FALSE(board.CanSwapCells(3, 0, 3, 1, swap));  // box
    EXPECT_FALSE(board.CanSwapCells(3, 1, 4, 1, swap));  // hole
    EXPECT_FALSE(board.CanSwapCells(4, 0, 4, 1, swap));  // sand
    EXPECT_FALSE(board.CanSwapCells(0, 1, -1, 1, swap)); // off the board

    const bool doSwap = true;
    // With the last argument true, an allowed swap also exchanges the two kinds in _kinds; the
    // calls with false above left them in place.
    EXPECT_TRUE(board.CanSwapCells(0, 1, 1, 1, doSwap));
    EXPECT_EQ(board._kinds[0][1], 1);
    EXPECT_EQ(board._kinds[1][1], 0);
}

TEST(GameBoardTest, MoveFinderTable)
{
    // Each Move lists the first cell and then the cell it swaps with, the lower coordinate first,
    // and each swap appears once. The finder lets kind 64 swap although IsMovableKind is false for
    // it, and it counts locked kind 16 as colour 0.
    const struct {
        const char* name;
        std::initializer_list<const char*> rows;
        bool horizontalOnly;
        std::vector<Move> moves;
    } cases[] = {
        {"row", {"0 0 1 0"}, false, {{2, 0, 3, 0}}},
        {"column", {"0", "1", "0", "0"}, false, {{0, 2, 0, 3}}},
        {"column, horizontal only", {"0", "1", "0", "0"}, true, {}},
        {"locked chip blocks the swap", {"0 0 17 0"}, false, {}},
        {"locked chip of the colour completes", {"16 0 1 0"}, false, {{2, 0, 3, 0}}},
        {"into an empty cell", {"0 0 . 0"}, false, {{2, 0, 3, 0}}},
        {"hole", {"0 0 # 0"}, false, {}},
        {"stone", {"0 48 0 0"}, false, {}},
        {"bonus square moves", {"0 0 64 0"}, false, {{2, 0, 3, 0}}},
        {"swap up into a row", {"1 1 0", "2 3 1"}, false, {{2, 0, 2, 1}}},
        {"no move", {"0 1 2", "1 2 0", "2 0 1"}, false, {}},
    };
    for (const auto& c : cases) {
        GameBoard board;
        SetBoard(board, c.rows);
        EXPECT_EQ(board.FindMoves(c.horizontalOnly), c.moves) << c.name;
    }
}

namespace {
// Independent oracle: any legal adjacent swap after which some run of three exists anywhere.
bool AnyRun(const GameBoard& b)
{
    for (int x = 0; x < b._cols; ++x)
        for (int y = 0; y < b._rows; ++y) {
            // Kinds without a colour give a negative value and start no run.
            const int c = KindColour(b._kinds[x][y]);
            if (c < 0)
                continue;
            // A cell joins the run only if it is on the board, its code is above 0 (not a hole)
            // and its colour matches.
            auto same = [&](int cx, int cy) { return b.OnBoard(cx, cy) && b.CellCode(cx, cy) > 0 && KindColour(b._kinds[cx][cy]) == c; };
            // Looking only right and up from every cell still finds every run of three, since each
            // run has a leftmost or lowest cell.
            if ((same(x + 1, y) && same(x + 2, y)) || (same(x, y + 1) && same(x, y + 2)))
                return true;
        }
    return false;
}
}

TEST(GameBoardTest, MoveFinderAgreesWithBruteForceOnFilledBoards)
{
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        GameBoard board;
        SetBoard(board, {". . . . . . .", ". . . . . . .", ". . . . . . .", ". . . . . . .", ". . . . . . ."}, 4);
        board.SetCellCode(3, 2, KIND_STONE);
        board.FillBoard(seed);
        // FillBoard must leave no ready-made run, or the oracle would accept every swap as a move.
        ASSERT_FALSE(AnyRun(board));
        std::vector<Move> expected;
        for (int x = 0; x < board._cols; ++x)
            for (int y = 0; y < board._rows; ++y)
                for (const Move& m : {Move{x, y, x + 1, y}, Move{x, y, x, y + 1}}) {
                    if (!board.OnBoard(m.x2, m.y2) || IsFixedKind(board._kinds[x][y]) ||
                        IsFixedKind(board._kinds[m.x2][m.y2]))
                        continue;
                    // The kinds are swapped, the whole board is tested, and the swap is undone, so
                    // each candidate sees the filled board unchanged.
                    std::swap(board._kinds[x][y], board._kinds[m.x2][m.y2]);
                    if (AnyRun(board))
                        expected.push_back(m);
                    std::swap(board._kinds[x][y], board._kinds[m.x2][m.y2]);
                }
        EXPECT_EQ(board.FindMoves(false), expected) << "seed " << seed;
    }
}

TEST(GameBoardTest, MoveCandidateFindsPairGapAndSource)
{
    GameBoard board;
    SetBoard(board, {"0 1 . 2"});
    // The stored cells are exactly (0,0), (1,0) and (3,0), in that order; the empty cell (2,0) is
    // not among them.
    ASSERT_TRUE(board.FindMoveCandidate());
    const std::vector<GamePoint> cells = {{0, 0}, {1, 0}, {3, 0}};
    ASSERT_EQ(board._guaranteedMoveCells.size(), 3u);
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_TRUE(board._guaranteedMoveCells[i] == cells[i]) << i;

    SetBoard(board, {"3", "4", "48", "5"});  // vertical pair, but the stone cannot move into the gap
    EXPECT_FALSE(board.FindMoveCandidate());
    // A failed search empties _guaranteedMoveCells, even though this same board object held three
    // cells from the success above.
    EXPECT_TRUE(board._guaranteedMoveCells.empty());

    SetBoard(board, {"48 48 48 48"});
    EXPECT_FALSE(board.FindMoveCandidate());
    EXPECT_TRUE(board._guaranteedMoveCells.empty());
}

TEST(GameBoardTest, StuckBoardVerdicts)
{
    const struct {
        const char* name;
        std::initializer_list<const char*> rows;
        bool sunReady;
        int bombs;
        StuckVerdict verdict;
    } cases[] = {
        {"a move", {"0 0 1 0"}, false, 0, StuckVerdict::MovesLeft},
        {"pattern", {"0 1 2", "1 2 0", "2 0 1"}, false, 0, StuckVerdict::Reshuffle},
        {"pattern under sand", {"232 232 232", "0 1 2", "1 2 0"}, false, 0, StuckVerdict::Lost},
        {"no pattern, sun charged", {"0 48 1 48 2"}, true, 0, StuckVerdict::PlayerCanHelp},
        {"no pattern, bombs left", {"0 48 1 48 2"}, false, 2, StuckVerdict::PlayerCanHelp},
        {"no pattern", {"0 48 1 48 2"}, false, 0, StuckVerdict::Lost},
    };
    for (const auto& c : cases) {
        GameBoard board;
        SetBoard(board, c.rows);
        // Any move gives MovesLeft, and without one a pattern gives Reshuffle. Sand across every
        // top cell gives Lost over a pattern like the one above. With no pattern, a charged sun or
        // any bombs give PlayerCanHelp, and otherwise the verdict is Lost.
        EXPECT_EQ(board.CheckStuck(c.sunReady, c.bombs), c.verdict) << c.name;
        // The three guaranteed cells remain only after Reshuffle; every other verdict leaves the
        // list empty.
        EXPECT_EQ(board._guaranteedMoveCells.size(), c.verdict == StuckVerdict::Reshuffle ? 3u : 0u) << c.name;
    }
}
