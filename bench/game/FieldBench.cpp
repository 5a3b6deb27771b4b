// One frame of a field in play: the controllers (observer, swaps, falls, destroyers, texts), the field's
// update and its drawing, on the recording device (our code, no GPU) and on the OpenGL back end in an
// offscreen window. A move is made whenever the board is at rest, so every frame has play in it.
// The frame budget is 16.7 ms (60 frames a second); the CPU time per iteration is the figure to compare.

#include "game/effects/BoardEffects.h"
#include "game/field/GameField.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "platform/d3d8/recording/D3D8Recording.h"
#include "platform/d3d8/D3D8Window.h"
#include "profile/GameInfo.h"
#include "render/RenderDevice.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using Render::g_RenderDevice;

constexpr float kFrame = 1.0f / 60.0f;

// A 9 x 8 level with a few obstacles, filled and at rest.
std::unique_ptr<GameField> MakeField()
{
    FieldEffects::SetMaker(&BoardEffects::Make);
    // The demo's chain rules: a helping refill after 5, 9 and 12 moves without a chain.
    g_GameInfo.chain5Count = 5;
    g_GameInfo.chain9Count = 9;
    g_GameInfo.chain12Count = 12;
    auto field = std::make_unique<GameField>("Bench");
    GameBoard& board = field->Board();
    board._cols = 9;
    board._rows = 8;
    board._chipCount = 5;
    for (int c = 0; c < 5; ++c)
        board._chips[size_t(c)] = c;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 8; ++y)
            board.SetCellCode(x, y, (x == 4 && y == 4) ? KIND_STONE : CELL_CHIP);
    board.SetOrigin(1);
    board.FillBoard(7u);
    // The level never ends here: a fresh field has no loaded level, and the completion check waits for one.
    field->AcceptMessage(Message("SetActive", 1));
    field->Clock().SetLevelTime(1.0e6f);
    field->Clock().StartTime();
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    player.timeToLevel = 1.0e6f;
    player.levelNotComp = true;
    g_ControllerManager.AcceptNew();
    return field;
}

// Returns whether a move was made.
bool PlayFrame(GameField& field)
{
    bool moved = false;
    if (!field.Blocked()) {
        const std::vector<Move> moves = field.Board().FindMoves(false);
        if (!moves.empty())
            moved = field.TrySwap(moves.front().x1, moves.front().y1, moves.front().x2, moves.front().y2);
    }
    g_ControllerManager.AcceptIfDirty();
    g_ControllerManager.Update(kFrame);
    field.Update(kFrame);
    field.Draw();
    return moved;
}

void BM_FieldFrameRecording(benchmark::State& state)
{
    g_RenderDevice.Init(D3D8::RecordingWindow(), true);
    D3D8::Recording& recording = *D3D8::GetRecording(g_RenderDevice._device);
    std::unique_ptr<GameField> field = MakeField();
    int moves = 0;
    for (auto _ : state) {
        moves += PlayFrame(*field) ? 1 : 0;
        recording.Forget();
    }
    state.counters["moves"] = moves;
    field.reset();
    g_ControllerManager.Update(kFrame);
}
BENCHMARK(BM_FieldFrameRecording)->Unit(benchmark::kMillisecond);

void BM_FieldFrameOpenGL(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video; try SDL_VIDEODRIVER=offscreen");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 800, 600, D3D8::WindowFlags() | SDL_WINDOW_HIDDEN);
    if (!window) {
        state.SkipWithError("no OpenGL window");
        SDL_Quit();
        return;
    }
    g_RenderDevice.Init(D3D8::HandleFromWindow(window), true);
    std::unique_ptr<GameField> field = MakeField();
    int moves = 0;
    for (auto _ : state) {
        g_RenderDevice.BeginFrame();
        g_RenderDevice.SetVirtualScreen();
        moves += PlayFrame(*field) ? 1 : 0;
        g_RenderDevice.PopVirtualScreen();
        g_RenderDevice.EndFrame();
    }
    state.counters["moves"] = moves;
    field.reset();
    g_ControllerManager.Update(kFrame);
    g_RenderDevice.Release();
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_FieldFrameOpenGL)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
