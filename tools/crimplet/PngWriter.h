#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <png.h>
#include <string>

namespace Crimplet {

// Where the encoded bytes go; false means the write failed. Tests put a failing one in place.
using PngByteWriter = bool (*)(std::FILE* file, const std::uint8_t* bytes, std::size_t count);

bool WriteBytes(std::FILE* file, const std::uint8_t* bytes, std::size_t count);

// An image in memory and the header it is to be written with.
struct PngLayout
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    bool interlaced = false;
    // Samples in blue, green, red order (swapped into red, green, blue while writing).
    bool bgr = false;
    // Each row's filter picked here rather than by libpng (the same pick, the same bytes), for
    // 8-bit RGBA without interlacing; other images are left to libpng.
    bool pickFilters = false;
    // The image's first row and the distance to the next one, negative for rows stored
    // bottom-up. 16-bit samples are big-endian, as in the file.
    const std::uint8_t* firstRow = nullptr;
    std::ptrdiff_t stride = 0;
    // Optional chunks: PLTE, tRNS (palette alphas or a colour key) and gAMA.
    const png_color* palette = nullptr;
    int paletteSize = 0;
    const png_byte* paletteAlpha = nullptr;
    int paletteAlphaSize = 0;
    const png_color_16* transparentColor = nullptr;
    double gamma = 0.0;
};

// Encodes the image with libpng's default compression and filters; false on any failure, and then
// `problem`, when given, says why (libpng prints nothing).
bool WritePng(std::FILE* file, const PngLayout& image, PngByteWriter writer = WriteBytes,
              std::string* problem = nullptr);

} // namespace Crimplet
