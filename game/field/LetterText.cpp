/*
 * Animates one announcement on the board. Its progress starts at start time times speed and rises
 * by speed per second, and six spline curves filled by the preset give scale, alpha, stretch, turn
 * and offsets at that progress. Update moves the progress on and plays the start sound once it
 * reaches 0. Draw builds a translated, scaled and turned matrix and draws a shadow pass and then a
 * white face pass, each of the picture, the letters or both. The picture constructor runs the
 * plain one first, so the preset and start progress are set before the picture fields.
 */
#include "game/field/LetterText.h"

#include "render/RectangleTexture.h"

#include <algorithm>
#include <vector>

#include "foundation/Random.h"
#include "game/field/GameField.h"
#include "game/backgrounds/SpriteMatrix.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"

namespace {

// The key values of one preset, in order of progress; rotation and offsetY stay flat except in
// presets 5 and 8.
struct PresetCurves {
    std::vector<float> scale, alpha, stretch, rotation, offsetY;
};

} // namespace

LetterText::LetterText(const std::string& text, int anchorX, int anchorY, int textX, int textY, GameField* field,
                       float startTime, float speed, int align, bool noText, bool noShadow)
    : GameEffect("LetterText", speed, field), _text(text), _anchorX(anchorX), _anchorY(anchorY), _textX(textX),
      _textY(textY), _align(align), _noText(noText), _noShadow(noShadow)
{
    _layer = 3;
    // The negated test also catches NaN. A speed of 0 would never move the progress, so the text
    // is put at its end: finished at once, except under preset 7.
    if (!(speed > 0.0f)) {
        LogError("LetterText: the speed must be above 0 (\"" + text + "\")");
        _speed = 0.0f;
        _progress = 1.0f;
    } else {
        // Progress is measured in units of the whole animation. Start time -0.5 at speed 2 gives
        // -1, and Update adds 2 per second, so the text waits 0.5 s before it appears.
        _progress = startTime * speed;
    }
    // Preset 1 is the default until a caller picks another with SetPreset.
    SetPreset(1);
}

LetterText::LetterText(const std::string& text, int anchorX, int anchorY, int textX, int textY, GameField* field,
                       float startTime, float speed, RectangleTexture* picture, int pictureWidth, int pictureHeight,
                       float uMin, float uMax, float vMin, float vMax, int align, bool noText, bool noShadow)
    : LetterText(text, anchorX, anchorY, textX, textY, field, startTime, speed, align, noText, noShadow)
{
    _picture = picture;
    _pictureWidth = pictureWidth;
    _pictureHeight = pictureHeight;
    _uMin = uMin, _uMax = uMax, _vMin = vMin, _vMax = vMax;
    if (_picture)
        _picture->_linearFilter = 1;
}

void LetterText::SetPreset(int preset)
{
    _preset = preset;
    // Every curve is emptied first, so a new preset replaces the old keys rather than adding to
    // them.
    for (SplinePath* path : {&_rotation, &_scale, &_alpha, &_stretch, &_offsetX, &_offsetY})
        path->Clear();
    PresetCurves c;
    switch (preset) {
    // Preset 1 grows from nothing, swells to 1.1, shrinks to 0.5 and fades in and out.
    case 1: c = {{0, 1, 1, 1.1f, 0.5f}, {0, 1, 1, 1, 1, 1, 0}, {1, 1}, {0, 0}, {0, 0}}; break;
    case 2: c = {{1, 1}, {0, 1, 0.8f, 0}, {1.2f, 1, 1.01f, 1.02f, 1.5f}, {0, 0}, {0, 0}}; break;
    case 3: c = {{1, 1.1f}, {0, 1, 1, 1, 1, 0}, {2, 1, 1, 1, 1, 1.5f}, {0, 0}, {0, 0}}; break;
    case 4: c = {{0.7f, 1, 1, 1.1f, 0.5f}, {0, 1, 1, 1, 0}, {1, 1}, {0, 0}, {0, 0}}; break;
    // Preset 5 fills its curves itself because its rotation keys are drawn at random for each
    // text; the return skips the shared fill below.
    case 5: {
        // Turns in from one random angle and out to another.
        const float in = RandomFloat(-150.0f, 150.0f);
        const float out = RandomFloat(-150.0f, 150.0f);
        FillCurve(_scale, {2.7f, 1, 1.02f, 1.04f, 1.06f, 1.08f, 1.1f, 1.12f}, true);
        FillCurve(_alpha, {0, 1, 1, 1, 1, 1, 1, 1, 0}, true);
        FillCurve(_stretch, {1, 1}, true);
        FillCurve(_rotation, {in, 0, 0, 0, 0, 0, 0, out}, true);
        FillCurve(_offsetX, {0, 0}, false);
        FillCurve(_offsetY, {0, 0}, false);
        return;
    }
    case 6: c = {{1, 0.6f, 0.62f, 0.63f, 1}, {0, 1, 1, 1, 0}, {1.3f, 1, 1, 1, 1.3f}, {0, 0}, {0, 0}}; break;
    case 7: c = {{1, 1.3f}, {0, 1, 1, 1, 1, 1, 0}, {1.3f, 1, 1, 1, 1.3f}, {0, 0}, {0, 0}}; break;
    case 8: c = {{0, 1, 1, 1, 1, 0}, {0, 0.5f, 1, 1, 0.5f, 0}, {1, 1}, {0, 0}, {0, 5, 8}}; break;
    // A stretch key of 0 does not mean zero width: Stretch() maps it to (0 - 1) * 0.5 + 1 = 0.5,
    // so Draw scales x by s * 0.5 and y by s * 2.
    case 9: c = {{0, 1, 1, 1, 1, 0}, {0, 1, 1, 1, 1, 0}, {0, 0}, {0, 0}, {0, 0}}; break;
    // An unknown preset is stored but leaves every curve empty.
    default: return;
    }
    FillCurve(_scale, c.scale, true);
    FillCurve(_alpha, c.alpha, true);
    FillCurve(_stretch, c.stretch, true);
    FillCurve(_rotation, c.rotation, true);
    // The sideways offset is flat 0 in every preset; only offsetY moves, and only in preset 8.
    FillCurve(_offsetX, {0, 0}, false);
    FillCurve(_offsetY, c.offsetY, false);
}

void LetterText::SetStartSound(const std::string& id)
{
    _startSound = id;
    // An empty id means no sound at all.
    _soundPending = !id.empty();
}

void LetterText::Update(float seconds)
{
    if (IsGone())
        return;
    _progress += _speed * seconds;
    // The sound plays once, in the first update at which the progress is no longer negative, so a
    // delayed text sounds when its wait ends.
    if (_soundPending && _progress >= 0.0f) {
        _soundPending = false;
        Field()->Effects().PlaySample(_startSound);
    }
}

bool LetterText::IsFinished()
{
    if (IsOrphaned() || !Field())
        return true;
    // Preset 7 never ends by itself, even at progress 1; only a lost field or orphaning ends it.
    return (_dead || _progress >= 1.0f) && _preset != 7;
}

int LetterText::Alpha() const
{
    // The alpha curve runs 0..1, and the clamp catches keys or spline swings outside it: a value
    // of 1.02 gives 260, which becomes 255.
    return std::clamp(int(_alpha.getGlobalFrame(_progress) * 255.0f), 0, 255);
}

void LetterText::DrawLine(unsigned colour, float scale, float drop, bool alphaOnly) const
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.SetVertexColor(colour);
    if (alphaOnly)
        device.SetFontAlpha(_font);
    else
        device.SetFont(_font);
    device.DrawText(_textX, _textY - int(drop), _text, scale, _align, true);
}

void LetterText::DrawPicture(unsigned colour, float scale, float drop) const
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.SetVertexColor(colour);
    _picture->Bind();
    const float w = float(_pictureWidth) * scale, h = float(_pictureHeight) * scale;
    const float x = float(_textX) - w / 2.0f, y = float(_textY) - drop - h / 2.0f;
    device.DrawTextureRect({x, x + w, y, y + h}, {_uMin, _uMax, _vMin, _vMax});
}

void LetterText::Draw()
{
    // A negative progress means the text is still waiting, and past 1 it is over; neither draws
    // anything.
    if (_progress > 1.0f || _progress < 0.0f || !Field())
        return;
    const int alpha = Alpha();
    const float s = Scale();
    // A stretch of 0 would flatten x to nothing and divide y by zero below, so it falls back to 1.
    const float stretch = Stretch() != 0.0f ? Stretch() : 1.0f;
    {
        MatrixScope scope;
        TranslateBy(float(_anchorX) + _offsetX.getGlobalFrame(_progress), float(_anchorY) + OffsetY());
        // x grows by the stretch and y shrinks by it: s 1 with stretch 1.25 gives 1.25 by 0.8.
        Render::g_RenderDevice.Scale(s * stretch, s / stretch, 1.0f);
        RotateBy(Rotation());
        // The shadow grows fainter as the text grows: at s 1 and alpha 255 it is 255 / 2.2, or
        // 115.
        const int shadow = std::clamp(int(float(alpha) / (1.5f * s + 0.7f)), 0, 255);
        if (_picture) {
            if (!_noShadow)
                DrawPicture(D3DCOLOR(shadow) << 24, 1.2f, 2.0f * (s + 5.0f));
            DrawPicture(D3DCOLOR(alpha) << 24 | 0x00FFFFFF, 1.0f, 0.0f);
        }
        // A text of shadow only is one half of a two-pass caption ("LevelComplete"): noText hides the letters,
        // not their shadow. A picture drawn in their place ("Go") has cast the shadow already; the letters'
        // shadow would lie over it.
        if (!_noShadow && !(_picture && _noText))
            DrawLine(D3DCOLOR(shadow) << 24, 1.2f, 2.0f * (s + 5.0f), true);
        if (!_noText)
            DrawLine(D3DCOLOR(alpha) << 24 | 0x00FFFFFF, 1.0f, 0.0f, false);
    }
    // The vertex colour goes back to opaque white so later draws are not tinted by this text's
    // alpha.
    Render::g_RenderDevice.SetVertexColor(0xFFFFFFFF);
}
