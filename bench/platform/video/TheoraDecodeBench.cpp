// Decoding throughput of the Theora player: frames per second of decoding and colour conversion on one
// thread, and through the worker and its queue as the game takes frames.
#include "platform/video/TheoraDecoder.h"
#include "platform/video/TheoraVideoManager.h"
#include "tools/demogen/TheoraWriter.h"

#include <benchmark/benchmark.h>

#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kFrames = 64;

const std::vector<unsigned char>& Clip(int width, int height)
{
    static std::map<std::pair<int, int>, std::vector<unsigned char>> clips;
    auto& clip = clips[{width, height}];
    if (clip.empty()) {
        TheoraWriterOptions options;
        options.width = width;
        options.height = height;
        clip = EncodeTheoraVideo(options, kFrames, [&](int frame, std::vector<unsigned char>& bgra) {
            PaintMovingBars(frame, width, height, bgra);
        });
    }
    return clip;
}

void DecodeOnOneThread(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const std::vector<unsigned char>& bytes = Clip(width, height);
    std::vector<unsigned char> buffer(std::size_t(width) * height * 4);
    long frames = 0;
    for (auto _ : state) {
        std::string error;
        auto decoder = TheoraDecoder::Open(std::make_unique<MemoryDataSource>("bench", bytes), error);
        while (decoder && decoder->DecodeFrame(buffer.data(), width))
            ++frames;
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

// The game's way: the worker decodes ahead, the main thread advances the clock one frame and takes it.
void DecodeThroughTheWorker(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const std::vector<unsigned char>& bytes = Clip(width, height);
    long frames = 0;
    for (auto _ : state) {
        TheoraVideoManager manager(1, [](const std::string&) {});
        TheoraVideoClip* clip = manager.CreateVideoClip(new MemoryDataSource("bench", bytes), TH_BGRA, 16);
        while (clip && !clip->IsDone()) {
            TheoraVideoFrame* frame = clip->GetNextFrame();
            if (!frame) {
                if (clip->GetNumReadyFrames() > 0)
                    manager.Update(1.0f / clip->GetFPS());
                else
                    std::this_thread::yield();
                continue;
            }
            benchmark::DoNotOptimize(frame->GetBuffer()[0]);
            clip->PopFrame();
            ++frames;
        }
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

BENCHMARK(DecodeOnOneThread)->Args({320, 240})->Args({800, 600})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecodeThroughTheWorker)->Args({320, 240})->Args({800, 600})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
