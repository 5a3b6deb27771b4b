// Texture lookups by name, frames-file reading and the frame coordinate hook.

#include "render/FramesFile.h"
#include "render/PartialTexture.h"
#include "render/ResourceManagerImpl.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// kEntries sets both the number of shared textures and the number of frames. The lookups step by
// 37 modulo 500; since the two share no factor, the index visits all 500 entries before it
// repeats.
constexpr int kEntries = 500;

// Lays the frames out in a grid 32 cells wide, each cell 64 pixels. For example, frame 33 gets x =
// 33 % 32 * 64 = 64 and y = 33 / 32 * 64 = 64. With 500 frames, y reaches at most 15 * 64 = 960,
// which stays inside the 2048 atlas.
std::string FramesText(int frames)
{
    std::string text = "<Frames atlasWidth=\"2048\" atlasHeight=\"2048\">\n";
    for (int i = 0; i < frames; ++i)
        text += "<frame path=\"textures/ui/icon" + std::to_string(i) + ".png\" x=\"" + std::to_string(i % 32 * 64) +
                "\" y=\"" + std::to_string(i / 32 * 64) +
                "\" width=\"60\" height=\"58\" innerX=\"2\" innerY=\"3\" frameWidth=\"64\" frameHeight=\"64\"/>\n";
    return text + "</Frames>\n";
}

// A manager with kEntries shared textures and one sheet of kEntries frames, as a full game registers.
struct Filled {
    Filled()
    {
        for (int i = 0; i < kEntries; ++i)
            manager._textures.Add("Texture" + std::to_string(i), new RectangleTexture(),
                                  "textures/t" + std::to_string(i) + ".png", "Common");
        auto* sheet = new TextureSheet;
        sheet->_texture = std::make_unique<RectangleTexture>();
        sheet->_texture->GetImage().SetSize(2048, 2048);
        std::string text = FramesText(kEntries);
        sheet->SetFrames(ParseFramesFile(text.data(), "bench.xml"));
        manager._sheetGroups["Common"].push_back(sheet);
        for (int i = 0; i < kEntries; ++i)
            manager._texturePaths["Icon" + std::to_string(i)] = "textures/ui/icon" + std::to_string(i) + ".png";
    }
    Core::ResourceManagerImpl manager;
};

// Because this is a function-local static, it is built once on the first call and shared by both
// lookup benchmarks, so the setup is never timed.
Filled& Manager()
{
    static Filled filled;
    return filled;
}

void BM_SharedTextureLookup(benchmark::State& state)
{
    Core::ResourceManagerImpl& manager = Manager().manager;
    int i = 0;
    for (auto _ : state) {
        // The name string is built inside the loop, so its cost is part of each timed lookup.
        benchmark::DoNotOptimize(manager.GetTexture("#Texture" + std::to_string(i)));
        i = (i + 37) % kEntries;
    }
}
BENCHMARK(BM_SharedTextureLookup);

void BM_SheetFrameLookup(benchmark::State& state)
{
    Core::ResourceManagerImpl& manager = Manager().manager;
    int i = 0;
    for (auto _ : state) {
        // By path: a new frame every time, which the caller owns ("#" names give the manager's kept one).
        std::unique_ptr<RectangleTexture> frame(manager.GetTexture("textures/ui/icon" + std::to_string(i) + ".png"));
        benchmark::DoNotOptimize(frame.get());
        i = (i + 37) % kEntries;
    }
}
BENCHMARK(BM_SheetFrameLookup);

void BM_ParseFramesFile(benchmark::State& state)
{
    const std::string text = FramesText(int(state.range(0)));
    for (auto _ : state) {
        // Each iteration parses its own copy of the text, so the copy's cost is timed along with
        // the parse.
        std::string copy = text;
        benchmark::DoNotOptimize(ParseFramesFile(copy.data(), "bench.xml"));
    }
    // Counts frames parsed as items, so the reported rate is frames per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseFramesFile)->Arg(100)->Arg(1000);

void BM_FrameClipRect(benchmark::State& state)
{
    Render::FrameLayout frame{10, 20, 30, 40, 5, 6, 50, 60, 256, 256};
    for (auto _ : state) {
        // These values are reset every iteration so each call starts from the same input. The sum
        // on the next line keeps any values that ClipRect writes back from being optimised away.
        float x0 = 100, x1 = 150, y0 = 200, y1 = 260, uLeft = 0, uRight = 1, vBottom = 0, vTop = 1;
        benchmark::DoNotOptimize(frame.ClipRect(x0, x1, y0, y1, uLeft, uRight, vBottom, vTop));
        benchmark::DoNotOptimize(x0 + x1 + y0 + y1 + uLeft + uRight + vBottom + vTop);
    }
}
BENCHMARK(BM_FrameClipRect);

} // namespace

BENCHMARK_MAIN();
