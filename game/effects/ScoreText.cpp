/*
 * Draws two floating text effects for the field: a points label that drifts 20 pixels in y as its
 * progress runs from 0 to 1, and a chain message drawn either as text with a dark shadow or as a
 * picture with a lifted shadow. Each constructor fills spline curves for scale and alpha, plus
 * rotation for the chain message, and starts its particles at the spawn point. Draw samples those
 * curves at the current progress. Both skip drawing once progress passes 1 or the field is gone,
 * and both put the vertex colour back to opaque white afterwards.
 */
#include "game/effects/ScoreText.h"

#include <algorithm>

#include "game/field/GameField.h"
#include "game/backgrounds/SpriteMatrix.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"

namespace {

// Samples the curve and maps 0..1 onto 0..255, clamping values outside that range; a curve value
// of 0.5 gives 127.
int AlphaOf(const SplinePath& path, float progress)
{
    return std::clamp(int(path.getGlobalFrame(progress) * 255.0f), 0, 255);
}

// Alpha goes in the top byte and only the low 24 bits of rgb are kept, so 0xFFFFFF with alpha 128
// gives 0x80FFFFFF.
D3DCOLOR ColourWithAlpha(D3DCOLOR rgb, int alpha)
{
    return D3DCOLOR(std::clamp(alpha, 0, 255)) << 24 | (rgb & 0x00FFFFFF);
}

} // namespace

// The size step n sets the size factor: n = 5 gives 0.08 * 5 + 0.4 = 0.8, so Scale reaches 2 * 1 *
// 0.8 = 1.6 at the top of the curve.
ScoreLevitation::ScoreLevitation(const std::string& text, int x, int y, GameField* field, bool endsSmall, int n)
    : GameEffect("ScoreLevitation", 0.9f, field), _text(text), _x(x), _y(y), _sizeFactor(0.08f * float(n) + 0.4f)
{
    _layer = 3;
    // Only the ending-small curve has a trailing 0 that brings the scale back down at the end; the
    // other holds full size.
    if (endsSmall)
        FillCurve(_scale, {0, 1, 1, 1, 1, 0}, true);
    else
        FillCurve(_scale, {0, 1, 1, 1, 1}, true);
    FillCurve(_alpha, {0, 0.5f, 1, 1, 0.5f, 0}, true);
    if (!endsSmall)
        StartFieldParticles(Field(), "ChainLetter", x, y);
}

int ScoreLevitation::Alpha() const
{
    return AlphaOf(_alpha, _progress);
}

float ScoreLevitation::Scale() const
{
    return 2.0f * _scale.getGlobalFrame(_progress) * _sizeFactor;
}

void ScoreLevitation::Draw()
{
    // Nothing is drawn past progress 1 or without a field.
    if (_progress > 1.0f || !Field())
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.SetFont(kFont);
    device.SetVertexColor(ColourWithAlpha(0xFFFFFF, Alpha()));
    // TextY adds 20 * progress to y, so halfway through the text sits 10 pixels from where it
    // started.
    device.DrawText(_x, TextY(), _text, Scale(), 2, true);
    // Opaque white is restored so that effects drawn after this one are not faded by its alpha.
    device.SetVertexColor(0xFFFFFFFF);
}

ComboText::ComboText(const std::string& text, int x, int y, GameField* field, RectangleTexture* picture)
    : GameEffect("ComboText", 0.45f, field), _text(text), _x(x), _y(y), _picture(picture)
{
    _layer = 3;
    FillCurve(_scale, {0, 1, 1, 1, 0}, true);
    FillCurve(_alpha, {0, 1, 1, 1, 0.5f, 0}, true);
    // The rotation curve starts at 180 and settles to 0, so the message turns half a circle before
    // it lies flat.
    FillCurve(_rotation, {180, 0, 0, 0}, false);
    // Linear filtering is switched on for the picture because DrawPicture scales it.
    if (_picture)
        _picture->_linearFilter = 1;
    StartFieldParticles(Field(), "Stars2", x, y + 15);
}

int ComboText::Alpha() const
{
    return AlphaOf(_alpha, _progress);
}

void ComboText::DrawPicture(float scale) const
{
    const float w = float(_picture->GetWidth());
    const float h = float(_picture->GetHeight());
    // The max with 1 keeps the UV division below from dividing by a zero texture size.
    const float tw = float(std::max(1, _picture->_textureWidth));
    const float th = float(std::max(1, _picture->_textureHeight));
    Render::g_RenderDevice.Scale(scale, scale, 1.0f);
    _picture->Bind();
    // The UVs cover only the image's part of a texture that may be larger, measured from the top
    // edge: a 100x60 image in a 128x64 texture gives u 0..0.78 and v 0.0625..1.
    Render::g_RenderDevice.DrawTextureRect({-w / 2.0f, w / 2.0f, -h / 2.0f, h / 2.0f},
                                           {0.0f, w / tw, 1.0f - h / th, 1.0f});
}

void ComboText::Draw()
{
    if (_progress > 1.0f || !Field())
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    const int alpha = Alpha();
    const float s = Scale();
    {
        // Each draw sits in its own MatrixScope so that the shadow's translate and rotate are not
        // stacked under the main draw's.
        MatrixScope outer;
        if (!_picture) {
            {
                MatrixScope shadow;
                TranslateBy(float(_x), float(_y - 20));
                RotateBy(Rotation());
                // The text shadow is black at two thirds of the alpha (170 at full alpha), 1.2
                // times the size, and offset 20 in y.
                device.SetVertexColor(ColourWithAlpha(0x000000, 2 * alpha / 3));
                device.SetFontAlpha(kFont);
                device.DrawText(0, 0, _text, 1.2f * s, 2, true);
            }
            TranslateBy(float(_x), float(_y));
            RotateBy(Rotation());
            device.SetVertexColor(ColourWithAlpha(0xFFFFFF, alpha));
            device.SetFont(kFont);
            device.DrawText(0, 0, _text, s, 2, true);
        } else {
            // The picture shadow appears only above scale 0.3. At the top scale of 0.8, lift is
            // 0.5, which gives an offset of 30 * 0.25 = 7.5, a shadow scale of 1.0 and an alpha of
            // alpha / 1.45.
            if (s > 0.3f) {
                MatrixScope shadow;
                const float lift = s - 0.3f;
                TranslateBy(float(_x), float(_y) - 30.0f * lift * lift);
                RotateBy(Rotation());
                device.SetVertexColor(ColourWithAlpha(0x000000, int(float(alpha) / (1.5f * lift + 0.7f))));
                DrawPicture(2.0f * lift);
            }
            TranslateBy(float(_x), float(_y));
            RotateBy(Rotation());
            device.SetVertexColor(ColourWithAlpha(0xFFFFFF, alpha));
            DrawPicture(s);
        }
    }
    device.SetVertexColor(0xFFFFFFFF);
}
