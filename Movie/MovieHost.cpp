/*
 * Each default sound call passes its arguments unchanged to the global sound system.
 */
#include "Movie/MovieHost.h"

#include "sound/SoundSystemImpl.h"

void MovieHost::PlaySample(const std::string& id)
{
    g_SoundSystem.PlaySample(id);
}

void MovieHost::FadeInTrack(const std::string& id, float seconds, bool loop)
{
    g_SoundSystem.FadeInTrack(id, seconds, loop);
}

void MovieHost::FadeOutAllTracks(float seconds)
{
    g_SoundSystem.FadeOutAllTracks(seconds);
}
