/*
 * Keeps the device's fonts by name and lays out one UTF-8 line at a time in the current font, as a
 * triangle list of glyph quads. That list is drawn inside a pushed matrix. SetFont or SetFontAlpha
 * picks the font first. BuildTextVertices fills the buffer that EndLine draws. DrawText builds and
 * draws in one call, while DrawBuiltText reuses the last built line and its width.
 */
#include "render/TextRenderer.h"

#include "foundation/TextEncoding.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"

namespace Render {

RenderDevice& TextRenderer::Device()
{
    // The text part exists only as a base of the render device.
    return static_cast<RenderDevice&>(*this);
}

// Map nodes stay put, so the returned reference, and _currentFont, stay valid as fonts are added.
// An unknown name is logged once and gets an empty font inserted, which later lookups then find.
Font& TextRenderer::FontNamed(const std::string& name)
{
    const auto found = _fonts.find(name);
    if (found != _fonts.end())
        return found->second;
    if (_reportedNames.insert(name).second)
        LogError("Font " + name + " was never loaded");
    return _fonts[name];
}

void TextRenderer::AddFont(const BitmapFontFile& file)
{
    _fonts.emplace(file.name, Font(file));
}

void TextRenderer::SelectFont(const std::string& name, bool alphaOnly)
{
    // The font becomes current even when it has no texture.
    _currentFont = &FontNamed(name);
    RectangleTexture* texture = _currentFont->_texture;
    if (!texture)
        return; // an empty font has nothing to bind
    if (alphaOnly) {
        texture->BindAlpha();
    } else {
        texture->Bind();
    }
    texture->_linearFilter = 1;
}

void TextRenderer::SetFont(const std::string& name)
{
    SelectFont(name, false);
}

void TextRenderer::SetFontAlpha(const std::string& name)
{
    SelectFont(name, true);
}

void TextRenderer::SetFontSpaceWidth(const std::string& name, int width)
{
    FontNamed(name).SetSpaceWidth(width);
}

int TextRenderer::BuildTextVertices(const std::string& text, float extraSpace)
{
    // The count is reset before the early return, so EndLine then draws nothing. The width of the
    // previous line is kept.
    _textGlyphCount = 0;
    if (text.empty() || !_currentFont)
        return 0;
    const Font& font = *_currentFont;
    const D3DCOLOR colour = Device()._vertexColor;
    const float top = static_cast<float>(font._height);
    _textVertices.clear();
    float pen = 0.0f;
    for (size_t position = 0; position < text.size();) {
        const uint32_t code = Utf8NextChar(text, position);
        // A space adds the space advance plus extraSpace and no quad. An undefined glyph is
        // skipped without moving the pen.
        if (code == 32) {
            pen += static_cast<float>(font.GetSpaceAdvance()) + extraSpace;
            continue;
        }
        const Glyph& glyph = font.GetGlyph(code);
        if (!glyph.defined)
            continue;
        // The pen moves by a minus the font's x offset before the quad, and by b + c plus tracking
        // after it. With a = 1, offset 0, cell width 6, b = 6, c = 1 and no tracking, the quad
        // spans 1..7 and the pen ends at 8.
        pen += static_cast<float>(glyph.a - font._xOffset);
        const float right = pen + static_cast<float>(glyph.cellWidth);
        const Vertex bottomLeft {pen, 0, 0, colour, glyph.uLeft, glyph.vBottom};
        const Vertex bottomRight {right, 0, 0, colour, glyph.uRight, glyph.vBottom};
        const Vertex topLeft {pen, top, 0, colour, glyph.uLeft, glyph.vTop};
        const Vertex topRight {right, top, 0, colour, glyph.uRight, glyph.vTop};
        // Each glyph is two triangles, from y 0 up to the font height.
        _textVertices.insert(_textVertices.end(), {bottomLeft, bottomRight, topLeft, topLeft, bottomRight, topRight});
        ++_textGlyphCount;
        pen += static_cast<float>(glyph.b + glyph.c) + font._tracking;
    }
    // The final pen position, truncated toward zero.
    _textWidth = static_cast<int>(pen);
    return _textWidth;
}

void TextRenderer::BeginLine(int x, int y)
{
    RenderDevice& device = Device();
    device.PushMatrix();
    // The matrix is pushed even without a device, so EndLine's pop always pairs with it.
    if (device._device)
        device._device->SetVertexShader(kVertexFormat);
    Shift(static_cast<float>(x), static_cast<float>(y));
}

void TextRenderer::Shift(float x, float y)
{
    const float offset[3] = {x, y, 0};
    Device().Translate(offset);
}

void TextRenderer::CentreLine()
{
    // y becomes the middle of the line; the halving is integral and not scaled.
    const int lineHeight = _currentFont ? _currentFont->_lineHeight : 0;
    // A line height of 15 shifts y by -7.
    Shift(0, static_cast<float>(-(lineHeight / 2)));
}

void TextRenderer::EndLine()
{
    RenderDevice& device = Device();
    // Two primitives per glyph. The pop runs even when nothing is drawn.
    if (_textGlyphCount > 0 && device._device)
        device._device->DrawPrimitiveUP(
            D3DPT_TRIANGLELIST, static_cast<UINT>(2 * _textGlyphCount), _textVertices.data(), sizeof(Vertex));
    device.PopMatrix();
}

void TextRenderer::DrawText(int x, int y, const std::string& text, float scale, int align, bool centre)
{
    BeginLine(x, y);
    if (centre)
        CentreLine();
    BuildTextVertices(text, 0);
    Device().Scale(scale, scale, 1);
    // After the scale, so the offsets are scaled with the text.
    if (align == 1)
        Shift(static_cast<float>(-_textWidth), 0);
    else if (align == 2)
        Shift(static_cast<float>(-(_textWidth / 2)), 0);
    EndLine();
}

void TextRenderer::DrawBuiltText(int x, int y, float scale, int align, bool centre)
{
    // Nothing is rebuilt: the last built glyphs and _textWidth are used. The alignment shift is
    // scaled by hand before the scale, and align 3 centres like 2. Halving truncates toward zero,
    // so a width of 15 shifts by -7 times the scale.
    BeginLine(x, y);
    if (align == 1)
        Shift(scale * static_cast<float>(-_textWidth), 0);
    else if (align == 2 || align == 3)
        Shift(scale * static_cast<float>(_textWidth / -2), 0);
    if (centre)
        CentreLine();
    Device().Scale(scale, scale, 1);
    EndLine();
}

int TextRenderer::GetTextWidth(const std::string& text, const std::string& fontName)
{
    // FontNamed logs an unknown name once. FindFont only looks.
    return FontNamed(fontName).GetTextWidth(text);
}

const Font* TextRenderer::FindFont(const std::string& name) const
{
    const auto font = _fonts.find(name);
    return font != _fonts.end() ? &font->second : nullptr;
}

int TextRenderer::GetTextWidthCurrent(const std::string& text)
{
    return _currentFont ? _currentFont->GetTextWidth(text) : 0;
}

int TextRenderer::GetTextWidthSpaced(const std::string& text, const std::string& fontName, float extraPerSpace)
{
    return FontNamed(fontName).GetTextWidthSpaced(text, extraPerSpace);
}

} // namespace Render
