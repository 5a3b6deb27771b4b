#include "sound/SoundSystemImpl.h"

Sound::SoundSystemImpl g_SoundSystem;

namespace Sound {

void SoundSystemImpl::Init(Platform::NativeWindow*)
{
    _started = true;
    _paused = false;
}

void SoundSystemImpl::Pause()
{
    if (_started)
        _paused = true;
}

void SoundSystemImpl::Resume()
{
    if (_started)
        _paused = false;
}

void SoundSystemImpl::Shutdown()
{
    _started = false;
    _paused = false;
}

void SoundSystemImpl::Update(float)
{
}

} // namespace Sound
