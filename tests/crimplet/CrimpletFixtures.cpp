/*
 * Helpers for the Crimplet tests. They convert between top-down Rgba lists and bottom-up
 * blue-green-red-alpha buffers, and pack Rgba lists into a PngFixture. They write PNG files
 * through Crimplet::WritePng, either from a fixture or as an all-zero square. They also read and
 * write raw files and list the chunk types of a PNG. The writers fail the calling test through
 * ASSERT when a file cannot be opened or written.
 */
#include "crimplet/CrimpletFixtures.h"

#include "tools/crimplet/PngWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace CrimpletTest {

std::ostream& operator<<(std::ostream& out, const Rgba& pixel)
{
    // The channels are printed as ints so the uint8_t values show as numbers, not characters.
    return out << '(' << int(pixel.r) << ',' << int(pixel.g) << ',' << int(pixel.b) << ','
               << int(pixel.a) << ')';
}

std::vector<std::uint8_t> ToBuffer(const std::vector<Rgba>& pixels, std::uint32_t height)
{
    // Width is the pixel count divided by height, so height must be above zero and the list must
    // hold whole rows.
    const std::size_t width = pixels.size() / height;
    std::vector<std::uint8_t> buffer(pixels.size() * 4);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const Rgba& p = pixels[y * width + x];
            // Row y from the top goes to buffer row height-1-y, so in a three-row image the top
            // row lands in buffer row 2. The bytes are stored blue, green, red, alpha.
            std::uint8_t* out = &buffer[((height - 1 - y) * width + x) * 4];
            out[0] = p.b;
            out[1] = p.g;
            out[2] = p.r;
            out[3] = p.a;
        }
    }
    return buffer;
}

std::vector<Rgba> FromBuffer(const std::uint8_t* buffer, std::uint32_t width,
                             std::uint32_t height)
{
    std::vector<Rgba> pixels;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            // This undoes ToBuffer: buffer rows are read bottom-up, and blue and red are swapped
            // back.
            const std::uint8_t* in = buffer + ((height - 1 - y) * width + x) * 4;
            pixels.push_back({in[2], in[1], in[0], in[3]});
        }
    }
    return pixels;
}

std::vector<Rgba> FromRgbaBytes(const std::vector<std::uint8_t>& bytes)
{
    std::vector<Rgba> pixels;
    // Trailing bytes too few for a whole pixel are ignored.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
        pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    return pixels;
}

PngFixture RgbaFixture(std::uint32_t width, std::uint32_t height,
                       const std::vector<Rgba>& pixels)
{
    PngFixture fixture;
    fixture.width = width;
    fixture.height = height;
    for (const Rgba& p : pixels)
        fixture.samples.insert(fixture.samples.end(), {p.r, p.g, p.b, p.a});
    return fixture;
}

void WriteFixture(const std::string& path, const PngFixture& fixture)
{
    // Colour types not listed, such as grey or palette, count as one channel.
    int channels = 1;
    switch (fixture.colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: channels = 2; break;
    case PNG_COLOR_TYPE_RGB: channels = 3; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: channels = 4; break;
    default: break;
    }
    Crimplet::PngLayout image;
    image.width = fixture.width;
    image.height = fixture.height;
    image.colorType = fixture.colorType;
    image.bitDepth = fixture.bitDepth;
    image.interlaced = fixture.interlaced;
    image.firstRow = fixture.samples.data();
    // The stride is the bits in a row rounded up to whole bytes: a width of 3 at bit depth 1 with
    // one channel gives (3+7)/8 = 1 byte.
    image.stride = (std::ptrdiff_t(fixture.width) * channels * fixture.bitDepth + 7) / 8;
    // The samples must fill exactly stride times height bytes, or the helper stops here.
    ASSERT_EQ(fixture.samples.size(), std::size_t(image.stride) * fixture.height);
    if (!fixture.palette.empty()) {
        image.palette = fixture.palette.data();
        image.paletteSize = int(fixture.palette.size());
    }
    if (!fixture.paletteAlpha.empty()) {
        image.paletteAlpha = fixture.paletteAlpha.data();
        image.paletteAlphaSize = int(fixture.paletteAlpha.size());
    }
    if (fixture.hasTransparentColor)
        image.transparentColor = &fixture.transparentColor;
    image.gamma = fixture.gamma;

    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    // The file is closed whether or not the write succeeded, and only then is the result checked.
    const bool written = Crimplet::WritePng(file, image);
    std::fclose(file);
    ASSERT_TRUE(written) << path;
}

void WriteZeroPng(const std::string& path, std::uint32_t side)
{
    const std::vector<std::uint8_t> zeroRow(std::size_t(side) * 4, 0);
    Crimplet::PngLayout image;
    image.width = side;
    image.height = side;
    image.firstRow = zeroRow.data();
    // With stride 0, the single row of side*4 zero bytes serves every row, so no side-by-side
    // buffer is needed.
    image.stride = 0;    // the one zero row, again and again
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    const bool written = Crimplet::WritePng(file, image);
    std::fclose(file);
    ASSERT_TRUE(written) << path;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream writes the bytes and closes the file at the end of the statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> ChunkTypes(const std::vector<std::uint8_t>& file)
{
    std::vector<std::string> types;
    // Reading starts past the 8-byte signature. Each chunk is a 4-byte big-endian length, a 4-byte
    // type, the data and a 4-byte CRC, so the next chunk starts 12 plus length bytes on. The loop
    // stops when fewer than 8 bytes remain.
    std::size_t at = 8;
    while (at + 8 <= file.size()) {
        const std::size_t length = std::size_t(file[at]) << 24 | std::size_t(file[at + 1]) << 16 |
                                   std::size_t(file[at + 2]) << 8 | file[at + 3];
        types.emplace_back(reinterpret_cast<const char*>(&file[at + 4]), 4);
        at += 12 + length;
    }
    return types;
}

} // namespace CrimpletTest
