#pragma once

#include "platform/system/SystemWindow.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Sound {

// One declared sample. Its handle is 0 when the file could not be loaded; such a sample plays nothing.
struct SoundSample {
    std::string id;
    std::uint32_t handle = 0;
    std::uint32_t frequency = 0; // default rate in Hz
    float scaleVolume = 1.0f;
    std::string path;
    int mix = 2;
};

enum class TrackState { FadeIn = 0, FadeOut = 1, Full = 2, Delayed = 3, Stopped = 4 };

// One declared looping track (music or an ambient loop).
struct SoundTrack {
    std::string id;
    std::string tag;
    std::uint32_t stream = 0;
    std::uint32_t channel = 0; // the handle volume changes go to
    std::uint32_t volume = 0;
    std::uint32_t fadeStartVolume = 0;
    float scaleVolume = 1.0f;
    TrackState state = TrackState::Stopped;
    bool playing = false;
    bool pauseMode = false; // a later start continues the stream instead of restarting it
    bool loop = false;
    bool useSoundVolume = false;
    float timer = 0.0f;
    float fadeTime = 0.0f;
    float delay = 0.0f;
    std::string path;
};

// The game's one sound service: samples played by id and tracks that fade, wait, loop and follow the music
// or the sound volume. Everything runs on the main thread; the audio library mixes on its own.
// Unknown ids are ignored with one error line per id.
class SoundSystemImpl {
public:
    void Init(Platform::NativeWindow* window);
    void Pause();
    void Resume();
    // Called on window close and on destroy: a second call does nothing.
    void Shutdown();
    // Advances fades and delays by dt seconds.
    void Update(float dt);

    void LoadSample(const std::string& id, const std::string& path, int mix, float scaleVolume);
    void LoadTrack(const std::string& id, const std::string& tag, const std::string& path, bool useSoundVolume,
                   float scaleVolume);
    // The first record with the id; null (and an error line) when there is none.
    SoundSample* FindSample(const std::string& id);
    SoundTrack* FindTrack(const std::string& id);

    void PlaySample(const std::string& id);
    void PlaySamplePitched(const std::string& id, float factor);

    void FadeInTrack(const std::string& id, float fadeTime, bool loop);
    void FadeInTagTracks(const std::string& tag, float fadeTime, bool loop);
    void setPauseMode(const std::string& id, bool on);
    void FadeOutTrack(const std::string& id, float fadeTime);
    void FadeOutAllTracks(float fadeTime);
    void FadeOutTagTracks(const std::string& tag, float fadeTime);
    void DelayPlayTrack(const std::string& id, float delay, float fadeTime, bool loop);
    // Tracks always loop; the second argument is there for callers that pass one.
    void PlayTrack(const std::string& id, bool loop = true);
    void StopTrack(const std::string& id);
    void SetTrackVolume(const std::string& id, unsigned int volume);

    void SetSoundVolume(int volume);
    void SetMusicVolume(int volume);
    int GetSoundVolume() const { return static_cast<int>(_soundVolume); }
    int GetMusicVolume() const { return static_cast<int>(_musicVolume); }

    // Between Init and Shutdown; paused between Pause and Resume.
    bool IsStarted() const { return _started; }
    bool IsPaused() const { return _paused; }

    std::vector<SoundSample> _samples;
    std::vector<SoundTrack> _tracks;
    // The channel of each sample's latest play, kept after the play ends.
    std::map<std::string, std::uint32_t> _lastChannels;
    std::uint32_t _soundVolume = 75;
    std::uint32_t _musicVolume = 75;

private:
    std::uint32_t TargetVolume(const SoundTrack& track) const;
    void Play(const std::string& id, float factor, bool pitched);
    void FadeIn(SoundTrack& track, float fadeTime, bool loop, bool menuRule);
    void EnterFadeOut(SoundTrack& track, float fadeTime);
    void FadeOutWhere(const std::string* tag, float fadeTime);
    void Start(SoundTrack& track, bool flush, bool loop);
    void Apply(SoundTrack& track, std::uint32_t volume);
    bool IsUnknown(const void* record, const std::string& kind, const std::string& id);

    bool _started = false;
    bool _paused = false;
    std::set<std::string> _reportedIds;
};

} // namespace Sound

extern Sound::SoundSystemImpl g_SoundSystem;
