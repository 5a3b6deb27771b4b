// Decoding throughput of the Theora player: frames per second of decoding and colour conversion on one
// thread, and through the worker and its queue as the game takes frames. At the end, per picture size,
// the time of a play through the worker over the time of the direct decode of the same clip, the two
// played alternately.
#include "bench/support/SideBySide.h"
#include "platform/video/TheoraDecoder.h"
#include "platform/video/TheoraVideoManager.h"
#include "tools/demogen/TheoraWriter.h"

#include <benchmark/benchmark.h>

#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int kFrames = 64;
constexpr int kRounds = 15;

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

// Decodes every frame of the clip into one buffer; the number of frames.
long PlayDirect(const std::vector<unsigned char>& bytes, int width, std::vector<unsigned char>& buffer)
{
    long frames = 0;
    std::string error;
    auto decoder = TheoraDecoder::Open(std::make_unique<MemoryDataSource>("bench", bytes), error);
    while (decoder && decoder->DecodeFrame(buffer.data(), width))
        ++frames;
    return frames;
}

// The game's way: the worker decodes ahead, the main thread advances the clock one frame and takes it,
// waiting while no frame is queued. A manager and a clip per play, as a player opens them.
long PlayThroughTheWorker(const std::vector<unsigned char>& bytes)
{
    long frames = 0;
    TheoraVideoManager manager(1, [](const std::string&) {});
    TheoraVideoClip* clip = manager.CreateVideoClip(new MemoryDataSource("bench", bytes), TH_BGRA, 16);
    while (clip && !clip->IsDone()) {
        if (!clip->WaitForFrame(1.0))
            continue;
        TheoraVideoFrame* frame = clip->GetNextFrame();
        if (!frame) {
            manager.Update(1.0f / clip->GetFPS());
            continue;
        }
        benchmark::DoNotOptimize(frame->GetBuffer()[0]);
        clip->PopFrame();
        ++frames;
    }
    return frames;
}

void DecodeOnOneThread(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const std::vector<unsigned char>& bytes = Clip(width, height);
    std::vector<unsigned char> buffer(std::size_t(width) * height * 4);
    long frames = 0;
    for (auto _ : state)
        frames += PlayDirect(bytes, width, buffer);
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

void DecodeThroughTheWorker(benchmark::State& state)
{
    const std::vector<unsigned char>& bytes = Clip(int(state.range(0)), int(state.range(1)));
    long frames = 0;
    for (auto _ : state)
        frames += PlayThroughTheWorker(bytes);
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

BENCHMARK(DecodeOnOneThread)->Args({320, 240})->Args({800, 600})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecodeThroughTheWorker)->Args({320, 240})->Args({800, 600})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& size : {std::pair<int, int>{320, 240}, std::pair<int, int>{800, 600}}) {
        const std::vector<unsigned char>& bytes = Clip(size.first, size.second);
        std::vector<unsigned char> buffer(std::size_t(size.first) * size.second * 4);
        const SideBySide times = CompareSideBySide(
            kRounds, [&] { PlayThroughTheWorker(bytes); }, [&] { PlayDirect(bytes, size.first, buffer); });
        times.Print("Theora " + std::to_string(size.first) + "x" + std::to_string(size.second) +
                        " through the worker / direct decode, fastest of " + std::to_string(kRounds),
                    "target at most 1.1");
    }
    return 0;
}
