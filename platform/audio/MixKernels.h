#pragma once

#include <cstddef>
#include <cstdint>

namespace Audio {

constexpr int kOutputRate = 44100;
// Ticks of a source frame: one output frame moves a source of rate r on by r ticks.
constexpr int kTicksPerFrame = kOutputRate;

// The mixer's inner loops over one source's frames, free of per-frame branches so that the compiler can
// vectorise them. `data` holds interleaved frames of `channels` (1 or 2) channels, as floats or as 16-bit
// values standing for value / 32768; `out` interleaved stereo, to which each output frame adds its value
// times the channel's gain. A call takes at most kMaxRun frames.

// Loops::General leaves out the shortcuts taken where they apply (whole source frames per step of output
// frames, the widest vectors at the output rate); both give the same sums to the bit, as tests compare.
enum class Loops { Fastest, General };

// A run's ticks from its first frame stay below 2^32 at the highest rate.
constexpr int kMaxRun = 1 << 15;

// Output frame k takes the source at (position + k * step) / ticksPerFrame frames: linear interpolation
// between the frame below and the one above, both of which the caller keeps inside the `count` frames of
// `data` (and below 2^31). Positions and steps are whole ticks, so every frame's position is exact.
void MixInterpolated(const float* data, std::size_t count, int channels, std::int64_t position, int step,
                     float gainLeft, float gainRight, float* out, int frames, Loops loops = Loops::Fastest);
void MixInterpolated(const std::int16_t* data, std::size_t count, int channels, std::int64_t position, int step,
                     float gainLeft, float gainRight, float* out, int frames, Loops loops = Loops::Fastest);

// The source's rate matches the output's and its position is a whole frame: output frame k takes source
// frame first + k as it is.
void MixAligned(const float* data, int channels, std::size_t first, float gainLeft, float gainRight, float* out,
                int frames, Loops loops = Loops::Fastest);
void MixAligned(const std::int16_t* data, int channels, std::size_t first, float gainLeft, float gainRight,
                float* out, int frames, Loops loops = Loops::Fastest);

// A decoder's planar channels as interleaved frames of one or two channels.
void CopyMono(const float* mono, float* out, int frames);
void SpreadMono(const float* mono, float* out, int frames);
void DownmixStereo(const float* left, const float* right, float* out, int frames);
void InterleaveStereo(const float* left, const float* right, float* out, int frames);

// Limits every sample to -1..1.
void ClampToFullScale(float* samples, std::size_t count);

} // namespace Audio
