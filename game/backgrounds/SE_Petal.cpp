/*
 * A falling petal sprite with three phases. While Waiting it counts _time up to "wait". While
 * Falling it sways, drifts and drops to a landing line "path" below its start. While Lying it
 * slides with the wind until it passes the right edge of the screen, then it waits again. Draw
 * adds a flattened translucent shadow whenever the petal is near the landing line.
 */
#include "game/backgrounds/SE_Petal.h"

#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "game/backgrounds/SpriteMatrix.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"

#include <cmath>

SE_Petal::SE_Petal(const TiXmlElement& element) : Sprite(element)
{
    ReadAttributeFloat(&element, "v", &_v);
    ReadAttributeFloat(&element, "vy", &_vy);
    ReadAttributeFloat(&element, "path", &_path);
    ReadAttributeFloat(&element, "amp", &_amp);
    ReadAttributeFloat(&element, "per", &_per);
    ReadAttributeFloat(&element, "aMin", &_aMin);
    ReadAttributeFloat(&element, "aMax", &_aMax);
    ReadXmlBool(&element, "rot", &_rot);
    ReadAttributeFloat(&element, "wait", &_waitTime);
    // Each petal gets its own jitter, so petals built from the same attributes fall out of step.
    _v *= RandomFloat(0.9f, 1.1f);
    _vy *= RandomFloat(0.9f, 1.1f);
    _path *= RandomFloat(0.99f, 1.01f);
    _aMin *= RandomFloat(0.95f, 1.05f);
    _aMax *= RandomFloat(0.95f, 1.05f);
    _waitTime *= RandomFloat(0.9f, 1.1f);
    _scale *= RandomFloat(0.8f, 1.0f);
    _py = float(_y);
}

void SE_Petal::Update(float dt)
{
    _time += _v * dt;
    // py = y - path * vy * time reaches the landing line once vy * time goes past 1. For example,
    // vy 0.5 and v 1 land after 2 s.
    const float landing = float(_y) - _path;
    switch (_phase) {
    case Phase::Falling: {
        // The drift gathers half the wind each frame, so a steady wind pushes a falling petal
        // faster and faster.
        _drift += _wind * 0.5f;
        const float sway = _amp * std::sin(_per * _time);
        _px = float(_x - 5) + 10.0f * sway + _drift;
        _py = float(_y) - _path * (_vy * _time);
        // A "rot" petal spins steadily with time; any other petal rocks with its sway.
        _angle = _aMin + (_aMax - _aMin) * (_rot ? _time : sway);
        if (_py < landing) {
            _time = 0.0f;
            _phase = Phase::Lying;
        }
        break;
    }
    // A lying petal only slides with the wind, and then reaches the edge check below.
    case Phase::Lying:
        _px += _wind;
        if (_rot)
            _angle -= _wind;
        break;
    case Phase::Waiting:
        if (_time >= _waitTime) {
            _phase = Phase::Falling;
            _px = float(_x);
            _py = float(_y);
            _time = 0.0f;
            _drift = 0.0f;
        }
        // This returns early, so a waiting petal is never checked against the edge.
        return;
    }
    if (_px >= kVirtualScreenWidth) {
        _time = 0.0f;
        _phase = Phase::Waiting;
    }
}

void SE_Petal::Draw()
{
    if (!_texture)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    const float width = PaddedWidth();
    const float height = PaddedHeight();
    const float landing = float(_y) - _path;
    // This is the height above the landing line, in the direction the petal falls. It is 0 on
    // landing.
    const float above = _py - landing;
    // A shadow is drawn only within 200 of the landing line.
    if (above < 200.0f) {
        MatrixScope shadow;
        // The shadow shifts 0.24 right and 0.06 down per unit of height, so it meets the petal on
        // landing.
        const float cx = _px + 0.24f * above + width / 2.0f;
        const float cy = landing - 0.06f * above + height / 2.0f;
        TranslateBy(cx, cy);
        // The shadow's scale is scale * (0.1 + 0.9 * (y - above) * 0.002). For example, with scale
        // 1 and y 500, a height of 0 gives 1.0 and a height of 100 gives 0.82.
        device.ScaleUniform(_scale * 0.1f + (_scale - _scale * 0.1f) * ((float(_y) - above) * 0.002f));
        device.Scale(1.0f, 0.5f, 1.0f);
        RotateBy(_angle);
        TranslateBy(-cx, -cy);
        // The shadow is black at a quarter alpha.
        device.SetVertexColor(0x40000000);
        _texture->Bind();
        _texture->DrawAt(GamePoint{TruncToInt(_px + 0.24f * above), TruncToInt(landing - 0.06f * above)});
        device.SetVertexColor(0xFFFFFFFF);
    }
    MatrixScope petal;
    // Translating to the petal's centre and back makes the scale and the rotation happen about
    // that centre.
    TranslateBy(_px + width / 2.0f, _py + height / 2.0f);
    device.ScaleUniform(_scale);
    RotateBy(_angle);
    TranslateBy(-(_px + width / 2.0f), -(_py + height / 2.0f));
    _texture->Bind();
    device.DrawTexture(TruncToInt(_px), TruncToInt(_py), ImageWidth(), ImageHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
}
