#include "Movie/MovieHost.h"

#include "sound/SoundSystemImpl.h"

namespace {

MovieHost g_DefaultMovieHost;
MovieHost* g_MovieHost = &g_DefaultMovieHost;

} // namespace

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

MovieHost& GetMovieHost()
{
    return *g_MovieHost;
}

void SetMovieHost(MovieHost* host)
{
    g_MovieHost = host ? host : &g_DefaultMovieHost;
}
