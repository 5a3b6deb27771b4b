/*
 * Decodes PNG fixtures of many formats through LoadImage into the shared image buffer and checks
 * the pixels, then checks the reasons LoadImage gives for files it refuses. The LoaderTest fixture
 * allocates the buffers before each test and releases them after, so LoadImage always has
 * g_ImageBuffer to write into. Each case writes its fixture to a temp file, loads it, and reads
 * the buffer back with FromBuffer, which turns the tool's bottom-up BGRA layout into top-down RGBA
 * for comparison.
 */
#include "crimplet/CrimpletFixtures.h"

#include "tools/crimplet/ImageBuffers.h"
#include "tools/crimplet/ImageLoader.h"

#include <gtest/gtest.h>

using namespace Crimplet;
using namespace CrimpletTest;

namespace {

struct DecodeCase
{
    const char* name;
    PngFixture fixture;
    std::vector<Rgba> expected;    // rows top-down
};

// Builds a fixture with no palette, key, gamma or interlacing; each helper below changes one field
// of a copy.
PngFixture Fixture(std::uint32_t width, std::uint32_t height, int colorType, int bitDepth,
                   std::vector<std::uint8_t> samples)
{
    PngFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.colorType = colorType;
    fixture.bitDepth = bitDepth;
    fixture.samples = std::move(samples);
    return fixture;
}

PngFixture WithGamma(PngFixture fixture, double gamma)
{
    fixture.gamma = gamma;
    return fixture;
}

PngFixture PaletteWithAlpha()
{
    PngFixture fixture = Fixture(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2});
    fixture.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    fixture.paletteAlpha = {0, 128};
    return fixture;
}

PngFixture WithColourKey(PngFixture fixture, png_uint_16 red, png_uint_16 green, png_uint_16 blue,
                         png_uint_16 gray)
{
    fixture.hasTransparentColor = true;
    fixture.transparentColor.red = red;
    fixture.transparentColor.green = green;
    fixture.transparentColor.blue = blue;
    fixture.transparentColor.gray = gray;
    return fixture;
}

PngFixture Interlaced(PngFixture fixture)
{
    fixture.interlaced = true;
    return fixture;
}

// Worked values: palette index 2 has no alpha entry and is opaque; a colour key gives matching
// pixels alpha 0 (gray 7, RGB 1,2,3) and the rest 255; the two-bit byte 0x1B holds 0,1,2,3, each
// scaled by 85; 16-bit samples keep their high bytes. Gamma 1.0 changes colours but not alpha,
// while gamma 0.45455 and no gamma leave samples as they are.
const std::vector<DecodeCase> kDecodeCases = {
    {"PaletteWithTransparency", PaletteWithAlpha(),
     {{255, 0, 0, 0}, {0, 255, 0, 128}, {0, 0, 255, 255}}},
    {"GrayWithColourKey", WithColourKey(Fixture(2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 9}), 0, 0, 0, 7),
     {{7, 7, 7, 0}, {9, 9, 9, 255}}},
    {"RgbWithColourKey",
     WithColourKey(Fixture(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}), 1, 2, 3, 0),
     {{1, 2, 3, 0}, {4, 5, 6, 255}}},
    {"SixteenBitKeepsTheHighByte",
     Fixture(1, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x80, 0xAB, 0xFF, 0x00, 0x7F}),
     {{18, 171, 0, 255}}},
    {"TwoBitGray", Fixture(4, 1, PNG_COLOR_TYPE_GRAY, 2, {0x1B}),
     {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}}},
    {"GrayAlpha", Fixture(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {50, 0, 60, 255}),
     {{50, 50, 50, 0}, {60, 60, 60, 255}}},
    {"GammaOneIsConverted",
     WithGamma(RgbaFixture(2, 1, {{128, 64, 200, 128}, {32, 0, 255, 0}}), 1.0),
     {{186, 136, 228, 128}, {99, 0, 255, 0}}},
    {"GammaOfTheScreenIsKept",
     WithGamma(Fixture(2, 1, PNG_COLOR_TYPE_RGB, 8, {128, 64, 255, 0, 32, 200}), 0.45455),
     {{128, 64, 255, 255}, {0, 32, 200, 255}}},
    {"NoGammaIsKept", Fixture(2, 1, PNG_COLOR_TYPE_RGB, 8, {128, 64, 255, 0, 32, 200}),
     {{128, 64, 255, 255}, {0, 32, 200, 255}}},
    {"InterlacedRgba", Interlaced(RgbaFixture(3, 3, kThreeByThree)), kThreeByThree},
};

// Keeps the CTest names short.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class LoaderTest : public testing::Test
{
protected:
    // A failed ASSERT in SetUp skips the test body, so LoadImage never runs without buffers;
    // TearDown still runs.
    void SetUp() override { ASSERT_TRUE(AllocateImageBuffers()); }
    void TearDown() override { ReleaseImageBuffers(); }

    TempFolder _folder;
};

class DecodeTest : public LoaderTest, public testing::WithParamInterface<DecodeCase> {};

TEST_P(DecodeTest, EndsAsEightBitBgraRowsBottomUp)
{
    const DecodeCase& c = GetParam();
    const std::string path = _folder / "image.png";
    WriteFixture(path, c.fixture);

    ImageInfo info;
    // LoadImage reports through info: the sizes on success, and zero sizes with a problem text on
    // failure, as the next test shows.
    LoadImage(info, path);
    ASSERT_EQ(info.width, c.fixture.width);
    ASSERT_EQ(info.height, c.fixture.height);
    EXPECT_EQ(FromBuffer(g_ImageBuffer.data, info.width, info.height), c.expected);
}

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeTest, testing::ValuesIn(kDecodeCases),
                         [](const testing::TestParamInfo<DecodeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(LoaderTest, LoadsNothingFromWhatIsNotAPngOfThatName)
{
    const std::string good = _folder / "good.png";
    WriteFixture(good, RgbaFixture(3, 3, kThreeByThree));
    const std::vector<std::uint8_t> bytes = ReadBytes(good);

    // The same valid bytes under a mixed-case name, which LoadImage refuses by its ending alone.
    const std::string mixedCase = _folder / "mixed.Png";
    std::filesystem::copy_file(good, mixedCase);
    const std::string text = _folder / "text.png";
    WriteBytes(text, "not a picture\n");
    const std::string truncated = _folder / "truncated.png";
    // Cut at half its length: the signature passes, and libpng fails part way through.
    WriteBytes(truncated, std::string(bytes.begin(), bytes.begin() + bytes.size() / 2));

    // x does not exist, yet it gets the name reason and not "cannot open", so the ending is
    // checked before any attempt to open.
    const std::pair<std::string, std::string> cases[] = {
        {mixedCase, "only names ending in \"png\" or \"PNG\" are read"},
        {text, "not a PNG file"},
        {truncated, "libpng error: Read Error"},
        {_folder / "missing.png", "cannot open it: No such file or directory"},
        {_folder / "x", "only names ending in \"png\" or \"PNG\" are read"},
    };
    for (const auto& [path, problem] : cases) {
        ImageInfo info;
        LoadImage(info, path);
        // A refused file leaves both sizes at 0, so callers can tell failure from the sizes alone.
        EXPECT_EQ(info.width, 0u) << path;
        EXPECT_EQ(info.height, 0u) << path;
        EXPECT_EQ(info.problem, problem) << path;
    }

    // The upper-case ending selects the decoder as well.
    const std::string upper = _folder / "upper.PNG";
    std::filesystem::copy_file(good, upper);
    ImageInfo info;
    LoadImage(info, upper);
    EXPECT_EQ(info.width, 3u);
}

} // namespace
