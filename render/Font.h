#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class RectangleTexture;

// One character line of a metrics file.
struct BitmapFontChar {
    int code = 0;
    int a = 0; // space before the glyph
    int b = 0; // the glyph's width
    int c = 0; // space after it
    int x = 0; // glyph cell in the atlas, from the left
    int y = 0; // and from the top
    int cellWidth = 0;
};

// A bitmap font as read from "font/<name>.txt" and "font/<name>.png".
class BitmapFontFile {
public:
    BitmapFontFile() = default;
    // Reads both files; missing or malformed parts are logged and read as zero.
    BitmapFontFile(const std::string& name, float scale);

    // Parses a metrics text; returns false (after logging against source) when a
    // header line or a character line does not match its pattern.
    bool ReadMetrics(const std::string& text, const std::string& source);
    // Positions, cell widths, height and paddings times scale, truncated; spacing stays.
    void ApplyScale(float scale);

    RectangleTexture* texture = nullptr;
    int height = 0;
    int heightAdjust = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    int ascent = 0;
    int descent = 0;
    int xOffset = 0;
    int yOffset = 0;
    std::vector<BitmapFontChar> characters;
    std::string name;
    float tracking = 0.0f;
};

namespace Render {

// A glyph's place in the atlas and its spacing.
struct Glyph {
    int cellWidth = 0;
    float uLeft = 0, vBottom = 0, uRight = 0, vTop = 0;
    int a = 0, b = 0, c = 0;
    bool defined = false; // listed in the metrics file, so it draws
};

// A font as the render device lays text out with it.
class Font {
public:
    Font() = default;
    explicit Font(const BitmapFontFile& file);

    // Width by the metrics of every character, as layout code measures and wraps text.
    int GetTextWidth(const std::string& text) const;
    int GetTextWidthSpaced(const std::string& text, float extraPerSpace) const;
    // The advance of a space when laying out.
    int GetSpaceAdvance() const { return _customSpace ? _spaceWidth : _height / 4; }
    void SetSpaceWidth(int width)
    {
        _customSpace = true;
        _spaceWidth = width;
    }
    // The glyph record of a code, or an empty one.
    const Glyph& GetGlyph(uint32_t code) const;

    RectangleTexture* _texture = nullptr;
    int _xOffset = 0;
    int _yOffset = 0;
    std::unordered_map<uint32_t, Glyph> _glyphs;
    float _tracking = 0.0f;
    int _lineHeight = 0;
    int _height = 0;
    bool _customSpace = false;
    int _spaceWidth = 0;
};

} // namespace Render
