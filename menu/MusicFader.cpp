/*
 * Runs the single music fade. Command moves it between idle, fading down, holding and fading back,
 * and Update turns the elapsed share of the duration into a music volume between the start and
 * target volumes.
 */
#include "menu/MusicFader.h"

#include <algorithm>
#include <cmath>

#include "sound/SoundSystemImpl.h"

MusicFader& MusicFader::Instance()
{
    static MusicFader fader;
    return fader;
}

// The start volume is read from the sound system when Instance first runs.
MusicFader::MusicFader() : _startVolume(g_SoundSystem.GetMusicVolume()) {}

void MusicFader::SetTarget(int volume)
{
    _targetVolume = std::clamp(volume, 0, 100);
}

bool MusicFader::CaptureStart()
{
    if (_state != kIdle)
        return false;
    _startVolume = g_SoundSystem.GetMusicVolume();
    return true;
}

void MusicFader::SetDuration(float seconds)
{
    _duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
}

bool MusicFader::Command(int kind, bool force)
{
    switch (kind) {
    // A jump sets the end volume at once and clears the elapsed time, so a later fade starts from
    // 0. Forced, it works from any state.
    case kJumpToTarget:
        if (_state != kFadingDown && !force)
            return false;
        _elapsed = 0;
        _state = kHolding;
        g_SoundSystem.SetMusicVolume(_targetVolume);
        return true;
    case kFadeDown:
        if (_state != kIdle)
            return false;
        _state = kFadingDown;
        return true;
    case kFadeBack:
        if (_state != kHolding)
            return false;
        _state = kFadingBack;
        return true;
    case kJumpBack:
        if (_state != kFadingBack && !force)
            return false;
        _state = kIdle;
        _elapsed = 0;
        g_SoundSystem.SetMusicVolume(_startVolume);
        return true;
    default:
        return false;
    }
}

float MusicFader::Progress() const
{
    // A fade of no length is already over.
    if (!(_duration > 0))
        return 1.0f;
    return std::clamp(_elapsed / _duration, 0.0f, 1.0f);
}

void MusicFader::Update(float dt)
{
    if (_state != kFadingDown && _state != kFadingBack)
        return;
    const bool down = _state == kFadingDown;
    // A fade back swaps the ends. With start 80 and target 20, halfway down gives 80 + int(-60 *
    // 0.5) = 50, and halfway back gives 20 + 30 = 50.
    const int from = down ? _startVolume : _targetVolume;
    const int to = down ? _targetVolume : _startVolume;
    g_SoundSystem.SetMusicVolume(from + static_cast<int>(static_cast<float>(to - from) * Progress()));
    // Once elapsed passes the duration, the end volume is set exactly and the state moves on, to
    // holding after a fade down and to idle after a fade back.
    if (_elapsed > _duration) {
        _elapsed = 0;
        _state = down ? kHolding : kIdle;
        g_SoundSystem.SetMusicVolume(to);
    } else if (dt > 0 && std::isfinite(dt)) {
        _elapsed += dt;
    }
}
