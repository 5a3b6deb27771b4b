#pragma once

#include <cstdint>

namespace Crimplet {

struct Pixel
{
    std::uint8_t b, g, r, a;
};

// The up to 8 pixels around one position.
struct NeighbourList
{
    Pixel pixels[8];
    int count = 0;
};

// Appends the pixels around (x, y) that lie inside the width x height image; never (x, y) itself.
void GatherNeighbours(const std::uint8_t* image, std::uint32_t width, std::uint32_t height,
                      std::uint32_t x, std::uint32_t y, NeighbourList& list);

// One pass over `image`: every pixel of alpha 0 with visible neighbours gets their
// alpha-weighted mean colour in `work`, which starts as a copy of `image`. Neighbours are
// read from `image` only, so colour spreads by one pixel. Alpha never changes.
void FillTransparentPixels(const std::uint8_t* image, std::uint8_t* work, std::uint32_t width,
                           std::uint32_t height);

} // namespace Crimplet
