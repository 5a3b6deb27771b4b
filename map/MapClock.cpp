/*
 * Shows the map's clock from a replaceable time source, which defaults to the system's local time.
 * Tick re-reads the time each frame and plays a tick sample whenever the seconds field changes.
 * Draw turns each loaded hand texture about the clock centre by an angle derived from that time.
 * Load fills the hand and shaft textures one tagged item at a time.
 */
#include "map/MapClock.h"

#include "map/MapCommon.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

#include <string>

namespace Map {

namespace {

std::tm SystemLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills this local tm instead of a shared static one.
    localtime_r(&now, &local);
    return local;
}

MapClock::TimeSource g_TimeSource = &SystemLocalTime;

} // namespace

void MapClock::SetTimeSource(TimeSource source)
{
    // Passing null puts the system clock back.
    g_TimeSource = source ? source : &SystemLocalTime;
}

MapClock::MapClock(int x, int y) : _x(x), _y(y), _time(g_TimeSource())
{
    // Starting from the current second keeps the first Tick silent unless the second has already
    // changed.
    _lastSecond = _time.tm_sec;
}

void MapClock::Load(const TiXmlElement& item, const TiXmlElement& attributes)
{
    const std::string tag = ItemString(&attributes, "tag");
    // An unknown tag yields null, and the item is ignored.
    GUI::WidgetTexture* slot = tag == "hour" ? &_hourHand
                              : tag == "minute" ? &_minuteHand
                              : tag == "second" ? &_secondHand
                              : tag == "shaft" ? &_shaft
                                               : nullptr;
    if (!slot)
        return;
    *slot = ItemTexture(&item);
    // The shaft's corner is computed once at load so that the shaft is centred. For example, a
    // 40-pixel-wide shaft with _x 100 gets _shaftX 80.
    if (slot == &_shaft && _shaft) {
        _shaftX = _x - _shaft->GetWidth() / 2;
        _shaftY = _y - _shaft->GetHeight() / 2;
    }
}

void MapClock::Tick(float)
{
    _time = g_TimeSource();
    // Only a change counts, so a gap of several seconds plays one tick. With the sound off,
    // _lastSecond still advances, so turning the sound back on plays no stale tick.
    if (_time.tm_sec != _lastSecond && _soundOn)
        PlayWidgetSample("clockTick_2");
    _lastSecond = _time.tm_sec;
}

float MapClock::HourAngle(const std::tm& time)
{
    // At 3:30 the angle is -17 - 30 × 3.5 = -122 degrees. At 15:30 it is -482, one full turn
    // further, which puts the hand in the same place.
    return -17.0f - 30.0f * (float(time.tm_hour) + float(time.tm_min) / 60.0f);
}

float MapClock::MinuteAngle(const std::tm& time)
{
    // The angle changes by 6 degrees per minute, so 45 minutes gives -17 - 270 = -287.
    return -17.0f - 6.0f * float(time.tm_min);
}

float MapClock::SecondAngle(const std::tm& time)
{
    return -17.0f - 6.0f * float(time.tm_sec);
}

// The hand's picture is centred on the clock centre (its pointer in the upper half) and turns about it.
void MapClock::DrawHand(RectangleTexture* hand, float degrees) const
{
    if (!hand)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.PushMatrix();
    Translate(float(_x), float(_y));
    RotateZ(degrees);
    DrawPicture(hand, -hand->GetWidth() / 2, -hand->GetHeight() / 2);
    device.PopMatrix();
}

void MapClock::Draw()
{
    // Hands and shaft are drawn white at alpha 200.
    Render::g_RenderDevice.SetVertexColor(D3DCOLOR(200) << 24 | 0xFFFFFF);
    DrawHand(_hourHand, HourAngle(_time));
    DrawHand(_minuteHand, MinuteAngle(_time));
    DrawHand(_secondHand, SecondAngle(_time));
    // The shaft is drawn last, over the hands.
    DrawPicture(_shaft, _shaftX, _shaftY);
    ResetColor();
}

} // namespace Map
