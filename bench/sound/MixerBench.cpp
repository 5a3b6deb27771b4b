// Mixing cost of the audio library: 10 s of output with 32 channels sounding, offline. The
// "realtime" counter is seconds of audio mixed per second of CPU: how many times faster than playback.
// The baseline is the mixer's four Vorbis streams decoded by libvorbisfile alone, as fast as it goes; at
// the end the mixer's rate is printed as a share of the baseline's, the two run alternately.
#include "bench/support/SideBySide.h"
#include "foundation/MathConstants.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/offline/OfflineOutput.h"
#include "tools/demogen/SoundWriter.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>

namespace {

constexpr int kSeconds = 10;
constexpr int kStreams = 4;
constexpr int kRounds = 7;
constexpr std::size_t kBlock = 1024; // frames per output callback, as the SDL output asks

std::vector<int> Tone(int rate, int channels, double frequency)
{
    std::vector<int> values;
    for (int i = 0; i < rate; ++i) {
        const int v = static_cast<int>(8000 * std::sin(kTwoPi * frequency * i / rate));
        for (int c = 0; c < channels; ++c)
            values.push_back(v);
    }
    return values;
}

const std::vector<std::uint8_t>& Music()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<float> samples;
        for (int i = 0; i < 3 * 44100; ++i) {
            const float v = 0.2f * std::sin(kTwoPi * 220.0f * i / 44100) +
                            0.1f * std::sin(kTwoPi * 331.0f * i / 44100);
            samples.push_back(v);
            samples.push_back(-v);
        }
        return EncodeVorbis(2, 44100, samples);
    }();
    return bytes;
}

// `streams` of the 32 channels are Ogg Vorbis tracks decoding as they play; the rest are looping samples at
// 11, 22, 44.1 and 48 kHz, mono and stereo, so that most of them resample.
class Scene {
public:
    explicit Scene(int streams)
    {
        _mixer.Init(std::make_unique<Audio::OfflineOutput>());
        _mixer.Start();
        const int rates[] = {11025, 22050, 44100, 48000};
        for (int i = 0; i < 32 - streams; ++i) {
            const int rate = rates[i % 4];
            const int channels = 1 + (i / 4) % 2;
            const HSAMPLE sample = _mixer.LoadSample(
                std::make_unique<Audio::MemorySource>(EncodeWav(16, channels, rate, Tone(rate, channels, 200.0 + 20 * i))),
                "tone", 1);
            _mixer.PlaySample(sample, -1, 50, -101, true);
        }
        for (int i = 0; i < streams; ++i) {
            const HSTREAM stream =
                _mixer.CreateStream(std::make_unique<Audio::MemorySource>(Music()), "music", BASS_SAMPLE_LOOP);
            _mixer.PlayStream(stream, true, BASS_SAMPLE_LOOP);
        }
    }

    void MixSeconds()
    {
        for (std::size_t done = 0; done < std::size_t(kSeconds) * Audio::kOutputRate; done += kBlock) {
            _mixer.Mix(_block.data(), kBlock);
            benchmark::DoNotOptimize(_block.data());
        }
    }

private:
    Audio::Mixer _mixer;
    std::vector<float> _block = std::vector<float>(2 * kBlock);
};

// The same streams through libvorbisfile and nothing else: each decoded for the mixed time, looping.
class DecoderAlone {
public:
    DecoderAlone()
    {
        for (Stream& stream : _streams) {
            const ov_callbacks callbacks{Read, Seek, nullptr, Tell};
            ov_open_callbacks(&stream, &stream.file, nullptr, 0, callbacks);
        }
    }
    ~DecoderAlone()
    {
        for (Stream& stream : _streams)
            ov_clear(&stream.file);
    }
    DecoderAlone(const DecoderAlone&) = delete;
    DecoderAlone& operator=(const DecoderAlone&) = delete;

    void DecodeSeconds()
    {
        for (Stream& stream : _streams) {
            long frames = 0;
            while (frames < long(kSeconds) * Audio::kOutputRate) {
                float** pcm = nullptr;
                int section = 0;
                const long got = ov_read_float(&stream.file, &pcm, 4096, &section);
                if (got <= 0) {
                    ov_pcm_seek(&stream.file, 0);
                    continue;
                }
                benchmark::DoNotOptimize(pcm[0][got - 1]);
                frames += got;
            }
        }
    }

private:
    struct Stream {
        OggVorbis_File file{};
        std::size_t position = 0;
    };

    static size_t Read(void* destination, size_t size, size_t count, void* source)
    {
        auto* stream = static_cast<Stream*>(source);
        const std::vector<std::uint8_t>& bytes = Music();
        const std::size_t n = std::min(size * count, bytes.size() - stream->position);
        std::memcpy(destination, bytes.data() + stream->position, n);
        stream->position += n;
        return size == 0 ? 0 : n / size;
    }
    static int Seek(void* source, ogg_int64_t offset, int whence)
    {
        auto* stream = static_cast<Stream*>(source);
        const ogg_int64_t base = whence == SEEK_SET ? 0
                                 : whence == SEEK_CUR ? ogg_int64_t(stream->position)
                                                      : ogg_int64_t(Music().size());
        if (base + offset < 0 || base + offset > ogg_int64_t(Music().size()))
            return -1;
        stream->position = std::size_t(base + offset);
        return 0;
    }
    static long Tell(void* source) { return long(static_cast<Stream*>(source)->position); }

    Stream _streams[kStreams];
};

void MixChannels(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        scene.MixSeconds();
    state.counters["realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(MixChannels)->Arg(0)->Arg(kStreams)->ArgName("vorbisStreams")->Unit(benchmark::kMillisecond);

void DecodeStreamsAlone(benchmark::State& state)
{
    DecoderAlone decoder;
    for (auto _ : state)
        decoder.DecodeSeconds();
    state.counters["realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(DecodeStreamsAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Scene scene(kStreams);
    DecoderAlone decoder;
    const SideBySide times = CompareSideBySide(kRounds, [&] { scene.MixSeconds(); }, [&] { decoder.DecodeSeconds(); });
    std::printf("Mixer with 32 channels (4 Vorbis streams): %.0fx real time, the streams decoded alone %.0fx\n",
                kSeconds / times.wall, kSeconds / times.baselineWall);
    times.PrintRate("mixer's rate / decoder-alone rate, fastest of " + std::to_string(kRounds),
                    "target at least 0.8");
    return 0;
}
