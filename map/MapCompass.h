#pragma once

#include "foundation/GamePoint.h"
#include "widgets/WidgetTexture.h"

class RectangleTexture;
class TiXmlElement;

namespace Map {

// The compass on the map: its needle wanders to random headings on a spring and is pulled to rest by a
// nearby mouse; it rests while the player has not gone past the first level.
class MapCompass {
public:
    static constexpr float kRestTarget = -1.0471976f;

    MapCompass(int x, int y);

    // A "compass" item: `attributes` `tag` "arrow" or "shaft" takes the item's texture.
    void Load(const TiXmlElement& item);
    void SetMode(int mode);
    // The mouse pulls within 200 pixels of the centre.
    void Update(float dt, const GamePoint& mouse);
    void Draw();

    int GetMode() const { return _mode; }
    float GetTarget() const { return _target; }
    float GetAngle() const { return _angle; }
    // The timer, velocity and acceleration all compasses share, back to the program's start (tests).
    static void ResetShared();
    static float SharedTimer();
    static float SharedVelocity();

private:
    int _mode = 1;
    float _target = kRestTarget;
    float _rest = 1.0821042f;
    int _x;
    int _y;
    float _angle = 0.0f;
    GUI::WidgetTexture _arrow;
    GUI::WidgetTexture _shaft;
};

} // namespace Map
