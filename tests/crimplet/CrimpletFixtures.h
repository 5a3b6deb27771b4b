#pragma once

#include <png.h>

#include "tests/support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace CrimpletTest {

using TempFolder = ::TempFolder;

struct Rgba
{
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba& other) const
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
};

std::ostream& operator<<(std::ostream& out, const Rgba& pixel);

// A 3 x 3 picture, rows top-down, and what the fill makes of it. Inline, so that they are
// ready before the case tables of the tests that use them.
inline const std::vector<Rgba> kThreeByThree = {
    {10, 20, 30, 0}, {200, 0, 0, 255}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {9, 9, 9, 0}, {0, 100, 0, 1},
    {50, 60, 70, 0}, {0, 0, 0, 0}, {0, 0, 255, 1}};

// Corner with one visible neighbour takes its colour; 51000/256 = 199; the centre 51000/257 =
// 198; a pixel with only transparent neighbours keeps its colour; two alpha-1 neighbours
// give blue 127; no alpha changes.
inline const std::vector<Rgba> kThreeByThreeFilled = {
    {200, 0, 0, 0}, {200, 0, 0, 255}, {199, 0, 0, 0},
    {200, 0, 0, 0}, {198, 0, 0, 0}, {0, 100, 0, 1},
    {50, 60, 70, 0}, {0, 50, 127, 0}, {0, 0, 255, 1}};

// Rows top-down, pixels r, g, b, a <-> the tool's buffer layout (b, g, r, a, rows bottom-up).
std::vector<std::uint8_t> ToBuffer(const std::vector<Rgba>& pixels, std::uint32_t height);
std::vector<Rgba> FromBuffer(const std::uint8_t* buffer, std::uint32_t width,
                             std::uint32_t height);
std::vector<Rgba> FromRgbaBytes(const std::vector<std::uint8_t>& bytes);

// A PNG file to write: raw samples as they go into the file, rows top-down.
struct PngFixture
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    std::vector<std::uint8_t> samples;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
    bool hasTransparentColor = false;
    png_color_16 transparentColor{};
    double gamma = 0.0;
    bool interlaced = false;
};

PngFixture RgbaFixture(std::uint32_t width, std::uint32_t height,
                       const std::vector<Rgba>& pixels);

void WriteFixture(const std::string& path, const PngFixture& fixture);

// A side x side RGBA picture of zeros: small on disk however large it is.
void WriteZeroPng(const std::string& path, std::uint32_t side);

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// The chunk types of a PNG file in file order ("IHDR", "IDAT", ...).
std::vector<std::string> ChunkTypes(const std::vector<std::uint8_t>& file);

} // namespace CrimpletTest
