#include "tools/crimplet/AlphaFill.h"

#include <cstddef>
#include <cstring>

namespace Crimplet {

namespace {

constexpr std::size_t kPixelBytes = 4;

Pixel PixelAt(const std::uint8_t* image, std::uint32_t width, std::uint32_t x, std::uint32_t y)
{
    Pixel pixel;
    std::memcpy(&pixel, image + (std::size_t(y) * width + x) * kPixelBytes, kPixelBytes);
    return pixel;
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
                list.pixels[list.count++] = PixelAt(image, width, nx, ny);
        }
    }
}

void FillTransparentPixels(const std::uint8_t* image, std::uint8_t* work, std::uint32_t width,
                           std::uint32_t height)
{
    NeighbourList neighbours;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t offset = (std::size_t(y) * width + x) * kPixelBytes;
            if (image[offset + 3] != 0)
                continue;
            neighbours.count = 0;
            GatherNeighbours(image, width, height, x, y, neighbours);
            // At most 8 * 255 * 255: the sums fit 32 bits.
            std::uint32_t sumA = 0, sumB = 0, sumG = 0, sumR = 0;
            for (int i = 0; i < neighbours.count; ++i) {
                const Pixel& n = neighbours.pixels[i];
                sumA += n.a;
                sumB += std::uint32_t(n.a) * n.b;
                sumG += std::uint32_t(n.a) * n.g;
                sumR += std::uint32_t(n.a) * n.r;
            }
            if (sumA == 0)
                continue;
            work[offset + 0] = std::uint8_t(sumB / sumA);
            work[offset + 1] = std::uint8_t(sumG / sumA);
            work[offset + 2] = std::uint8_t(sumR / sumA);
        }
    }
}

} // namespace Crimplet
