// The sound system "Sound": samples, tracks and their fades. A fade's "speed" is its duration in seconds.
#include "script/wrap/Wrap.h"

#include "sound/SoundSystemImpl.h"

#include <luabind/luabind.hpp>

// Registered after Functions and before Profile and Globals; Globals then publishes the Sound
// object under this class.
void Wrap::Sound(lua_State* state)
{
    using Sound::SoundSystemImpl;
    using namespace luabind;
    // Lua sees the class as SoundSystem, not SoundSystemImpl. Every binding is a plain member
    // address, so overloading any of these members needs a cast to pick one signature.
    module(state)[
        class_<SoundSystemImpl>("SoundSystem")
            .def("PlaySample", &SoundSystemImpl::PlaySample)
            .def("FadeInTrack", &SoundSystemImpl::FadeInTrack)
            .def("setPauseMode", &SoundSystemImpl::setPauseMode)
            .def("FadeOutTrack", &SoundSystemImpl::FadeOutTrack)
            .def("FadeOutAllTracks", &SoundSystemImpl::FadeOutAllTracks)
            .def("FadeOutTagTracks", &SoundSystemImpl::FadeOutTagTracks)
            .def("DelayPlayTrack", &SoundSystemImpl::DelayPlayTrack)
            .def("SetSoundVolume", &SoundSystemImpl::SetSoundVolume)
            .def("SetMusicVolume", &SoundSystemImpl::SetMusicVolume)
            .def("StopTrack", &SoundSystemImpl::StopTrack)
            .def("GetMusicVolume", &SoundSystemImpl::GetMusicVolume)
            .def("GetSoundVolume", &SoundSystemImpl::GetSoundVolume)
    ];
}
