/*
 * Builds and draws blocks of text lines loaded from one XML element. Load picks one of three
 * sources and passes each line to AddLine, which measures it against the render device's fonts to
 * widen the block and fix the line's pixel height. The block height is then the sum of each line's
 * height times its scale. Draw walks the lines downward from the top, lowering the pen by each
 * line's scaled height. WrapTextToWidth splits UTF-8 text at spaces by summing glyph widths from
 * the font record. InstallFormattedTextBlocks registers the maker, so text resources come back as
 * FormattedText, which FindFormattedText recovers with a checked cast.
 */
#include "widgets/FormattedText.h"

#include "foundation/TextEncoding.h"
#include "foundation/XmlReaders.h"
#include "gui/GUIManager.h"
#include "render/RenderDevice.h"

#include <tinyxml.h>

#include <climits>
#include <cmath>
#include <memory>
#include <sstream>

namespace {

using Render::g_RenderDevice;

// "r g b" as a text stream reads them; each keeps its low byte, a component that cannot be read stays 255.
Color ReadLineColor(const TiXmlElement& element, const Color& fallback)
{
    const char* text = element.Attribute("color");
    if (!text)
        return fallback;
    // Starts opaque white, so components the attribute leaves out stay 255; alpha is never read
    // from the attribute. Example: "10 300" gives r 10, g 300 & 0xFF = 44, b 255.
    Color color(255, 255, 255, 255);
    std::istringstream in(text);
    std::uint8_t* components[3] = {&color.r, &color.g, &color.b};
    for (std::uint8_t* component : components) {
        long long value = 0;
        // A failed read ends the loop, so the remaining components keep 255.
        if (!(in >> value))
            break;
        *component = static_cast<std::uint8_t>(value & 0xFF);
    }
    return color;
}

// The pieces of a multi-line text: split at line breaks, written either as the character or as the two
// characters "\n" that XML attributes usually carry; empty pieces are dropped.
std::vector<std::string> SplitAtLineBreaks(const std::string& text)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a backslash followed by 'n' counts; a backslash at the very end stays in the piece.
        const bool escaped = text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n';
        if (text[i] == '\n' || escaped) {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
            // Skips the 'n' of the two-character form. Example: "a\nb" written with a backslash
            // gives "a" and "b"; two breaks in a row give no empty piece.
            if (escaped)
                ++i;
            continue;
        }
        piece += text[i];
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

// The font of a name as the device keeps it; measuring through the device logs an unknown name once.
const Render::Font& FontRecord(const std::string& name)
{
    // The empty measurement is made only for the device's report on an unknown name; the record
    // itself is then taken by indexing the device's font table.
    g_RenderDevice.GetTextWidth(std::string(), name);
    return g_RenderDevice._fonts[name];
}

// The attributes every form of a block reads for its lines.
struct LineStyle {
    // Fields change only for attributes that are present; the others keep the initialisers below,
    // so scale 1, factor 1 and white.
    LineStyle(const TiXmlElement& element, const char* defaultFont) : font(defaultFont)
    {
        ReadXmlString(&element, "font", &font);
        ReadXmlString(&element, "text", &text);
        ReadAttributeFloat(&element, "scale", &scale);
        ReadAttributeFloat(&element, "height", &lineFactor);
        // The current colour is passed as the fallback, so without a "color" attribute the white
        // initialiser stays.
        color = ReadLineColor(element, color);
    }

    std::string font;
    std::string text;
    float scale = 1.0f;
    float lineFactor = 1.0f;
    Color color{255, 255, 255, 255};
};

// Registered as the text block maker; each call returns a new block owned by the caller.
std::unique_ptr<TextBlock> MakeFormattedText(const TiXmlElement& element)
{
    return std::make_unique<FormattedText>(element);
}

} // namespace

std::uint32_t ToArgb(const Color& color)
{
    // Example: r 255, g 128, b 0, a 255 gives 0xFFFF8000.
    return D3DCOLOR(color.a) << 24 | D3DCOLOR(color.r) << 16 | D3DCOLOR(color.g) << 8 | D3DCOLOR(color.b);
}

int TruncateToInt(float value)
{
    // NaN is the only value unequal to itself and maps to 0; values at or beyond the int limits
    // clamp, and others truncate toward zero, so -1.7 gives -1.
    if (!(value == value))
        return 0;
    if (value >= static_cast<float>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<float>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

FormattedText::FormattedText(const TiXmlElement& element)
{
    Load(element);
}

void FormattedText::Load(const TiXmlElement& element)
{
    float blockFactor = 1.0f;
    // The block factor multiplies every line's own height factor in AddLine.
    ReadAttributeFloat(&element, "height", &blockFactor);
    // Reset because AddLine only ever raises the width.
    _width = 0;

    // Only the first matching child is read: "text" wins over "formatedText", and "string"
    // children are used only when neither exists.
    if (const TiXmlElement* text = element.FirstChildElement("text")) {
        const LineStyle style(*text, "");
        for (const std::string& piece : SplitAtLineBreaks(style.text))
            AddLine(piece, style.font, style.scale, style.lineFactor, blockFactor, style.color);
    } else if (const TiXmlElement* wrapped = element.FirstChildElement("formatedText")) {
        const LineStyle style(*wrapped, "");
        bool ignoreSpaces = false;
        ReadXmlInt(wrapped, "formateWidth", &_wrapWidth);
        ReadXmlBool(wrapped, "ignoreSpaces", &ignoreSpaces);
        std::vector<std::string> pieces;
        WrapTextToWidth(_wrapWidth, style.font, style.text, pieces, ignoreSpaces);
        for (const std::string& piece : pieces)
            AddLine(piece, style.font, style.scale, style.lineFactor, blockFactor, style.color);
    } else {
        for (const TiXmlElement* string = element.FirstChildElement("string"); string;
             string = string->NextSiblingElement("string")) {
            const LineStyle style(*string, "text");
            const char* content = string->GetText();
            // A "string" element with no text still adds an empty line that counts toward the
            // height.
            AddLine(content ? content : "", style.font, style.scale, style.lineFactor, blockFactor, style.color);
        }
    }

    float height = 0.0f;
    for (const TextLine& line : _lines)
        height += static_cast<float>(line._lineHeight) * line._scale;
    _height = TruncateToInt(height);
}

void FormattedText::AddLine(const std::string& text, const std::string& font, float scale, float lineFactor,
                            float blockFactor, const Color& color)
{
    // Example: font line height 20, line factor 1.5, block factor 0.5 give 15.
    const int lineHeight =
        TruncateToInt(static_cast<float>(FontRecord(font)._lineHeight) * lineFactor * blockFactor);
    // Only the scale affects the width; height factors do not.
    const float measured = static_cast<float>(g_RenderDevice.GetTextWidth(text, font)) * scale;
    if (static_cast<float>(_width) < measured)
        _width = TruncateToInt(measured);
    _lines.emplace_back(text, font, lineHeight, scale, color);
}

void FormattedText::SubstituteVariables()
{
    for (TextLine& line : _lines)
        line._text = SubstituteTextVariables(line._source);
}

void FormattedText::SetColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    for (TextLine& line : _lines)
        line._color = Color(r, g, b, a);
}

void FormattedText::SetAlpha(float factor)
{
    // Only the low byte is kept. Example: 0.5 gives 127.
    const std::uint8_t alpha = static_cast<std::uint8_t>(TruncateToInt(factor * 255.0f) & 0xFF);
    for (TextLine& line : _lines)
        line._color.a = alpha;
}

std::string FormattedText::GetLineText(int index) const
{
    if (index < 0 || index >= GetLineCount())
        return std::string();
    return _lines[static_cast<std::size_t>(index)]._text;
}

void FormattedText::Draw(int x, int y, int alignment) const
{
    if (_lines.empty())
        return;
    // y grows upward, and each line is drawn at a pen lowered by its own scaled height. Example: y
    // 100 with line heights 20 and 30 at scale 1 gives pens 80 and 50.
    int pen = y - TruncateToInt(static_cast<float>(_lines[0]._lineHeight) * _lines[0]._scale);
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        const TextLine& line = _lines[i];
        g_RenderDevice.SetFont(line._font);
        g_RenderDevice.SetVertexColor(ToArgb(line._color));
        g_RenderDevice.BuildTextVertices(line._text, 0.0f);
        g_RenderDevice.DrawBuiltText(x, pen, line._scale, alignment, false);
        // Restores opaque white so drawing after the block is not tinted by the last line.
        g_RenderDevice.SetVertexColor(0xFFFFFFFF);
        if (i + 1 < _lines.size())
            pen -= TruncateToInt(static_cast<float>(_lines[i + 1]._lineHeight) * _lines[i + 1]._scale);
    }
}

void WrapTextToWidth(int width, const std::string& font, const std::string& text, std::vector<std::string>& lines,
                     bool ignoreSpaces)
{
    const Render::Font& metrics = FontRecord(font);
    // Byte offset of every character, so that a character range is one substring.
    std::vector<std::size_t> offsets;
    std::vector<std::uint32_t> codes;
    for (std::size_t position = 0; position < text.size();) {
        offsets.push_back(position);
        codes.push_back(Utf8NextChar(text, position));
    }
    // A closing offset at the text end lets range(from, n) reach the last character.
    offsets.push_back(text.size());
    const int n = static_cast<int>(codes.size());
    auto range = [&](int from, int to) {
        return text.substr(offsets[std::size_t(from)], offsets[std::size_t(to)] - offsets[std::size_t(from)]);
    };
    const float limit = static_cast<float>(width);
    // A space runs narrower here than in drawing: the custom space width (0 unless set) plus tracking.
    const float spaceRun = static_cast<float>(metrics._customSpace ? metrics._spaceWidth : 0) + metrics._tracking;

    float run = 0.0f;
    int lineStart = 0;
    int wordStart = 0;
    for (int i = 0; i < n; ++i) {
        // Only code 32 breaks; other whitespace is measured as a glyph.
        const bool space = codes[std::size_t(i)] == 32;
        // With ignoreSpaces, a non-space character met once the run has reached the limit also
        // forces a break, which splits inside a word.
        if (space || (ignoreSpaces && run >= limit)) {
            if (run >= limit) {
                // Breaks before the word in progress: the line ends before the space that preceded
                // it, and that word's width so far starts the next run.
                if (wordStart > lineStart) {
                    lines.push_back(range(lineStart, wordStart - 1));
                    run = static_cast<float>(metrics.GetTextWidth(range(wordStart, i)));
                    lineStart = wordStart;
                } else {
                    // With no earlier word on the line, the whole line goes out; a space that
                    // caused the break is skipped.
                    lines.push_back(range(lineStart, i));
                    run = 0.0f;
                    lineStart = space ? i + 1 : i;
                }
            }
            if (space) {
                // A space at run 0 moves both starts past it, so no line begins with a space.
                if (run != 0.0f) {
                    run += spaceRun;
                    wordStart = i + 1;
                } else {
                    lineStart = wordStart = i + 1;
                }
                continue;
            }
        }
        const Render::Glyph& glyph = metrics.GetGlyph(codes[std::size_t(i)]);
        // A glyph's advance is a+b+c minus the font's x offset, plus tracking.
        run += static_cast<float>(glyph.a + glyph.b + glyph.c - metrics._xOffset) + metrics._tracking;
    }
    // Nothing is pending, for example when the text ends with the space that caused the last
    // break.
    if (lineStart == n)
        return;
    // The tail is split once more only when its real measured width exceeds the limit and a word
    // boundary exists; otherwise it becomes one line.
    if (run >= limit && wordStart > lineStart && metrics.GetTextWidth(range(lineStart, n)) > width) {
        lines.push_back(range(lineStart, wordStart - 1));
        if (wordStart != n)
            lines.push_back(range(wordStart, n));
    } else {
        lines.push_back(range(lineStart, n));
    }
}

void InstallFormattedTextBlocks()
{
    SetTextBlockMaker(&MakeFormattedText);
}

FormattedText* FindFormattedText(const std::string& id)
{
    // Null both when no resource has the id and when the resource is not a FormattedText.
    return dynamic_cast<FormattedText*>(FindTextResource(id));
}
