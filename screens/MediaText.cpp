/*
 * Draws a formatted text block whose vertices are reshaped by a progress value. The constructor
 * builds three spline curves, and ApplyEffect reads them at a progress capped at 1. Draw rebuilds
 * each line's glyph vertices, moves them into block-centred coordinates, applies the effect and
 * moves them back. At a speed of 0.2, Advance takes 5 seconds to carry the progress from 0 to 1.
 */
#include "screens/MediaText.h"

#include "render/RenderDevice.h"
#include "widgets/FormattedText.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

using Render::g_RenderDevice;

namespace {

// A block without a "Text" child gets one shared empty element.
const TiXmlElement& TextOf(const TiXmlElement& element)
{
    static const TiXmlElement empty("Text");
    const TiXmlElement* text = element.FirstChildElement("Text");
    return text ? *text : empty;
}

} // namespace

MediaText::MediaText(const TiXmlElement& element) : _text(std::make_unique<FormattedText>(TextOf(element)))
{
    // Each axis gets eleven keys from 1.0 to 1.5 in steps of 0.05.
    for (int i = 0; i <= 10; ++i) {
        _scaleX.addKey(1.0f + 0.05f * static_cast<float>(i));
        _scaleY.addKey(1.0f + 0.05f * static_cast<float>(i));
    }
    // Alpha rises from 0, holds at 255 over fifteen keys, then steps through 240, 220 and 180 down
    // to 0: twenty keys in all.
    _alphaCurve.addKey(0.0f);
    for (int i = 0; i < 15; ++i)
        _alphaCurve.addKey(255.0f);
    for (float value : {240.0f, 220.0f, 180.0f, 0.0f})
        _alphaCurve.addKey(value);
    _scaleX.CalculateGradient(false);
    _scaleY.CalculateGradient(false);
    _alphaCurve.CalculateGradient(false);
}

MediaText::~MediaText() = default;

void MediaText::ApplyEffect(float& px, float& py, int& alpha, float t) const
{
    t = std::min(t, 1.0f);
    // The curve overshoots between keys; a byte it must stay.
    alpha = std::clamp(static_cast<int>(std::trunc(_alphaCurve.getGlobalFrame(t))), 0, 255);
    px *= _scaleX.getGlobalFrame(t);
    py *= _scaleY.getGlobalFrame(t);
}

void MediaText::Draw()
{
    const std::vector<TextLine>& lines = _text->GetLines();
    const float centreY = static_cast<float>(_y + _text->GetHeight() / 2);
    int penY = _y;
    const float x = static_cast<float>(_x);
    // Lines are drawn last first, each one a line height lower than the one before, starting at
    // _y.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const float s = line->_scale;
        g_RenderDevice.SetFont(line->_font);
        g_RenderDevice.BeginLine(_x, penY);
        const int w = g_RenderDevice.GetTextWidthCurrent(line->_text);
        // Centres the line on _x: a 200-wide line at scale 1 starts 100 to the left of it.
        const float shift = s * static_cast<float>(-(w / 2));
        const float by[3] = {shift, 0.0f, 0.0f};
        g_RenderDevice.Translate(by);
        const float lineLeft = x + shift;
        g_RenderDevice.Scale(s, s, 1.0f);

        g_RenderDevice.BuildTextVertices(line->_text, 0.0f);
        const int count = 6 * g_RenderDevice._textGlyphCount;
        // A line scaled to nothing has nowhere to map its vertices back to.
        if (count > 0 && s != 0.0f) {
            for (int i = 0; i < count; ++i) {
                Render::Vertex& vertex = g_RenderDevice._textVertices[static_cast<std::size_t>(i)];
                // Vertices are in the scaled line's own space. This maps them to the block's
                // centre, half the text height below _y, so the effect scales about that centre;
                // the inverse below then puts them back.
                float px = s * vertex.x + lineLeft - x;
                float py = s * vertex.y + static_cast<float>(penY) - centreY;
                int alpha = 0;
                ApplyEffect(px, py, alpha, _progress);
                vertex.x = (px + x - lineLeft) / s;
                vertex.y = (py + centreY - static_cast<float>(penY)) / s;
                // Puts the effect's alpha in the top byte of a white vertex colour.
                vertex.color = D3DCOLOR(alpha) << 24 | 0x00FFFFFFu;
            }
            g_RenderDevice.EndLine();
        } else {
            // With nothing to draw, the line's matrix is popped instead of ending the line.
            g_RenderDevice.PopMatrix();
        }
        penY += line->_lineHeight;
    }
}
