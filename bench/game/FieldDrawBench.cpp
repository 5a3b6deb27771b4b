// One frame of the level screen's drawing on the recording device (our code plus the recorder, no GPU):
// the demo-sized board with locks, ice and bonuses, and the worst case of a 20 x 20 board of double-locked
// chips, whose chains are rebuilt every frame. The budget is 16.7 ms a frame.

#include "game/field/FieldLook.h"
#include "game/field/GameField.h"
#include "game/board/SquareKinds.h"
#include "platform/d3d8/recording/D3D8Recording.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Render::g_RenderDevice;

D3D8::Recording& Recorder()
{
    static D3D8::Recording* recording = [] {
        g_RenderDevice.Init(D3D8::RecordingWindow(), true);
        std::vector<std::pair<std::string, int>> textures = {
            {"squares_texture", 256}, {"accumBonuses", 256}, {"new_match3_objects", 256}, {"FieldBG_1", 512},
            {"scope_tex1", 512},      {"White", 16},         {"amulet_base", 128},        {"amulet_face_inactive", 128},
            {"SlotStage0", 256},      {"timer_back", 512},   {"timer_texture", 512},      {"timer_empty", 512},
            {"FieldUpCap", 256}};
        for (int i = 0; i < 24; ++i)
            textures.emplace_back("amulet_ray_" + std::to_string(i), 128);
        for (const auto& [id, size] : textures) {
            auto* texture = new RectangleTexture(size, size, 255);
            texture->Upload(true);
            g_ResourceManager._textures.Add(id, texture, id + ".png", "Bench");
        }
        return D3D8::GetRecording(g_RenderDevice._device);
    }();
    return *recording;
}

void Fill(GameField& field, int cols, int rows, int (*kind)(int x, int y))
{
    GameBoard& board = field.Board();
    board.ClearSquares();
    board._cols = cols;
    board._rows = rows;
    for (int x = 0; x < cols; ++x)
        for (int y = 0; y < rows; ++y) {
            board.SetCellCode(x, y, CELL_CHIP);
            Square* square = board.AddSquare(x, y, kind(x, y));
            square->_alpha = 255.0f;
            square->_posX = float(x * 40);
            square->_posY = float(y * 40);
        }
    board.SetOrigin(1);
    field.BuildField();
    field.SetAllFades(255, 255.0f);
    field.TakeStagePictures();
    field.Clock().SetLevelTime(100.0f);
    field.Clock().SetTimeUsed(40.0f);
}

void FieldFrames(benchmark::State& state, GameField& field)
{
    D3D8::Recording& recording = Recorder();
    field.Look();
    for (auto _ : state) {
        field.Clock().Advance(1.0f / 60.0f);
        field.Draw();
        recording.Forget();
    }
}

void BM_FieldFrameDemoBoard(benchmark::State& state)
{
    GameField field("Bench");
    Fill(field, 8, 8, [](int x, int y) {
        const int i = x + 8 * y;
        if (i % 11 == 0)
            return KIND_LOCKED + i % 5;
        if (i % 13 == 0)
            return KIND_ICE + i % 5;
        if (i % 17 == 0)
            return KIND_BONUS_L + i % 4;
        return i % 5;
    });
    FieldFrames(state, field);
}
BENCHMARK(BM_FieldFrameDemoBoard)->Unit(benchmark::kMicrosecond);

void BM_FieldFrameDoubleLocked20x20(benchmark::State& state)
{
    GameField field("Bench");
    Fill(field, 20, 20, [](int x, int y) { return KIND_DOUBLE_LOCKED + (x + y) % 5; });
    FieldFrames(state, field);
}
BENCHMARK(BM_FieldFrameDoubleLocked20x20)->Unit(benchmark::kMicrosecond);

// The same worst case with the device released: the field's own work alone (chains rebuilt, every step
// computed), without the recorder's copies. Runs last, as the device does not come back.
void BM_FieldFrameDoubleLocked20x20OwnWork(benchmark::State& state)
{
    Recorder();
    g_RenderDevice.Release();
    GameField field("Bench");
    Fill(field, 20, 20, [](int x, int y) { return KIND_DOUBLE_LOCKED + (x + y) % 5; });
    field.Look();
    for (auto _ : state) {
        field.Clock().Advance(1.0f / 60.0f);
        field.Draw();
    }
}
BENCHMARK(BM_FieldFrameDoubleLocked20x20OwnWork)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
