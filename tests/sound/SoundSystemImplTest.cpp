/*
 * Drives SoundSystemImpl through the audio library's offline output, so the mix can be rendered
 * and checked frame by frame without a device. SetUp writes WAV files into a temporary folder,
 * makes it the working folder and turns on offline output. It then initializes the system and
 * loads three tracks and two samples; TearDown undoes this in reverse order. Tests advance fades
 * and delays with Update time steps. They then read a track's volume and state, the mixer's volume
 * and frequency, channel positions or rendered values. The frequent 75 and 37 come from the
 * default volume of 75 and its truncated half.
 */
#include "sound/SoundSystemImpl.h"

#include "support/TempFolder.h"
#include "platform/audio/Bass.h"
#include "tools/demogen/SoundWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Sound::SoundSystemImpl;
using Sound::SoundTrack;
using Sound::TrackState;

// Frames 0, 1, 2, ...: where a track plays is audible.
std::string Ramp(int frames)
{
    std::vector<int> values;
    for (int i = 0; i < frames; ++i)
        values.push_back(i);
    // 16-bit mono at 44100 Hz: a frame's value over 32768 is what the mixer gets, so frame 100
    // renders as 100/32768 times the volume.
    const auto bytes = EncodeWav(16, 1, 44100, values);
    return std::string(bytes.begin(), bytes.end());
}

// A constant level of 0.5.
std::string Constant(int frames)
{
    const auto bytes = EncodeWav(16, 1, 44100, std::vector<int>(static_cast<std::size_t>(frames), 16384));
    return std::string(bytes.begin(), bytes.end());
}

class SoundSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _dir.Write("sound/ramp.wav", Ramp(1000));
        _dir.Write("sound/level.wav", Constant(1000));
        // A RIFF header cut short, so loading it fails.
        _dir.Write("sound/broken.wav", "RIFF\x10\0\0\0WAVEfmt ");
        _here = std::make_unique<WorkingFolder>(_dir.Path());
        // Set before Init so the system starts on offline output, and Render pulls frames on
        // demand.
        Audio::UseOfflineOutput(true);
        _system.Init(nullptr);
        // The files are written under "sound/" and loaded by bare name. LoadTrack's fourth
        // argument ties a track to the sound volume instead of the music volume, as "effect" shows
        // later. "MenuTheme" carries the Menu tag.
        _system.LoadTrack("music", "Common", "ramp.wav", false, 1.0f);
        _system.LoadTrack("MenuTheme", "Menu", "ramp.wav", false, 1.0f);
        _system.LoadTrack("effect", "Field", "ramp.wav", true, 1.0f);
        // A mix of 2 lets at most two copies of a sample sound at once. "half" plays at half the
        // scale of "level".
        _system.LoadSample("level", "level.wav", 2, 1.0f);
        _system.LoadSample("half", "level.wav", 2, 0.5f);
    }
    void TearDown() override
    {
        // Shutdown comes before offline output is switched off and the working folder is left, the
        // reverse of SetUp.
        _system.Shutdown();
        Audio::UseOfflineOutput(false);
        _here.reset();
    }

    SoundTrack& Track(const std::string& id) { return *_system.FindTrack(id); }
    // The volume the mixer plays a channel or stream at.
    static int MixerVolume(DWORD handle)
    {
        // 999 lies outside 0..100, so a failed query shows up instead of reading as silence.
        DWORD volume = 999;
        BASS_ChannelGetAttributes(handle, nullptr, &volume, nullptr);
        return static_cast<int>(volume);
    }
    static std::vector<float> Render(int frames)
    {
        // Two floats per frame, one per stereo side.
        std::vector<float> out(2 * static_cast<std::size_t>(frames));
        Audio::RenderOffline(out.data(), frames);
        return out;
    }

    TempFolder _dir;
    std::unique_ptr<WorkingFolder> _here;
    SoundSystemImpl _system;
};

TEST_F(SoundSystemTest, FadeOutStepsDownAndStops)
{
    _system.SetMusicVolume(80);
    _system.PlayTrack("music");
    const DWORD stream = Track("music").stream;
    EXPECT_EQ(80, MixerVolume(stream));
    _system.FadeOutTrack("music", 2.0f);
    std::vector<int> applied;
    for (int i = 0; i < 4; ++i) {
        _system.Update(0.5f);
        applied.push_back(static_cast<int>(Track("music").volume));
        // The mixer is compared only before the last step, because at 0 the track has been
        // stopped.
        if (i < 3) {
            EXPECT_EQ(applied.back(), MixerVolume(stream));
        }
    }
    // Fading 80 out over 2 s in 0.5 s steps takes off a quarter of 80 each time: 60, 40, 20, 0.
    EXPECT_EQ((std::vector<int>{60, 40, 20, 0}), applied);
    EXPECT_FALSE(Track("music").playing);
    EXPECT_EQ(TrackState::Stopped, Track("music").state);
    EXPECT_EQ(0u, BASS_ChannelIsActive(stream));
}

TEST_F(SoundSystemTest, FadeInFromAboveTheTargetMovesDownToIt)
{
    _system.SetMusicVolume(90);
    _system.PlayTrack("music");
    _system.StopTrack("music");
    _system.SetMusicVolume(30);
    _system.FadeInTrack("music", 1.0f, true);
    std::vector<int> applied;
    for (int i = 0; i < 4; ++i) {
        _system.Update(0.25f);
        applied.push_back(static_cast<int>(Track("music").volume));
    }
    // The fade starts from the 90 that the stopped track kept and moves toward 30 by 15 per
    // quarter second.
    EXPECT_EQ((std::vector<int>{75, 60, 45, 30}), applied);
    EXPECT_EQ(TrackState::Full, Track("music").state);
    EXPECT_EQ(30, MixerVolume(Track("music").stream));
}

TEST_F(SoundSystemTest, FadeInRetargetsWhenTheVolumeChanges)
{
    _system.FadeInTrack("music", 1.0f, true);
    _system.Update(0.5f);
    // Half of a fade from 0 to 75 is 37.5, truncated to 37.
    EXPECT_EQ(37u, Track("music").volume);
    _system.SetMusicVolume(50);
    EXPECT_EQ(50u, Track("music").volume);
    // The fade runs from its own start (0) toward the new target.
    _system.Update(0.25f);
    // Three quarters of a fade from 0 to 50 is 37.5 again, giving 37.
    EXPECT_EQ(37u, Track("music").volume);
    _system.Update(0.25f);
    EXPECT_EQ(50u, Track("music").volume);
}

TEST_F(SoundSystemTest, StartingAStoppedTrackFlushesOrContinues)
{
    // Each row gives the track, its pause mode, the loop flag, the position right after the second
    // start, and whether the track still plays after 2000 frames, twice the file's 1000.
    const struct {
        const char* id;
        bool pauseMode;
        bool loop;
        std::int64_t position; // after the second start
        bool loops;
    } cases[] = {
        {"MenuTheme", false, false, 300, true}, // menu music always resumes and loops
        {"music", false, false, 0, false},
        {"music", true, false, 300, false},
        {"music", false, true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.pauseMode ? " paused" : "") + (c.loop ? " loop" : ""));
        _system.setPauseMode(c.id, c.pauseMode);
        _system.FadeInTrack(c.id, 0.0f, c.loop);
        const DWORD stream = Track(c.id).stream;
        Render(300);
        _system.StopTrack(c.id);
        _system.FadeInTrack(c.id, 0.0f, c.loop);
        // 300 frames were rendered before the stop: a resume keeps them, and a flush starts again
        // at 0.
        EXPECT_EQ(c.position, Audio::GetChannelPosition(stream));
        Render(2000);
        EXPECT_EQ(c.loops ? 1u : 0u, BASS_ChannelIsActive(stream));
        _system.StopTrack(c.id);
        // Pause mode goes back to false, so the next row starts from the same state.
        _system.setPauseMode(c.id, false);
    }
}

TEST_F(SoundSystemTest, FadeInOfAPlayingTrackRestartsOnlyWithoutLoop)
{
    const DWORD stream = Track("music").stream;
    _system.FadeInTrack("music", 1.0f, true);
    _system.Update(1.0f);
    EXPECT_EQ(75u, Track("music").volume);
    Render(300);
    // Looping and playing: the stream goes on and a full track stays full.
    _system.FadeInTrack("music", 2.0f, false);
    EXPECT_EQ(300, Audio::GetChannelPosition(stream));
    EXPECT_EQ(TrackState::FadeIn, Track("music").state);
    EXPECT_FALSE(Track("music").loop);
    _system.Update(1.0f);
    // Half of a 2 s fade from a full 75 to 75 stays at 75.
    EXPECT_EQ(75u, Track("music").volume);
    // Playing without loop: started again from the beginning.
    Render(100);
    _system.FadeInTrack("music", 1.0f, false);
    EXPECT_EQ(0, Audio::GetChannelPosition(stream));
}

TEST_F(SoundSystemTest, DelayedStartsAndWhatCancelsThem)
{
    // FadeOutAllTracks cancels a waiting track; FadeOutTrack does not.
    _system.DelayPlayTrack("music", 2.0f, 1.0f, true);
    _system.DelayPlayTrack("effect", 2.0f, 1.0f, true);
    _system.FadeOutTrack("effect", 1.0f);
    EXPECT_EQ(TrackState::Delayed, Track("effect").state);
    _system.FadeOutAllTracks(1.0f);
    EXPECT_EQ(TrackState::Stopped, Track("music").state);
    EXPECT_EQ(TrackState::Stopped, Track("effect").state);

    _system.DelayPlayTrack("music", 2.0f, 1.0f, true);
    _system.DelayPlayTrack("MenuTheme", 2.0f, 1.0f, true);
    _system.FadeOutTagTracks("Menu", 1.0f);
    _system.FadeOutTrack("music", 1.0f);
    // Three seconds pass, beyond the 2 s delay, so only a delay that was left waiting starts.
    for (int i = 0; i < 6; ++i)
        _system.Update(0.5f);
    EXPECT_FALSE(Track("MenuTheme").playing);
    EXPECT_EQ(0u, BASS_ChannelIsActive(Track("MenuTheme").stream));
    EXPECT_TRUE(Track("music").playing);
    EXPECT_EQ(1u, BASS_ChannelIsActive(Track("music").stream));
}

TEST_F(SoundSystemTest, ZeroDelayStartsAtTheFirstUpdateThatTakesTime)
{
    _system.DelayPlayTrack("music", 0.0f, 1.0f, true);
    _system.Update(0.0f);
    EXPECT_EQ(TrackState::Delayed, Track("music").state);
    _system.Update(0.016f);
    EXPECT_EQ(TrackState::FadeIn, Track("music").state);
    EXPECT_TRUE(Track("music").playing);
    // The timer begins at 0 when the track starts, so the first 0.016 s does not count toward the
    // fade.
    EXPECT_EQ(0.0f, Track("music").timer);
    // The fade runs from the next frame.
    _system.Update(0.5f);
    EXPECT_EQ(37u, Track("music").volume);
}

TEST_F(SoundSystemTest, DelayPlayStopsAPlayingTrackAndKeepsItsVolume)
{
    _system.PlayTrack("music");
    _system.DelayPlayTrack("music", 1.0f, 0.0f, true);
    EXPECT_FALSE(Track("music").playing);
    EXPECT_EQ(0u, BASS_ChannelIsActive(Track("music").stream));
    // The default volume of 75 is kept.
    EXPECT_EQ(75u, Track("music").volume);
}

TEST_F(SoundSystemTest, VolumesReachOnlyWhatFollowsThem)
{
    _system.PlayTrack("music");
    _system.PlayTrack("effect");
    _system.PlaySample("half");
    // _lastChannels holds the channel of each sample's latest play.
    const DWORD channel = _system._lastChannels.at("half");
    // trunc(0.5 * 75) = 37: the sample's scale times the sound volume.
    EXPECT_EQ(37, MixerVolume(channel));

    _system.SetMusicVolume(0);
    EXPECT_EQ(0, MixerVolume(Track("music").stream));
    EXPECT_EQ(75, MixerVolume(Track("effect").stream));
    EXPECT_EQ(37, MixerVolume(channel));

    _system.SetSoundVolume(40);
    // trunc(0.5 * 40) = 20.
    EXPECT_EQ(20, MixerVolume(channel));
    EXPECT_EQ(40, MixerVolume(Track("effect").stream));
    EXPECT_EQ(0, MixerVolume(Track("music").stream));
    EXPECT_EQ(40, _system.GetSoundVolume());
    EXPECT_EQ(0, _system.GetMusicVolume());

    // Out of range volumes are clamped, never wrapped.
    _system.SetMusicVolume(-5);
    EXPECT_EQ(0, _system.GetMusicVolume());
    _system.SetSoundVolume(1000);
    EXPECT_EQ(100, _system.GetSoundVolume());
}

TEST_F(SoundSystemTest, StopTrackSilencesOnlySoundVolumeTracks)
{
    _system.PlayTrack("music");
    _system.PlayTrack("effect");
    _system.StopTrack("music");
    _system.StopTrack("effect");
    // The track's own volume stays 75 in both cases; only the effect's mixer volume drops to 0.
    EXPECT_EQ(75u, Track("music").volume);
    EXPECT_EQ(75, MixerVolume(Track("music").stream));
    EXPECT_EQ(75u, Track("effect").volume);
    EXPECT_EQ(0, MixerVolume(Track("effect").stream));
    EXPECT_EQ(0u, BASS_ChannelIsActive(Track("music").stream));
    EXPECT_EQ(0u, BASS_ChannelIsActive(Track("effect").stream));
}

TEST_F(SoundSystemTest, SamplesSoundAtTheirVolumeUpToTheirMix)
{
    _system.PlaySample("half");
    // 0.5 * trunc(0.5 * 75) / 100
    EXPECT_FLOAT_EQ(0.5f * 0.37f, Render(1)[0]);
    // 2000 frames outlast the 1000-frame sample, so its channel has ended before the mix limit is
    // tested.
    Render(2000);

    _system.PlaySample("level");
    // The comma runs the second play, then reads the channel that play left.
    const DWORD second = (_system.PlaySample("level"), _system._lastChannels.at("level"));
    _system.PlaySample("level");
    // The third play is refused: the second channel stays remembered and two copies sound.
    EXPECT_EQ(second, _system._lastChannels.at("level"));
    // Two copies at level 0.5 and volume 0.75 add up to 0.75.
    EXPECT_FLOAT_EQ(2 * 0.5f * 0.75f, Render(1)[0]);

    _system.PlaySamplePitched("half", 0.5f);
    DWORD freq = 0;
    BASS_ChannelGetAttributes(_system._lastChannels.at("half"), &freq, nullptr, nullptr);
    // A pitch of 0.5 halves the file's 44100 Hz.
    EXPECT_EQ(22050u, freq);
}

TEST_F(SoundSystemTest, PauseSilencesTheOutputAndResumeGoesOn)
{
    _system.PlayTrack("music");
    Render(100);
    _system.Pause();
    for (float value : Render(50))
        EXPECT_EQ(0.0f, value);
    _system.Resume();
    // Playback resumes at frame 100, whose value of 100/32768 plays at volume 0.75.
    EXPECT_FLOAT_EQ(0.75f * 100 / 32768.0f, Render(1)[0]);
}

TEST_F(SoundSystemTest, BadRequestsAreHarmless)
{
    _system.LoadSample("missing", "nowhere.wav", 2, 1.0f);
    _system.LoadSample("broken", "broken.wav", 2, 1.0f);
    _system.LoadSample("negativeMix", "level.wav", -1, 1.0f);
    _system.LoadTrack("gone", "Common", "nowhere.ogg", false, 1.0f);
    for (const char* id : {"missing", "broken", "negativeMix"}) {
        SCOPED_TRACE(id);
        // A failed load leaves handle 0, and plays of such a sample record no channel.
        EXPECT_EQ(0u, _system.FindSample(id)->handle);
        _system.PlaySample(id);
        _system.PlaySamplePitched(id, 2.0f);
        EXPECT_EQ(0u, _system._lastChannels.count(id));
    }
    EXPECT_EQ(0u, Track("gone").stream);
    _system.FadeInTrack("gone", 1.0f, true);
    _system.Update(2.0f);
    _system.FadeOutTrack("gone", 1.0f);
    _system.Update(2.0f);
    EXPECT_FALSE(Track("gone").playing);

    for (const char* id : {"unknown", ""}) {
        EXPECT_EQ(nullptr, _system.FindTrack(id));
        _system.PlaySample(id);
        _system.PlaySamplePitched(id, 0.0f);
        _system.FadeInTrack(id, 1.0f, true);
        _system.FadeOutTrack(id, 1.0f);
        _system.DelayPlayTrack(id, 1.0f, 1.0f, true);
        _system.PlayTrack(id);
        _system.StopTrack(id);
        _system.SetTrackVolume(id, 50);
        _system.setPauseMode(id, true);
    }
    // Negative and non-number times count as 0.
    _system.FadeInTrack("music", -3.0f, true);
    _system.Update(0.0f);
    EXPECT_EQ(TrackState::Full, Track("music").state);
    _system.DelayPlayTrack("effect", std::nanf(""), -1.0f, true);
    _system.Update(0.1f);
    // The NaN delay starts at the first update that takes time, as a zero delay does.
    EXPECT_EQ(TrackState::FadeIn, Track("effect").state);
    _system.Update(std::nanf(""));
    _system.Update(-1.0f);
    _system.PlaySamplePitched("level", -1.0f);
    _system.PlaySamplePitched("level", 1.0e30f);
    // The case passes if all these calls return and rendering goes on.
    Render(1000);
}

TEST_F(SoundSystemTest, LoadingTwiceAppendsRecordsNoLookupReaches)
{
    _system.LoadSample("level", "ramp.wav", 2, 0.1f);
    // Three records: level, half, and this second level.
    EXPECT_EQ(3u, _system._samples.size());
    // Lookups find the first "level", so the new scale of 0.1 is never reached.
    EXPECT_EQ(1.0f, _system.FindSample("level")->scaleVolume);
    EXPECT_EQ(44100u, _system.FindSample("level")->frequency);
}

TEST_F(SoundSystemTest, ShutdownTwiceAndCallsAfterItDoNothing)
{
    _system.PlayTrack("music");
    _system.Shutdown();
    _system.Shutdown();
    _system.PlaySample("level");
    _system.FadeInTrack("music", 1.0f, true);
    _system.Update(1.0f);
    _system.SetSoundVolume(10);
    // Nothing sounds after shutdown, not even the track played before it.
    for (float value : Render(10))
        EXPECT_EQ(0.0f, value);
}

} // namespace
