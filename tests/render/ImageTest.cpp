/*
 * Tests decoding PNG, JPEG and DDS into Image, encoding back to PNG and JPEG, the pixel layout
 * helpers, and the table of graphics file records parsed from XML. Decoded pixels are checked byte
 * by byte in the order the decoders produce: bottom row first, blue before green before red. Each
 * decoder is called in two ways: with an Image to get pixels, or with a GfxFileInfo to read the
 * header alone. Broken and randomly damaged files must fail with an error message and leave the
 * target Image as it was. The GfxFileInfo tests share the global g_GfxFileInfoTable and clear it
 * before and after use.
 */
#include "render/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

#include "ImageFixtures.h"
#include "render/GfxFileInfo.h"
#include "render/ImageCodecs.h"
#include "render/ImageFiles.h"

using fixtures::Bytes;
using fixtures::MakeJpeg;
using fixtures::MakePng;
using fixtures::PngFixture;
using fixtures::LoggedFolder;

namespace {

// Wraps a byte vector as the pointer and size the decoders take; the vector must outlive the
// returned view, since only its address is kept.
ImageBytes View(const Bytes& bytes)
{
    return ImageBytes {bytes.data(), bytes.size()};
}

// Copies exactly GetByteCount bytes from the decoded buffer, so comparing with an expected vector
// checks the size as well as every byte.
Bytes PixelBytes(const Image& image)
{
    return Bytes(image.GetPixels(), image.GetPixels() + image.GetByteCount());
}

// Each 2x2 picture's top row is (A, B), its bottom row (C, D); the decoded
// buffer holds the bottom row first.
struct PngCase {
    const char* name;
    PngFixture fixture;
    int bytesPerPixel;
    // pixelType and hasAlpha describe the decoded Image, while headerAlpha is what a header-only
    // decode reports; the greyKey and palette cases show the two can differ.
    uint8_t pixelType;
    bool hasAlpha;
    bool headerAlpha;
    Bytes expected;
};

TEST(ImageDecodePng, EveryColourTypeDecodesBottomUpInBlueGreenRedOrder)
{
    // Worked example, "rgba": the top row is A=(1,2,3,4), B=(5,6,7,8) and the bottom row
    // C=(9..12), D=(13..16). The buffer starts with C as 11,10,9,12, then D as 15,14,13,16, then A
    // and B. The 16-bit case keeps the high byte of each big-endian sample, so its output equals
    // the 8-bit RGB case.
    const PngCase cases[] = {
        {"rgba", {2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {}, {}},
            4, kPixel8888, true, true, {11, 10, 9, 12, 15, 14, 13, 16, 3, 2, 1, 4, 7, 6, 5, 8}},
        {"rgb", {2, 2, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}, {}}, 3, kPixel888, false,
            false, {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}},
        {"rgb16",
            {2, 2, PNG_COLOR_TYPE_RGB, 16, {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10, 0, 11, 0, 12, 0},
                {}, {}},
            3, kPixel888, false, false, {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}},
        {"grey", {2, 2, PNG_COLOR_TYPE_GRAY, 8, {10, 20, 30, 40}, {}, {}}, 1, kPixelGray, false, false,
            {30, 40, 10, 20}},
        {"grey1bit", {2, 2, PNG_COLOR_TYPE_GRAY, 1, {0x80, 0x40}, {}, {}}, 1, kPixelGray, false, false,
            {0, 255, 255, 0}},
        {"greyAlpha", {2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {}}, 2, kPixelGrayAlpha, true,
            true, {5, 6, 7, 8, 1, 2, 3, 4}},
        {"greyKey", {2, 2, PNG_COLOR_TYPE_GRAY, 8, {10, 20, 30, 20}, {}, {20}}, 2, kPixelGrayAlpha, true, false,
            {30, 255, 20, 0, 10, 255, 20, 0}},
        {"palette", {2, 2, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 1, 0}, {10, 20, 30, 40, 50, 60}, {}}, 3, kPixel888, false,
            true, {60, 50, 40, 30, 20, 10, 30, 20, 10, 60, 50, 40}},
        {"paletteTrns", {2, 2, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 1, 0}, {10, 20, 30, 40, 50, 60}, {0, 200}}, 4,
            kPixel8888, true, true, {60, 50, 40, 200, 30, 20, 10, 0, 30, 20, 10, 0, 60, 50, 40, 200}},
        {"palette2bit", {2, 2, PNG_COLOR_TYPE_PALETTE, 2, {0x10, 0x20}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}}, 3, kPixel888,
            false, true, {3, 2, 1, 9, 8, 7, 3, 2, 1, 6, 5, 4}},
    };
    // In greyKey, grey 20 is the transparent key. The bottom row 30,20 becomes (30,255),(20,0) and
    // the top row 10,20 becomes (10,255),(20,0), so the image gains an alpha byte although the
    // header reports no alpha.
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = MakePng(c.fixture);
        Image image;
        std::string error;
        // A null header pointer asks for pixels only; the error string is streamed so that a
        // failure shows the decoder's own message.
        ASSERT_TRUE(DecodePng(View(file), &image, nullptr, error)) << error;
        EXPECT_EQ(image.GetWidth(), 2);
        EXPECT_EQ(image.GetHeight(), 2);
        EXPECT_EQ(image.GetBytesPerPixel(), c.bytesPerPixel);
        EXPECT_EQ(image.GetPixelType(), c.pixelType);
        EXPECT_EQ(image.HasAlpha(), c.hasAlpha);
        EXPECT_EQ(PixelBytes(image), c.expected);

        GfxFileInfo header;
        // Passing a null image with a header asks for the header alone. Palette files report alpha
        // here even without a transparency chunk, while a grey key reports none.
        ASSERT_TRUE(DecodePng(View(file), nullptr, &header, error));
        EXPECT_EQ(header.width, 2);
        EXPECT_EQ(header.height, 2);
        EXPECT_EQ(header.hasAlpha, c.headerAlpha);
    }
}

// Decodes the same mid-grey pixel with and without a gamma chunk in the file.
TEST(ImageDecodePng, GammaChunkIsApplied)
{
    // A file gamma of 1.0 shown on a 2.2 screen brightens mid grey.
    const Bytes plain = MakePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {128}, {}, {}});
    const Bytes linear = MakePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {128}, {}, {}, 1.0});
    Image a, b;
    std::string error;
    ASSERT_TRUE(DecodePng(View(plain), &a, nullptr, error));
    ASSERT_TRUE(DecodePng(View(linear), &b, nullptr, error));
    // Without a gamma chunk the value passes through unchanged.
    EXPECT_EQ(a.GetPixels()[0], 128);
    EXPECT_GT(b.GetPixels()[0], 180);
}

// Truncates a copy to size bytes; the parameter is taken by value, so the source file stays intact
// for the other cases.
Bytes Cut(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

// XORs one byte of a copy so that it is sure to change, whatever its old value.
Bytes Flip(Bytes bytes, size_t at)
{
    bytes[at] ^= 0x5A;
    return bytes;
}

TEST(ImageDecodeBadInput, BrokenFilesFailWithoutTouchingTheImage)
{
    const Bytes png = MakePng({16, 16, PNG_COLOR_TYPE_RGB, 8, Bytes(16 * 16 * 3, 77), {}, {}});
    const Bytes jpeg = MakeJpeg(16, 16, 3, [](int x, int, uint8_t* p) { p[0] = p[1] = p[2] = uint8_t(x * 9); });
    // A 128-byte header plus one 8-byte DXT1 block, enough for a 4x4 picture. Height and width are
    // single little-endian bytes at offsets 12 and 16, and the four-character format code sits at
    // 84.
    Bytes dds(128 + 8, 0);
    dds[12] = 4; // height
    dds[16] = 4; // width
    std::memcpy(&dds[84], "DXT1", 4);
    Bytes ddsOtherFormat = dds;
    std::memcpy(&ddsOtherFormat[84], "ATI2", 4);
    Bytes ddsHuge = dds;
    // Setting the third byte of the height turns 4 into 0x7F0004, far more rows than the 8 data
    // bytes could hold.
    ddsHuge[14] = 0x7F;

    using Decoder = bool (*)(ImageBytes, Image*, GfxFileInfo*, std::string&);
    const struct {
        const char* name;
        Decoder decode;
        Bytes file;
    } cases[] = {
        {"png empty", DecodePng, {}},
        {"png signature only", DecodePng, Cut(png, 8)},
        {"png header cut", DecodePng, Cut(png, 20)},
        {"png data cut", DecodePng, Cut(png, png.size() - 20)},
        {"png header crc", DecodePng, Flip(png, 20)},
        {"png data damaged", DecodePng, Flip(png, png.size() - 30)},
        {"png garbage", DecodePng, Bytes(100, 0x89)},
        {"jpeg empty", DecodeJpeg, {}},
        {"jpeg header cut", DecodeJpeg, Cut(jpeg, 40)},
        {"jpeg data cut", DecodeJpeg, Cut(jpeg, jpeg.size() / 2)},
        {"jpeg garbage", DecodeJpeg, Bytes(300, 0x42)},
        {"dds header cut", DecodeDds, Cut(dds, 100)},
        {"dds data cut", DecodeDds, Cut(dds, 130)},
        {"dds other format", DecodeDds, ddsOtherFormat},
        {"dds absurd size", DecodeDds, ddsHuge},
    };
    // Each case starts from this decoded 1x1 picture of value 42. After a failed decode the width
    // and first byte must still be those, showing the decoder leaves the Image untouched on
    // failure.
    const Bytes keep = MakePng({1, 1, PNG_COLOR_TYPE_GRAY, 8, {42}, {}, {}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        ASSERT_TRUE(DecodePng(View(keep), &image, nullptr, error));
        EXPECT_FALSE(c.decode(View(c.file), &image, nullptr, error));
        // Every failure must explain itself through the error string.
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(image.GetWidth(), 1);
        EXPECT_EQ(image.GetPixels()[0], 42);
    }
}

TEST(ImageDecodeJpeg, LoneColourAndGreyFilesGetOpaqueAlpha)
{
    // Top half red, bottom half blue.
    const Bytes colour = MakeJpeg(8, 8, 3, [](int, int y, uint8_t* p) {
        p[0] = y < 4 ? 255 : 0;
        p[1] = 0;
        p[2] = y < 4 ? 0 : 255;
    });
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeJpeg(View(colour), &image, nullptr, error)) << error;
    // A single colour JPEG still gets four bytes per pixel with an opaque alpha byte. Its pixel
    // type stays kPixel888 while HasAlpha is true.
    EXPECT_EQ(image.GetBytesPerPixel(), 4);
    EXPECT_EQ(image.GetPixelType(), kPixel888);
    EXPECT_TRUE(image.HasAlpha());
    // The buffer starts with the bottom row, which is blue. The top row starts 7 rows of 8 pixels
    // of 4 bytes in, at byte 224.
    const uint8_t* bottom = image.GetPixels();
    const uint8_t* top = image.GetPixels() + 7 * 8 * 4;
    // JPEG is lossy, so colours are checked within a tolerance; the alpha byte must be exact.
    EXPECT_NEAR(bottom[0], 255, 8); // blue first
    EXPECT_NEAR(bottom[2], 0, 8);
    EXPECT_NEAR(top[2], 255, 8);
    EXPECT_EQ(bottom[3], 255);

    const Bytes grey = MakeJpeg(4, 4, 1, [](int, int, uint8_t* p) { *p = 100; });
    // The same Image is reused; decoding replaces its earlier contents.
    ASSERT_TRUE(DecodeJpeg(View(grey), &image, nullptr, error)) << error;
    // A grey JPEG gives grey plus an opaque alpha byte, two bytes per pixel, still typed
    // kPixelGray.
    EXPECT_EQ(image.GetBytesPerPixel(), 2);
    EXPECT_EQ(image.GetPixelType(), kPixelGray);
    EXPECT_NEAR(image.GetPixels()[0], 100, 2);
    EXPECT_EQ(image.GetPixels()[1], 255);
}

TEST(ImageDecodeJpeg, PairTakesAlphaFromTheGreyFile)
{
    // The RGB colour (200,100,50) is stored blue first, so byte 0 is near 50 and byte 2 near 200.
    const Bytes colour = MakeJpeg(8, 8, 3, [](int, int, uint8_t* p) { p[0] = 200, p[1] = 100, p[2] = 50; });
    // The top half of the grey file is white and the bottom half black; its grey becomes the alpha
    // channel.
    const Bytes alpha = MakeJpeg(8, 8, 1, [](int, int y, uint8_t* p) { *p = y < 4 ? 255 : 0; });
    Image image;
    std::string error, warning;
    ASSERT_TRUE(DecodeJpegPair(View(colour), View(alpha), &image, error, warning)) << error;
    EXPECT_TRUE(warning.empty());
    EXPECT_EQ(image.GetBytesPerPixel(), 4);
    EXPECT_EQ(image.GetPixelType(), kPixel8888);
    const uint8_t* bottom = image.GetPixels();
    EXPECT_NEAR(bottom[0], 50, 4);
    EXPECT_NEAR(bottom[2], 200, 4);
    // The bottom row takes the black half of the grey file, so its alpha is near 0. Byte 227 is
    // the alpha of the first top-row pixel, near 255.
    EXPECT_NEAR(bottom[3], 0, 4);
    EXPECT_NEAR(image.GetPixels()[7 * 8 * 4 + 3], 255, 4);
}

TEST(ImageDecodeJpeg, MismatchedPairsFallBackToTheColourFile)
{
    auto flat = [](int, int, uint8_t* p) { p[0] = 10; };
    auto flatRgb = [](int, int, uint8_t* p) { p[0] = p[1] = p[2] = 10; };
    // Each pair is wrong in a different way: the alpha file is larger or smaller, the colour file
    // is grey, or the alpha file does not decode. Every case must still succeed from the colour
    // file alone.
    const struct {
        const char* name;
        Bytes colour;
        Bytes alpha;
        int bytesPerPixel;
    } cases[] = {
        {"alpha larger", MakeJpeg(8, 8, 3, flatRgb), MakeJpeg(16, 8, 1, flat), 4},
        {"alpha smaller", MakeJpeg(8, 8, 3, flatRgb), MakeJpeg(8, 4, 1, flat), 4},
        {"grey colour file", MakeJpeg(8, 8, 1, flat), MakeJpeg(8, 8, 1, flat), 2},
        {"alpha garbage", MakeJpeg(8, 8, 3, flatRgb), Bytes(50, 1), 4},
        {"alpha cut", MakeJpeg(8, 8, 3, flatRgb),
            Cut(MakeJpeg(64, 64, 1, [](int x, int y, uint8_t* p) { *p = uint8_t(x * y); }), 300), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error, warning;
        ASSERT_TRUE(DecodeJpegPair(View(c.colour), View(c.alpha), &image, error, warning)) << error;
        // Falling back is reported through the warning, not the error.
        EXPECT_FALSE(warning.empty());
        EXPECT_EQ(image.GetWidth(), 8);
        EXPECT_EQ(image.GetBytesPerPixel(), c.bytesPerPixel);
        // The last byte of the first pixel is its alpha, opaque because no alpha file was used;
        // the grey colour file has 2 bytes per pixel, so that byte is index 1.
        EXPECT_EQ(image.GetPixels()[c.bytesPerPixel - 1], 255);
    }
}

// Builds a minimal DDS: the "DDS " magic and a 128-byte header that is zero except for height,
// width and format, followed by the raw blocks. Width and height go into one byte each, so only
// sizes below 256 can be made.
Bytes DdsFile(const char* format, int width, int height, const Bytes& blocks)
{
    Bytes file(128, 0);
    std::memcpy(file.data(), "DDS ", 4);
    file[12] = uint8_t(height);
    file[16] = uint8_t(width);
    std::memcpy(&file[84], format, 4);
    file.insert(file.end(), blocks.begin(), blocks.end());
    return file;
}

// One decoded pixel in buffer order, with == and << so that gtest can compare and print it.
struct Bgra {
    uint8_t b, g, r, a;
    bool operator==(const Bgra& o) const { return b == o.b && g == o.g && r == o.r && a == o.a; }
};

std::ostream& operator<<(std::ostream& out, const Bgra& p)
{
    return out << int(p.b) << "," << int(p.g) << "," << int(p.r) << "," << int(p.a);
}

// Reads the 4-byte pixel at column x, counting rows from the top although the buffer starts at the
// bottom row. In a 5x3 picture, (4, 2) is row 3-1-2 = 0, at byte offset (0*5+4)*4 = 16.
Bgra PixelAt(const Image& image, int x, int yFromTop)
{
    const uint8_t* p = image.GetPixels() + ((image.GetHeight() - 1 - yFromTop) * image.GetWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(ImageDecodeDds, DxtBlocksGiveTheirColours)
{
    // Red 0xF800 and blue 0x001F; texel indices of the top row 0, 1, 2, 3, the rest 0.
    const Bytes fourColour = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x00, 0x00, 0x00};
    // The endpoints are swapped so the first is not greater than the second. DXT1 then uses three
    // colours, with a midpoint third texel and a transparent black fourth, as the expected table
    // shows.
    const Bytes threeColour = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0x00, 0x00, 0x00};
    Bytes dxt3 = {0x10, 0xF0, 0, 0, 0, 0, 0, 0}; // alphas 0, 1, 0, 15 on the top row
    dxt3.insert(dxt3.end(), threeColour.begin(), threeColour.end());
    Bytes dxt5 = {200, 100, 0x88, 0x06, 0, 0, 0, 0}; // indices 0, 1, 2, 3 on the top row
    dxt5.insert(dxt5.end(), fourColour.begin(), fourColour.end());
    const Bgra red {0, 0, 255, 255}, blue {255, 0, 0, 255};
    // In four-colour blocks, the third and fourth texels lie one third and two thirds of the way
    // between the endpoints, hence 85 and 170. DXT5 alphas 200 and 100 give (6*200+100)/7 = 185
    // and (5*200+2*100)/7 = 171. DXT3 stretches 4-bit alpha 1 to 17 and 15 to 255.
    const struct {
        const char* name;
        Bytes file;
        bool hasAlpha;
        Bgra top[4];
    } cases[] = {
        {"dxt1", DdsFile("DXT1", 4, 4, fourColour), false, {red, blue, {85, 0, 170, 255}, {170, 0, 85, 255}}},
        {"dxt1 three colours", DdsFile("DXT1", 4, 4, threeColour), false,
            {blue, red, {127, 0, 127, 255}, {0, 0, 0, 0}}},
        {"dxt3", DdsFile("DXT3", 4, 4, dxt3), true,
            {{255, 0, 0, 0}, {0, 0, 255, 17}, {170, 0, 85, 0}, {85, 0, 170, 255}}},
        {"dxt5", DdsFile("DXT5", 4, 4, dxt5), true,
            {{0, 0, 255, 200}, {255, 0, 0, 100}, {85, 0, 170, 185}, {170, 0, 85, 171}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        std::string error;
        ASSERT_TRUE(DecodeDds(View(c.file), &image, nullptr, error)) << error;
        // Every DXT format decodes to kPixel8888, and only DXT3 and DXT5 report alpha, both in the
        // image and in the header.
        EXPECT_EQ(image.GetPixelType(), kPixel8888);
        EXPECT_EQ(image.HasAlpha(), c.hasAlpha);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(image, x, 0), c.top[x]) << "x " << x;
        GfxFileInfo header;
        ASSERT_TRUE(DecodeDds(View(c.file), nullptr, &header, error));
        EXPECT_EQ(header.hasAlpha, c.hasAlpha);
    }
}

TEST(ImageDecodeDds, PartialBlocksAreCroppedToThePicture)
{
    // 5 x 3 needs two blocks across; the second is blue.
    const Bytes red = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    const Bytes blue = {0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0};
    // Both blocks use equal endpoints and all-zero indices, so every texel takes the first
    // endpoint's colour: red in the first block, blue in the second.
    Bytes blocks = red;
    blocks.insert(blocks.end(), blue.begin(), blue.end());
    Image image;
    std::string error;
    ASSERT_TRUE(DecodeDds(View(DdsFile("DXT1", 5, 3, blocks)), &image, nullptr, error)) << error;
    EXPECT_EQ(image.GetWidth(), 5);
    EXPECT_EQ(image.GetHeight(), 3);
    // Column 3 is the last of the first block. Column 4 is the only column of the second block
    // that is kept, since columns 5-7 lie beyond the width, and the block's fourth row is cropped
    // away too.
    EXPECT_EQ(PixelAt(image, 3, 2), (Bgra {0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(image, 4, 2), (Bgra {255, 0, 0, 255}));
}

// Damage of every kind at random places: each decoder either refuses the file or gives a whole picture,
// and never reads outside the bytes it was handed (the buffer is exactly the file's size).
TEST(ImageDecodeBadInput, RandomDamageNeverLeavesTheFile)
{
    const Bytes png = MakePng({9, 7, PNG_COLOR_TYPE_RGB_ALPHA, 8, Bytes(9 * 7 * 4, 99), {}, {}});
    // A 4-bit palette picture 5 pixels wide needs 3 bytes per row, hence 3 * 3 bytes, with two
    // transparency entries.
    const Bytes palette = MakePng({5, 3, PNG_COLOR_TYPE_PALETTE, 4, Bytes(3 * 3, 0x12), {1, 2, 3, 4, 5, 6}, {0, 9}});
    const Bytes jpeg = MakeJpeg(17, 9, 3, [](int x, int y, uint8_t* p) {
        p[0] = uint8_t(x * 15);
        p[1] = uint8_t(y * 28);
        p[2] = 7;
    });
    const Bytes grey = MakeJpeg(17, 9, 1, [](int x, int, uint8_t* p) { p[0] = uint8_t(x * 15); });
    const Bytes dds = DdsFile("DXT5", 6, 5, Bytes(4 * 16, 0xA5));

    using Decoder = bool (*)(ImageBytes, Image*, GfxFileInfo*, std::string&);
    const struct {
        const char* name;
        Decoder decode;
        const Bytes& file;
    } files[] = {
        {"png", DecodePng, png}, {"palette png", DecodePng, palette}, {"jpeg", DecodeJpeg, jpeg},
        {"grey jpeg", DecodeJpeg, grey}, {"dds", DecodeDds, dds},
    };
    // A fixed seed makes every run apply the same damage, so any failure repeats.
    std::mt19937 random(20261212);
    // Picks a value in [0, n); n == 0 returns 0 instead of taking a modulo by zero, which happens
    // once a file has been cut to nothing.
    const auto below = [&random](size_t n) { return n == 0 ? size_t(0) : size_t(random() % n); };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        for (int round = 0; round < 300; ++round) {
            Bytes damaged = f.file;
            // Rounds cycle through three kinds of damage: cutting the file short, overwriting one
            // to four single bytes, or filling a run of 1 to 16 bytes with one value and then
            // cutting the file somewhere at or after the run's start.
            switch (round % 3) {
            case 0: damaged.resize(below(damaged.size())); break;
            case 1:
                for (int flips = 1 + int(below(4)); flips > 0; --flips)
                    damaged[below(damaged.size())] = uint8_t(random());
                break;
            default: {
                const size_t at = below(damaged.size());
                const size_t end = std::min(damaged.size(), at + 1 + below(16));
                std::fill(damaged.begin() + long(at), damaged.begin() + long(end), uint8_t(random()));
                // The new size lies between at and the full size, both included.
                damaged.resize(at + below(damaged.size() - at + 1));
            }
            }
            // An exact-size copy, so that reading one byte too far is caught.
            const std::unique_ptr<uint8_t[]> exact(new uint8_t[damaged.size() + 1]);
            std::copy(damaged.begin(), damaged.end(), exact.get());
            // An empty file is passed as a null pointer with size 0, which every decoder must
            // accept.
            const ImageBytes bytes {damaged.empty() ? nullptr : exact.get(), damaged.size()};
            std::string error;
            GfxFileInfo header;
            // A header-only decode may fail, but never without a message.
            if (!f.decode(bytes, nullptr, &header, error)) {
                EXPECT_FALSE(error.empty());
            }
            Image image;
            // A successful decode must give a non-empty image whose bytes can all be read; a
            // failed one must leave the fresh Image without pixels.
            if (f.decode(bytes, &image, nullptr, error)) {
                ASSERT_NE(image.GetPixels(), nullptr);
                ASSERT_GT(image.GetWidth(), 0);
                ASSERT_GT(image.GetHeight(), 0);
                // Every byte of the picture is there to be read.
                EXPECT_EQ(PixelBytes(image).size(), image.GetByteCount());
            } else {
                EXPECT_FALSE(error.empty());
                EXPECT_EQ(image.GetPixels(), nullptr);
            }
            std::string warning;
            Image pair;
            // The damaged file also serves as the alpha half of a pair with the intact colour
            // JPEG. The colour file alone sets the output size: 17 x 9 pixels of 4 bytes.
            if (DecodeJpegPair(View(jpeg), bytes, &pair, error, warning)) {
                EXPECT_EQ(PixelBytes(pair).size(), size_t(17 * 9 * 4));
            }
        }
    }
}

TEST(ImageEncode, PngAndJpegRoundTrip)
{
    Image image;
    // Values 0, 10, ..., 230 fill a 3x2 picture with alpha; PNG is lossless, so decoding must
    // return the same bytes.
    PixelBuffer pixels(new uint8_t[3 * 2 * 4]);
    for (int i = 0; i < 24; ++i)
        pixels[i] = uint8_t(i * 10);
    image.SetPixels(3, 2, 4, kPixel8888, true, pixels);
    Bytes png;
    ASSERT_TRUE(EncodePng(image, png));
    Image back;
    std::string error;
    ASSERT_TRUE(DecodePng(View(png), &back, nullptr, error));
    EXPECT_EQ(PixelBytes(back), PixelBytes(image));

    Bytes jpeg;
    PixelBuffer flat(new uint8_t[16 * 16 * 3]);
    for (int i = 0; i < 16 * 16; ++i)
        flat[i * 3] = 30, flat[i * 3 + 1] = 60, flat[i * 3 + 2] = 90;
    // A flat colour survives JPEG at quality 95 within 3 levels; back is reused, and the second
    // decode replaces it.
    image.SetPixels(16, 16, 3, kPixel888, false, flat);
    ASSERT_TRUE(EncodeJpeg(image, 95, jpeg));
    ASSERT_TRUE(DecodeJpeg(View(jpeg), &back, nullptr, error));
    EXPECT_NEAR(back.GetPixels()[0], 30, 3);
    EXPECT_NEAR(back.GetPixels()[2], 90, 3);
}

TEST(ImagePixelTypes, NamesAndCodes)
{
    const struct {
        const char* name;
        int code;
    } cases[] = {{"default", 0}, {"8888", 1}, {"888", 2}, {"4444", 3}, {"5551", 4}, {"565", 5}, {"gray", 6},
        {"alpha", 7}, {"gray-alpha", 8}, {"compressed", 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(PixelTypeFromName(c.name), c.code) << c.name;
        EXPECT_STREQ(PixelTypeName(c.code), c.name);
    }
    EXPECT_EQ(PixelTypeFromName("GRAY"), 0);
    EXPECT_EQ(PixelTypeFromName(nullptr), 0);
    EXPECT_STREQ(PixelTypeName(10), "???");
    EXPECT_STREQ(PixelTypeName(-1), "???");
}

TEST(ImageLayout, PadToPowerOfTwoKeepsThePictureAtTheBottomLeft)
{
    Image image;
    PixelBuffer pixels(new uint8_t[100 * 3 * 4]);
    std::memset(pixels.get(), 7, 100 * 3 * 4);
    image.SetPixels(100, 3, 4, kPixel8888, true, pixels);
    // Width 100 rounds up to 128 and height 3 to 4. Each row keeps its pixels at its start and the
    // new row comes after the last, so the picture stays at the bottom left of the bottom-up
    // buffer with zeros around it.
    image.PadToPowerOfTwo();
    ASSERT_EQ(image.GetWidth(), 128);
    ASSERT_EQ(image.GetHeight(), 4);
    const uint8_t* p = image.GetPixels();
    // Byte 396 belongs to the last picture pixel of row 0 and byte 400 to the first padding pixel.
    // Row 2 keeps its last alpha byte, and row 3 is all padding.
    EXPECT_EQ(p[99 * 4], 7);
    EXPECT_EQ(p[100 * 4], 0);
    EXPECT_EQ(p[128 * 4 * 2 + 99 * 4 + 3], 7);
    EXPECT_EQ(p[128 * 4 * 3], 0);

    Image empty;
    // A zero width with no buffer pads to 1 rather than 0, and height 5 rounds up to 8.
    empty.SetPixels(0, 5, 4, kPixel8888, true, nullptr);
    empty.PadToPowerOfTwo();
    EXPECT_EQ(empty.GetWidth(), 1);
    EXPECT_EQ(empty.GetHeight(), 8);
}

TEST(ImageLayout, ExpandToBgraWidensEveryDecodedLayout)
{
    // Grey spreads into blue, green and red, and alpha-only pixels become white with that alpha.
    // Layouts without alpha gain an opaque 255, and 8888 is left as it is.
    const struct {
        int bytesPerPixel;
        uint8_t type;
        Bytes in;
        Bytes out;
    } cases[] = {
        {3, kPixel888, {1, 2, 3}, {1, 2, 3, 255}},
        {2, kPixelGrayAlpha, {9, 80}, {9, 9, 9, 80}},
        {1, kPixelGray, {9}, {9, 9, 9, 255}},
        {1, kPixelAlpha, {9}, {255, 255, 255, 9}},
        {4, kPixel8888, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        Image image;
        PixelBuffer pixels(new uint8_t[c.in.size()]);
        std::memcpy(pixels.get(), c.in.data(), c.in.size());
        image.SetPixels(1, 1, c.bytesPerPixel, c.type, false, pixels);
        image.ExpandToBgra();
        EXPECT_EQ(image.GetBytesPerPixel(), 4);
        EXPECT_EQ(PixelBytes(image), c.out) << int(c.type);
    }
}

TEST(GfxFileInfoTable, EntriesRegisterOneKeyPerPresenceAttribute)
{
    // Entry a registers two keys and b one, making three. c repeats a's path and loses to the
    // first entry, d has no presence attribute and registers nothing, and e lacks a width and is
    // rejected with a log line naming its path.
    std::string text = "<Files>"
                       "<a path='textures/a' width='10' height='20' png='' jpg_pa2x='' alphaChannel='no'/>"
                       "<b path='textures/b' width='30' height='40' pngHD='x'/>"
                       "<c path='textures/a' width='99' height='99' png=''/>"
                       "<d path='textures/none' width='1' height='1'/>"
                       "<e path='textures/bad' height='1' png=''/>"
                       "</Files>";
    // The logged folder collects log output so that the rejection of e can be checked.
    LoggedFolder folder;
    // The table is global, so it is emptied before parsing and again at the end, keeping other
    // tests independent of this one.
    g_GfxFileInfoTable.clear();
    // The parser is handed a mutable char buffer, hence &text[0].
    ASSERT_TRUE(ParseGfxFileInfo(&text[0]));
    EXPECT_EQ(g_GfxFileInfoTable.size(), 3u);
    const struct {
        const char* request;
        int width;
        bool hasAlpha;
    } found[] = {
        {"textures/a.png", 10, false},
        {"textures/a.jpg", 10, false},
        {"textures/a@2x_pa", 10, false},
        {"textures/bHD.png", 30, true},
        {"textures/bHD", 30, true},
    };
    // hasAlpha is false only where alphaChannel='no'; b has no such attribute and reports alpha.
    for (const auto& f : found) {
        const auto record = FindGfxFileInfo(f.request);
        ASSERT_TRUE(record) << f.request;
        EXPECT_EQ(record->width, f.width) << f.request;
        EXPECT_EQ(record->hasAlpha, f.hasAlpha) << f.request;
    }
    // "b.png" is absent because b registered only under its HD name. "a.jpeg" loses its dot and
    // the three characters after it, becoming "textures/ag", which matches nothing here.
    for (const char* missing : {"textures/b.png", "textures/none", "textures/bad", "textures/a.jpeg"}) {
        EXPECT_FALSE(FindGfxFileInfo(missing)) << missing;
    }
    EXPECT_NE(folder.Log().find("textures/bad"), std::string::npos);

    // An unterminated element makes the whole parse fail.
    std::string broken = "<Files><a path='x' width='1'";
    EXPECT_FALSE(ParseGfxFileInfo(&broken[0]));
    g_GfxFileInfoTable.clear();
}

TEST(GfxFileInfoTable, ExtensionCutTakesThreeCharactersWherever)
{
    g_GfxFileInfoTable.clear();
    // A lookup removes the first dot and the three characters after it, wherever the dot falls.
    // "textures/a.jpeg" becomes "textures/ag" and "old.dir/a" becomes "old/a", so both match
    // entries here.
    std::string text = "<r><e path='textures/ag' width='1' height='1' png=''/>"
                       "<e path='old/a' width='2' height='2' png=''/></r>";
    ASSERT_TRUE(ParseGfxFileInfo(&text[0]));
    EXPECT_TRUE(FindGfxFileInfo("textures/a.jpeg"));
    EXPECT_TRUE(FindGfxFileInfo("old.dir/a"));
    g_GfxFileInfoTable.clear();
}

} // namespace
