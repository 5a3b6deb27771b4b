#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/demogen/Canvas.h"

// One TrueType face at one pixel size, through FreeType.
class FontBaker {
public:
    FontBaker(FT_Library library, const std::string& facePath, int pixelSize);
    ~FontBaker();
    FontBaker(const FontBaker&) = delete;
    FontBaker& operator=(const FontBaker&) = delete;

    bool IsOpen() const { return _face != nullptr; }
    // Writes "<folder>/<name>.png" (the glyph atlas) and "<folder>/<name>.txt"
    // (the metrics the game's bitmap fonts read) for the given characters.
    bool Bake(const std::vector<uint32_t>& codes, const std::string& folder, const std::string& name);
    // Paints one line with its baseline at y, starting at x; returns the advance.
    int Draw(Canvas& canvas, const std::string& utf8, int x, int baseline, Rgba colour);
    int Measure(const std::string& utf8);

private:
    FT_Face _face = nullptr;
};
