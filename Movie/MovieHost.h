#pragma once

#include "foundation/InstalledHost.h"

#include <string>

// What the video widget and its players need of the sound system, the profile store, the main menu and
// the main loop. The application installs its implementation at start-up; the defaults send the sound
// calls to g_SoundSystem and answer the rest as a program without those services would.
class MovieHost {
public:
    virtual ~MovieHost() = default;

    // Sound system.
    virtual void PlaySample(const std::string& id);
    virtual void FadeInTrack(const std::string& id, float seconds, bool loop);
    virtual void FadeOutAllTracks(float seconds);

    // Profile store: whether the active player is a newcomer.
    virtual bool IsActivePlayerNewcomer() { return false; }
    // Main menu: advances MusicFader::Instance().
    virtual void UpdateMusicFader(float /*seconds*/) {}
    // Main loop: the side-art alpha (g_ScreenFadeAlpha), and the end of the loading picture behind the
    // layers (g_DrawLoadingSplash := false).
    virtual void SetSideArtAlpha(float /*alpha*/) {}
    virtual void HideLoadingSplash() {}
};

inline MovieHost& GetMovieHost() { return InstalledHost<MovieHost>::Get(); }
// Null restores the default host.
inline void SetMovieHost(MovieHost* host) { InstalledHost<MovieHost>::Set(host); }
