/*
 * Draws a texture as a row or column of quads whose shared edges are shifted by a profile that
 * falls from 1 to 0 along the strip, times the displacement. Setup stores the source and target
 * rectangles and turns the strip on. Draw then gives each slice its edge offsets and its share of
 * the texture range, drawing every slice under its own translation to (x, y).
 */
#include "game/field/ShadedStrip.h"

#include <algorithm>

#include "render/RenderDevice.h"

ShadedStrip::ShadedStrip()
{
    // At its keys the profile is 1 at the start, 0.2 in the middle and 0 at the end: with a
    // displacement of 10, the middle edge moves 2 px.
    _profile.AddKey(0.0f, 1.0f);
    _profile.AddKey(0.5f, 0.2f);
    _profile.AddKey(1.0f, 0.0f);
}

void ShadedStrip::Setup(RectangleTexture* texture, float uStart, float uEnd, float vStart, float vEnd, int x, int y,
                        int width, int height, int slices, bool horizontal)
{
    // Without a texture nothing changes, and a strip never set up stays off.
    if (!texture)
        return;
    _texture = texture;
    _uStart = uStart, _uEnd = uEnd, _vStart = vStart, _vEnd = vEnd;
    _x = x, _y = y, _width = width, _height = height;
    _slices = std::max(1, slices);
    _horizontal = horizontal;
    _on = true;
}

void ShadedStrip::SetAlpha(float alpha)
{
    _alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void ShadedStrip::Draw() const
{
    if (!_on)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    struct Rgba {
        unsigned char r, g, b, a;
    };
    // SetAlpha keeps the alpha within 0..1, so the byte stays within 0..255; the initial alpha of
    // 0 draws nothing visible until SetAlpha is called.
    const Rgba colour{255, 255, 255, static_cast<unsigned char>(int(_alpha * 255.0f))};
    const Rgba colours[4] = {colour, colour, colour, colour};
    const float n = float(_slices);
    for (int i = 0; i < _slices; ++i) {
        const float t0 = float(i) / n;
        const float t1 = float(i + 1) / n;
        const float f0 = Offset(t0);
        const float f1 = Offset(t1);
        D3DXVECTOR3 corners[4];
        float uLeft = _uStart, uRight = _uEnd, vBottom = _vStart, vTop = _vEnd;
        // Slices stand side by side across the width. Both the top and bottom of a slice edge move
        // by the same offset, and the u range is split evenly.
        if (_horizontal) {
            const float sw = float(_width) / n;
            const float h = float(_height);
            corners[0] = {float(i) * sw, f0, 0.0f};
            corners[1] = {float(i + 1) * sw, f1, 0.0f};
            corners[2] = {float(i) * sw, f0 + h, 0.0f};
            corners[3] = {float(i + 1) * sw, f1 + h, 0.0f};
            const float du = (_uEnd - _uStart) / n;
            uLeft = _uStart + float(i) * du;
            uRight = _uStart + float(i + 1) * du;
        } else {
            // Whole pixels per slice: the slices may cover less than the height.
            const float sh = float(_height / _slices);
            const float w = float(_width);
            corners[0] = {f0, float(i) * sh, 0.0f};
            corners[1] = {f0 + w, float(i) * sh, 0.0f};
            corners[2] = {f1, float(i + 1) * sh, 0.0f};
            corners[3] = {f1 + w, float(i + 1) * sh, 0.0f};
            // The v range is split by the slice count even though the heights are whole pixels:
            // height 10 in 3 slices gives 3 px each, so 9 px carry the whole v range.
            const float dv = (_vEnd - _vStart) / n;
            vBottom = _vStart + float(i) * dv;
            vTop = _vStart + float(i + 1) * dv;
        }
        // The translation is pushed and popped around each slice, so the device matrix is the same
        // after Draw as before it.
        device.PushMatrix();
        const float offset[3] = {float(_x), float(_y), 0.0f};
        device.Translate(offset);
        device.DrawTextureQuadColored(corners, colours, uLeft, uRight, vBottom, vTop);
        device.PopMatrix();
    }
}
