#include <benchmark/benchmark.h>

#include "game/GameBoard.h"
#include "game/SquareKinds.h"

namespace {
// A full 9 x 9 board of five colours, as most levels are.
void MakeBoard(GameBoard& board, int size, std::uint32_t seed)
{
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
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["moves"] = double(moves) / double(state.iterations());
}
BENCHMARK(BM_FindMoves)->Arg(9)->Arg(20);

void BM_FillBoard(benchmark::State& state)
{
    GameBoard board;
    MakeBoard(board, int(state.range(0)), 1);
    std::uint32_t seed = 1;
    for (auto _ : state)
        board.FillBoard(seed++);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_FillBoard)->Arg(9)->Arg(20);
}

BENCHMARK_MAIN();
