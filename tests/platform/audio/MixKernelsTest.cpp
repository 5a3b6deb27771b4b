#include "platform/audio/MixKernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Audio::kTicksPerFrame;
using Audio::Loops;

// Noise in 16-bit whole numbers; as floats the same values / 32768.
template <class T>
std::vector<T> Noise(std::size_t values)
{
    std::vector<T> data;
    unsigned seed = 99;
    for (std::size_t i = 0; i < values; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int value = int((seed >> 16) % 60001) - 30000;
        data.push_back(sizeof(T) == 2 ? T(value) : T(float(value) / 32768.0f));
    }
    return data;
}

// What is already mixed: the kernels add to it.
std::vector<float> Mixed(int frames)
{
    std::vector<float> out;
    for (int i = 0; i < 2 * frames; ++i)
        out.push_back(float(i % 37) / 128.0f - 0.1f);
    return out;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

struct Resampled {
    int step;
    int frames;
    std::int64_t position; // ticks
    bool tight;            // the source ends right after the last pair
};

template <class T>
void ExpectSameResampled(const Resampled& c, int channels)
{
    const std::int64_t lastFrame = (c.position + std::int64_t(c.frames - 1) * c.step) / kTicksPerFrame;
    const std::size_t count = std::size_t(lastFrame) + (c.tight ? 2 : 64);
    const std::vector<T> data = Noise<T>(count * std::size_t(channels));
    std::vector<float> fastest = Mixed(c.frames), general = fastest;
    Audio::MixInterpolated(data.data(), count, channels, c.position, c.step, 0.7f, 0.3f, fastest.data(), c.frames);
    Audio::MixInterpolated(data.data(), count, channels, c.position, c.step, 0.7f, 0.3f, general.data(), c.frames,
                           Loops::General);
    EXPECT_TRUE(SameBits(fastest, general)) << (sizeof(T) == 2 ? "16-bit" : "float") << ", " << channels
                                            << " channel(s)";
}

// Steps of whole source frames per eight output frames (11025, 22050, 33075, 44100 Hz off a whole frame,
// 55125, 66150 Hz) and others, runs that are no multiple of the vectors' eight or sixteen frames, and sources
// that end inside the last vector's reach.
TEST(MixKernelsTest, ShortcutsForWholeFrameStepsSumAsTheGeneralLoops)
{
    const Resampled cases[] = {
        {11025, 1024, 0, false},         {11025, 1000, 12345, true},     {22050, 1024, 44099, false},
        {22050, 17, 3, true},            {33075, 1024, 0, true},         {44100, 1024, 22050, false},
        {44100, 31, 1, true},            {55125, 1023, 7 * kTicksPerFrame, false},
        {66150, 1024, 100, true},        {48000, 1024, 0, false},        {30000, 999, 44000, true},
        {11025, 1, 0, true},             {22050, 15, 0, false},          {11025, 16, 5, true},
        {22050, 33, 0, true},            {88200, 100, 0, false},
    };
    for (const Resampled& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + ", " + std::to_string(c.frames) + " frames from tick " +
                     std::to_string(c.position));
        for (int channels = 1; channels <= 2; ++channels) {
            ExpectSameResampled<std::int16_t>(c, channels);
            ExpectSameResampled<float>(c, channels);
        }
    }
}

template <class T>
void ExpectSameAligned(int frames, std::size_t first, int channels)
{
    const std::vector<T> data = Noise<T>((first + std::size_t(frames)) * std::size_t(channels));
    std::vector<float> fastest = Mixed(frames), general = fastest;
    Audio::MixAligned(data.data(), channels, first, 0.45f, 0.9f, fastest.data(), frames);
    Audio::MixAligned(data.data(), channels, first, 0.45f, 0.9f, general.data(), frames, Loops::General);
    EXPECT_TRUE(SameBits(fastest, general)) << (sizeof(T) == 2 ? "16-bit" : "float") << ", " << channels
                                            << " channel(s)";
}

// Sources at the output rate: the widest vectors against the plain loop, runs on either side of the vectors'
// eight and sixteen frames, from an odd first frame.
TEST(MixKernelsTest, WideLoopsAtTheOutputRateSumAsThePlainOne)
{
    const struct {
        int frames;
        std::size_t first;
    } cases[] = {{1, 0}, {7, 3}, {8, 0}, {9, 1}, {15, 0}, {16, 5}, {17, 0}, {31, 2}, {1023, 7}, {1024, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames from frame " + std::to_string(c.first));
        for (int channels = 1; channels <= 2; ++channels) {
            ExpectSameAligned<std::int16_t>(c.frames, c.first, channels);
            ExpectSameAligned<float>(c.frames, c.first, channels);
        }
    }
}

} // namespace
