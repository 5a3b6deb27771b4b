/*
 * Plays the game's sounds through the BASS library: short samples fired on demand, and streamed
 * tracks whose volumes fade over time. Samples and tracks are loaded into vectors and found by id
 * with a linear search. An unknown id is logged once per id, and the call then does nothing.
 * Script calls check times and volumes and then only set a track's state and timer. Update moves
 * each track on every frame: Delayed to FadeIn, FadeIn to Full, FadeOut to Stopped. Stored volumes
 * are 0..100 times each item's scaleVolume and may exceed 100, but the library is given at most
 * 100.
 */
#include "sound/SoundSystemImpl.h"

#include "foundation/DiskPaths.h"
#include "platform/audio/Bass.h"
#include "log/HtmlLog.h"

#include <algorithm>
#include <cmath>

Sound::SoundSystemImpl g_SoundSystem;

namespace Sound {

namespace {

constexpr int kDefaultFrequency = -1;
constexpr int kDefaultPan = -101;
constexpr int kKeepFrequency = -1;
constexpr int kKeepPan = -101;
constexpr DWORD kLoop = BASS_SAMPLE_LOOP;
// Products above this are nonsense from bad data; the library clamps to 100 anyway.
constexpr float kMaxScaledVolume = 100000.0f;

// scaleVolume times a volume, truncated toward zero; bad scales give silence rather than wrap around.
std::uint32_t Scaled(float scale, std::uint32_t volume)
{
    // For example, scale 1.5 and volume 80 give 120. A negative or NaN scale gives 0, because the
    // comparison is false for NaN.
    const float product = scale * static_cast<float>(volume);
    if (!(product > 0.0f))
        return 0;
    return static_cast<std::uint32_t>(std::min(product, kMaxScaledVolume));
}

// Times from scripts: a negative or non-number time counts as 0, with an error line.
float Seconds(float value, const char* what)
{
    if (std::isfinite(value) && value >= 0.0f)
        return value;
    LogError(std::string("Sound: ") + what + " " + std::to_string(value) + " is not a duration; using 0");
    return 0.0f;
}

// For example, 150 logs an error and gives 100, and -5 gives 0.
std::uint32_t Volume(long long value, const char* what)
{
    if (value >= 0 && value <= 100)
        return static_cast<std::uint32_t>(value);
    LogError(std::string("Sound: ") + what + " " + std::to_string(value) + " is outside 0..100");
    return static_cast<std::uint32_t>(std::clamp(value, 0LL, 100LL));
}

// The library's scale ends at 100; stored volumes may lie above it.
void SetChannelVolume(DWORD handle, std::uint32_t volume)
{
    BASS_ChannelSetAttributes(handle, kKeepFrequency, static_cast<int>(std::min<std::uint32_t>(volume, 100)), kKeepPan);
}

} // namespace

void SoundSystemImpl::Init(Platform::NativeWindow* window)
{
    // The result is not needed: without output the game goes on and sounds play silently.
    BASS_Init(1, 44100, 0, window, nullptr);
    BASS_Start();
    _started = true;
    _paused = false;
}

void SoundSystemImpl::Pause()
{
    BASS_Pause();
    // Marked as paused only if the system was started, so a pause before Init or after Shutdown
    // leaves _paused false.
    _paused = _started;
}

void SoundSystemImpl::Resume()
{
    BASS_Start();
    _paused = false;
}

void SoundSystemImpl::Shutdown()
{
    // Runs once; later calls, such as from a second window close, return early.
    if (!_started)
        return;
    _started = false;
    _paused = false;
    BASS_Stop();
    BASS_Free();
}

bool SoundSystemImpl::IsUnknown(const void* record, const std::string& kind, const std::string& id)
{
    if (record != nullptr)
        return false;
    // Once per id: some sounds are asked for every frame.
    if (_reportedIds.insert(kind + ":" + id).second)
        LogError("Sound: unknown " + kind + " \"" + id + "\"");
    return true;
}

SoundSample* SoundSystemImpl::FindSample(const std::string& id)
{
    const auto found = std::find_if(_samples.begin(), _samples.end(), [&](const SoundSample& s) { return s.id == id; });
    // The pointer is into _samples, so a later LoadSample that grows the vector makes it invalid.
    SoundSample* sample = found == _samples.end() ? nullptr : &*found;
    IsUnknown(sample, "sample", id);
    return sample;
}

SoundTrack* SoundSystemImpl::FindTrack(const std::string& id)
{
    const auto found = std::find_if(_tracks.begin(), _tracks.end(), [&](const SoundTrack& t) { return t.id == id; });
    SoundTrack* track = found == _tracks.end() ? nullptr : &*found;
    IsUnknown(track, "track", id);
    return track;
}

void SoundSystemImpl::LoadSample(const std::string& id, const std::string& path, int mix, float scaleVolume)
{
    SoundSample sample;
    sample.id = id;
    sample.path = path;
    sample.mix = mix;
    sample.scaleVolume = scaleVolume;
    // The library opens exact names; the game's names match without regard to case.
    const std::string file = ResolveDiskPath("sound/" + path);
    // A negative mix reaches the library as a huge count, which it refuses.
    sample.handle = BASS_SampleLoad(0, file.c_str(), 0, 0, static_cast<DWORD>(mix), 0);
    BASS_SAMPLE info;
    // If the info cannot be read, for example after a failed load, frequency keeps the value
    // SoundSample starts with.
    if (BASS_SampleGetInfo(sample.handle, &info))
        sample.frequency = info.freq;
    // Stored even when loading failed, so the id is still found and not reported as unknown.
    _samples.push_back(sample);
}

void SoundSystemImpl::LoadTrack(const std::string& id, const std::string& tag, const std::string& path,
                                bool useSoundVolume, float scaleVolume)
{
    SoundTrack track;
    track.id = id;
    track.tag = tag;
    track.path = path;
    track.useSoundVolume = useSoundVolume;
    track.scaleVolume = scaleVolume;
    const std::string file = ResolveDiskPath("sound/" + path);
    track.stream = BASS_StreamCreateFile(0, file.c_str(), 0, 0, kLoop);
    _tracks.push_back(track);
}

void SoundSystemImpl::Play(const std::string& id, float factor, bool pitched)
{
    const SoundSample* sample = FindSample(id);
    if (sample == nullptr)
        return;
    int frequency = kDefaultFrequency;
    if (pitched) {
        // For example, 44100 Hz times 1.5 gives 66150 Hz. Rates are capped at 1e6, and a product
        // that is not finite or not positive gives 0.
        const float product = static_cast<float>(sample->frequency) * factor;
        // 0 asks the library for the default rate; it clamps the rest to its range.
        frequency = std::isfinite(product) && product > 0.0f ? static_cast<int>(std::min(product, 1.0e6f)) : 0;
    }
    const std::uint32_t volume = std::min<std::uint32_t>(Scaled(sample->scaleVolume, _soundVolume), 100);
    const HCHANNEL channel = BASS_SamplePlayEx(sample->handle, 0, frequency, static_cast<int>(volume), kDefaultPan, 0);
    // Only the latest channel per id is kept, so SetSoundVolume adjusts only the most recent play
    // of each sample.
    if (channel != 0)
        _lastChannels[id] = channel;
}

void SoundSystemImpl::PlaySample(const std::string& id)
{
    Play(id, 1.0f, false);
}

void SoundSystemImpl::PlaySamplePitched(const std::string& id, float factor)
{
    Play(id, factor, true);
}

std::uint32_t SoundSystemImpl::TargetVolume(const SoundTrack& track) const
{
    return Scaled(track.scaleVolume, track.useSoundVolume ? _soundVolume : _musicVolume);
}

void SoundSystemImpl::Apply(SoundTrack& track, std::uint32_t volume)
{
    track.volume = volume;
    SetChannelVolume(track.stream, volume);
}

void SoundSystemImpl::Start(SoundTrack& track, bool flush, bool loop)
{
    track.playing = true;
    track.channel = track.stream;
    BASS_StreamPlay(track.stream, flush, loop ? kLoop : 0);
    // Plays at the stored volume, so callers must set track.volume first.
    SetChannelVolume(track.channel, track.volume);
}

void SoundSystemImpl::FadeIn(SoundTrack& track, float fadeTime, bool loop, bool menuRule)
{
    track.fadeTime = fadeTime;
    track.timer = 0.0f;
    // The fade starts from the current stored volume, so restarting a half-faded track continues
    // from where it was.
    track.fadeStartVolume = track.volume;
    track.state = TrackState::FadeIn;
    // A looping track that already plays only has its fade restarted.
    if (track.playing && track.loop) {
        track.loop = loop;
        return;
    }
    Apply(track, track.volume);
    // Menu music always resumes where it was and loops.
    if (menuRule && track.id.find("Menu") != std::string::npos)
        Start(track, false, true);
    else
        Start(track, !track.pauseMode, loop);
    track.loop = loop;
}

void SoundSystemImpl::FadeInTrack(const std::string& id, float fadeTime, bool loop)
{
    if (SoundTrack* track = FindTrack(id))
        FadeIn(*track, Seconds(fadeTime, "fade time"), loop, true);
}

void SoundSystemImpl::FadeInTagTracks(const std::string& tag, float fadeTime, bool loop)
{
    fadeTime = Seconds(fadeTime, "fade time");
    for (SoundTrack& track : _tracks) {
        if (track.tag == tag)
            FadeIn(track, fadeTime, loop, false);
    }
}

void SoundSystemImpl::setPauseMode(const std::string& id, bool on)
{
    if (SoundTrack* track = FindTrack(id))
        track->pauseMode = on;
}

void SoundSystemImpl::EnterFadeOut(SoundTrack& track, float fadeTime)
{
    // Tracks that are not playing are left alone, including tracks that are only delayed.
    if (!track.playing)
        return;
    track.fadeTime = fadeTime;
    track.fadeStartVolume = track.volume;
    track.state = TrackState::FadeOut;
    track.timer = 0.0f;
}

void SoundSystemImpl::FadeOutTrack(const std::string& id, float fadeTime)
{
    if (SoundTrack* track = FindTrack(id))
        EnterFadeOut(*track, Seconds(fadeTime, "fade time"));
}

void SoundSystemImpl::FadeOutWhere(const std::string* tag, float fadeTime)
{
    fadeTime = Seconds(fadeTime, "fade time");
    for (SoundTrack& track : _tracks) {
        if (tag != nullptr && track.tag != *tag)
            continue;
        EnterFadeOut(track, fadeTime);
        // A track still waiting for its delayed start never starts.
        if (track.state == TrackState::Delayed) {
            track.state = TrackState::Stopped;
            track.playing = false;
        }
    }
}

void SoundSystemImpl::FadeOutAllTracks(float fadeTime)
{
    FadeOutWhere(nullptr, fadeTime);
}

void SoundSystemImpl::FadeOutTagTracks(const std::string& tag, float fadeTime)
{
    FadeOutWhere(&tag, fadeTime);
}

void SoundSystemImpl::DelayPlayTrack(const std::string& id, float delay, float fadeTime, bool loop)
{
    SoundTrack* track = FindTrack(id);
    if (track == nullptr)
        return;
    // Any current play is stopped, and the delay timer starts from 0 on the next Update.
    if (track->playing) {
        BASS_SampleStop(track->stream);
        track->playing = false;
    }
    track->timer = 0.0f;
    track->state = TrackState::Delayed;
    track->loop = loop;
    track->fadeTime = Seconds(fadeTime, "fade time");
    track->delay = Seconds(delay, "delay");
}

// The loop argument is ignored. The track always loops, starts from the beginning at its target
// volume with no fade, and a track that is already playing is left as it is.
void SoundSystemImpl::PlayTrack(const std::string& id, bool /*loop*/)
{
    SoundTrack* track = FindTrack(id);
    if (track == nullptr || track->playing)
        return;
    track->playing = true;
    track->channel = track->stream;
    Apply(*track, TargetVolume(*track));
    BASS_StreamPlay(track->stream, 1, kLoop);
    SetChannelVolume(track->channel, track->volume);
}

void SoundSystemImpl::StopTrack(const std::string& id)
{
    SoundTrack* track = FindTrack(id);
    if (track == nullptr || !track->playing)
        return;
    BASS_SampleStop(track->stream);
    track->playing = false;
    track->state = TrackState::Stopped;
    // The stored volume stays: only the channel is silenced.
    if (track->useSoundVolume)
        SetChannelVolume(track->channel, 0);
}

void SoundSystemImpl::SetTrackVolume(const std::string& id, unsigned int volume)
{
    if (SoundTrack* track = FindTrack(id))
        Apply(*track, Scaled(track->scaleVolume, Volume(volume, "track volume")));
}

void SoundSystemImpl::SetSoundVolume(int volume)
{
    _soundVolume = Volume(volume, "sound volume");
    // Channels whose play has ended are kept too; the library ignores them.
    for (const auto& [id, channel] : _lastChannels) {
        // Ids are looked up again, so a sample's current scaleVolume is used for each stored
        // channel.
        const SoundSample* sample = FindSample(id);
        if (sample != nullptr)
            SetChannelVolume(channel, Scaled(sample->scaleVolume, _soundVolume));
    }
    for (SoundTrack& track : _tracks) {
        track.channel = track.stream;
        // Only playing tracks of this kind are changed now; the others pick up the new volume from
        // TargetVolume at their next fade-in.
        if (track.useSoundVolume && track.playing)
            Apply(track, Scaled(track.scaleVolume, _soundVolume));
    }
}

void SoundSystemImpl::SetMusicVolume(int volume)
{
    _musicVolume = Volume(volume, "music volume");
    for (SoundTrack& track : _tracks) {
        track.channel = track.stream;
        if (!track.useSoundVolume && track.playing)
            Apply(track, Scaled(track.scaleVolume, _musicVolume));
    }
}

void SoundSystemImpl::Update(float dt)
{
    // A frame time that is negative or not a number becomes 0, and an error line is written.
    if (!std::isfinite(dt) || dt < 0.0f)
        dt = Seconds(dt, "frame time");
    for (SoundTrack& track : _tracks) {
        // Delayed tracks are advanced even though they are not playing, so their delay can run
        // out.
        if (!track.playing && track.state != TrackState::Delayed)
            continue;
        track.timer += dt;
        track.channel = track.stream;
        switch (track.state) {
        case TrackState::FadeIn: {
            const std::uint32_t target = TargetVolume(track);
            if (track.timer < track.fadeTime) {
                const float progress = track.timer / track.fadeTime;
                // Signed, so that a fade from above the target moves down to it.
                const long long start = track.fadeStartVolume;
                // For example, start 80, target 40, fadeTime 2 and timer 0.5 give progress 0.25, a
                // change of -10 and volume 70. With fadeTime 0 the test above fails at once, so
                // the track goes straight to Full without dividing.
                const long long change = static_cast<long long>((static_cast<long long>(target) - start) * progress);
                Apply(track, static_cast<std::uint32_t>(std::max(0LL, start + change)));
            } else {
                track.state = TrackState::Full;
                Apply(track, target);
            }
            break;
        }
        case TrackState::FadeOut:
            if (track.timer < track.fadeTime) {
                const float progress = track.timer / track.fadeTime;
                // For example, start 60, fadeTime 2 and timer 1.5 give faded 45 and volume 15. The
                // min keeps the subtraction from going below zero.
                const auto faded = static_cast<std::uint32_t>(static_cast<float>(track.fadeStartVolume) * progress);
                Apply(track, track.fadeStartVolume - std::min(faded, track.fadeStartVolume));
            } else {
                track.state = TrackState::Stopped;
                track.playing = false;
                Apply(track, 0);
                BASS_SampleStop(track.stream);
            }
            break;
        case TrackState::Delayed:
            // Strictly greater, so even a zero delay needs one Update with a positive dt before
            // the track starts.
            if (track.timer > track.delay) {
                track.timer = 0.0f;
                // The fade-in starts from the stored volume, which may still be 0 from an earlier
                // fade-out or stop.
                track.fadeStartVolume = track.volume;
                track.state = TrackState::FadeIn;
                if (!track.playing)
                    Start(track, !track.pauseMode, track.loop);
            }
            break;
        case TrackState::Full:
        case TrackState::Stopped:
            break;
        }
    }
}

} // namespace Sound
