// Mixing cost of the audio library: 10 s of output with 32 channels sounding, offline. The
// "realtime" counter is seconds of audio mixed per second of CPU: how many times faster than playback.
#include "platform/audio/Mixer.h"
#include "tools/demogen/SoundWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kSeconds = 10;
constexpr std::size_t kBlock = 1024; // frames per output callback, as the SDL output asks

std::vector<int> Tone(int rate, int channels, double frequency)
{
    std::vector<int> values;
    for (int i = 0; i < rate; ++i) {
        const int v = static_cast<int>(8000 * std::sin(2 * 3.14159265 * frequency * i / rate));
        for (int c = 0; c < channels; ++c)
            values.push_back(v);
    }
    return values;
}

std::vector<float> Music(int seconds)
{
    std::vector<float> samples;
    for (int i = 0; i < seconds * 44100; ++i) {
        const float v = 0.2f * std::sin(2 * 3.14159265f * 220.0f * i / 44100) +
                        0.1f * std::sin(2 * 3.14159265f * 331.0f * i / 44100);
        samples.push_back(v);
        samples.push_back(-v);
    }
    return samples;
}

// streams of the 32 channels are Ogg Vorbis tracks decoding as they play; the rest are looping samples at
// 11, 22, 44.1 and 48 kHz, mono and stereo, so that most of them resample.
void MixChannels(benchmark::State& state)
{
    const int streams = static_cast<int>(state.range(0));
    Audio::Mixer mixer;
    mixer.Init(std::make_unique<Audio::OfflineOutput>());
    mixer.Start();
    const int rates[] = {11025, 22050, 44100, 48000};
    for (int i = 0; i < 32 - streams; ++i) {
        const int rate = rates[i % 4];
        const int channels = 1 + (i / 4) % 2;
        const HSAMPLE sample = mixer.LoadSample(
            std::make_unique<Audio::MemorySource>(EncodeWav(16, channels, rate, Tone(rate, channels, 200.0 + 20 * i))),
            "tone", 1);
        mixer.PlaySample(sample, -1, 50, -101, true);
    }
    const std::vector<std::uint8_t> music = EncodeVorbis(2, 44100, Music(3));
    for (int i = 0; i < streams; ++i) {
        const HSTREAM stream =
            mixer.CreateStream(std::make_unique<Audio::MemorySource>(music), "music", BASS_SAMPLE_LOOP);
        mixer.PlayStream(stream, true, BASS_SAMPLE_LOOP);
    }

    std::vector<float> block(2 * kBlock);
    for (auto _ : state) {
        for (std::size_t done = 0; done < std::size_t(kSeconds) * Audio::kOutputRate; done += kBlock) {
            mixer.Mix(block.data(), kBlock);
            benchmark::DoNotOptimize(block.data());
        }
    }
    state.counters["realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(MixChannels)->Arg(0)->Arg(4)->ArgName("vorbisStreams")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
