// The fill on its own: a picture like the tool meets, and a large, almost empty one.
#include "tools/crimplet/AlphaFill.h"
#include "tools/crimplet/DemoImages.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void Fill(benchmark::State& state, const std::vector<std::uint8_t>& image, std::uint32_t width,
          std::uint32_t height)
{
    std::vector<std::uint8_t> work = image;
    for (auto _ : state) {
        Crimplet::FillTransparentPixels(image.data(), work.data(), width, height);
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(width) * height);
}

void BM_FillDemoPicture(benchmark::State& state)
{
    const auto size = std::uint32_t(state.range(0));
    Fill(state, Crimplet::MakeDemoImage(size, size, 1), size, size);
}
BENCHMARK(BM_FillDemoPicture)->Arg(256)->Arg(1024);

// 4096 x 4096 with one visible pixel in a hundred.
void BM_FillSparse(benchmark::State& state)
{
    const std::uint32_t size = 4096;
    std::vector<std::uint8_t> image(std::size_t(size) * size * 4, 0);
    for (std::size_t i = 0; i < image.size() / 4; i += 100)
        image[i * 4 + 3] = 255;
    Fill(state, image, size, size);
}
BENCHMARK(BM_FillSparse)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
