/*
 * Swings a plain sprite about (pivX, pivY): Update moves its time at speed "v" and maps the
 * flicker's 0..1 value into aMin..aMax, and Draw rotates about the pivot before the plain draw.
 */
#include "game/backgrounds/SE_Swing.h"

#include "foundation/XmlReaders.h"
#include "game/backgrounds/SpriteMatrix.h"

SE_Swing::SE_Swing(const TiXmlElement& element) : Sprite(element)
{
    ReadAttributeFloat(&element, "v", &_v);
    ReadAttributeFloat(&element, "aMin", &_aMin);
    ReadAttributeFloat(&element, "aMax", &_aMax);
    ReadAttributeFloat(&element, "pivX", &_pivX);
    ReadAttributeFloat(&element, "pivY", &_pivY);
}

void SE_Swing::Update(float dt)
{
    _time += _v * dt;
    _angle = _aMin + _flicker.At(_time) * (_aMax - _aMin);
}

void SE_Swing::Draw()
{
    MatrixScope scope;
    RotateAbout(_pivX, _pivY, _angle);
    // Sprite::Draw runs inside the scope, so the rotation is undone afterwards.
    Sprite::Draw();
}
