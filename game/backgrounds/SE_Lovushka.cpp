/*
 * A swinging trap and the parts that hang from it. A parent sprite rotates its whole picture about
 * the fixed pivot by _angle. A child turns its anchor's offset from the pivot into an arm length
 * and angle, places itself on that arm turned by _angle, and counter-rotates by a third. Every
 * instance runs the same mouse-driven spring in Update on its own state.
 */
#include "game/backgrounds/SE_Lovushka.h"

#include "foundation/MathConstants.h"
#include "foundation/XmlReaders.h"
#include "game/backgrounds/SpriteMatrix.h"
#include "gui/GuiHost.h"
#include "render/RectangleTexture.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPivotX = 709.0f;
constexpr float kPivotY = 600.0f;
}

SE_Lovushka::SE_Lovushka(const TiXmlElement& element) : Sprite(element)
{
    ReadXmlBool(&element, "isChild", &_isChild);
    ReadXmlInt(&element, "x", &_ownX);
    ReadXmlInt(&element, "y", &_ownY);
    if (_isChild)
        ReadAttributeFloat(&element, "xCoordStart", &_xCoordStart);
}

void SE_Lovushka::Update(float dt)
{
    const GamePoint mouse = Core::GetGuiHost().GetMousePoint();
    if (mouse.x >= 601 && mouse.x <= 799 && mouse.y >= 351 && mouse.y <= 599) {
        // While the last position is still (0, 0) no movement is counted, so the first sample
        // inside the area only sets the reference point.
        if (_lastMouseX != 0 || _lastMouseY != 0) {
            const int d = mouse.x - _lastMouseX;
            // The push is only added to while it is below 5 when moving right, or above -5 when
            // moving left. One large step can still go past the limit: 4.9 + 48/24 = 6.9.
            if ((d > 0 && _push < 5.0f) || (d < 0 && _push > -5.0f))
                _push += float(d) / 24.0f;
        }
        _lastMouseX = mouse.x;
        _lastMouseY = mouse.y;
    }
    // The gap is taken before the push decays. The angle then accelerates toward the push by 6
    // times the gap, and its speed loses a share dt each frame.
    const float delta = _push - _angle;
    _push *= 1.0f - 8.0f * dt;
    _angularSpeed += 6.0f * delta * dt;
    _angle += _angularSpeed * dt;
    _angularSpeed *= 1.0f - dt;
}

void SE_Lovushka::Draw()
{
    if (!_isChild) {
        MatrixScope scope;
        RotateAbout(kPivotX, kPivotY, _angle);
        Sprite::Draw();
        return;
    }
    if (!_texture)
        return;
    const int h = ImageHeight();
    const int start = TruncToInt(_xCoordStart);
    // Floats, so that positions far off the screen cannot overflow the squares.
    const float b = float(_ownX) + float(start) - kPivotX;
    const float d = float(_ownY) + float(h) - kPivotY;
    const float length = std::sqrt(b * b + d * d);
    // A child whose anchor is the pivot itself has no arm to swing on.
    float phi = length > 0.0f ? std::acos(std::clamp(d / length, -1.0f, 1.0f)) : 0.0f;
    if (b > 0.0f)
        phi = -phi;
    // _angle is in degrees and becomes radians here. At _angle 0, m = -phi, which puts the child
    // exactly back on its own anchor.
    const float m = -_angle * kPi / 180.0f - phi;
    MatrixScope scope;
    TranslateBy(kPivotX + length * std::sin(m), kPivotY + length * std::cos(m));
    RotateBy(-_angle / 3.0f);
    _texture->Bind();
    // Drawing at (-start, -h) puts the anchor point of the image on the translated origin.
    _texture->DrawAt(GamePoint{-start, -h});
}
