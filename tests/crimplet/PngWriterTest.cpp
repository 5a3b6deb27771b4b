/*
 * Checks that the tool's PNG writer, given blue-green-red-alpha pixels and picking row filters
 * itself, produces the same bytes as libpng's own encoding of the same pixels in
 * red-green-blue-alpha. Encode writes either way into memory through open_memstream, top-down or
 * bottom-up by a negative stride. The test runs this over painted patterns, demo images and random
 * small steps at many sizes. It also collects which filter PickRowFilter chooses for each row, so
 * that every PNG filter is shown to be reached.
 */
#include "tools/crimplet/DemoImages.h"
#include "tools/crimplet/PngWriter.h"
#include "tools/crimplet/RowFilter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>

using namespace Crimplet;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The whole file as written, or empty when WritePng failed. The tool's way takes blue, green,
// red, alpha pixels and picks the filters; the plain way hands libpng red, green, blue, alpha and
// leaves everything to it.
Bytes Encode(std::uint32_t width, std::uint32_t height, Bytes pixels, bool toolsWay,
             bool bottomUp)
{
    // The plain way swaps bytes 0 and 2 of each pixel, turning the BGRA input into RGBA for
    // libpng; the tool's way keeps BGRA and sets bgr.
    if (!toolsWay)
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            std::swap(pixels[i], pixels[i + 2]);
    char* data = nullptr;
    std::size_t size = 0;
    // open_memstream grows a malloc'd buffer whose data and size are final only after fclose, so
    // the copy follows fclose and free comes last.
    std::FILE* file = open_memstream(&data, &size);
    if (!file)
        return {};
    PngLayout image;
    image.width = width;
    image.height = height;
    image.bgr = toolsWay;
    image.pickFilters = toolsWay;
    const std::ptrdiff_t stride = std::ptrdiff_t(width) * 4;
    // Bottom-up: firstRow points at the last stored row and the stride is negative. For width 2
    // and height 3, the stride is 8 and firstRow starts at offset 16.
    image.firstRow = pixels.data() + (bottomUp ? std::ptrdiff_t(height - 1) * stride : 0);
    image.stride = bottomUp ? -stride : stride;
    const bool written = WritePng(file, image);
    std::fclose(file);
    Bytes bytes = written ? Bytes(data, data + size) : Bytes();
    std::free(data);
    return bytes;
}

using Painter = std::function<std::uint8_t(std::uint32_t x, std::uint32_t y, int channel)>;

struct Picture
{
    const char* name;
    Painter paint;
};

// Pictures on which libpng picks each of its filters somewhere, and rows on which several filters
// tie (flat areas, repeated rows).
const std::vector<Picture> kPictures = {
    {"zero", [](std::uint32_t, std::uint32_t, int) { return std::uint8_t(0); }},
    {"flat", [](std::uint32_t, std::uint32_t, int c) { return std::uint8_t(40 + c * 50); }},
    {"noise",
     [](std::uint32_t x, std::uint32_t y, int c) {
         return std::uint8_t((x * 7919u + y * 104729u + unsigned(c) * 31u) * 2654435761u >> 24);
     }},
    {"ramp across", [](std::uint32_t x, std::uint32_t, int c) { return std::uint8_t(x * 3 + c); }},
    {"ramp down", [](std::uint32_t, std::uint32_t y, int c) { return std::uint8_t(y * 5 + c); }},
    {"plane", [](std::uint32_t x, std::uint32_t y, int c) { return std::uint8_t(x * 9 + y * 13 + c * 40); }},
    {"rings",
     [](std::uint32_t x, std::uint32_t y, int c) {
         return std::uint8_t((x * x + y * y) / 3 + unsigned(c) * 17);
     }},
    {"bars and noise",
     [](std::uint32_t x, std::uint32_t y, int c) {
         if (x % 8 < 4)
             return std::uint8_t(x / 8 * 30 + c);
         return std::uint8_t((x * 31u + y * 17u + unsigned(c)) * 2246822519u >> 25);
     }},
    {"halves", [](std::uint32_t x, std::uint32_t y, int c) {
         return std::uint8_t(y % 2 ? x * 2 + c : 255 - x - c);
     }},
};

// 1 x N and N x 1 sizes give rows with no row above and pixels with no left neighbour, edges that
// the filters handle specially.
const std::pair<std::uint32_t, std::uint32_t> kSizes[] = {
    {1, 1}, {1, 6}, {6, 1}, {2, 2}, {3, 7}, {4, 4}, {5, 3}, {17, 9}, {64, 64}, {67, 45}, {130, 9}};

Bytes Paint(const Painter& paint, std::uint32_t width, std::uint32_t height)
{
    // Row-major, four channels per pixel, top row first.
    Bytes pixels(std::size_t(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                pixels[(std::size_t(y) * width + x) * 4 + std::size_t(c)] = paint(x, y, c);
    return pixels;
}

TEST(PngWriter, SwappedChannelsAndPickedFiltersGiveTheBytesOfLibpngsOwnEncoding)
{
    std::set<int> picked;
    const auto check = [&](const std::string& name, std::uint32_t width, std::uint32_t height,
                           const Bytes& pixels) {
        SCOPED_TRACE(name + " " + std::to_string(width) + "x" + std::to_string(height));
        // Both row orders must match, so the negative-stride path is compared too.
        for (const bool bottomUp : {false, true}) {
            const Bytes expected = Encode(width, height, pixels, false, bottomUp);
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(Encode(width, height, pixels, true, bottomUp), expected);
        }
        const std::size_t rowBytes = std::size_t(width) * 4;
        // From the second row on, each row is checked against the one above; the choices are only
        // collected here, for the coverage check at the end.
        for (std::uint32_t y = 1; y < height; ++y)
            picked.insert(PickRowFilter(&pixels[y * rowBytes], &pixels[(y - 1) * rowBytes], rowBytes));
    };
    for (const Picture& picture : kPictures)
        for (const auto& [width, height] : kSizes)
            check(picture.name, width, height, Paint(picture.paint, width, height));
    for (const auto& [width, height] : kSizes) {
        // The tool's own kind of picture, as loaded and as filled.
        check("demo", width, height, MakeDemoImage(width, height, width * 31 + height));
    }
    std::mt19937 random(5);
    for (int i = 0; i < 20; ++i) {
        // Widths 1 to 40 and heights 1 to 12.
        const std::uint32_t width = 1 + random() % 40, height = 1 + random() % 12;
        Bytes pixels(std::size_t(width) * height * 4);
        // Small steps around a level: many sums lie close together.
        int level = 128;
        for (std::uint8_t& byte : pixels)
            byte = std::uint8_t(level += int(random() % 5) - 2);
        check("steps", width, height, pixels);
    }
    // The cases above reach every filter.
    EXPECT_EQ(picked, (std::set<int>{PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP,
                                     PNG_FILTER_AVG, PNG_FILTER_PAETH}));
}

} // namespace
