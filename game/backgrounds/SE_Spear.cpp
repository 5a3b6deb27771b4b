/*
 * Animates one spear of a marching army. Random phase, cycle start and cycle speed are drawn at
 * construction so spears stay out of step. Update advances the sway phase and the 0..1 cycle,
 * wrapping the cycle, and updates any flag. Draw maps the cycle to a zoom about the vanishing
 * point and an alpha, sways by the sine of the phase, and draws the flag under the same matrix.
 */
#include "game/backgrounds/SE_Spear.h"

#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "game/backgrounds/SE_FlagWave.h"
#include "game/backgrounds/SpriteMatrix.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"

#include <cmath>

namespace {

struct CornerColor {
    std::uint8_t r, g, b, a;
};

// The vanishing point the army marches toward.
constexpr float kVanishX = 550.0f;
constexpr float kVanishY = 80.0f;

} // namespace

SE_Spear::SE_Spear(const TiXmlElement& element)
    : Sprite(element), _phase(RandomFloat(0.0f, 10.0f)), _cycle(RandomFloat(0.0f, 1.0f)),
      _cycleSpeed(RandomFloat(0.015f, 0.03f))
{
    ReadAttributeFloat(&element, "x", &_fx);
    ReadAttributeFloat(&element, "y", &_fy);
    ReadAttributeFloat(&element, "dx", &_dx);
    ReadAttributeFloat(&element, "dy", &_dy);
    ReadAttributeFloat(&element, "dangle", &_dangle);
    ReadAttributeFloat(&element, "timescale", &_timescale);
    bool haveFlag = false;
    ReadXmlBool(&element, "haveFlag", &haveFlag);
    if (haveFlag)
        _flag = std::make_unique<SE_FlagWave>(element, Form::Flag);
}

SE_Spear::~SE_Spear() = default;

void SE_Spear::Update(float dt)
{
    _phase += _timescale * dt;
    _cycle += _cycleSpeed * dt;
    // A huge step would take many rounds to unwind; the remainder is the same.
    if (_cycle >= 1.0f)
        _cycle -= std::floor(_cycle);
    if (_flag)
        _flag->Update(dt);
}

// Pieces: 0.75c up to 0.4, a ramp from 0.3 to 0.5 between 0.4 and 0.5, then c itself. The pieces
// meet at both joins.
float SE_Spear::SizeCurve(float c)
{
    if (c < 0.4f)
        return 0.75f * c;
    if (c < 0.5f)
        return 0.3f + (c - 0.4f) / 0.1f * 0.2f;
    return c;
}

// Fades in over the first fifth and out over the last fifth. For example, c = 0.1 gives 127 and c
// = 0.9 gives 128.
int SE_Spear::CycleAlpha(float c)
{
    if (c < 0.2f)
        return int(c / 0.2f * 255.0f);
    if (c >= 0.8f)
        return 255 - int((c - 0.8f) / 0.2f * 255.0f);
    return 255;
}

void SE_Spear::Draw()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    const float s = std::sin(_phase);
    const float ox = _dx * s;
    float oy = _dy * s;
    // Upward sway is cut to a fifth of the downward sway.
    if (oy < 0.0f)
        oy *= 0.2f;
    const float tilt = _dangle * s;
    // Zoom falls from 1.3 at the cycle start to 0.7 at its end.
    const float zoom = 1.3f - 0.6f * SizeCurve(_cycle);
    {
        MatrixScope scope;
        ScaleAbout(kVanishX, kVanishY, zoom, zoom);
        device.SetVertexColor(WhiteWithAlpha(CycleAlpha(_cycle)));
        TranslateBy(_fx + ox, _fy + oy);
        RotateBy(tilt);
        if (_texture) {
            _texture->Bind();
            const float w = float(ImageWidth());
            const float h = float(ImageHeight());
            // These limits sample only the picture, not the power-of-two padding.
            const float uMax = w / PaddedWidth();
            const float vMax = h / PaddedHeight();
            if (_fy < 50.0f) {
                device.DrawTexture(0, 0, TruncToInt(w * _scale), TruncToInt(h * _scale), 0.0f, uMax, 0.0f, vMax);
            } else {
                // Spears placed at y 50 or above use a gradient: the lower corners get alpha 0 and
                // the upper ones 255.
                const D3DXVECTOR3 corners[4] = {
                    {0.0f, 0.0f, 0.0f}, {w * _scale, 0.0f, 0.0f}, {0.0f, h * _scale, 0.0f}, {w * _scale, h * _scale, 0.0f}};
                const CornerColor colors[4] = {{255, 255, 255, 0}, {255, 255, 255, 0}, {255, 255, 255, 255},
                                               {255, 255, 255, 255}};
                device.DrawTextureQuadColored(corners, colors, 0.0f, uMax, 0.0f, vMax);
            }
        }
        if (_flag)
            _flag->Draw();
    }
    device.SetVertexColor(0xFFFFFFFF);
}
