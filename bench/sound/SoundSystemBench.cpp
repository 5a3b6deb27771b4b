// A cascade on the game field plays dozens of samples in a frame: each play is a scan of the sample list
// and one call into the audio library. 300 samples are loaded, as a full game declares.
#include "platform/audio/Bass.h"
#include "tests/support/TempFolder.h"
#include "sound/SoundSystemImpl.h"
#include "tools/demogen/SoundWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void PlaySampleAmong300(benchmark::State& state)
{
    const TempFolder temp("orv-sound-bench");
    const std::string& folder = temp.Path();
    const auto previous = std::filesystem::current_path();
    std::filesystem::create_directories(folder + "/sound");
    WriteBytes(folder + "/sound/tick.wav", EncodeWav(16, 1, 44100, std::vector<int>(100, 1000)));
    std::filesystem::current_path(folder);

    Audio::UseOfflineOutput(true);
    Sound::SoundSystemImpl sound;
    sound.Init(nullptr);
    std::vector<std::string> ids;
    for (int i = 0; i < 300; ++i) {
        ids.push_back("sample" + std::to_string(i));
        sound.LoadSample(ids.back(), "tick.wav", 2, 1.0f);
    }
    std::vector<float> block(2 * 1024);
    std::size_t next = 0;
    for (auto _ : state) {
        sound.PlaySample(ids[next]);
        next = (next * 7 + 13) % ids.size();
        // Plays end as the output moves on, so the caps do not refuse every play.
        if (next % 64 == 0)
            Audio::RenderOffline(block.data(), 1024);
    }
    sound.Shutdown();
    Audio::UseOfflineOutput(false);
    std::filesystem::current_path(previous);
}

BENCHMARK(PlaySampleAmong300);

} // namespace
