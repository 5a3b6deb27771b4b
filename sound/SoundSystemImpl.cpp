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

void SoundSystemImpl::LoadSample(const std::string& id, const std::string& path, int mix, float scaleVolume)
{
    _samples.push_back({id, path, mix, scaleVolume});
}

void SoundSystemImpl::LoadTrack(const std::string& id, const std::string& tag, const std::string& path,
                                bool useSoundVolume, float scaleVolume)
{
    _tracks.push_back({id, tag, path, useSoundVolume, scaleVolume});
}

void SoundSystemImpl::PlaySample(const std::string&)
{
}

void SoundSystemImpl::FadeInTrack(const std::string&, float, bool)
{
}

void SoundSystemImpl::FadeOutAllTracks(float)
{
}

} // namespace Sound
