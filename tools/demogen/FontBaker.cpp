/*
 * Wraps one FreeType face at a fixed pixel size and turns it into a bitmap font. Bake places the
 * requested characters in rows on an atlas whose height is a power of two, stores each glyph's
 * coverage as alpha over white, and writes a text file of per-glyph A/B/C widths and atlas places
 * beside the picture. Draw blends a UTF-8 line straight onto a canvas, and Measure sums the
 * rounded advances without painting. Each glyph load overwrites the face's single glyph slot, so
 * its bitmap is read before the next load.
 */
#include "tools/demogen/FontBaker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "foundation/TextEncoding.h"
#include "render/ImageFiles.h"

namespace {

// Padding on each side of a glyph cell, so that linear filtering never picks up a neighbour.
constexpr int kPadding = 1;
// Blank columns after each cell and blank rows between rows of cells; the first row also starts
// this far down.
constexpr int kRowGap = 2;

// Smallest power of two not below value: 0 or 1 give 1, and 100 gives 128.
int NextPowerOfTwo(int value)
{
    int result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

// a is the ink's left offset from the pen, b the ink width, and c what remains of the rounded
// advance; x is the cell's left edge in the atlas and baseline is its baseline row.
struct BakedGlyph {
    uint32_t code;
    int a, b, c;
    int x, baseline;
};

} // namespace

// If the face does not open, _face stays null, and Bake and Draw then do nothing.
FontBaker::FontBaker(FT_Library library, const std::string& facePath, int pixelSize)
{
    if (FT_New_Face(library, facePath.c_str(), 0, &_face) != 0) {
        _face = nullptr;
        return;
    }
    FT_Set_Pixel_Sizes(_face, 0, static_cast<FT_UInt>(pixelSize));
}

FontBaker::~FontBaker()
{
    if (_face)
        FT_Done_Face(_face);
}

bool FontBaker::Bake(const std::vector<uint32_t>& codes, const std::string& folder, const std::string& name)
{
    if (!_face)
        return false;
    // FreeType size metrics are 26.6 fixed point, so dividing by 64 gives pixels; rounding up
    // keeps every row of ascent and descent inside the cell.
    const int ascent = static_cast<int>(std::ceil(_face->size->metrics.ascender / 64.0));
    const int descent = static_cast<int>(std::ceil(-_face->size->metrics.descender / 64.0));
    const int height = ascent + descent;
    // Fonts taller than 30 pixels get the wider atlas, so there are fewer rows.
    const int atlasWidth = height > 30 ? 1024 : 512;

    // First pass: metrics and places; second pass: ink into the atlas.
    std::vector<BakedGlyph> glyphs;
    int penX = 0;
    int top = kRowGap;
    for (uint32_t code : codes) {
        // Characters the face lacks or cannot render are left out of both the atlas and the
        // metrics.
        if (FT_Get_Char_Index(_face, code) == 0 || FT_Load_Char(_face, code, FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot slot = _face->glyph;
        BakedGlyph glyph {};
        glyph.code = code;
        glyph.b = static_cast<int>(slot->bitmap.width);
        glyph.a = slot->bitmap_left;
        // Adding 32 before the shift rounds the 26.6 advance to the nearest pixel. For example, an
        // advance of 650 gives 10; with a = 1 and b = 7, c is 2.
        glyph.c = static_cast<int>((slot->advance.x + 32) >> 6) - glyph.a - glyph.b;
        const int cellWidth = glyph.b + 2 * kPadding;
        // Starts a new row when the cell and its gap would pass the right edge.
        if (penX + cellWidth + kRowGap > atlasWidth) {
            penX = 0;
            top += height + kRowGap;
        }
        glyph.x = penX;
        glyph.baseline = top + ascent; // the metrics' y: the cell's bottom lies descent below it
        penX += cellWidth + kRowGap;
        glyphs.push_back(glyph);
    }
    // top is the top of the last row, so the atlas must reach one row height and a gap below it:
    // top 2 and height 20 give 24, which rounds up to 32.
    const int atlasHeight = NextPowerOfTwo(top + height + kRowGap);
    Canvas atlas(atlasWidth, atlasHeight, {255, 255, 255, 0});
    for (const BakedGlyph& glyph : glyphs) {
        // Rendered again because the slot only holds the most recently loaded glyph.
        if (FT_Load_Char(_face, glyph.code, FT_LOAD_RENDER) != 0)
            continue;
        const FT_Bitmap& bitmap = _face->glyph->bitmap;
        const int cellTop = glyph.baseline - ascent;
        const int left = glyph.x + kPadding;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            // bitmap_top is the ink's height above the baseline.
            const int y = glyph.baseline - _face->glyph->bitmap_top + static_cast<int>(row);
            if (y < cellTop || y >= cellTop + height)
                continue; // ink outside the cell is never drawn
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const uint8_t coverage = bitmap.buffer[row * bitmap.pitch + column];
                if (coverage)
                    atlas.At(left + static_cast<int>(column), y).a = coverage;
            }
        }
    }

    // Lines end in CR LF: the six header lines come first, then one line per glyph.
    std::ofstream metrics(folder + "/" + name + ".txt", std::ios::binary);
    metrics << "ascent = " << ascent << "\r\ndescent = " << descent << "\r\nheight = " << height
            << "\r\nxOffset = " << kPadding << "\r\nyOffset = 0\r\nnumChars = " << glyphs.size() << "\r\n";
    for (const BakedGlyph& glyph : glyphs) {
        metrics << "char = " << glyph.code << "; A = " << glyph.a << "; B = " << glyph.b << "; C = " << glyph.c
                << "; x = " << glyph.x << "; y = " << glyph.baseline << ";\r\n";
    }
    // If the metrics stream has failed, the PNG is not written at all.
    return metrics.good() && SavePngImage(atlas.ToImage(), folder + "/" + name + ".png");
}

// Glyphs that fail to load are skipped without moving the pen; the result is the sum of the
// rounded advances.
int FontBaker::Draw(Canvas& canvas, const std::string& utf8, int x, int baseline, Rgba colour)
{
    if (!_face)
        return 0;
    int pen = x;
    for (size_t position = 0; position < utf8.size();) {
        const uint32_t code = Utf8NextChar(utf8, position);
        if (FT_Load_Char(_face, code, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = _face->glyph;
        for (unsigned row = 0; row < slot->bitmap.rows; ++row) {
            for (unsigned column = 0; column < slot->bitmap.width; ++column) {
                const uint8_t coverage = slot->bitmap.buffer[row * slot->bitmap.pitch + column];
                if (coverage) {
                    canvas.Blend(pen + slot->bitmap_left + static_cast<int>(column),
                        baseline - slot->bitmap_top + static_cast<int>(row), colour, coverage / 255.0f);
                }
            }
        }
        pen += static_cast<int>((slot->advance.x + 32) >> 6);
    }
    return pen - x;
}

// Sums the rounded advances without rendering; characters that fail to load add nothing.
int FontBaker::Measure(const std::string& utf8)
{
    int width = 0;
    for (size_t position = 0; position < utf8.size();) {
        if (FT_Load_Char(_face, Utf8NextChar(utf8, position), FT_LOAD_DEFAULT) == 0) {
            width += static_cast<int>((_face->glyph->advance.x + 32) >> 6);
        }
    }
    return width;
}
