#include "platform/audio/MixKernels.h"

#include <algorithm>

namespace Audio {

// Each loop is built twice, for processors with AVX2 (eight floats a step, gathers in one instruction) and
// for any other, and the loader picks one.
#define ORV_MIX_CLONES __attribute__((target_clones("avx2", "default")))

// The quotient of two whole numbers below 2^53 is rounded once: its integer part is exact, so the pair read
// is always the one the caller checked. An int counter and named samples let the compiler vectorise the
// loops, gathering the pairs.
ORV_MIX_CLONES
void MixInterpolated(const float* __restrict data, int channels, std::int64_t position, int step, float gainLeft,
                     float gainRight, float* __restrict out, int frames)
{
    const double start = static_cast<double>(position);
    const double increment = static_cast<double>(step);
    if (channels == 1) {
        for (int k = 0; k < frames; ++k) {
            const double p = (start + static_cast<double>(k) * increment) / kTicksPerFrame;
            const int i = static_cast<int>(p);
            const float f = static_cast<float>(p - static_cast<double>(i));
            const float a = data[i];
            const float value = a + (data[i + 1] - a) * f;
            out[2 * k] += value * gainLeft;
            out[2 * k + 1] += value * gainRight;
        }
        return;
    }
    for (int k = 0; k < frames; ++k) {
        const double p = (start + static_cast<double>(k) * increment) / kTicksPerFrame;
        const int i = static_cast<int>(p);
        const float f = static_cast<float>(p - static_cast<double>(i));
        const float left = data[2 * i], right = data[2 * i + 1];
        const float nextLeft = data[2 * i + 2], nextRight = data[2 * i + 3];
        out[2 * k] += (left + (nextLeft - left) * f) * gainLeft;
        out[2 * k + 1] += (right + (nextRight - right) * f) * gainRight;
    }
}

ORV_MIX_CLONES
void MixAligned(const float* __restrict data, int channels, std::size_t first, float gainLeft, float gainRight,
                float* __restrict out, int frames)
{
    if (channels == 1) {
        const float* from = data + first;
        for (int k = 0; k < frames; ++k) {
            out[2 * k] += from[k] * gainLeft;
            out[2 * k + 1] += from[k] * gainRight;
        }
        return;
    }
    const float* from = data + 2 * first;
    for (int k = 0; k < frames; ++k) {
        out[2 * k] += from[2 * k] * gainLeft;
        out[2 * k + 1] += from[2 * k + 1] * gainRight;
    }
}

void CopyMono(const float* mono, float* out, int frames)
{
    std::copy(mono, mono + frames, out);
}

ORV_MIX_CLONES
void SpreadMono(const float* __restrict mono, float* __restrict out, int frames)
{
    for (int i = 0; i < frames; ++i)
        out[2 * i] = out[2 * i + 1] = mono[i];
}

ORV_MIX_CLONES
void DownmixStereo(const float* __restrict left, const float* __restrict right, float* __restrict out, int frames)
{
    for (int i = 0; i < frames; ++i)
        out[i] = 0.5f * (left[i] + right[i]);
}

ORV_MIX_CLONES
void InterleaveStereo(const float* __restrict left, const float* __restrict right, float* __restrict out, int frames)
{
    for (int i = 0; i < frames; ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
}

ORV_MIX_CLONES
void ClampToFullScale(float* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = std::clamp(samples[i], -1.0f, 1.0f);
}

} // namespace Audio
