#include "platform/audio/MixKernels.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Audio {

// Each loop is built twice, for processors with AVX2 (eight floats a step, gathers in one instruction) and
// for any other, and the loader picks one.
#define ORV_MIX_CLONES __attribute__((target_clones("avx2", "default")))

namespace {

// Samples kept as 16-bit values hold value * 32768 exactly, and take half the memory to read. The loops
// work on the whole numbers and the gains take the scale instead: multiplying by a power of two is exact
// and rounds nowhere, so every sum comes out the same to the bit as from the floats.
constexpr float kShortScale = 1.0f / 32768.0f;

inline float Value(const float* data, std::size_t i)
{
    return data[i];
}

inline float Value(const std::int16_t* data, std::size_t i)
{
    return static_cast<float>(data[i]);
}

// Tick counts from the run's first source frame fit 32 bits (kMaxRun), and a whole-number division by the
// constant tick rate vectorises as a multiplication: every frame's pair and fraction come out exact, with no
// per-frame branch and no division in floating point. The pairs are gathered.
template <class T>
__attribute__((always_inline)) inline void MixGatheredLoop(const T* __restrict data, int channels,
                                                           std::int64_t position, int step, float gainLeft,
                                                           float gainRight, float* __restrict out, int frames)
{
    const std::uint32_t start = static_cast<std::uint32_t>(position % kTicksPerFrame);
    const std::uint32_t increment = static_cast<std::uint32_t>(step);
    const std::uint32_t ticks = kTicksPerFrame;
    const float perTick = 1.0f / kTicksPerFrame;
    const T* from = data + channels * (position / kTicksPerFrame);
    if (channels == 1) {
        for (int k = 0; k < frames; ++k) {
            const std::uint32_t p = start + static_cast<std::uint32_t>(k) * increment;
            const std::uint32_t i = p / ticks;
            const float f = static_cast<float>(static_cast<int>(p - i * ticks)) * perTick;
            const float a = Value(from, i);
            const float value = a + (Value(from, i + 1) - a) * f;
            out[2 * k] += value * gainLeft;
            out[2 * k + 1] += value * gainRight;
        }
        return;
    }
    for (int k = 0; k < frames; ++k) {
        const std::uint32_t p = start + static_cast<std::uint32_t>(k) * increment;
        const std::uint32_t i = p / ticks;
        const float f = static_cast<float>(static_cast<int>(p - i * ticks)) * perTick;
        const float left = Value(from, 2 * i), right = Value(from, 2 * i + 1);
        const float nextLeft = Value(from, 2 * i + 2), nextRight = Value(from, 2 * i + 3);
        out[2 * k] += (left + (nextLeft - left) * f) * gainLeft;
        out[2 * k + 1] += (right + (nextRight - right) * f) * gainRight;
    }
}

ORV_MIX_CLONES
void MixGathered(const float* __restrict data, int channels, std::int64_t position, int step, float gainLeft,
                 float gainRight, float* __restrict out, int frames)
{
    MixGatheredLoop(data, channels, position, step, gainLeft, gainRight, out, frames);
}

ORV_MIX_CLONES
void MixGathered(const std::int16_t* __restrict data, int channels, std::int64_t position, int step,
                 float gainLeft, float gainRight, float* __restrict out, int frames)
{
    MixGatheredLoop(data, channels, position, step, gainLeft, gainRight, out, frames);
}

#if defined(__x86_64__) || defined(__i386__)

// With AVX2, sources up to twice the output rate skip the gathers: four output frames of such a source
// read from at most eight consecutive source frames, loaded whole and picked apart by permutes. Each 256-bit
// lane pair is one output frame (left, right), so a step writes four output frames as they lie in `out`.
// The frame index and the remaining ticks of every lane move on by whole numbers with a carry, exactly as
// the plain loop computes them. Two sets of four frames run side by side to hide the carry's latency.
#define ORV_AVX2 __attribute__((target("avx2")))

// Lane pairs 2k and 2k + 1 hold output frame k's source frame (from the run's first) and ticks past it.
// Each call starts a run of one source, so it comes for every source in every output block: the lanes move
// on by the step's whole frames and remaining ticks with a carry, without a division per lane.
void StartLanes(std::int64_t position, int step, int* frame, int* tick, int lanes = 16)
{
    const int wholeFrames = step / kTicksPerFrame, partTicks = step % kTicksPerFrame;
    int at = 0, ticks = static_cast<int>(position % kTicksPerFrame);
    for (int lane = 0; lane < lanes; lane += 2) {
        frame[lane] = frame[lane + 1] = at;
        tick[lane] = tick[lane + 1] = ticks;
        ticks += partTicks;
        at += wholeFrames;
        if (ticks >= kTicksPerFrame) {
            ticks -= kTicksPerFrame;
            ++at;
        }
    }
}

// Steps of `width` output frames (two vectors' worth) that move on by whole source frames: each step's
// source frames lie `advance` further on, its later half's from `high`; `count` steps stay inside the
// source's `inside` frames and the run's `frames`.
struct WholeSteps {
    WholeSteps(int step, int width, const int* frame, std::size_t inside, int frames)
        : advance(width * step / kTicksPerFrame), high(frame[width])
    {
        const std::size_t reach = std::size_t(high) + std::size_t(width);
        const std::size_t fit = inside < reach ? 0 : (inside - reach) / advance + 1;
        count = static_cast<int>(std::min<std::size_t>(fit, std::size_t(frames / width)));
    }
    std::size_t advance;
    std::size_t high;
    int count;
};

struct Lanes {
    __m256i frame; // source frame of the lane's output frame, from the run's first frame
    __m256i tick;  // ticks past that frame, 0 .. kTicksPerFrame - 1
};

ORV_AVX2 inline void Advance(Lanes& lanes, __m256i frames, __m256i ticks)
{
    lanes.tick = _mm256_add_epi32(lanes.tick, ticks);
    lanes.frame = _mm256_add_epi32(lanes.frame, frames);
    const __m256i carry = _mm256_cmpgt_epi32(lanes.tick, _mm256_set1_epi32(kTicksPerFrame - 1));
    lanes.tick = _mm256_sub_epi32(lanes.tick, _mm256_and_si256(carry, _mm256_set1_epi32(kTicksPerFrame)));
    lanes.frame = _mm256_sub_epi32(lanes.frame, carry);
}

// Eight consecutive values as floats (16-bit ones unscaled).
ORV_AVX2 inline __m256 Load8(const float* data)
{
    return _mm256_loadu_ps(data);
}

ORV_AVX2 inline __m256 Load8(const std::int16_t* data)
{
    return _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data))));
}

// Adds four output frames at `to` from the source frames at `data` plus each lane pair's `offset`, `f` of
// the way to the frame after.
template <int Channels, class T>
ORV_AVX2 inline void MixFourAt(const T* data, __m256i offset, __m256 f, __m256 gains, float* to)
{
    __m256 a, b;
    if (Channels == 1) {
        const __m256 window = Load8(data);
        a = _mm256_permutevar8x32_ps(window, offset);
        b = _mm256_permutevar8x32_ps(window, _mm256_add_epi32(offset, _mm256_set1_epi32(1)));
    } else {
        const __m256 low = Load8(data), high = Load8(data + 8);
        const __m256i channel = _mm256_setr_epi32(0, 1, 0, 1, 0, 1, 0, 1);
        const __m256i at = _mm256_add_epi32(_mm256_add_epi32(offset, offset), channel);
        const __m256i next = _mm256_add_epi32(at, _mm256_set1_epi32(2));
        const __m256i seven = _mm256_set1_epi32(7);
        a = _mm256_blendv_ps(_mm256_permutevar8x32_ps(low, at), _mm256_permutevar8x32_ps(high, at),
                             _mm256_castsi256_ps(_mm256_cmpgt_epi32(at, seven)));
        b = _mm256_blendv_ps(_mm256_permutevar8x32_ps(low, next), _mm256_permutevar8x32_ps(high, next),
                             _mm256_castsi256_ps(_mm256_cmpgt_epi32(next, seven)));
    }
    const __m256 value = _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), f));
    _mm256_storeu_ps(to, _mm256_add_ps(_mm256_loadu_ps(to), _mm256_mul_ps(value, gains)));
}

ORV_AVX2 inline __m256 Fractions(__m256i ticks)
{
    return _mm256_mul_ps(_mm256_cvtepi32_ps(ticks), _mm256_set1_ps(1.0f / kTicksPerFrame));
}

ORV_AVX2 inline __m256i FromFirstLane(__m256i frames)
{
    return _mm256_sub_epi32(frames, _mm256_permutevar8x32_epi32(frames, _mm256_setzero_si256()));
}

// The same for lanes as they stand; false, with nothing written, when their source frames would reach past
// `count`.
template <int Channels, class T>
ORV_AVX2 inline bool MixFour(const T* data, std::size_t count, const Lanes& lanes, __m256 gains, float* to)
{
    const int first = _mm256_cvtsi256_si32(lanes.frame);
    if (static_cast<std::size_t>(first) + 8 > count)
        return false;
    MixFourAt<Channels>(data + Channels * first, FromFirstLane(lanes.frame), Fractions(lanes.tick), gains, to);
    return true;
}

// The frames it mixed, a multiple of eight from the first.
template <int Channels, class T>
ORV_AVX2 int MixPermuted(const T* data, std::size_t count, std::int64_t position, int step, float gainLeft,
                         float gainRight, float* out, int frames, Loops loops)
{
    const std::int64_t first = position / kTicksPerFrame;
    alignas(32) int frame[16], tick[16];
    StartLanes(position, step, frame, tick);
    const auto* frameLanes = reinterpret_cast<const __m256i*>(frame);
    const auto* tickLanes = reinterpret_cast<const __m256i*>(tick);
    Lanes low{_mm256_load_si256(frameLanes), _mm256_load_si256(tickLanes)};
    Lanes high{_mm256_load_si256(frameLanes + 1), _mm256_load_si256(tickLanes + 1)};
    const __m256 gains = _mm256_setr_ps(gainLeft, gainRight, gainLeft, gainRight, gainLeft, gainRight, gainLeft,
                                        gainRight);
    const T* from = data + Channels * first;
    const std::size_t inside = count - static_cast<std::size_t>(first);
    int k = 0;
    if (loops == Loops::Fastest && 8 * step % kTicksPerFrame == 0) {
        // Eight output frames move on by whole source frames: every lane keeps its fraction and its offset
        // from the first lane, and only the frame they count from moves.
        const WholeSteps steps(step, 8, frame, inside, frames);
        const __m256i lowOffset = FromFirstLane(low.frame), highOffset = FromFirstLane(high.frame);
        const __m256 lowF = Fractions(low.tick), highF = Fractions(high.tick);
        for (int n = 0; n < steps.count; ++n, k += 8) {
            const std::size_t at = std::size_t(n) * steps.advance;
            MixFourAt<Channels>(from + Channels * (at + steps.high), highOffset, highF, gains, out + 2 * k + 8);
            MixFourAt<Channels>(from + Channels * at, lowOffset, lowF, gains, out + 2 * k);
        }
        return k;
    }
    const __m256i frames8 = _mm256_set1_epi32(8 * step / kTicksPerFrame);
    const __m256i ticks8 = _mm256_set1_epi32(8 * step % kTicksPerFrame);
    for (; k + 8 <= frames; k += 8) {
        // The later four reach further: when they fit, so do the first four.
        if (!MixFour<Channels, T>(from, inside, high, gains, out + 2 * k + 8))
            break;
        MixFour<Channels, T>(from, inside, low, gains, out + 2 * k);
        Advance(low, frames8, ticks8);
        Advance(high, frames8, ticks8);
    }
    return k;
}


// The same with AVX-512: eight output frames a step, read from at most sixteen consecutive source frames.
// GCC 12 takes the header's deliberately undefined vectors for uninitialised ones.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define ORV_AVX512 __attribute__((target("avx512f")))

struct WideLanes {
    __m512i frame;
    __m512i tick;
};

ORV_AVX512 inline void Advance(WideLanes& lanes, __m512i frames, __m512i ticks)
{
    lanes.tick = _mm512_add_epi32(lanes.tick, ticks);
    lanes.frame = _mm512_add_epi32(lanes.frame, frames);
    const __mmask16 carry = _mm512_cmpgt_epi32_mask(lanes.tick, _mm512_set1_epi32(kTicksPerFrame - 1));
    lanes.tick = _mm512_mask_sub_epi32(lanes.tick, carry, lanes.tick, _mm512_set1_epi32(kTicksPerFrame));
    lanes.frame = _mm512_mask_add_epi32(lanes.frame, carry, lanes.frame, _mm512_set1_epi32(1));
}

// Sixteen consecutive values as floats (16-bit ones unscaled).
ORV_AVX512 inline __m512 Load16(const float* data)
{
    return _mm512_loadu_ps(data);
}

ORV_AVX512 inline __m512 Load16(const std::int16_t* data)
{
    return _mm512_cvtepi32_ps(_mm512_cvtepi16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(data))));
}

template <int Channels, class T>
ORV_AVX512 inline void MixEightAt(const T* data, __m512i offset, __m512 f, __m512 gains, float* to)
{
    __m512 a, b;
    if (Channels == 1) {
        const __m512 window = Load16(data);
        a = _mm512_permutexvar_ps(offset, window);
        b = _mm512_permutexvar_ps(_mm512_add_epi32(offset, _mm512_set1_epi32(1)), window);
    } else {
        const __m512 low = Load16(data), high = Load16(data + 16);
        const __m512i at = _mm512_add_epi32(_mm512_add_epi32(offset, offset),
                                            _mm512_set_epi32(1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0));
        a = _mm512_permutex2var_ps(low, at, high);
        b = _mm512_permutex2var_ps(low, _mm512_add_epi32(at, _mm512_set1_epi32(2)), high);
    }
    const __m512 value = _mm512_add_ps(a, _mm512_mul_ps(_mm512_sub_ps(b, a), f));
    _mm512_storeu_ps(to, _mm512_add_ps(_mm512_loadu_ps(to), _mm512_mul_ps(value, gains)));
}

ORV_AVX512 inline __m512 Fractions(__m512i ticks)
{
    return _mm512_mul_ps(_mm512_cvtepi32_ps(ticks), _mm512_set1_ps(1.0f / kTicksPerFrame));
}

ORV_AVX512 inline __m512i FromFirstLane(__m512i frames)
{
    return _mm512_sub_epi32(frames, _mm512_permutexvar_epi32(_mm512_setzero_si512(), frames));
}

template <int Channels, class T>
ORV_AVX512 inline bool MixEight(const T* data, std::size_t count, const WideLanes& lanes, __m512 gains, float* to)
{
    const int first = _mm_cvtsi128_si32(_mm512_castsi512_si128(lanes.frame));
    if (static_cast<std::size_t>(first) + 16 > count)
        return false;
    MixEightAt<Channels>(data + Channels * first, FromFirstLane(lanes.frame), Fractions(lanes.tick), gains, to);
    return true;
}

template <int Channels, class T>
ORV_AVX512 int MixPermutedWide(const T* data, std::size_t count, std::int64_t position, int step,
                               float gainLeft, float gainRight, float* out, int frames, Loops loops)
{
    const std::int64_t first = position / kTicksPerFrame;
    alignas(64) int frame[32], tick[32];
    StartLanes(position, step, frame, tick, 32);
    WideLanes low{_mm512_load_si512(frame), _mm512_load_si512(tick)};
    WideLanes high{_mm512_load_si512(frame + 16), _mm512_load_si512(tick + 16)};
    const __m512 gains = _mm512_castps256_ps512(_mm256_setr_ps(gainLeft, gainRight, gainLeft, gainRight, gainLeft,
                                                               gainRight, gainLeft, gainRight));
    const __m512 pairs = _mm512_shuffle_f32x4(gains, gains, 0x00);
    const T* from = data + Channels * first;
    const std::size_t inside = count - static_cast<std::size_t>(first);
    int k = 0;
    if (loops == Loops::Fastest && 16 * step % kTicksPerFrame == 0) {
        // As in MixPermuted: whole source frames per step keep every lane's fraction and offset.
        const WholeSteps steps(step, 16, frame, inside, frames);
        const __m512i lowOffset = FromFirstLane(low.frame), highOffset = FromFirstLane(high.frame);
        const __m512 lowF = Fractions(low.tick), highF = Fractions(high.tick);
        for (int n = 0; n < steps.count; ++n, k += 16) {
            const std::size_t at = std::size_t(n) * steps.advance;
            MixEightAt<Channels>(from + Channels * (at + steps.high), highOffset, highF, pairs, out + 2 * k + 16);
            MixEightAt<Channels>(from + Channels * at, lowOffset, lowF, pairs, out + 2 * k);
        }
        return k;
    }
    const __m512i frames16 = _mm512_set1_epi32(16 * step / kTicksPerFrame);
    const __m512i ticks16 = _mm512_set1_epi32(16 * step % kTicksPerFrame);
    for (; k + 16 <= frames; k += 16) {
        if (!MixEight<Channels, T>(from, inside, high, pairs, out + 2 * k + 16))
            break;
        MixEight<Channels, T>(from, inside, low, pairs, out + 2 * k);
        Advance(low, frames16, ticks16);
        Advance(high, frames16, ticks16);
    }
    return k;
}

// The plain loop rounds each product before it adds it; without this the compiler may fuse the two into
// one rounding, and the sums would no longer match the other processors' to the bit.
ORV_AVX512 inline __m512 Rounded(__m512 product)
{
    __asm__("" : "+v"(product));
    return product;
}

// Sources at the output rate, sixteen values a step: a mono step spreads its sixteen frames over two
// vectors of output frames. The frames it mixed, a multiple of sixteen (mono) or eight (stereo).
template <int Channels, class T>
ORV_AVX512 int MixAlignedWide(const T* data, std::size_t first, float gainLeft, float gainRight, float* out,
                              int frames)
{
    const __m512 gains = _mm512_castps256_ps512(_mm256_setr_ps(gainLeft, gainRight, gainLeft, gainRight, gainLeft,
                                                               gainRight, gainLeft, gainRight));
    const __m512 pairs = _mm512_shuffle_f32x4(gains, gains, 0x00);
    const T* from = data + Channels * first;
    constexpr int kStep = 16 / Channels;
    int k = 0;
    for (; k + kStep <= frames; k += kStep) {
        const __m512 values = Load16(from + Channels * k);
        float* to = out + 2 * k;
        if (Channels == 1) {
            const __m512i lowFrames = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
            const __m512i highFrames = _mm512_add_epi32(lowFrames, _mm512_set1_epi32(8));
            const __m512 low = Rounded(_mm512_mul_ps(_mm512_permutexvar_ps(lowFrames, values), pairs));
            const __m512 high = Rounded(_mm512_mul_ps(_mm512_permutexvar_ps(highFrames, values), pairs));
            _mm512_storeu_ps(to, _mm512_add_ps(_mm512_loadu_ps(to), low));
            _mm512_storeu_ps(to + 16, _mm512_add_ps(_mm512_loadu_ps(to + 16), high));
        } else {
            _mm512_storeu_ps(to, _mm512_add_ps(_mm512_loadu_ps(to), Rounded(_mm512_mul_ps(values, pairs))));
        }
    }
    return k;
}

#pragma GCC diagnostic pop

const bool s_hasAvx512 = __builtin_cpu_supports("avx512f");
const bool s_hasAvx2 = __builtin_cpu_supports("avx2");

#endif

template <class T>
void MixInterpolatedFrom(const T* data, std::size_t count, int channels, std::int64_t position, int step,
                         float gainLeft, float gainRight, float* out, int frames, Loops loops)
{
    int done = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (s_hasAvx512 && step < 2 * kTicksPerFrame)
        done = channels == 1
                   ? MixPermutedWide<1>(data, count, position, step, gainLeft, gainRight, out, frames, loops)
                   : MixPermutedWide<2>(data, count, position, step, gainLeft, gainRight, out, frames, loops);
    if (s_hasAvx2 && step < 2 * kTicksPerFrame && done < frames) {
        const std::int64_t at = position + std::int64_t(done) * step;
        float* to = out + 2 * done;
        const int left = frames - done;
        done += channels == 1 ? MixPermuted<1>(data, count, at, step, gainLeft, gainRight, to, left, loops)
                              : MixPermuted<2>(data, count, at, step, gainLeft, gainRight, to, left, loops);
    }
#else
    static_cast<void>(count);
    static_cast<void>(loops);
#endif
    if (done < frames)
        MixGathered(data, channels, position + std::int64_t(done) * step, step, gainLeft, gainRight, out + 2 * done,
                    frames - done);
}

template <class T>
__attribute__((always_inline)) inline void MixAlignedLoop(const T* __restrict data, int channels, std::size_t first,
                                                          float gainLeft, float gainRight, float* __restrict out,
                                                          int frames)
{
    if (channels == 1) {
        const T* from = data + first;
        for (int k = 0; k < frames; ++k) {
            out[2 * k] += Value(from, k) * gainLeft;
            out[2 * k + 1] += Value(from, k) * gainRight;
        }
        return;
    }
    const T* from = data + 2 * first;
    for (int k = 0; k < frames; ++k) {
        out[2 * k] += Value(from, 2 * k) * gainLeft;
        out[2 * k + 1] += Value(from, 2 * k + 1) * gainRight;
    }
}

ORV_MIX_CLONES
void MixAlignedPlain(const float* __restrict data, int channels, std::size_t first, float gainLeft, float gainRight,
                     float* __restrict out, int frames)
{
    MixAlignedLoop(data, channels, first, gainLeft, gainRight, out, frames);
}

ORV_MIX_CLONES
void MixAlignedPlain(const std::int16_t* __restrict data, int channels, std::size_t first, float gainLeft,
                     float gainRight, float* __restrict out, int frames)
{
    MixAlignedLoop(data, channels, first, gainLeft, gainRight, out, frames);
}

// Gains already scaled for the data.
template <class T>
void MixAlignedFrom(const T* data, int channels, std::size_t first, float gainLeft, float gainRight, float* out,
                    int frames, Loops loops)
{
    int done = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (s_hasAvx512 && loops == Loops::Fastest)
        done = channels == 1 ? MixAlignedWide<1>(data, first, gainLeft, gainRight, out, frames)
                             : MixAlignedWide<2>(data, first, gainLeft, gainRight, out, frames);
#else
    static_cast<void>(loops);
#endif
    if (done < frames)
        MixAlignedPlain(data, channels, first + done, gainLeft, gainRight, out + 2 * done, frames - done);
}

} // namespace

void MixInterpolated(const float* data, std::size_t count, int channels, std::int64_t position, int step,
                     float gainLeft, float gainRight, float* out, int frames, Loops loops)
{
    MixInterpolatedFrom(data, count, channels, position, step, gainLeft, gainRight, out, frames, loops);
}

void MixInterpolated(const std::int16_t* data, std::size_t count, int channels, std::int64_t position, int step,
                     float gainLeft, float gainRight, float* out, int frames, Loops loops)
{
    MixInterpolatedFrom(data, count, channels, position, step, gainLeft * kShortScale, gainRight * kShortScale, out,
                        frames, loops);
}

void MixAligned(const float* data, int channels, std::size_t first, float gainLeft, float gainRight, float* out,
                int frames, Loops loops)
{
    MixAlignedFrom(data, channels, first, gainLeft, gainRight, out, frames, loops);
}

void MixAligned(const std::int16_t* data, int channels, std::size_t first, float gainLeft, float gainRight,
                float* out, int frames, Loops loops)
{
    MixAlignedFrom(data, channels, first, gainLeft * kShortScale, gainRight * kShortScale, out, frames, loops);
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
