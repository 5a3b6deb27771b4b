/*
 * Runs a map hint through its life. Set loads place, arrow, text and timing and hides it; Show
 * starts or stops it. Each Update first glides the arrow when MoveTo asked, then spends the delay,
 * then counts the shown time until the duration ends. Visibility turns that time into a fade value
 * through a four-key envelope, and Draw uses it for the alpha of the arrow and frame and the scale
 * of the text.
 */
#include "map/MapHint.h"

#include "map/MapCommon.h"
#include "profile/GameInfo.h"
#include "render/RenderDevice.h"
#include "widgets/FormattedText.h"
#include "widgets/ToolTips.h"
#include "widgets/WidgetSounds.h"

#include <algorithm>

namespace Map {

MapHint::MapHint(const GamePoint& point, const GamePoint& arrow, int arrowAngle, const std::string& textId,
                 float duration, const GamePoint& offset)
{
    // Keys without tangents: each segment eases in and out and the curve never leaves 0..1.
    _envelope.AddKey(0.0f, 0.0f);
    _envelope.AddKey(0.1f, 1.0f);
    _envelope.AddKey(0.9f, 1.0f);
    _envelope.AddKey(1.0f, 0.0f);
    Set(point, arrow, arrowAngle, textId, duration, 0.0f, offset);
}

void MapHint::Set(const GamePoint& point, const GamePoint& arrow, int arrowAngle, const std::string& textId,
                  float duration, float delay, const GamePoint& offset)
{
    _point = point;
    _arrow = arrow;
    _arrowAngle = arrowAngle;
    _textId = textId;
    // An empty id leaves no text, so only the arrow is drawn.
    _text = textId.empty() ? nullptr : FindFormattedText(textId);
    _duration = duration;
    _delay = delay;
    _offset = offset;
    _visible = false;
    _time = 0.0f;
    _moving = false;
}

void MapHint::Show(bool visible)
{
    _visible = visible;
    if (!visible) {
        _time = 0.0f;
        // Hiding rewinds the time and sets a 3-second delay, so a later Show waits 3 seconds
        // before the hint returns.
        _delay = 3.0f;
    }
}

bool MapHint::MoveTo(const GamePoint& target, float duration)
{
    if (target == _arrow)
        return false;
    _moving = true;
    _moveFrom = _arrow;
    _moveTo = target;
    _moveDuration = duration;
    _moveTime = 0.0f;
    return true;
}

void MapHint::Interrupt()
{
    Show(false);
    // A glide in progress ends at once with the arrow on its target.
    if (_moving) {
        _arrow = _moveTo;
        _moving = false;
    }
}

void MapHint::Update(float dt)
{
    if (_moving) {
        // A zero or negative duration jumps straight to the target; otherwise k grows from 0 to 1,
        // and the point is truncated toward zero.
        const float k = _moveDuration > 0.0f ? Clamp01(_moveTime / _moveDuration) : 1.0f;
        _arrow = GamePoint{int(float(_moveFrom.x) + float(_moveTo.x - _moveFrom.x) * k),
                           int(float(_moveFrom.y) + float(_moveTo.y - _moveFrom.y) * k)};
        _moveTime += dt;
        if (_moveTime > _moveDuration) {
            _arrow = _moveTo;
            _moving = false;
        }
    }
    if (!_visible)
        return;
    if (_delay > 0.0f) {
        _delay -= dt;
        return;
    }
    // Plays on the first frame after the delay, while time is still exactly 0.
    if (_time == 0.0f)
        PlayWidgetSample("ToolTipMatch3");
    _time += dt;
    // A negative duration keeps the hint up until it is hidden.
    if (_duration >= 0.0f && _time > _duration)
        Show(false);
}

float MapHint::Visibility() const
{
    float a = 0.0f;
    // Envelope input: an endless hint rises by 0.2 per second to 0.5 and stays there. A timed one
    // rises to 0.1 over the first half second, holds 0.5, and over its last half second runs from
    // 0.9 to 1.0. For a 7-second hint at time 6.75, a is 1 - 0.2*0.25 = 0.95.
    if (_duration < 0.0f)
        a = std::min(0.2f * _time, 0.5f);
    else if (_time <= 0.5f)
        a = 0.2f * _time;
    else if (_time >= _duration - 0.5f)
        a = 1.0f - 0.2f * (_duration - _time);
    else
        a = 0.5f;
    return _envelope.GetValue(Clamp01(a));
}

void MapHint::Draw()
{
    if (!_visible || _delay > 0.0f)
        return;
    const float v = Visibility();
    const int alpha = int(v * 255.0f);
    SetWhiteAlpha(alpha);
    DrawToolTipArrow(_arrow.x, _arrow.y, _time, _arrowAngle);
    if (_text) {
        Render::RenderDevice& device = Render::g_RenderDevice;
        device.PushMatrix();
        GamePoint at = _point;
        // With a custom cursor the text shifts by the hint's offset.
        if (g_GameInfo.getCustomCursor())
            at = GamePoint{at.x + _offset.x, at.y + _offset.y};
        Translate(float(at.x), float(at.y));
        // Frame and text scale with the fade value, so they grow as they appear.
        device.ScaleUniform(v);
        const int w = _text->GetWidth() + 30, h = _text->GetHeight();
        SetWhiteAlpha(alpha);
        DrawToolTipFrame(-w / 2, -20, w, h + 5);
        _text->SetColor(255, 255, 255, std::uint8_t(alpha));
        _text->Draw(0, h / 2 - 5, 2);
        device.PopMatrix();
    }
    ResetColor();
}

} // namespace Map
