#pragma once

#include "platform/system/SystemWindow.h"

#include <string>
#include <vector>

namespace Sound {

// What the resource-description files declared; the mixer will open the files ("sound/" + path).
struct SampleDeclaration {
    std::string id;
    std::string path;
    int mix = 2;
    float scaleVolume = 1.0f;
};

struct TrackDeclaration {
    std::string id;
    std::string tag;
    std::string path;
    bool useSoundVolume = false;
    float scaleVolume = 1.0f;
};

// The game's one sound system. Until the mixer exists it keeps only its started state, so that
// the window's lifetime calls (start once, pause, resume, shut down possibly twice) are safe.
class SoundSystemImpl {
public:
    void Init(Platform::NativeWindow* window);
    void Pause();
    void Resume();
    void Shutdown();
    void Update(float dt);
    // Until the mixer exists, declared samples and tracks are recorded, not played.
    void LoadSample(const std::string& id, const std::string& path, int mix, float scaleVolume);
    void LoadTrack(const std::string& id, const std::string& tag, const std::string& path, bool useSoundVolume,
                   float scaleVolume);

    // Until the mixer exists these play nothing.
    void PlaySample(const std::string& id);
    void FadeInTrack(const std::string& id, float speed, bool loop);
    void FadeOutAllTracks(float speed);

    bool IsStarted() const { return _started; }
    bool IsPaused() const { return _paused; }

    std::vector<SampleDeclaration> _samples;
    std::vector<TrackDeclaration> _tracks;

private:
    bool _started = false;
    bool _paused = false;
};

} // namespace Sound

extern Sound::SoundSystemImpl g_SoundSystem;
