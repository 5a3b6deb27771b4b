#include "tools/crimplet/AlphaFill.h"

#include <cstddef>
#include <cstring>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Crimplet {

namespace {

constexpr std::size_t kPixelBytes = 4;

Pixel PixelAt(const std::uint8_t* bytes)
{
    Pixel pixel;
    std::memcpy(&pixel, bytes, kPixelBytes);
    return pixel;
}

// Alpha-weighted sums over the visible neighbours of one pixel. At most 8 * 255 * 255 each:
// they fit 32 bits.
struct Sums
{
    std::uint32_t a = 0, b = 0, g = 0, r = 0;

    void Add(const Pixel& pixel)
    {
        a += pixel.a;
        b += std::uint32_t(pixel.a) * pixel.b;
        g += std::uint32_t(pixel.a) * pixel.g;
        r += std::uint32_t(pixel.a) * pixel.r;
    }

    // A pixel without visible neighbours keeps its colour; alpha is never written.
    void WriteMean(std::uint8_t* pixel) const
    {
        if (a == 0)
            return;
        pixel[0] = std::uint8_t(b / a);
        pixel[1] = std::uint8_t(g / a);
        pixel[2] = std::uint8_t(r / a);
    }
};

// Sets bit x % 64 of bits[x / 64] for every pixel x of the row with alpha above 0.
void MarkVisible(const std::uint8_t* row, std::uint32_t width, std::uint64_t* bits)
{
    std::uint32_t x = 0;
#ifdef __SSE2__
    // Sixteen pixels at a time: their alphas narrowed to a byte each, one mask bit per byte.
    for (; x + 16 <= width; x += 16) {
        const auto* pixels = reinterpret_cast<const __m128i*>(row + std::size_t(x) * kPixelBytes);
        const __m128i a0 = _mm_srli_epi32(_mm_loadu_si128(pixels), 24);
        const __m128i a1 = _mm_srli_epi32(_mm_loadu_si128(pixels + 1), 24);
        const __m128i a2 = _mm_srli_epi32(_mm_loadu_si128(pixels + 2), 24);
        const __m128i a3 = _mm_srli_epi32(_mm_loadu_si128(pixels + 3), 24);
        const __m128i alphas = _mm_packus_epi16(_mm_packs_epi32(a0, a1), _mm_packs_epi32(a2, a3));
        const unsigned transparent =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(alphas, _mm_setzero_si128())));
        bits[x / 64] |= std::uint64_t(~transparent & 0xffffu) << (x % 64);
    }
#endif
    for (; x < width; ++x)
        bits[x / 64] |= std::uint64_t(row[std::size_t(x) * kPixelBytes + 3] != 0) << (x % 64);
}

} // namespace

void GatherNeighbours(const std::uint8_t* image, std::uint32_t width, std::uint32_t height,
                      std::uint32_t x, std::uint32_t y, NeighbourList& list)
{
    // Unsigned wrap-around turns x - 1 at the left edge into a value that fails the bound.
    const std::uint32_t xs[3] = {x - 1, x, x + 1};
    const std::uint32_t ys[3] = {y - 1, y, y + 1};
    for (std::uint32_t ny : ys) {
        if (ny >= height)
            continue;
        for (std::uint32_t nx : xs) {
            if (nx < width && !(nx == x && ny == y))
                list.pixels[list.count++] =
                    PixelAt(image + (std::size_t(ny) * width + nx) * kPixelBytes);
        }
    }
}

void FillTransparentPixels(const std::uint8_t* image, std::uint8_t* work, std::uint32_t width,
                           std::uint32_t height)
{
    if (width == 0 || height == 0)
        return;
    const std::ptrdiff_t stride = std::ptrdiff_t(width) * kPixelBytes;
    // Inner pixels have all 8 neighbours, at fixed distances: no bounds to check.
    const std::ptrdiff_t around[8] = {-stride - 4, -stride, -stride + 4, -4,
                                      4,           stride - 4, stride, stride + 4};
    // Most pixels are visible or lie in open transparent background: a bit per pixel for "visible",
    // spread to the neighbours a word at a time, finds the few that need the sums.
    const std::size_t words = (std::size_t(width) + 63) / 64;
    static std::vector<std::uint64_t> visible;
    visible.assign(words * height, 0);
    for (std::uint32_t y = 0; y < height; ++y)
        MarkVisible(image + std::ptrdiff_t(y) * stride, width, &visible[std::size_t(y) * words]);
    // The word's bits with a visible pixel left or right of them, or at them.
    const auto spread = [words](const std::uint64_t* row, std::size_t w) {
        const std::uint64_t before = w > 0 ? row[w - 1] >> 63 : 0;
        const std::uint64_t after = w + 1 < words ? row[w + 1] << 63 : 0;
        return row[w] | row[w] << 1 | before | row[w] >> 1 | after;
    };
    const std::uint64_t lastWord = width % 64 == 0 ? ~std::uint64_t(0) : (std::uint64_t(1) << (width % 64)) - 1;
    NeighbourList neighbours;
    for (std::uint32_t y = 0; y < height; ++y) {
        const bool innerRow = y > 0 && y + 1 < height;
        const std::uint64_t* row = &visible[std::size_t(y) * words];
        for (std::size_t w = 0; w < words; ++w) {
            std::uint64_t near = spread(row, w);
            if (y > 0)
                near |= spread(row - words, w);
            if (y + 1 < height)
                near |= spread(row + words, w);
            std::uint64_t todo = near & ~row[w] & (w + 1 == words ? lastWord : ~std::uint64_t(0));
            for (; todo != 0; todo &= todo - 1) {
                const std::uint32_t x = std::uint32_t(w * 64) + std::uint32_t(__builtin_ctzll(todo));
                const std::size_t offset = (std::size_t(y) * width + x) * kPixelBytes;
                Sums sums;
                if (innerRow && x > 0 && x + 1 < width) {
                    for (std::ptrdiff_t step : around)
                        sums.Add(PixelAt(image + offset + step));
                } else {
                    neighbours.count = 0;
                    GatherNeighbours(image, width, height, x, y, neighbours);
                    for (int i = 0; i < neighbours.count; ++i)
                        sums.Add(neighbours.pixels[i]);
                }
                sums.WriteMean(work + offset);
            }
        }
    }
}

} // namespace Crimplet
