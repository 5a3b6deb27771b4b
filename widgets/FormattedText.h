#pragma once

#include "foundation/Color.h"
#include "gui/TextBlock.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

// One line of a formatted text: what is drawn, what was loaded (tokens included) and how.
class TextLine {
public:
    TextLine(const std::string& text, const std::string& font, int lineHeight, float scale, const Color& color)
        : _text(text), _source(text), _font(font), _lineHeight(lineHeight), _scale(scale), _color(color)
    {
    }

    std::string _text;
    std::string _source;
    std::string _font;
    int _lineHeight;
    float _scale;
    Color _color;
};

// A block of text lines, each with its own font, scale, line height and colour, built from one XML
// element: a "text" child (lines split at line breaks), a "formatedText" child (wrapped to a width) or
// a list of "string" children. Width and height are measured once, on the text as loaded.
class FormattedText : public TextBlock {
public:
    explicit FormattedText(const TiXmlElement& element);

    void SubstituteVariables() override;
    void SetColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    void SetColor(const Color& color) { SetColor(color.r, color.g, color.b, color.a); }
    // Factor 0 to 1 of full opacity; red, green and blue stay.
    void SetAlpha(float factor);

    int GetLineCount() const override { return static_cast<int>(_lines.size()); }
    // Empty for an index outside the block.
    std::string GetLineText(int index) const override;
    const std::vector<TextLine>& GetLines() const { return _lines; }
    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }
    int GetWrapWidth() const { return _wrapWidth; }

    // y is the top of the block; alignment 0 starts every line at x, 1 ends it there, 2 centres it.
    void Draw(int x, int y, int alignment) const;

private:
    void Load(const TiXmlElement& element);
    void AddLine(const std::string& text, const std::string& font, float scale, float lineFactor,
                 float blockFactor, const Color& color);

    int _width = 0;
    int _height = 0;
    int _wrapWidth = 0;
    std::vector<TextLine> _lines;
};

// Splits a text into lines no wider than width in the font (a word wider than that keeps a line of its
// own); with ignoreSpaces a line may also break inside a word once the width is reached.
void WrapTextToWidth(int width, const std::string& font, const std::string& text, std::vector<std::string>& lines,
                     bool ignoreSpaces);

// Makes every text resource loaded from now on a FormattedText. The application calls it at start-up.
void InstallFormattedTextBlocks();

// The formatted text resource of an id; null when there is none.
FormattedText* FindFormattedText(const std::string& id);

// The truncation the text code uses for float sizes, kept inside the int range.
int TruncateToInt(float value);

// A widget colour as the render device's vertex colour (alpha in the top byte, then red, green, blue).
std::uint32_t ToArgb(const Color& color);
