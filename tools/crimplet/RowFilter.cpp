/*
 * Picks a filter for one row of 4-byte pixels by filtering the row all five ways, summing
 * Magnitude over each result and taking the least sum. With SSE2, whole 16-byte blocks go through
 * vector forms of the same arithmetic, and the scalar loop takes the bytes left over, or the whole
 * row without SSE2.
 */
#include "tools/crimplet/RowFilter.h"

#include <png.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Crimplet {

namespace {

constexpr std::size_t kPixelBytes = 4;
// Indexed like the sums below: 0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth.
constexpr int kFilterBits[5] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                PNG_FILTER_PAETH};

// A filtered byte counts by its distance from zero as a signed byte.
unsigned Magnitude(int value)
{
    // Worked: -3 masks to 253 and scores 3; 200 scores 56; 128 scores 128, the most a byte can.
    const unsigned byte = unsigned(value) & 0xffu;
    return byte < 128 ? byte : 256 - byte;
}

int PaethPredictor(int left, int up, int upLeft)
{
    // Each distance is that of the estimate left + up - upLeft from one neighbour; the estimate
    // minus left is up - upLeft, hence the crossed names. Ties go to left, then up. Worked: left
    // 10, up 20, upLeft 15 give distances 5, 5 and 0, so upLeft.
    const int towardsUp = up - upLeft, towardsLeft = left - upLeft;
    const int distanceLeft = towardsUp < 0 ? -towardsUp : towardsUp;
    const int distanceUp = towardsLeft < 0 ? -towardsLeft : towardsLeft;
    const int both = towardsUp + towardsLeft;
    const int distanceUpLeft = both < 0 ? -both : both;
    if (distanceLeft <= distanceUp && distanceLeft <= distanceUpLeft)
        return left;
    return distanceUp <= distanceUpLeft ? up : upLeft;
}

#ifdef __SSE2__
// Called per block of the hot loop: a call there would spill its vectors.
#define CRIMPLET_INLINE inline __attribute__((always_inline))

CRIMPLET_INLINE __m128i Magnitudes(__m128i filtered)
{
    // min(v, 256 - v) bytewise, 0 staying 0; summed eight bytes to a 64-bit lane.
    const __m128i zero = _mm_setzero_si128();
    // 0 - v is 256 - v as bytes, so the unsigned minimum equals the scalar Magnitude, 128
    // included.
    return _mm_sad_epu8(_mm_min_epu8(filtered, _mm_sub_epi8(zero, filtered)), zero);
}

CRIMPLET_INLINE __m128i Absolute16(__m128i value)
{
    // The inputs are widened bytes, so values stay within -510..510 and negation cannot overflow.
    return _mm_max_epi16(value, _mm_sub_epi16(_mm_setzero_si128(), value));
}

// The Paeth predictor of eight bytes widened to 16 bits.
CRIMPLET_INLINE __m128i PaethPredictor16(__m128i left, __m128i up, __m128i upLeft)
{
    const __m128i towardsUp = _mm_sub_epi16(up, upLeft);
    const __m128i towardsLeft = _mm_sub_epi16(left, upLeft);
    const __m128i distanceLeft = Absolute16(towardsUp);
    const __m128i distanceUp = Absolute16(towardsLeft);
    const __m128i distanceUpLeft = Absolute16(_mm_add_epi16(towardsUp, towardsLeft));
    // notLeft and notUp are all-ones lanes where the scalar tests fail, so the and/andnot pairs
    // pick left, then up, then upLeft with the same ties.
    const __m128i notLeft = _mm_or_si128(_mm_cmpgt_epi16(distanceLeft, distanceUp),
                                         _mm_cmpgt_epi16(distanceLeft, distanceUpLeft));
    const __m128i notUp = _mm_cmpgt_epi16(distanceUp, distanceUpLeft);
    const __m128i upOrUpLeft =
        _mm_or_si128(_mm_andnot_si128(notUp, up), _mm_and_si128(notUp, upLeft));
    return _mm_or_si128(_mm_andnot_si128(notLeft, left), _mm_and_si128(notLeft, upOrUpLeft));
}

CRIMPLET_INLINE __m128i PaethPredictor8(__m128i left, __m128i up, __m128i upLeft)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low =
        PaethPredictor16(_mm_unpacklo_epi8(left, zero), _mm_unpacklo_epi8(up, zero),
                         _mm_unpacklo_epi8(upLeft, zero));
    const __m128i high =
        PaethPredictor16(_mm_unpackhi_epi8(left, zero), _mm_unpackhi_epi8(up, zero),
                         _mm_unpackhi_epi8(upLeft, zero));
    // Every predictor is one of its inputs, at most 255, so the saturating pack loses nothing.
    return _mm_packus_epi16(low, high);
}

std::uint64_t LaneSum(__m128i sums)
{
    // Adds the two 64-bit halves that _mm_sad_epu8 fills.
    return std::uint64_t(_mm_cvtsi128_si64(sums)) +
           std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}
#endif

} // namespace

int PickRowFilter(const std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes)
{
    std::uint64_t sums[5] = {0, 0, 0, 0, 0};
    std::size_t i = 0;
#ifdef __SSE2__
    {
        // The pixel left of a block's first one is the last of the block before (zero at the
        // row's start).
        __m128i lastRow = _mm_setzero_si128(), lastPrior = _mm_setzero_si128();
        __m128i none = lastRow, sub = lastRow, upSums = lastRow, average = lastRow, paeth = lastRow;
        const __m128i ones = _mm_set1_epi8(1);
        // A block is four pixels: left moves x one pixel along and puts the previous block's last
        // pixel first, and upLeft does the same to the row above.
        for (; i + 16 <= bytes; i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i));
            const __m128i left = _mm_or_si128(_mm_slli_si128(x, 4), _mm_srli_si128(lastRow, 12));
            const __m128i upLeft =
                _mm_or_si128(_mm_slli_si128(up, 4), _mm_srli_si128(lastPrior, 12));
            // _mm_avg_epu8 rounds up; the filter's mean rounds down.
            const __m128i mean = _mm_sub_epi8(_mm_avg_epu8(left, up),
                                              _mm_and_si128(_mm_xor_si128(left, up), ones));
            // Worked mean: left 3 and up 4 average to 4, and their odd sum takes 1 off, giving 3
            // as (3 + 4) / 2 does.
            none = _mm_add_epi64(none, Magnitudes(x));
            sub = _mm_add_epi64(sub, Magnitudes(_mm_sub_epi8(x, left)));
            upSums = _mm_add_epi64(upSums, Magnitudes(_mm_sub_epi8(x, up)));
            average = _mm_add_epi64(average, Magnitudes(_mm_sub_epi8(x, mean)));
            paeth = _mm_add_epi64(paeth,
                                  Magnitudes(_mm_sub_epi8(x, PaethPredictor8(left, up, upLeft))));
            lastRow = x;
            lastPrior = up;
        }
        sums[0] = LaneSum(none);
        sums[1] = LaneSum(sub);
        sums[2] = LaneSum(upSums);
        sums[3] = LaneSum(average);
        sums[4] = LaneSum(paeth);
    }
#endif
    // Starts at the first byte no block covered; left and upLeft are zero only for the row's first
    // pixel.
    for (; i < bytes; ++i) {
        const int x = row[i], up = prior[i];
        const int left = i >= kPixelBytes ? row[i - kPixelBytes] : 0;
        const int upLeft = i >= kPixelBytes ? prior[i - kPixelBytes] : 0;
        sums[0] += Magnitude(x);
        sums[1] += Magnitude(x - left);
        sums[2] += Magnitude(x - up);
        sums[3] += Magnitude(x - (left + up) / 2);
        sums[4] += Magnitude(x - PaethPredictor(left, up, upLeft));
    }
    int best = 0;
    // Strict comparison keeps the earlier filter on a tie; with <= a later one would win.
    for (int filter = 1; filter < 5; ++filter)
        if (sums[filter] < sums[best])
            best = filter;
    return kFilterBits[best];
}

} // namespace Crimplet
