/*
 * Tests the audio mixer by mixing into plain float buffers and checking exact sample values, first
 * through an offline output and at the end through the SDL output on its own thread. Constant and
 * Ramp build 16-bit mono WAV bytes that Load and Stream hand to the mixer as in-memory sources,
 * and Left mixes a block and keeps its left channel. SetUp runs Init and then Start for every
 * fixture test. One test compares a mix of many sources against a per-frame linear interpolation
 * computed apart by AddReference.
 */
#include "platform/audio/Mixer.h"
#include "platform/audio/offline/OfflineOutput.h"

#include "tools/demogen/SoundWriter.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace {

using Audio::Mixer;
using Bytes = std::vector<std::uint8_t>;

// A constant 16-bit mono sound: every frame is value / 32768.
Bytes Constant(int frames, int value, int rate = 44100)
{
    // Every frame holds the same 16-bit value, so 16384 reads back as 16384 / 32768 = 0.5.
    return EncodeWav(16, 1, rate, std::vector<int>(static_cast<std::size_t>(frames), value));
}

// Frames 0, 1, 2, ... as 16-bit values: the position a stream plays is audible.
Bytes Ramp(int frames, int rate = 44100)
{
    // Frame i holds the value i, so a mixed value of k / 32768 shows that the stream played its
    // frame k.
    std::vector<int> values;
    for (int i = 0; i < frames; ++i)
        values.push_back(i);
    return EncodeWav(16, 1, rate, values);
}

// Each test gets a fresh Mixer on an offline output, which mixes only when a test calls Mix.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_mixer.Init(std::make_unique<Audio::OfflineOutput>()));
        ASSERT_TRUE(_mixer.Start());
    }

    // max caps how many plays of this sample may sound at once; 2 unless a test asks otherwise.
    HSAMPLE Load(const Bytes& bytes, DWORD max = 2)
    {
        return _mixer.LoadSample(std::make_unique<Audio::MemorySource>(bytes), "test", max);
    }
    // Flags default to looping; the flags given to PlayStream can still turn looping off.
    HSTREAM Stream(const Bytes& bytes, DWORD flags = BASS_SAMPLE_LOOP)
    {
        return _mixer.CreateStream(std::make_unique<Audio::MemorySource>(bytes), "test", flags);
    }
    // Mixes frames and gives the left channel.
    std::vector<float> Left(std::size_t frames)
    {
        // The mix is interleaved stereo, so a block of frames needs twice as many floats.
        std::vector<float> out(2 * frames);
        _mixer.Mix(out.data(), frames);
        // Even indices hold the left channel.
        std::vector<float> left;
        for (std::size_t i = 0; i < frames; ++i)
            left.push_back(out[2 * i]);
        return left;
    }

    Mixer _mixer;
};

TEST_F(MixerTest, SampleSoundsAtItsVolumeUntilItsEnd)
{
    const HSAMPLE sample = Load(Constant(100, 16384));
    const struct {
        int volume;
        float level;
    } cases[] = {{100, 0.5f}, {50, 0.25f}, {0, 0.0f}, {250, 0.5f}, {-20, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        // Frequency -1 keeps the file's rate; with pan -101 the left channel gets the whole
        // volume, as the expected levels show.
        ASSERT_NE(0u, _mixer.PlaySample(sample, -1, c.volume, -101, false));
        // 200 frames take each play past its 100-frame end, so the next case never reaches the cap
        // of 2.
        const std::vector<float> left = Left(200);
        EXPECT_FLOAT_EQ(c.level, left[0]);
        EXPECT_FLOAT_EQ(c.level, left[98]);
        // Frame 100 is the first frame after the sound's last one.
        EXPECT_FLOAT_EQ(0.0f, left[100]);
    }
}

TEST_F(MixerTest, ChannelsAddUpAndClipAtFullScale)
{
    // A cap of 4 leaves room for both plays.
    const HSAMPLE sample = Load(Constant(10, 24576), 4);
    _mixer.PlaySample(sample, -1, 100, -101, false);
    // 24576 / 32768 = 0.75; the first play is still sounding after one frame of its ten.
    EXPECT_FLOAT_EQ(0.75f, Left(1)[0]);
    _mixer.PlaySample(sample, -1, 100, -101, false);
    // The two plays sum to 1.5, which the mix clips to 1.0.
    EXPECT_FLOAT_EQ(1.0f, Left(1)[0]);
}

TEST_F(MixerTest, RateDecidesHowLongASamplePlays)
{
    const struct {
        int fileRate;
        int freq;
        std::size_t frames;
    } cases[] = {{44100, -1, 100}, {22050, -1, 200}, {88200, -1, 50}, {44100, 22050, 200}, {44100, 0, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fileRate) + " " + std::to_string(c.freq));
        // A new sample for each case, so earlier plays never count against its cap.
        const HSAMPLE sample = Load(Constant(100, 16384, c.fileRate));
        ASSERT_NE(0u, _mixer.PlaySample(sample, c.freq, 100, -101, false));
        const std::vector<float> left = Left(400);
        // The last sounding frame may sit between the last value and silence: at 22050, frame 199
        // reads position 99.5, halfway from 0.5 to 0, so 0.25.
        EXPECT_GT(left[c.frames - 1], 0.2f);
        EXPECT_EQ(0.0f, left[c.frames + 1]);
    }
}

TEST_F(MixerTest, MixCapRefusesPlaysBeyondItUntilOneEnds)
{
    const HSAMPLE sample = Load(Constant(100, 1000), 2);
    const HCHANNEL first = _mixer.PlaySample(sample, -1, 100, -101, false);
    const HCHANNEL second = _mixer.PlaySample(sample, -1, 100, -101, false);
    EXPECT_NE(0u, first);
    EXPECT_NE(0u, second);
    // A third play of a sample capped at 2 gives 0 while both are sounding.
    EXPECT_EQ(0u, _mixer.PlaySample(sample, -1, 100, -101, false));
    // Another sample has its own cap.
    EXPECT_NE(0u, _mixer.PlaySample(Load(Constant(100, 1000), 1), -1, 100, -101, false));
    // 150 frames outlast the 100-frame sound, so both plays end and free their places.
    Left(150);
    EXPECT_FALSE(_mixer.IsActive(first));
    EXPECT_NE(0u, _mixer.PlaySample(sample, -1, 100, -101, false));
}

TEST_F(MixerTest, HandlesAreNeverReused)
{
    // With a cap of 1 and 10-frame plays that end within each 20-frame mix, every play takes the
    // single place the last one left.
    const HSAMPLE sample = Load(Constant(10, 1000), 1);
    // The sample's own handle is in the set, so channel handles must not repeat it either.
    std::set<DWORD> seen = {sample};
    HCHANNEL previous = 0;
    for (int i = 0; i < 20; ++i) {
        const HCHANNEL channel = _mixer.PlaySample(sample, -1, 100, -101, false);
        ASSERT_NE(0u, channel);
        EXPECT_TRUE(seen.insert(channel).second);
        // The ended channel that had the same slot is gone for good.
        if (previous != 0) {
            EXPECT_FALSE(_mixer.SetAttributes(previous, -1, 50, -101));
        }
        EXPECT_TRUE(_mixer.SetAttributes(channel, -1, 50, -101));
        Left(20);
        previous = channel;
    }
    // Stream and sample handles come from the same numbering as channels.
    EXPECT_TRUE(seen.insert(Stream(Ramp(10))).second);
    EXPECT_TRUE(seen.insert(Load(Constant(10, 1))).second);
}

TEST_F(MixerTest, PauseSilencesAndKeepsPositions)
{
    const HSTREAM stream = Stream(Ramp(1000));
    ASSERT_TRUE(_mixer.PlayStream(stream, true, BASS_SAMPLE_LOOP));
    Left(100);
    // Position counts frames played, here the 100 just mixed.
    EXPECT_EQ(100, _mixer.Position(stream));
    _mixer.Pause();
    // A paused mixer writes silence and moves nothing on.
    for (float value : Left(100))
        EXPECT_EQ(0.0f, value);
    EXPECT_EQ(100, _mixer.Position(stream));
    _mixer.Start();
    // Playback resumes at frame 100 of the ramp.
    EXPECT_FLOAT_EQ(100 / 32768.0f, Left(1)[0]);
}

TEST_F(MixerTest, StreamsStopWhereTheyAreAndFlushRestarts)
{
    const HSTREAM stream = Stream(Ramp(1000));
    // A created stream stays silent until PlayStream.
    EXPECT_FALSE(_mixer.IsActive(stream));
    EXPECT_FLOAT_EQ(0.0f, Left(1)[0]);
    _mixer.PlayStream(stream, true, 0);
    Left(300);
    // StopSample stops a stream too, keeping its position at frame 300.
    _mixer.StopSample(stream);
    EXPECT_FALSE(_mixer.IsActive(stream));
    EXPECT_FLOAT_EQ(0.0f, Left(1)[0]);
    // Without a flush it continues; with one it starts over.
    _mixer.PlayStream(stream, false, 0);
    EXPECT_FLOAT_EQ(300 / 32768.0f, Left(1)[0]);
    _mixer.PlayStream(stream, true, 0);
    // After a flush the stream plays frame 0 and then frame 1.
    EXPECT_FLOAT_EQ(0.0f, Left(1)[0]);
    EXPECT_FLOAT_EQ(1 / 32768.0f, Left(1)[0]);
}

TEST_F(MixerTest, LoopFlagOfThePlayDecidesWhetherAStreamWraps)
{
    // The stream is created with looping on; each PlayStream below picks looping by its own flags.
    const HSTREAM stream = Stream(Ramp(5000), BASS_SAMPLE_LOOP);
    _mixer.PlayStream(stream, true, BASS_SAMPLE_LOOP);
    // 5000 frames play the ramp once through, so the next frame is frame 0 again.
    Left(5000);
    EXPECT_FLOAT_EQ(0.0f, Left(1)[0]);
    EXPECT_FLOAT_EQ(1 / 32768.0f, Left(1)[0]);
    EXPECT_TRUE(_mixer.IsActive(stream));

    _mixer.PlayStream(stream, true, 0);
    // 5002 frames run past the ramp's 5000 frames without looping.
    Left(5002);
    EXPECT_FALSE(_mixer.IsActive(stream));
    EXPECT_FLOAT_EQ(0.0f, Left(1)[0]);
    // An ended stream starts again even without a flush.
    _mixer.PlayStream(stream, false, 0);
    EXPECT_FLOAT_EQ(0.0f, Left(1)[0]);
    EXPECT_FLOAT_EQ(1 / 32768.0f, Left(1)[0]);
}

TEST_F(MixerTest, VorbisStreamLoopsSeamlessly)
{
    // 22050 interleaved stereo frames, half a second at 44100.
    std::vector<float> constant(2 * 22050, 0.25f);
    const HSTREAM stream = Stream(EncodeVorbis(2, 44100, constant));
    ASSERT_NE(0u, stream);
    _mixer.PlayStream(stream, true, BASS_SAMPLE_LOOP);
    Left(22050 * 3);
    EXPECT_TRUE(_mixer.IsActive(stream));
    // Position counts on across the loop's wraps, three rounds of 22050.
    EXPECT_EQ(22050 * 3, _mixer.Position(stream));
}

TEST_F(MixerTest, VolumeOfAStreamIsKeptWhileStoppedAndOnlyVolumeChanges)
{
    // Volume set before playing is kept: 0.5 * 40 / 100 = 0.2 once the stream plays.
    const HSTREAM stream = Stream(Constant(1000, 16384));
    EXPECT_TRUE(_mixer.SetAttributes(stream, -1, 40, -101));
    _mixer.PlayStream(stream, true, BASS_SAMPLE_LOOP);
    EXPECT_FLOAT_EQ(0.2f, Left(1)[0]);
    DWORD freq = 0;
    DWORD volume = 0;
    // Pan starts at 7 so the check sees GetAttributes write 0.
    int pan = 7;
    ASSERT_TRUE(_mixer.GetAttributes(stream, &freq, &volume, &pan));
    // Frequency -1 to SetAttributes left the file's rate of 44100.
    EXPECT_EQ(44100u, freq);
    EXPECT_EQ(40u, volume);
    EXPECT_EQ(0, pan);
}

TEST_F(MixerTest, BadHandlesAndArgumentsAreHarmless)
{
    const HSAMPLE sample = Load(Constant(10, 1000));
    // Handle 0 and a handle never given out both fail.
    EXPECT_EQ(0u, _mixer.PlaySample(0, -1, 100, -101, false));
    EXPECT_EQ(0u, _mixer.PlaySample(12345, -1, 100, -101, false));
    EXPECT_FALSE(_mixer.SetAttributes(0, -1, 10, -101));
    // A sample handle is refused where a stream is expected.
    EXPECT_FALSE(_mixer.PlayStream(sample, true, 0));
    EXPECT_FALSE(_mixer.StopSample(999));
    BASS_SAMPLE info;
    EXPECT_FALSE(_mixer.GetSampleInfo(0, info));
    // A cap of 0 fails, and so does -2 cast to DWORD.
    EXPECT_EQ(0u, Load(Constant(10, 1000), 0));
    EXPECT_EQ(0u, Load(Constant(10, 1000), static_cast<DWORD>(-2)));
    // Empty bytes and ten zero bytes both fail to load.
    EXPECT_EQ(0u, Load(Bytes{}));
    EXPECT_EQ(0u, Stream(Bytes(10, 0)));
    // Extreme rates are clamped, not divided by.
    EXPECT_NE(0u, _mixer.PlaySample(sample, 1, 100, -101, false));
    EXPECT_NE(0u, _mixer.PlaySample(sample, 1 << 30, 100, -101, false));
    // Mixing after the extreme plays must run through without fault.
    Left(1000);
}

TEST_F(MixerTest, FreeReleasesEverythingAndIsIdempotent)
{
    const HSAMPLE sample = Load(Constant(10, 1000));
    const HSTREAM stream = Stream(Ramp(100));
    EXPECT_TRUE(_mixer.Stop());
    EXPECT_TRUE(_mixer.Free());
    // A second Free finds nothing to release and returns false.
    EXPECT_FALSE(_mixer.Free());
    EXPECT_EQ(0u, _mixer.PlaySample(sample, -1, 100, -101, false));
    EXPECT_FALSE(_mixer.PlayStream(stream, true, 0));
    EXPECT_FALSE(_mixer.Start());
    // After Free the mix writes silence.
    EXPECT_FLOAT_EQ(0.0f, Left(1)[0]);
    // Started again, it gives new handles and forgets the old ones.
    ASSERT_TRUE(_mixer.Init(std::make_unique<Audio::OfflineOutput>()));
    // Numbering goes on past the old handles, so the new sample's handle exceeds the old stream's.
    EXPECT_GT(Load(Constant(10, 1000)), stream);
    EXPECT_FALSE(_mixer.PlayStream(stream, true, 0));
}

// One source of the reference mix: what the mixer is given, and its decoded frames.
struct ReferenceSource {
    // true for a stream from CreateStream, false for a sample from LoadSample.
    bool stream;
    bool vorbis;
    int channels;
    int rate;
    int frames;
    // Frequency passed to the mixer, from which the playback rate comes.
    int freq;  // -1: the file's rate
    // 0..100, giving a gain of volume / 100.
    int volume;
    // Positive values lower the left channel, negative the right; 0 leaves both at full gain.
    int pan;
    bool loop;
    // Frames decoded apart from the mixer, interleaved when stereo.
    Audio::PcmData pcm;
};

// The source's contribution to output frame n in the plain per-frame form: linear interpolation at
// n * rate / 44100 source frames. A sample's last frame leads into silence and its loop starts over from
// there; a stream runs on into its next round, and without a loop ends one frame before its last.
void AddReference(const ReferenceSource& source, std::size_t n, double& left, double& right)
{
    const Audio::PcmData& pcm = source.pcm;
    const double frames = double(pcm.frames);
    // Example: rate 22050 and n = 3 give position 1.5, halfway between source frames 1 and 2.
    double position = double(n) * (source.freq == -1 ? pcm.rate : source.freq) / 44100.0;
    // A looping sample wraps its position onto the sample's length; a stream wraps its frame
    // indices instead.
    if (!source.stream && source.loop)
        position = std::fmod(position, frames);
    const auto i = std::size_t(position);
    // A non-looping stream stops once i + 1 reaches the end; a sample once i itself does.
    if (source.stream ? !source.loop && i + 1 >= pcm.frames : i >= pcm.frames)
        return;
    const float f = float(position - double(i));
    const auto at = [&](std::size_t frame, int channel) {
        // A stream reads frame i + 1 from its next round, so the last frame leads into frame 0.
        if (source.stream)
            frame %= pcm.frames;
        // Mono sources give channel 0 to both sides.
        return pcm.samples[frame * std::size_t(pcm.channels) + std::size_t(pcm.channels == 2 ? channel : 0)];
    };
    float value[2];
    for (int c = 0; c < 2; ++c)
        value[c] = at(i, c) + (at(i + 1, c) - at(i, c)) * f;
    const float gain = source.volume / 100.0f;
    // Pan 40 at volume 100 gives left 0.6 and right 1.0; pan -100 gives right 0.
    const float gainLeft = source.pan > 0 ? gain * (100 - source.pan) / 100.0f : gain;
    const float gainRight = source.pan < 0 ? gain * (100 + source.pan) / 100.0f : gain;
    left += double(value[0] * gainLeft);
    right += double(value[1] * gainRight);
}

// Every kind of source at once, mixed in blocks of changing size, against the per-frame form computed
// apart: resampled or not, mono or stereo, looping or ending inside a block, WAV and Vorbis samples (kept as
// 16-bit values and as floats) and streams, and rates of more than twice the output's. Within float rounding
// of the sums (1e-5 of full scale).
TEST_F(MixerTest, MixIsTheLinearInterpolationOfEverySourceAtItsRate)
{
    // Seventeen sources playing at once, each started below before any mixing.
    std::vector<ReferenceSource> sources = {
        // stream vorbis channels rate frames freq volume pan loop
        {false, false, 1, 44100, 7919, -1, 100, 0, true, {}},
        {false, false, 2, 44100, 5003, -1, 70, -30, false, {}},
        {false, false, 1, 11025, 3001, -1, 100, 40, true, {}},
        {false, false, 2, 22050, 4099, -1, 50, 0, true, {}},
        {false, false, 1, 48000, 6007, -1, 90, -100, true, {}},
        {false, false, 2, 48000, 3203, -1, 100, 0, false, {}},
        {false, false, 1, 44100, 2003, 30000, 100, 10, true, {}},
        {false, false, 2, 37800, 5501, -1, 80, 0, true, {}},
        {false, false, 1, 22050, 4001, 96000, 100, 0, true, {}},
        {false, false, 2, 44100, 3001, 91000, 60, 0, true, {}},
        {false, true, 2, 44100, 6007, -1, 80, 0, true, {}},
        {false, true, 1, 22050, 4001, -1, 100, 30, true, {}},
        {true, false, 1, 44100, 9001, -1, 100, 0, true, {}},
        {true, false, 2, 22050, 8009, -1, 60, 20, true, {}},
        {true, false, 1, 48000, 12007, -1, 100, 0, false, {}},
        {true, true, 2, 44100, 30011, -1, 100, 0, true, {}},
        {true, true, 1, 32000, 20011, -1, 100, -50, true, {}},
    };
    unsigned seed = 12345;
    const auto noise = [&seed] {
        // A fixed-seed linear congruential step, so every run gets the same noise, from -2000 to
        // 2000.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % 4001) - 2000;  // about 0.06 of full scale: the sum never clips
    };
    for (ReferenceSource& source : sources) {
        Bytes bytes;
        if (source.vorbis) {
            std::vector<float> values;
            for (int i = 0; i < source.frames * source.channels; ++i)
                values.push_back(float(noise()) / 32768.0f);
            bytes = EncodeVorbis(source.channels, source.rate, values);
        } else {
            std::vector<int> values;
            for (int i = 0; i < source.frames * source.channels; ++i)
                values.push_back(noise());
            bytes = EncodeWav(16, source.channels, source.rate, values);
        }
        // The reference frames come from decoding the same bytes the mixer gets, so a Vorbis
        // reference already carries the codec's changes.
        auto decoder = Audio::OpenDecoder(std::make_unique<Audio::MemorySource>(bytes), "reference");
        ASSERT_TRUE(decoder && Audio::DecodeAll(*decoder, "reference", source.pcm));
        if (source.stream) {
            const HSTREAM stream = Stream(bytes, source.loop ? BASS_SAMPLE_LOOP : 0);
            // Attributes are set before PlayStream, which flushes the stream to frame 0.
            ASSERT_TRUE(_mixer.SetAttributes(stream, source.freq, source.volume, source.pan));
            ASSERT_TRUE(_mixer.PlayStream(stream, true, source.loop ? BASS_SAMPLE_LOOP : 0));
        } else {
            // Each sample is loaded with a cap of 1 and played once.
            ASSERT_NE(0u, _mixer.PlaySample(Load(bytes, 1), source.freq, source.volume, source.pan, source.loop));
        }
    }

    // Block sizes down to 1 and 2 frames make sources loop and end across block edges.
    const std::size_t blocks[] = {1024, 1000, 333, 1, 4096, 17, 2048, 2};
    std::vector<float> out;
    // Mixes whole blocks until at least three seconds are done, so the total can run past 3 *
    // 44100.
    for (std::size_t total = 0, b = 0; total < 3 * 44100; ++b) {
        const std::size_t frames = blocks[b % std::size(blocks)];
        std::vector<float> block(2 * frames);
        _mixer.Mix(block.data(), frames);
        out.insert(out.end(), block.begin(), block.end());
        total += frames;
    }
    int mismatches = 0;
    // Stops after ten mismatches so one fault does not flood the output.
    for (std::size_t n = 0; n < out.size() / 2 && mismatches < 10; ++n) {
        double left = 0.0, right = 0.0;
        for (const ReferenceSource& source : sources)
            AddReference(source, n, left, right);
        // Clamping matches the mixer's clipping at full scale.
        left = std::clamp(left, -1.0, 1.0);
        right = std::clamp(right, -1.0, 1.0);
        if (std::fabs(out[2 * n] - left) > 1e-5 || std::fabs(out[2 * n + 1] - right) > 1e-5) {
            ADD_FAILURE() << "frame " << n << ": " << out[2 * n] << ", " << out[2 * n + 1] << " where the per-frame form gives "
                          << left << ", " << right;
            ++mismatches;
        }
    }
}

TEST(SdlOutputTest, OutputMixesOnItsOwnThreadEvenWithoutADevice)
{
    // The variable is saved so the end of the test can restore it.
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    const std::string previous = saved ? saved : "";
    // A driver that does not exist falls back to SDL's silent device, which still runs the mix.
    for (const char* driver : {"dummy", "nosuchdriver"}) {
        SCOPED_TRACE(driver);
        // Set before Init so the SDL output opens with this driver.
        setenv("SDL_AUDIODRIVER", driver, 1);
        Mixer mixer;
        mixer.Init(Audio::CreateSdlOutput());
        mixer.Start();
        const HSAMPLE sample =
            mixer.LoadSample(std::make_unique<Audio::MemorySource>(Constant(441, 1000)), "test", 1);
        const HCHANNEL channel = mixer.PlaySample(sample, -1, 100, -101, false);
        ASSERT_NE(0u, channel);
        // A 10 ms sound ends within a second on the output's own clock.
        for (int i = 0; i < 100 && mixer.IsActive(channel); ++i)
            SDL_Delay(10);
        EXPECT_FALSE(mixer.IsActive(channel));
        mixer.Stop();
        mixer.Free();
    }
    // Puts the variable back as it was, or removes it if there was none.
    if (saved)
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// The game's calls while the output thread mixes: nothing is shared outside the lock, and pausing, stopping
// and freeing never wait on a mix that waits on them (run under ThreadSanitizer to see the first).
TEST(SdlOutputTest, CallsWhileTheOutputMixesAreSafe)
{
    Mixer mixer;
    mixer.Init(Audio::CreateSdlOutput());
    mixer.Start();
    // A non-looping 3000-frame ramp stream, and a sample allowing four plays at once.
    const HSTREAM stream = mixer.CreateStream(std::make_unique<Audio::MemorySource>(Ramp(3000)), "test", 0);
    const HSAMPLE sample = mixer.LoadSample(std::make_unique<Audio::MemorySource>(Constant(300, 1000)), "test", 4);
    ASSERT_NE(0u, stream);
    ASSERT_NE(0u, sample);
    std::set<HCHANNEL> channels;
    for (int i = 0; i < 200; ++i) {
        // Flushes every third round and loops every other, so plays land on the stream in every
        // state.
        mixer.PlayStream(stream, i % 3 == 0, i % 2 == 0 ? BASS_SAMPLE_LOOP : 0);
        mixer.SetAttributes(stream, -1, i % 101, -101);
        // Frequency climbs 22050 + 100 * i; a play refused at the cap returns 0 and is skipped.
        if (const HCHANNEL channel = mixer.PlaySample(sample, 22050 + 100 * i, 50, -101, i % 5 == 0)) {
            EXPECT_TRUE(channels.insert(channel).second);
        }
        mixer.Position(stream);
        if (i % 7 == 0)
            mixer.StopSample(i % 2 == 0 ? sample : stream);
        // Pauses at rounds 25, 75, 125 and 175, and starts again five rounds later.
        if (i % 50 == 25)
            mixer.Pause();
        if (i % 50 == 30)
            mixer.Start();
        // A millisecond between rounds lets the output thread mix while these calls go on.
        SDL_Delay(1);
    }
    mixer.Stop();
    mixer.Free();
    // After Free the stream is no longer active.
    EXPECT_FALSE(mixer.IsActive(stream));
}

} // namespace
