// Plays the demo's sounds through the game's sound system on the real output: the menu music fades in,
// a few samples play over it, a delayed track starts and everything fades out.
// Usage: orv_sound_check <demo game folder>   (SDL_AUDIODRIVER=disk writes the mix to SDL's disk file)
#include "sound/SoundSystemImpl.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <demo game folder>\n", argv[0]);
        return 2;
    }
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (error) {
        std::fprintf(stderr, "sound check: no folder %s\n", argv[1]);
        return 1;
    }
    Sound::SoundSystemImpl& sound = g_SoundSystem;
    sound.Init(nullptr);
    sound.LoadSample("click", "click.wav", 4, 1.0f);
    sound.LoadSample("chord", "chord.wav", 2, 1.0f);
    sound.LoadSample("SunAdd", "sun.wav", 3, 1.0f);
    sound.LoadTrack("MenuMusic", "Menu", "menu.ogg", false, 0.8f);
    sound.LoadTrack("ScoreTick", "Common", "tick.wav", true, 1.0f);

    sound.FadeInTagTracks("Menu", 1.5f, true);
    sound.DelayPlayTrack("ScoreTick", 3.0f, 0.5f, true);
    constexpr float kFrame = 1.0f / 60;
    for (int frame = 0; frame < 8 * 60; ++frame) {
        if (frame % 45 == 30)
            sound.PlaySample(frame % 90 == 30 ? "click" : "chord");
        if (frame % 20 == 0 && frame > 4 * 60)
            sound.PlaySamplePitched("SunAdd", 0.6f + 0.1f * ((frame / 20) % 8));
        if (frame == 4 * 60 + 30)
            sound.StopTrack("ScoreTick");
        if (frame == 6 * 60)
            sound.FadeOutAllTracks(1.5f);
        sound.Update(kFrame);
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int>(kFrame * 1e6f)));
    }
    std::printf("music volume %d, sound volume %d; %zu samples and %zu tracks loaded\n", sound.GetMusicVolume(),
                sound.GetSoundVolume(), sound._samples.size(), sound._tracks.size());
    sound.Shutdown();
    return 0;
}
