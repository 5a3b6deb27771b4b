/*
 * Reads a bitmap font's metrics text and atlas picture into a BitmapFontFile, scales it if asked,
 * and turns it into a Render::Font whose glyphs map character codes to atlas coordinates and
 * spacing. Metrics are parsed line by line in a fixed order: six header lines, then one line per
 * announced character. The Font constructor copies cell widths and paddings, so it must see the
 * file after scaling. Text width sums each character's spacing, decoding the text as UTF-8.
 */
#include "render/Font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "foundation/DiskPaths.h"
#include "foundation/TextEncoding.h"
#include "render/RectangleTexture.h"
#include "log/HtmlLog.h"

namespace {

// Whether the line matches a scanf pattern of count numbers with nothing but blanks after it.
template <class... Ints> bool ScanLine(const std::string& line, const char* pattern, int count, Ints*... values)
{
    // %n stores how many characters the pattern consumed and does not count in sscanf's result; it
    // stays -1 when matching stops early, for example at a literal after the last number.
    int consumed = -1;
    const std::string format = std::string(pattern) + "%n";
    if (std::sscanf(line.c_str(), format.c_str(), values..., &consumed) != count || consumed < 0) {
        return false;
    }
    // Anything but blanks after the match fails the line, so "height = 12 x" is rejected.
    return line.find_first_not_of(" \t\r", static_cast<size_t>(consumed)) == std::string::npos;
}

int Scaled(int value, float scale)
{
    // Truncates toward zero: 15 at scale 1.5 gives 22.
    return static_cast<int>(value * scale);
}

} // namespace

BitmapFontFile::BitmapFontFile(const std::string& fontName, float scale) : name(fontName)
{
    // The metrics come from the plain disk file; packs and the language folder play no part.
    const std::string metricsPath = "font/" + fontName + ".txt";
    std::string text;
    if (std::FILE* file = OpenDiskFile(metricsPath, "rb")) {
        char chunk[4096];
        for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
            text.append(chunk, got);
        std::fclose(file);
        ReadMetrics(text, metricsPath);
    } else {
        LogError("Font file " + metricsPath + " not found");
    }
    // Scaling runs even when the metrics file is missing; it then touches only zeroed fields.
    ApplyScale(scale);

    texture = new RectangleTexture();
    texture->Load("font/" + fontName + ".png");
    texture->_linearFilter = 1;
    // The atlas size is taken from the loaded image before the upload; the Font constructor later
    // divides glyph positions by it.
    textureWidth = texture->GetImage().GetWidth();
    textureHeight = texture->GetImage().GetHeight();
    texture->Upload(true);
}

bool BitmapFontFile::ReadMetrics(const std::string& text, const std::string& source)
{
    std::istringstream in(text);
    std::string line;
    struct Header {
        const char* pattern;
        int* value;
    };
    int count = 0;
    // The headers must appear in exactly this order, one per line, before any character line.
    const Header headers[] = {
        {"ascent = %d", &ascent},
        {"descent = %d", &descent},
        {"height = %d", &height},
        {"xOffset = %d", &xOffset},
        {"yOffset = %d", &yOffset},
        {"numChars = %d", &count},
    };
    for (const Header& header : headers) {
        if (!std::getline(in, line) || !ScanLine(line, header.pattern, 1, header.value)) {
            LogError("Font " + source + ": line \"" + header.pattern + "\" expected, found \"" + line + "\"");
            // A bad header zeroes every header field, including ones already read, and drops all
            // characters.
            ascent = descent = height = xOffset = yOffset = 0;
            characters.clear();
            return false;
        }
    }
    bool ok = true;
    characters.clear();
    // A negative count keeps the header values as read but leaves no characters.
    if (count < 0) {
        LogError("Font " + source + ": negative numChars");
        return false;
    }
    // The reserve is capped at 65536 so a huge announced count takes no memory up front; the loop
    // still tries to read that many lines.
    characters.reserve(static_cast<size_t>(std::min(count, 0x10000)));
    for (int i = 0; i < count; ++i) {
        if (!std::getline(in, line)) {
            LogError("Font " + source + ": " + std::to_string(count) + " characters announced, " + std::to_string(i) +
                " found");
            return false;
        }
        BitmapFontChar glyph;
        if (!ScanLine(line, "char = %d; A = %d; B = %d; C = %d; x = %d; y = %d;", 6, &glyph.code, &glyph.a, &glyph.b,
                &glyph.c, &glyph.x, &glyph.y)) {
            LogError("Font " + source + ": bad character line \"" + line + "\"");
            ok = false;
            // A bad character line is skipped but still counts toward the announced number, and
            // the result becomes false.
            continue;
        }
        // The cell widens the glyph by the padding on both sides: b = 10 with xOffset 2 gives 14.
        glyph.cellWidth = glyph.b + 2 * xOffset;
        characters.push_back(glyph);
    }
    return ok;
}

void BitmapFontFile::ApplyScale(float scale)
{
    // Scale 1 returns before any truncation, so unscaled metrics pass through exactly.
    if (scale == 1.0f)
        return;
    for (BitmapFontChar& glyph : characters) {
        glyph.x = Scaled(glyph.x, scale);
        glyph.y = Scaled(glyph.y, scale);
        glyph.cellWidth = Scaled(glyph.cellWidth, scale);
    }
    height = Scaled(height, scale);
    heightAdjust = Scaled(heightAdjust, scale);
    xOffset = Scaled(xOffset, scale);
    yOffset = Scaled(yOffset, scale);
}

namespace Render {

Font::Font(const BitmapFontFile& file)
    : _texture(file.texture),
      _xOffset(file.xOffset),
      _yOffset(file.yOffset),
      _tracking(file.tracking),
      _lineHeight(file.height - file.heightAdjust),
      _height(file.height)
{
    // An atlas that failed to load has no size; its glyphs then get no coordinates.
    const float width = file.textureWidth > 0 ? static_cast<float>(file.textureWidth) : 0.0f;
    const float height = file.textureHeight > 0 ? static_cast<float>(file.textureHeight) : 0.0f;
    for (const BitmapFontChar& c : file.characters) {
        // A code listed twice keeps the later line's metrics.
        Glyph& glyph = _glyphs[static_cast<uint32_t>(c.code)];
        if (width > 0 && height > 0) {
            glyph.uLeft = c.x / width;
            glyph.uRight = glyph.uLeft + c.cellWidth / width;
            // Atlas rows count from the top but v from the bottom: y = 0, descent 4 and yOffset 1
            // on a 256-pixel atlas give vBottom = 1 - 6 / 256.
            glyph.vBottom = 1.0f - (c.y + file.descent + 2 * file.yOffset) / height;
            glyph.vTop = glyph.vBottom + file.height / height;
        }
        glyph.cellWidth = c.cellWidth;
        glyph.a = c.a;
        glyph.b = c.b;
        glyph.c = c.c;
        glyph.defined = true;
    }
    // The space always advances by a quarter of the height, whatever the file says.
    Glyph& space = _glyphs[32];
    // The space keeps any atlas coordinates and defined flag it got from the file; only its
    // spacing is replaced.
    space.cellWidth = file.height / 4;
    space.b = file.height / 4;
    space.a = 0;
    space.c = 0;
}

const Glyph& Font::GetGlyph(uint32_t code) const
{
    static const Glyph kNone;
    const auto found = _glyphs.find(code);
    return found == _glyphs.end() ? kNone : found->second;
}

int Font::GetTextWidth(const std::string& text) const
{
    // Every character counts its metrics, an unknown one just tracking minus padding.
    float width = 0.0f;
    for (size_t position = 0; position < text.size();) {
        // Utf8NextChar moves position past one encoded character, which is what advances the loop.
        const Glyph& glyph = GetGlyph(Utf8NextChar(text, position));
        // With a = 1, b = 10, c = 1, xOffset 2 and tracking 0.5, each character adds 10.5, so two
        // give 21.
        width += static_cast<float>(glyph.a + glyph.c + glyph.b - _xOffset) + _tracking;
    }
    // The sum is truncated only once, after all fractional tracking has added up.
    return static_cast<int>(width);
}

int Font::GetTextWidthSpaced(const std::string& text, float extraPerSpace) const
{
    float extra = 0.0f;
    // Counts only the ASCII space byte; the extra is added to the already truncated width, and the
    // total is truncated again.
    for (char c : text) {
        if (c == ' ')
            extra += extraPerSpace;
    }
    return static_cast<int>(GetTextWidth(text) + extra);
}

} // namespace Render
