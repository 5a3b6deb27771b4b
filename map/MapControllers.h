#pragma once

#include "foundation/Color.h"
#include "foundation/GamePoint.h"
#include "foundation/SplinePath.h"
#include "gui/IController.h"

#include <vector>

namespace Map {

class Map;

// The map's clock work for as long as the map lives: the artefact tip's time (while the map is on top),
// the flag's wave and the hover time.
class MapLight : public IController {
public:
    MapLight(float speed, Map* map);
    void Update(float dt) override;
    bool IsFinished() override { return false; }

private:
    Map* _map;
};

// The flag hops from one level point to another; when it lands it stands on the player's current level
// and tells the map "flagHasBeenMoved".
class FlagMover : public IController {
public:
    FlagMover(const GamePoint& start, const GamePoint& target, float speed, Map* map);
    ~FlagMover() override;
    void Update(float dt) override;

private:
    Map* _map;
    GamePoint _start;
    GamePoint _target;
};

// The flag walks back over the newest country, level by level, whose progress is erased.
class DestroyCountryProgress : public IController {
public:
    explicit DestroyCountryProgress(Map* map);
    ~DestroyCountryProgress() override;
    void Update(float dt) override;

private:
    Map* _map;
    int _country = 0;
    SplinePath _pathX;
    SplinePath _pathY;
    std::vector<bool> _burst;
    bool _finishAtOnce = false;
};

// The end of a cycle through all countries: a sound, then the level points burst one after another
// (CycleFinishing) while all progress is erased.
class Kestrune : public IController {
public:
    explicit Kestrune(Map* map);
};

class CycleFinishing : public IController {
public:
    explicit CycleFinishing(Map* map);
    void Update(float dt) override;
    bool IsFinished() override;

    struct Point {
        GamePoint at;
        bool burst = false;
        float timer = 0.0f;
        Color color;
    };
    const std::vector<Point>& Points() const { return _points; }

private:
    Map* _map;
    std::vector<Point> _points;
};

} // namespace Map
