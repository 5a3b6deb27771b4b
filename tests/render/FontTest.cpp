/*
 * Tests the bitmap font reader and the text layout built on it. ReadMetrics parses a header of
 * ascent, descent, height, offsets and character count, then one line per character, and logs the
 * file's name on any failure. ApplyScale multiplies positions and sizes, and Render::Font turns
 * the result into glyphs with atlas coordinates and measures text. Parse reads and scales a text,
 * then sets a 256 x 128 atlas and a tracking of 1.5, which the layout numbers rely on.
 * LoggedFolder gives each reading test a log of its own.
 */
#include "render/Font.h"

#include <gtest/gtest.h>

#include "ImageFixtures.h"

using fixtures::LoggedFolder;

namespace {

// The lines end in CR LF and list 'a', 'b' and code 233.
const char* kMetrics = "ascent = 14\r\n"
                       "descent = 3\r\n"
                       "height = 18\r\n"
                       "xOffset = 3\r\n"
                       "yOffset = 1\r\n"
                       "numChars = 3\r\n"
                       "char = 97; A = 1; B = 10; C = 2; x = 10; y = 20;\r\n"
                       "char = 98; A = 1; B = 10; C = 2; x = 40; y = 20;\r\n"
                       "char = 233; A = 0; B = 8; C = 1; x = 70; y = 50;\r\n";

BitmapFontFile Parse(const std::string& text, float scale = 1.0f)
{
    BitmapFontFile file;
    file.ReadMetrics(text, "test");
    file.ApplyScale(scale);
    file.textureWidth = 256;
    file.textureHeight = 128;
    file.tracking = 1.5f;
    return file;
}

TEST(FontMetrics, ReadsHeaderAndCharacterLines)
{
    LoggedFolder folder;
    BitmapFontFile file;
    ASSERT_TRUE(file.ReadMetrics(kMetrics, "test"));
    EXPECT_EQ(file.ascent, 14);
    EXPECT_EQ(file.descent, 3);
    EXPECT_EQ(file.height, 18);
    EXPECT_EQ(file.xOffset, 3);
    EXPECT_EQ(file.yOffset, 1);
    ASSERT_EQ(file.characters.size(), 3u);
    EXPECT_EQ(file.characters[2].code, 233);
    EXPECT_EQ(file.characters[2].y, 50);
    // The expected 16 matches A + B + C + xOffset, 1 + 10 + 2 + 3.
    EXPECT_EQ(file.characters[0].cellWidth, 16);
    EXPECT_EQ(folder.Log().find("ERROR"), std::string::npos);
}

TEST(FontMetrics, ScaleMovesPositionsButKeepsSpacing)
{
    // Scale 2 doubles height, offsets, atlas x and y and the cell width, but leaves descent and
    // the A, B and C spacing as read.
    const BitmapFontFile file = Parse(kMetrics, 2.0f);
    EXPECT_EQ(file.height, 36);
    EXPECT_EQ(file.xOffset, 6);
    EXPECT_EQ(file.yOffset, 2);
    EXPECT_EQ(file.descent, 3);
    const BitmapFontChar& a = file.characters[0];
    EXPECT_EQ(a.x, 20);
    EXPECT_EQ(a.y, 40);
    EXPECT_EQ(a.cellWidth, 32);
    EXPECT_EQ(a.a, 1);
    EXPECT_EQ(a.b, 10);
    EXPECT_EQ(a.c, 2);
}

TEST(FontMetrics, MalformedFilesAreLoggedAndReadSafely)
{
    // A complete header without a count line, shared by several cases.
    const std::string header = "ascent = 14\ndescent = 3\nheight = 18\nxOffset = 3\nyOffset = 1\n";
    const struct {
        const char* name;
        std::string text;
        size_t characters;
        int height;
    } cases[] = {
        {"empty", "", 0, 0},
        {"header line missing", "ascent = 14\nheight = 18\n", 0, 0},
        {"header word wrong", "ascent = 14\ndescent = x\n", 0, 0},
        {"count missing", header, 0, 0},
        {"negative count", header + "numChars = -5\n", 0, 18},
        {"fewer lines than announced",
            header + "numChars = 1000000000\nchar = 97; A = 1; B = 10; C = 2; x = 10; y = 20;\n", 1, 18},
        {"field missing",
            header +
                "numChars = 2\nchar = 97; A = 1; B = 10; C = 2; x = 10;\n"
                "char = 98; A = 1; B = 10; C = 2; x = 10; y = 20;\n",
            1, 18},
        {"field extra", header + "numChars = 1\nchar = 97; A = 1; B = 10; C = 2; x = 10; y = 20; z = 1;\n", 0, 18},
        {"trailing header text", "ascent = 14 px\n" + header.substr(12) + "numChars = 0\n", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoggedFolder folder;
        BitmapFontFile file;
        // Every malformed text makes ReadMetrics return false and log the file's name.
        EXPECT_FALSE(file.ReadMetrics(c.text, "font/bad.txt"));
        EXPECT_EQ(file.characters.size(), c.characters);
        EXPECT_EQ(file.height, c.height);
        EXPECT_NE(folder.Log().find("font/bad.txt"), std::string::npos);
    }
}

TEST(FontLayout, GlyphCoordinatesCountFromTheAtlasBottom)
{
    const Render::Font font(Parse(kMetrics));
    const Render::Glyph& a = font.GetGlyph('a');
    EXPECT_TRUE(a.defined);
    // 'a' starts at x 10 and is 16 wide, so u runs from 10/256 to 26/256. v is flipped from the
    // atlas bottom, and vTop - vBottom is 18/128, the font height over the atlas height.
    EXPECT_FLOAT_EQ(a.uLeft, 10.0f / 256);
    EXPECT_FLOAT_EQ(a.uRight, 26.0f / 256);
    EXPECT_FLOAT_EQ(a.vBottom, 1.0f - 25.0f / 128);
    EXPECT_FLOAT_EQ(a.vTop, 1.0f - 25.0f / 128 + 18.0f / 128);
    EXPECT_EQ(font._lineHeight, 18);
    // The space is a quarter of the height and draws nothing unless listed.
    const Render::Glyph& space = font.GetGlyph(' ');
    EXPECT_FALSE(space.defined);
    // The space gets b and cellWidth of 18 / 4 = 4.5, cut down to 4.
    EXPECT_EQ(space.b, 4);
    EXPECT_EQ(space.cellWidth, 4);
}

TEST(FontLayout, WidthsCountMetricsOfEveryCharacter)
{
    Render::Font font(Parse(kMetrics));
    const struct {
        const char* text;
        int width;
    } cases[] = {
        {"", 0}, {"ab", 23}, // (1 + 2 + 10 - 3 + 1.5) twice
        {"a b", 23 + 2},     // the space: 4 - 3 + 1.5
        {"a\xC3\xA9", 19},   // U+00E9 from UTF-8: 11.5 + (0 + 1 + 8 - 3 + 1.5)
        {"aZ", 10},          // Z is unknown: 11.5 + (1.5 - 3)
        {"a\xFF", 10},       // an invalid byte counts as unknown code 0
    };
    // Fractions are cut to whole units: "a b" sums 23 + 2.5 = 25.5 and expects 25.
    for (const auto& c : cases)
        EXPECT_EQ(font.GetTextWidth(c.text), c.width) << c.text;
    // The extra spacing counts once for each space: "a b b" has two, so 2 * 2.5 adds 5.
    EXPECT_EQ(font.GetTextWidthSpaced("a b b", 2.5f), font.GetTextWidth("a b b") + 5);
    // A custom space width is for layout only; widths keep the registered metrics.
    font.SetSpaceWidth(7);
    EXPECT_EQ(font.GetSpaceAdvance(), 7);
    // After SetSpaceWidth(7), "a b" still measures 25, as with the registered space metrics.
    EXPECT_EQ(font.GetTextWidth("a b"), 25);
}

} // namespace
