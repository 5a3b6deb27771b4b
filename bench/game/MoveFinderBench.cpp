/*
 * Times the board's move finder against a brute-force baseline, and the refill alone, on boards of
 * 9 and 20 cells a side. MakeBoard builds each board once, before the timed loop: it sets the size
 * and the five chip kinds 0 to 4, marks every cell as a chip cell, then fills the board from the
 * seed. Both finders report a "moves" counter, the average count of moves found per search, so
 * their results can be compared.
 */
#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/board/GameBoard.h"
#include "game/board/SquareKinds.h"

namespace {
// A full 9 x 9 board of five colours, as most levels are.
void MakeBoard(GameBoard& board, int size, std::uint32_t seed)
{
    // The size must not exceed MAX_BOARD_SIZE, as the baseline copies the kind grid into arrays of
    // that size; the 20 x 20 case needs a limit of at least 20.
    board._cols = size;
    board._rows = size;
    board._chipCount = 5;
    for (int i = 0; i < 5; ++i)
        board._chips[size_t(i)] = i;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            board.SetCellCode(x, y, CELL_CHIP);
    board.FillBoard(seed);
}

void BM_FindMoves(benchmark::State& state)
{
    GameBoard board;
    MakeBoard(board, int(state.range(0)), 7);
    size_t moves = 0;
    for (auto _ : state) {
        auto found = board.FindMoves(false);
        moves += found.size();
        benchmark::DoNotOptimize(found.data());
    }
    // One item per search, so items per second reads as searches per second.
    state.SetItemsProcessed(int64_t(state.iterations()));
    // The total moves found over all iterations, divided by the iterations: 300 moves over 10
    // searches reads 30.
    state.counters["moves"] = double(moves) / double(state.iterations());
}
BENCHMARK(BM_FindMoves)->Arg(9)->Arg(20);

// Baseline: the plain way, trying every swap on a copy of the grid and scanning the whole board for a run.
bool AnyRun(const int (&kinds)[MAX_BOARD_SIZE][MAX_BOARD_SIZE], int size)
{
    // Each run of three has a leftmost or topmost cell, so looking only right and down from every
    // cell finds every run.
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
            const int c = KindColour(kinds[x][y]);
            // Cells whose KindColour is negative never start a run.
            if (c < 0)
                continue;
            if ((x + 2 < size && KindColour(kinds[x + 1][y]) == c && KindColour(kinds[x + 2][y]) == c) ||
                (y + 2 < size && KindColour(kinds[x][y + 1]) == c && KindColour(kinds[x][y + 2]) == c))
                return true;
        }
    return false;
}

void BM_BruteForceMoves(benchmark::State& state)
{
    const int size = int(state.range(0));
    GameBoard board;
    MakeBoard(board, size, 7);
    size_t moves = 0;
    for (auto _ : state) {
        // The grid is rebuilt inside the timed loop, so the baseline pays for it on every search.
        board.RebuildKindGrid();
        int kinds[MAX_BOARD_SIZE][MAX_BOARD_SIZE];
        // The whole MAX_BOARD_SIZE square is copied, so the trial swaps below never touch the
        // board itself.
        std::copy(&board._kinds[0][0], &board._kinds[0][0] + MAX_BOARD_SIZE * MAX_BOARD_SIZE, &kinds[0][0]);
        std::vector<Move> found;
        for (int x = 0; x < size; ++x)
            for (int y = 0; y < size; ++y)
                for (const Move& m : {Move{x, y, x + 1, y}, Move{x, y, x, y + 1}}) {
                    if (m.x2 >= size || m.y2 >= size || IsFixedKind(kinds[x][y]) || IsFixedKind(kinds[m.x2][m.y2]))
                        continue;
                    std::swap(kinds[x][y], kinds[m.x2][m.y2]);
                    if (AnyRun(kinds, size))
                        found.push_back(m);
                    // The swap is undone so the next trial starts from the original grid.
                    std::swap(kinds[x][y], kinds[m.x2][m.y2]);
                }
        moves += found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["moves"] = double(moves) / double(state.iterations());
}
BENCHMARK(BM_BruteForceMoves)->Arg(9)->Arg(20);

void BM_FillBoard(benchmark::State& state)
{
    GameBoard board;
    MakeBoard(board, int(state.range(0)), 1);
    // The seed goes up each time, so every refill starts from a different seed.
    std::uint32_t seed = 1;
    for (auto _ : state)
        board.FillBoard(seed++);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_FillBoard)->Arg(9)->Arg(20);
}

BENCHMARK_MAIN();
