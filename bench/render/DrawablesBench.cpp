// The per-frame work of the drawables: ribbon recolouring and rebuilding, a grid's cells and a tiled fill
// submitted to the recording device (so the figures are our code plus the recorder, no GPU), and an
// animation step.

#include "platform/d3d8/recording/D3D8Recording.h"
#include "render/FrameAnimation.h"
#include "render/GGrid.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/SplineRibbon.h"
#include "render/TextureFill.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using Render::g_RenderDevice;

// A recording device for the whole run; each benchmark forgets the draws of every iteration.
D3D8::Recording& Recorder()
{
    // Built once, on the first call, by the static's initializer. Every later benchmark reuses
    // that device and recording, and benchmarks that never call this never start a device.
    static D3D8::Recording* recording = [] {
        g_RenderDevice.Init(D3D8::RecordingWindow(), true);
        return D3D8::GetRecording(g_RenderDevice._device);
    }();
    return *recording;
}

// Points are 40 apart in x, with y swinging up to 80 either side of 300. For example, i = 1 gives
// about (40, 367.3). Every point gets the same third argument, 12.
SplineRibbon Wave(int points)
{
    SplineRibbon ribbon;
    for (int i = 0; i < points; ++i)
        ribbon.AddPoint(float(i) * 40.0f, 300.0f + 80.0f * std::sin(float(i)), 12.0f);
    return ribbon;
}

void BM_SplineRibbonUpdateFade(benchmark::State& state)
{
    SplineRibbon ribbon = Wave(8);
    // Built once before the loop, so that each iteration only recolours the mesh that already
    // exists.
    ribbon.Build(int(state.range(0)));
    float progress = 0.0f;
    for (auto _ : state) {
        // Progress climbs by 0.01 until it passes 1.0, then starts again at 0, so each pass covers
        // the whole fade.
        progress = progress > 1.0f ? 0.0f : progress + 0.01f;
        ribbon.UpdateFade(progress);
        benchmark::DoNotOptimize(ribbon.mesh._vertices.data());
    }
    // Counts the argument plus one per iteration; for example, 64 gives 65.
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}
BENCHMARK(BM_SplineRibbonUpdateFade)->Arg(16)->Arg(64)->Arg(256);

void BM_SplineRibbonBuild(benchmark::State& state)
{
    SplineRibbon ribbon = Wave(8);
    for (auto _ : state) {
        ribbon.Build(int(state.range(0)));
        benchmark::DoNotOptimize(ribbon.mesh._vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}
BENCHMARK(BM_SplineRibbonBuild)->Arg(16)->Arg(64)->Arg(256);

class WavingGrid : public GGrid {
public:
    using GGrid::GGrid;
    // The loops are inclusive, so every node of a cols by rows grid is moved: (cols + 1) × (rows +
    // 1) nodes. Time keeps accumulating across calls, so the wave moves from frame to frame.
    void Update(float seconds) override
    {
        time += seconds;
        for (unsigned i = 0; i <= cols; ++i)
            for (unsigned j = 0; j <= rows; ++j)
                nodes[i][j].dy = 4.0f * std::sin(time * 3.0f + float(i) * 0.5f);
    }
};

void BM_GGridUpdateAndDraw(benchmark::State& state)
{
    D3D8::Recording& recording = Recorder();
    RectangleTexture texture(256, 256, 255);
    texture.Upload(true);
    const unsigned side = unsigned(state.range(0));
    WavingGrid grid(&texture, side, side);
    for (auto _ : state) {
        grid.Update(0.016f);
        grid.Draw(100, 100);
        // Drops the recorded draws of this iteration, so that the recorder stays the same size
        // however many iterations run.
        recording.Forget();
    }
    // Counts one item per cell; for example, a side of 16 gives 256 cells per iteration.
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_GGridUpdateAndDraw)->Arg(4)->Arg(16);

void BM_TextureFillTiled(benchmark::State& state)
{
    D3D8::Recording& recording = Recorder();
    RectangleTexture texture(64, 64, 255);
    texture.Upload(true);
    TextureFill fill(&texture, 16, 16, 16, 16, true, false);
    for (auto _ : state) {
        fill.Draw(0, 400, 0, 300);
        recording.Forget();
    }
}
BENCHMARK(BM_TextureFillTiled);

void BM_FrameAnimationUpdate(benchmark::State& state)
{
    RectangleTexture texture(1024, 1024, 0);
    FrameAnimation animation;
    animation._texture = &texture;
    animation._frameWidth = animation._frameHeight = 64;
    animation._frameCount = 256;
    animation._frameU = animation._frameV = 0.0625f;
    // Frames of 64 on a 1024 texture give 16 per row, and 64 / 1024 = 0.0625 in u and v. So 256
    // frames fill 16 rows, and 255 is the last index.
    animation.SetLastFrame(255);
    animation.SetFps(30);
    animation.SetPlayback(FrameAnimation::kLoop | FrameAnimation::kPingPong);
    for (auto _ : state) {
        animation.Update(0.016f);
        benchmark::DoNotOptimize(animation._uLeft);
    }
}
BENCHMARK(BM_FrameAnimationUpdate);

} // namespace

BENCHMARK_MAIN();
