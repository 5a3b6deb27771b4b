#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "render/Font.h"

namespace Render {

struct Vertex;
class RenderDevice;

// The render device's text part: the fonts by name, the current font and the
// glyph quads of the last laid-out line. Text is UTF-8 and laid out on one line.
class TextRenderer {
public:
    // Registers the font under the file's name; a name already taken keeps its font.
    void AddFont(const BitmapFontFile& file);
    // Makes the font current and binds its atlas (colour from the texture, or only
    // its alpha with the plain vertex colour).
    void SetFont(const std::string& name);
    void SetFontAlpha(const std::string& name);
    void SetFontSpaceWidth(const std::string& name, int width);

    // Lays the text out in the current font into the glyph buffer; returns its width.
    int BuildTextVertices(const std::string& text, float extraSpace);
    // One line at (x, y): align 1 ends it at x, 2 centres it on x; centre puts y in
    // the middle of the line instead of at its bottom.
    void DrawText(int x, int y, const std::string& text, float scale, int align, bool centre);
    void DrawBuiltText(int x, int y, float scale, int align, bool centre);

    int GetTextWidth(const std::string& text, const std::string& fontName);
    int GetTextWidthCurrent(const std::string& text);
    int GetTextWidthSpaced(const std::string& text, const std::string& fontName, float extraPerSpace);
    // The font of a name, or null when none is loaded under it (nothing is logged).
    const Font* FindFont(const std::string& name) const;

    int _textGlyphCount = 0;
    int _textWidth = 0;
    // Six vertices a glyph; grows with the text, so a line may be of any length.
    std::vector<Vertex> _textVertices;
    Font* _currentFont = nullptr;
    std::map<std::string, Font> _fonts;

private:
    RenderDevice& Device();
    // The font of a name; an unknown name gets an empty font (and one error line).
    Font& FontNamed(const std::string& name);
    void SelectFont(const std::string& name, bool alphaOnly);
    // A line's matrix bracket: push and move to (x, y), then draw the built glyphs and pop.
    void BeginLine(int x, int y);
    void Shift(float x, float y);
    void CentreLine();
    void EndLine();

    std::set<std::string> _reportedNames;
};

} // namespace Render
