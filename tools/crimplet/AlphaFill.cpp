#include "tools/crimplet/AlphaFill.h"

#include <cstddef>
#include <cstring>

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
    const std::ptrdiff_t stride = std::ptrdiff_t(width) * kPixelBytes;
    // Inner pixels have all 8 neighbours, at fixed distances: no bounds to check.
    const std::ptrdiff_t around[8] = {-stride - 4, -stride, -stride + 4, -4,
                                      4,           stride - 4, stride, stride + 4};
    NeighbourList neighbours;
    for (std::uint32_t y = 0; y < height; ++y) {
        const bool innerRow = y > 0 && y + 1 < height;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t offset = (std::size_t(y) * width + x) * kPixelBytes;
            if (image[offset + 3] != 0)
                continue;
            Sums sums;
            if (innerRow && x > 0 && x + 1 < width) {
                // Most transparent pixels lie in open background: their neighbours' alphas
                // alone tell that there is nothing to do.
                std::uint32_t alphas = 0;
                for (std::ptrdiff_t step : around)
                    alphas |= image[offset + step + 3];
                if (alphas == 0)
                    continue;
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

} // namespace Crimplet
