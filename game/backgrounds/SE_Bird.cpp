/*
 * A bird sprite configured entirely from XML attributes. Update moves the body point (_bx, _by)
 * along a cosine and sine loop between the sprite position and (fx, fy), with a small circular
 * wobble added. It flips _facing whenever the horizontal motion turns around. It also switches
 * between gliding (state 0) and flapping (state 1) after "tdS" and "tdF" seconds. Draw builds one
 * transform about the anchor (body point plus ax, ay), then draws the left wing, the body and the
 * right wing, all tinted with the same grey.
 */
#include "game/backgrounds/SE_Bird.h"

#include "foundation/XmlReaders.h"
#include "game/backgrounds/SpriteMatrix.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"

#include <cmath>
#include <string>

using Render::g_RenderDevice;

SE_Bird::Wing SE_Bird::ReadWing(const TiXmlElement& element, char side)
{
    // Each attribute name is prefixed by the side letter. For 'r' the reads are "rx", "ry", "ra",
    // "rax", "ray", "raMin", "raMax" and "rtex". An absent attribute keeps the Wing's default of
    // 0.
    const std::string p(1, side);
    Wing wing;
    ReadAttributeFloat(&element, (p + "x").c_str(), &wing.x);
    ReadAttributeFloat(&element, (p + "y").c_str(), &wing.y);
    ReadAttributeFloat(&element, (p + "a").c_str(), &wing.angle);
    ReadAttributeFloat(&element, (p + "ax").c_str(), &wing.pivotX);
    ReadAttributeFloat(&element, (p + "ay").c_str(), &wing.pivotY);
    ReadAttributeFloat(&element, (p + "aMin").c_str(), &wing.angleMin);
    ReadAttributeFloat(&element, (p + "aMax").c_str(), &wing.angleMax);
    std::string texture;
    ReadXmlString(&element, (p + "tex").c_str(), &texture);
    wing.texture = FindBackgroundTexture(texture);
    return wing;
}

SE_Bird::SE_Bird(const TiXmlElement& element)
    : Sprite(element), _right(ReadWing(element, 'r')), _left(ReadWing(element, 'l')), _bx(float(_x)), _by(float(_y))
{
    ReadAttributeFloat(&element, "fx", &_fx);
    ReadAttributeFloat(&element, "fy", &_fy);
    ReadAttributeFloat(&element, "vt", &_vt);
    ReadAttributeFloat(&element, "v", &_v);
    ReadAttributeFloat(&element, "s", &_s);
    ReadAttributeFloat(&element, "sb", &_sb);
    ReadAttributeFloat(&element, "a", &_a);
    ReadAttributeFloat(&element, "ax", &_ax);
    ReadAttributeFloat(&element, "ay", &_ay);
    ReadXmlInt(&element, "state", &_state);
    ReadAttributeFloat(&element, "tdS", &_glideDuration);
    ReadAttributeFloat(&element, "tdF", &_flapDuration);
    ReadAttributeFloat(&element, "time", &_time);
    ReadAttributeFloat(&element, "dirX", &_dirX);
    ReadAttributeFloat(&element, "dirY", &_dirY);
    ReadXmlInt(&element, "color", &_color);
}

void SE_Bird::Update(float dt)
{
    // On a first step from _time 0 the previous x is taken as _fx, because that is where the path
    // starts. With _time 0 and dirX 1, cos is 1 and the wobble is 0, so _bx comes out as _fx.
    _previousX = _time == 0.0f ? _fx : _bx;
    _time += _vt * dt;
    const float wobbleX = 10.0f * std::sin(0.75f * _time);
    const float wobbleY = 10.0f * std::cos(0.75f * _time);
    _bx = float(_x) + (_fx - float(_x)) * std::cos(_time) * _dirX + wobbleX;
    // The vertical swing is a quarter of the gap to "fy". At _time 0 the wobble alone lifts _by by
    // 10.
    _by = float(_y) + (_fy - float(_y)) * 0.25f * std::sin(_time) * _dirY + wobbleY;
    // _facing stays positive while x grows and negative while x shrinks. Draw uses its sign to
    // mirror the bird.
    if ((_facing > 0.0f && _bx <= _previousX) || (_facing < 0.0f && _bx >= _previousX))
        _facing = -_facing;

    if (_state == 0) {
        _glideTime += dt;
        if (_glideTime >= _glideDuration) {
            _state = 1;
            _flapTime = 0.0f;
            _beatTime = 0.0f;
        }
    } else if (_state == 1) {
        // The beat clock restarts at 0 for each flap, so the wings start at angleMin. As sin runs
        // from -1 to 1, the angle spans angleMin - (angleMax - angleMin) to angleMax: with 0 and
        // 30 that is -30..30. While gliding, the wings keep their last angle.
        _beatTime += _v * dt;
        const float q = std::sin(_beatTime);
        _left.angle = _left.angleMin + (_left.angleMax - _left.angleMin) * q;
        _right.angle = _right.angleMin + q * (_right.angleMax - _right.angleMin);
        _flapTime += dt;
        if (_flapTime >= _flapDuration) {
            _state = 0;
            _glideTime = 0.0f;
        }
    }
}

void SE_Bird::DrawWing(const Wing& wing, unsigned color) const
{
    if (!wing.texture)
        return;
    wing.texture->Bind();
    MatrixScope scope;
    // The pivot is in screen coordinates: the body point plus the wing's offset plus its pivot
    // offset.
    RotateAbout(_bx + wing.x + wing.pivotX, _by + wing.y + wing.pivotY, wing.angle);
    g_RenderDevice.SetVertexColor(color);
    g_RenderDevice.DrawTexture(TruncToInt(_bx + wing.x), TruncToInt(_by + wing.y), wing.texture->GetWidth(),
                               wing.texture->GetHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
}

void SE_Bird::DrawLabel(const char* text, float x, float y) const
{
    MatrixScope scope;
    g_RenderDevice.SetFont("Kabel30");
    g_RenderDevice.SetVertexColor(0xFFFF0000);
    g_RenderDevice.DrawText(TruncToInt(x), TruncToInt(y), text, 0.25f, 0, false);
}

void SE_Bird::Draw()
{
    // Only the low byte of "color" counts, and it darkens the tint. For example, 0 gives white
    // 0xFFFFFFFF, 64 gives 0xFFBFBFBF and 255 gives opaque black.
    const unsigned level = unsigned(255 - (_color & 255));
    const unsigned color = 0xFF000000u + level * 0x010101u;
    const float px = _bx + _ax;
    const float py = _by + _ay;
    {
        MatrixScope bird;
        // Translating to the anchor, scaling and rotating, then translating back makes the
        // mirroring (a negative _facing) and the rotation "a" happen about the anchor.
        TranslateBy(px, py);
        g_RenderDevice.Scale(_facing * _s, _s, 1.0f);
        RotateBy(_a);
        TranslateBy(-px, -py);
        // The left wing is drawn before the body so the body hides its root, and the right wing is
        // drawn after so it shows on top.
        DrawWing(_left, color);
        if (_texture) {
            MatrixScope body;
            // "sb" scales the body alone about the same anchor; the wings are not scaled by it.
            ScaleAbout(px, py, _sb, _sb);
            g_RenderDevice.SetVertexColor(color);
            _texture->Bind();
            g_RenderDevice.DrawTexture(TruncToInt(_bx), TruncToInt(_by), ImageWidth(), ImageHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
        }
        DrawWing(_right, color);
    }
    g_RenderDevice.SetVertexColor(0xFFFFFFFF);
    // The debug labels mark the anchor and both wing pivots in red, and show the current state at
    // (300, 500).
    if (_debug) {
        DrawLabel("C", px, py);
        DrawLabel("L", _bx + _left.x + _left.pivotX, _by + _left.y + _left.pivotY);
        DrawLabel("R", _bx + _right.x + _right.pivotX, _by + _right.y + _right.pivotY);
        DrawLabel(_state == 1 ? "FLAP" : "SOAR", 300.0f, 500.0f);
        g_RenderDevice.SetVertexColor(0xFFFFFFFF);
    }
}
