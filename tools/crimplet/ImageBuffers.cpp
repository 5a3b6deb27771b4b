/*
 * Owns the two process-wide pixel buffers, the loaded image and its filled copy, which are
 * allocated, grown and freed as a pair, and converts pixels between blue-first and red-first byte
 * order.
 */
#include "tools/crimplet/ImageBuffers.h"

#include <cstdlib>
#include <limits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Crimplet {

PixelBuffer g_ImageBuffer;
PixelBuffer g_WorkBuffer;

namespace {

// malloc rather than new[]: the pages stay untouched (and unmapped) until an image needs them.
bool AllocatePair(std::size_t bytes, PixelBuffer& image, PixelBuffer& work)
{
    // Both allocations are made before either is kept; if one fails, both are freed and the
    // outputs stay unchanged.
    auto* imageData = static_cast<std::uint8_t*>(std::malloc(bytes));
    auto* workData = static_cast<std::uint8_t*>(std::malloc(bytes));
    if (!imageData || !workData) {
        std::free(imageData);
        std::free(workData);
        return false;
    }
    image = {imageData, bytes};
    work = {workData, bytes};
    return true;
}

} // namespace

bool AllocateImageBuffers(std::size_t bytes)
{
    // The old pair goes first, so after a failure both globals are empty with capacity 0.
    ReleaseImageBuffers();
    return AllocatePair(bytes, g_ImageBuffer, g_WorkBuffer);
}

bool ReserveImageBuffers(std::uint64_t bytes)
{
    // Capacity only grows: a smaller request keeps the larger buffers.
    if (bytes <= g_ImageBuffer.capacity && bytes <= g_WorkBuffer.capacity)
        return true;
    PixelBuffer image, work;
    // Where size_t is 32 bits, a larger request fails here instead of being truncated by the cast.
    if (bytes > std::numeric_limits<std::size_t>::max() ||
        !AllocatePair(static_cast<std::size_t>(bytes), image, work))
        return false;
    // The old pair is freed only once the new one exists; its contents are not carried over.
    ReleaseImageBuffers();
    g_ImageBuffer = image;
    g_WorkBuffer = work;
    return true;
}

void ReleaseImageBuffers()
{
    std::free(g_ImageBuffer.data);
    std::free(g_WorkBuffer.data);
    // Reset to null and 0, so a second release or a later reserve sees empty buffers.
    g_ImageBuffer = {};
    g_WorkBuffer = {};
}

void SwapRedAndBlue(const std::uint8_t* from, std::uint8_t* to, std::size_t count)
{
    std::size_t i = 0;
#ifdef __SSE2__
    // Four pixels at a time: green and alpha stay, the other two bytes trade places.
    const __m128i greenAlpha = _mm_set1_epi32(int(0xff00ff00u));
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i * 4));
        const __m128i blueRed = _mm_andnot_si128(greenAlpha, pixels);
        // On a pixel read as the word 0xAARRGGBB, the andnot leaves 0x00RR00BB; the two 16-bit
        // shifts give 0x00BB0000 and 0x000000RR, and green and alpha are put back.
        const __m128i swapped = _mm_or_si128(_mm_slli_epi32(blueRed, 16), _mm_srli_epi32(blueRed, 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i * 4),
                         _mm_or_si128(_mm_and_si128(greenAlpha, pixels), swapped));
    }
#endif
    for (; i < count; ++i) {
        // Saved before the write, so from == to works one pixel at a time.
        const std::uint8_t first = from[i * 4];
        to[i * 4] = from[i * 4 + 2];
        to[i * 4 + 1] = from[i * 4 + 1];
        to[i * 4 + 2] = first;
        to[i * 4 + 3] = from[i * 4 + 3];
    }
}

} // namespace Crimplet
