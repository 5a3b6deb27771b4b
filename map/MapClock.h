#pragma once

#include "widgets/WidgetTexture.h"

#include <ctime>

class RectangleTexture;
class TiXmlElement;

namespace Map {

// The clock on the map: hands at the computer's local time and a tick every second while the map is
// heard.
class MapClock {
public:
    // The local time now; tests put in their own clock (null puts the system's back).
    using TimeSource = std::tm (*)();
    static void SetTimeSource(TimeSource source);

    MapClock(int x, int y);

    // A "clockwork" item: `attributes` `tag` "hour", "minute", "second" or "shaft" takes the item's texture.
    void Load(const TiXmlElement& item, const TiXmlElement& attributes);
    void Tick(float dt);
    void Draw();

    void SetSoundOn(bool on) { _soundOn = on; }
    bool IsSoundOn() const { return _soundOn; }
    const std::tm& GetTime() const { return _time; }
    // The hands' angles in degrees at the time.
    static float HourAngle(const std::tm& time);
    static float MinuteAngle(const std::tm& time);
    static float SecondAngle(const std::tm& time);

private:
    void DrawHand(RectangleTexture* hand, float degrees) const;

    bool _soundOn = true;
    int _x;
    int _y;
    GUI::WidgetTexture _hourHand;
    GUI::WidgetTexture _minuteHand;
    GUI::WidgetTexture _secondHand;
    GUI::WidgetTexture _shaft;
    int _shaftX = 0;
    int _shaftY = 0;
    std::tm _time{};
    int _lastSecond = -1;
};

} // namespace Map
