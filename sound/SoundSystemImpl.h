#pragma once

#include "platform/system/SystemWindow.h"

namespace Sound {

// The game's one sound system. Until the mixer exists it keeps only its started state, so that
// the window's lifetime calls (start once, pause, resume, shut down possibly twice) are safe.
class SoundSystemImpl {
public:
    void Init(Platform::NativeWindow* window);
    void Pause();
    void Resume();
    void Shutdown();
    void Update(float dt);

    bool IsStarted() const { return _started; }
    bool IsPaused() const { return _paused; }

private:
    bool _started = false;
    bool _paused = false;
};

} // namespace Sound

extern Sound::SoundSystemImpl g_SoundSystem;
