/*
 * Checks sound decoding from end to end. OpenDecoder picks a decoder for the bytes held in a
 * MemorySource, and DecodeAll reads every frame into PcmData as interleaved floats followed by one
 * silent guard frame. CompactSamples swaps these for 16-bit shortSamples only when each value is
 * an exact 16-bit step. WAV files come from EncodeWav and are damaged byte by byte, while Vorbis
 * streams come from EncodeVorbis and are cut or flipped. A refused file gives either nullptr from
 * OpenDecoder or false from DecodeAll.
 */
#include "platform/audio/Decoder.h"
#include "foundation/MathConstants.h"
#include "platform/audio/WavDecoder.h"

#include "support/TempFolder.h"
#include "tools/demogen/SoundWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::unique_ptr<Audio::Decoder> Open(const Bytes& bytes)
{
    return Audio::OpenDecoder(std::make_unique<Audio::MemorySource>(bytes), "test");
}

// values are the raw samples as stored, interleaved by channel; expected holds the floats they
// decode to.
struct WavCase {
    int bits;
    int channels;
    int rate;
    std::vector<int> values;
    std::vector<float> expected;
};

TEST(WavDecoderTest, PcmFormatsDecodeToFloats)
{
    // 8-bit samples are unsigned around 128 and decode as (v − 128)/128: 255 gives 127/128, 0
    // gives −1 and 192 gives 0.5. 16-bit samples are divided by 32768.
    const WavCase cases[] = {
        {8, 1, 11025, {128, 255, 0, 192}, {0.0f, 127 / 128.0f, -1.0f, 0.5f}},
        {8, 2, 22050, {128, 64, 0, 255}, {0.0f, -0.5f, -1.0f, 127 / 128.0f}},
        {16, 1, 44100, {0, 16384, -32768, 32767}, {0.0f, 0.5f, -1.0f, 32767 / 32768.0f}},
        {16, 2, 48000, {-16384, 8192, 0, -1}, {-0.5f, 0.25f, 0.0f, -1 / 32768.0f}},
    };
    for (const WavCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.channels) + " channels");
        auto decoder = Open(EncodeWav(c.bits, c.channels, c.rate, c.values));
        ASSERT_NE(nullptr, decoder);
        EXPECT_EQ(c.channels, decoder->Channels());
        EXPECT_EQ(c.rate, decoder->Rate());
        Audio::PcmData pcm;
        ASSERT_TRUE(Audio::DecodeAll(*decoder, "test", pcm));
        EXPECT_EQ(c.values.size() / c.channels, pcm.frames);
        // The guard frame adds one sample per channel after the decoded ones.
        ASSERT_EQ(c.expected.size() + c.channels, pcm.samples.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_FLOAT_EQ(c.expected[i], pcm.samples[i]) << i;
        // The guard frame after the last is silent.
        EXPECT_EQ(0.0f, pcm.samples.back());

        // Every WAV sample is a whole 16-bit value: kept so, the same values come back.
        const std::vector<float> floats = pcm.samples;
        Audio::CompactSamples(pcm);
        EXPECT_TRUE(pcm.samples.empty());
        ASSERT_EQ(floats.size(), pcm.shortSamples.size());
        for (std::size_t i = 0; i < floats.size(); ++i)
            EXPECT_EQ(floats[i], pcm.shortSamples[i] / 32768.0f) << i;
    }
}

TEST(CompactSamplesTest, FramesThatAreNotAllWholeSixteenBitValuesStayFloats)
{
    const std::vector<float> cases[] = {
        {0.5f, 0.25f, 1.0f},              // full scale is one step above the largest 16-bit value
        {0.5f, 1.0f / 65536.0f, 0.0f},    // half a step
        {-1.0f, 0.5f, std::nanf("")},
    };
    for (const std::vector<float>& samples : cases) {
        Audio::PcmData pcm;
        pcm.channels = 1;
        // With one channel the last value stands as the guard frame, so frames is one less than
        // the list's length.
        pcm.frames = samples.size() - 1;
        pcm.samples = samples;
        Audio::CompactSamples(pcm);
        EXPECT_TRUE(pcm.shortSamples.empty());
        EXPECT_EQ(samples.size(), pcm.samples.size());
    }
    // A Vorbis sound decodes to values between the steps.
    Audio::PcmData pcm;
    auto decoder = Open(EncodeVorbis(1, 22050, std::vector<float>(4000, 0.3f)));
    ASSERT_TRUE(decoder && Audio::DecodeAll(*decoder, "test", pcm));
    Audio::CompactSamples(pcm);
    EXPECT_TRUE(pcm.shortSamples.empty());
    EXPECT_FALSE(pcm.samples.empty());
}

// Patches a 32-bit little-endian field of a file.
Bytes With32(Bytes bytes, std::size_t at, std::uint32_t value)
{
    // Writes the least significant byte first.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

Bytes With16(Bytes bytes, std::size_t at, unsigned value)
{
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    return bytes;
}

TEST(WavDecoderTest, DamagedFilesAreRefusedOrPlayWhatTheyHold)
{
    const Bytes good = EncodeWav(16, 1, 44100, std::vector<int>(100, 1000));
    // 36 bytes hold the 12-byte RIFF header and the format chunk, an 8-byte chunk header plus 16
    // bytes, and stop before the data chunk.
    const Bytes noData(good.begin(), good.begin() + 36);
    struct Case {
        const char* name;
        Bytes bytes;
        long frames; // -1: refused
    };
    // In the 44-byte header the format chunk size is at 16, the format tag at 20, channels at 22,
    // rate at 24, bits per sample at 34 and the data size at 40. 51 data bytes hold 25 whole
    // 2-byte frames and one stray byte. A data size beyond the file still plays the 100 frames
    // that are present.
    const Case cases[] = {
        {"empty", {}, -1},
        {"just the RIFF tag", Bytes(good.begin(), good.begin() + 4), -1},
        {"header without chunks", Bytes(good.begin(), good.begin() + 12), -1},
        {"format chunk but no data chunk", noData, -1},
        {"data cut in the middle of a frame", Bytes(good.begin(), good.begin() + 44 + 51), 25},
        {"data size far beyond the file", With32(good, 40, 0xFFFFFFF0u), 100},
        {"format chunk size beyond the file", With32(good, 16, 0x7FFFFFFFu), -1},
        {"data chunk that is empty", With32(Bytes(good.begin(), good.begin() + 44), 40, 0), -1},
        {"24-bit samples", With16(good, 34, 24), -1},
        {"three channels", With16(good, 22, 3), -1},
        {"rate 0", With32(good, 24, 0), -1},
        {"compressed format", With16(good, 20, 2), -1},
        {"neither WAV nor Ogg", Bytes(64, 'x'), -1},
        {"Ogg tag with garbage", [] { Bytes b(200, 7); b[0] = 'O'; b[1] = 'g'; b[2] = 'g'; b[3] = 'S'; return b; }(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoder = Open(c.bytes);
        Audio::PcmData pcm;
        // A refusal can come from either step, so both are checked together.
        const bool decoded = decoder && Audio::DecodeAll(*decoder, "test", pcm);
        if (c.frames < 0) {
            EXPECT_FALSE(decoded);
        } else {
            ASSERT_TRUE(decoded);
            EXPECT_EQ(static_cast<std::size_t>(c.frames), pcm.frames);
        }
    }
}

std::vector<float> Sine(int channels, int rate, double seconds, double frequency, float amplitude)
{
    std::vector<float> samples;
    // The frame count truncates seconds·rate.
    const auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<float>(amplitude * std::sin(kTwoPi * frequency * i / rate));
        for (int c = 0; c < channels; ++c)
            samples.push_back(c == 0 ? v : -v);
    }
    return samples;
}

float Peak(const Audio::PcmData& pcm, int channel)
{
    float peak = 0.0f;
    // Only real frames are scanned; the guard frame is left out.
    for (std::size_t i = 0; i < pcm.frames; ++i)
        peak = std::max(peak, std::fabs(pcm.samples[i * pcm.channels + channel]));
    return peak;
}

TEST(VorbisDecoderTest, EncodedSoundsComeBackWithTheirShape)
{
    const struct {
        int channels;
        int rate;
    } cases[] = {{1, 22050}, {2, 44100}, {2, 48000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.rate));
        auto decoder = Open(EncodeVorbis(c.channels, c.rate, Sine(c.channels, c.rate, 0.5, 440, 0.5f)));
        ASSERT_NE(nullptr, decoder);
        EXPECT_EQ(c.channels, decoder->Channels());
        EXPECT_EQ(c.rate, decoder->Rate());
        Audio::PcmData pcm;
        ASSERT_TRUE(Audio::DecodeAll(*decoder, "test", pcm));
        // Half a second gives rate/2 frames. The peak is checked loosely because Vorbis is lossy.
        EXPECT_EQ(static_cast<std::size_t>(c.rate / 2), pcm.frames);
        for (int channel = 0; channel < c.channels; ++channel)
            EXPECT_NEAR(0.5f, Peak(pcm, channel), 0.06f);
        // A rewound stream gives the same frames again.
        ASSERT_TRUE(decoder->Rewind());
        std::vector<float> again(8 * c.channels);
        // Read takes a count of frames and returns how many it wrote, interleaved by channel.
        ASSERT_EQ(8u, decoder->Read(again.data(), 8));
        for (std::size_t i = 0; i < again.size(); ++i)
            EXPECT_FLOAT_EQ(pcm.samples[i], again[i]);
    }
}

TEST(VorbisDecoderTest, TruncatedStreamsEndEarlyWithoutHarm)
{
    const Bytes whole = EncodeVorbis(2, 44100, Sine(2, 44100, 6.0, 330, 0.5f));
    Audio::PcmData full;
    ASSERT_TRUE(Audio::DecodeAll(*Open(whole), "test", full));
    for (const double part : {0.4, 0.6, 0.9}) {
        SCOPED_TRACE(part);
        // The stream is cut at 40, 60 and 90 percent of its bytes.
        auto cut = Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() * part));
        auto decoder = Open(cut);
        ASSERT_NE(nullptr, decoder);
        Audio::PcmData pcm;
        // The result is not checked: a cut stream may end early or fail, and only fewer frames are
        // required.
        Audio::DecodeAll(*decoder, "test", pcm);
        EXPECT_LT(pcm.frames, full.frames);
        // Flipped bytes in the audio pages are skipped or end the stream; they never stall it.
        Bytes damaged = whole;
        // From the cut point on, every 97th byte is XORed.
        for (std::size_t i = static_cast<std::size_t>(whole.size() * part); i < whole.size(); i += 97)
            damaged[i] ^= 0x5A;
        auto damagedDecoder = Open(damaged);
        ASSERT_NE(nullptr, damagedDecoder);
        Audio::DecodeAll(*damagedDecoder, "test", pcm);
        // pcm is reused here; the check allows 4096 frames of slack over the full length.
        EXPECT_LE(pcm.frames, full.frames + 4096);
    }
    // Headers alone hold no sound.
    auto headersOnly = Open(Bytes(whole.begin(), whole.begin() + 200));
    Audio::PcmData pcm;
    EXPECT_FALSE(headersOnly && Audio::DecodeAll(*headersOnly, "test", pcm));
}

TEST(VorbisDecoderTest, ReadsAWholeDiskFile)
{
    TempFolder dir;
    // WorkingFolder makes the temporary folder current, so the relative name "loop.ogg" resolves
    // there.
    WorkingFolder here(dir.Path());
    const Bytes bytes = EncodeVorbis(1, 22050, Sine(1, 22050, 0.25, 220, 0.5f));
    dir.Write("loop.ogg", std::string(bytes.begin(), bytes.end()));
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(Audio::ReadSoundFile("loop.ogg", read));
    auto decoder = Audio::OpenDecoder(std::make_unique<Audio::MemorySource>(std::move(read)), "loop.ogg");
    ASSERT_NE(nullptr, decoder);
    Audio::PcmData pcm;
    ASSERT_TRUE(Audio::DecodeAll(*decoder, "loop.ogg", pcm));
    // 0.25 s at 22050 Hz is 5512 frames once truncated.
    EXPECT_EQ(22050u / 4, pcm.frames);
}

} // namespace
