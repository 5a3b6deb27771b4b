/*
 * Runs the map's controllers, each writing into fields of the Map it watches: a clock that never
 * finishes, the flag's hop between level points, the walk that erases the newest country's
 * progress, and the end-of-cycle bursts over every level point. Each constructor calls Watch on
 * the map, and each destructor that touches the map first checks IsOrphaned, so a map destroyed
 * earlier is left alone. Bursts share one helper that adds a named effect to the map, tints it
 * with a country colour and restarts it.
 */
#include "map/MapControllers.h"

#include "foundation/MathConstants.h"
#include "gui/ControllerManager.h"
#include "gui/EffectList.h"
#include "gui/ScreenImpl.h"
#include "map/Map.h"
#include "map/MapCommon.h"
#include "profile/GameInfo.h"
#include "profile/PlayerInfo.h"
#include "widgets/WidgetSounds.h"

#include <algorithm>
#include <cmath>

namespace Map {

namespace {

void Burst(Map& map, const char* effectName, const GamePoint& at, const Color& color)
{
    if (IEffect* effect = map.AddEffect(effectName)) {
        effect->SetPosition(float(at.x), float(at.y));
        SetEffectColor(effect, color.r / 255.0f, color.g / 255.0f, color.b / 255.0f);
        RestartEffect(effect);
    }
}

const Color& CountryColor(const Map& map, int index)
{
    // Out-of-range indices take the nearest end of the table: with eight colours, -1 gets colour 0
    // and 8 gets colour 7.
    return map._countryColors[size_t(std::clamp(index, 0, int(map._countryColors.size()) - 1))];
}

} // namespace

MapLight::MapLight(float speed, Map* map) : IController("MapLight", speed), _map(map)
{
    Watch(map);
}

void MapLight::Update(float dt)
{
    // The artefact tip's timer runs only while "Map" is the top layer and the tip is shown; the
    // flag and hover clocks always run.
    if (g_Screen.GetTopLayerName() == "Map" && _map->_artefactTipShown)
        _map->_artefactTipTime += dt;
    _map->_flagTime += dt;
    _map->_hoverTime += dt;
}

FlagMover::FlagMover(const GamePoint& start, const GamePoint& target, float speed, Map* map)
    : IController("FlagMover", speed), _map(map), _start(start), _target(target)
{
    Watch(map);
    _map->_flagPos = start;
    _map->_flagMoving = true;
    // The end marker plays at the target as the hop begins, and again at landing in the
    // destructor.
    if (IEffect* effect = _map->AddEffect("FlagMovingEnd")) {
        effect->SetPosition(float(target.x), float(target.y));
        RestartEffect(effect);
    }
    PlayWidgetSample("MapWaypoint");
}

FlagMover::~FlagMover()
{
    // A map that went first leaves nothing to land on.
    if (IsOrphaned())
        return;
    const PlayerInfo& player = ActivePlayer();
    // On landing the flag snaps to the point of the player's current stage and level when
    // LevelPoint finds one; otherwise it stays where the hop left it.
    GamePoint point = _map->_flagPos;
    if (Map::LevelPoint(player.stage, player.level, point))
        _map->_flagPos = point;
    _map->_flagMoving = false;
    _map->AcceptMessage(Message("flagHasBeenMoved"));
    if (IEffect* effect = _map->AddEffect("FlagMovingEnd")) {
        effect->SetPosition(float(_target.x), float(_target.y));
        RestartEffect(effect);
    }
    PlayWidgetSample("MapWaypoint");
}

void FlagMover::Update(float dt)
{
    // When something else has cleared the moving flag, progress is set past 1 and the flag is no
    // longer moved.
    if (!_map->_flagMoving) {
        _progress = 1.1f;
        return;
    }
    _progress += _speed * dt;
    if (_progress < 1.0f) {
        const float x = float(_start.x) + float(_target.x - _start.x) * _progress;
        float y = float(_start.y) + float(_target.y - _start.y) * _progress;
        // The arc adds 10*sin(pi*progress) to y: 0 at both ends and 10 pixels halfway.
        y += 10.0f * std::sin(kPi * _progress);
        _map->_flagPos = GamePoint{int(std::lround(x)), int(std::lround(y))};
    }
}

DestroyCountryProgress::DestroyCountryProgress(Map* map) : IController("DestroyCountryProgress", 1.0f), _map(map)
{
    Watch(map);
    const PlayerInfo& player = ActivePlayer();
    const int m = player.maxLevel;
    _country = player.maxStage - 1;
    _map->_scratchPoints.clear();
    _map->_scratchValues.clear();
    // Points run from the player's highest level down to level 1, so the spline ends on level 1;
    // levels without a point are skipped.
    for (int i = m; i >= 1; --i) {
        GamePoint point{0, 0};
        if (!Map::LevelPoint(player.maxStage, i, point))
            continue;
        _map->_scratchPoints.push_back(point);
        _map->_scratchValues.push_back(255);
        _pathX.addKey(float(point.x));
        _pathY.addKey(float(point.y));
    }
    // With fewer than two points there is no walk: the flag goes to the first level at once.
    _finishAtOnce = _map->_scratchPoints.size() < 2;
    // The walk takes 0.6*m seconds: 12 levels give a speed of 1/7.2, about 7.2 seconds.
    _speed = _finishAtOnce ? 1.0f : 1.0f / (float(m) * 0.6f);
    _pathX.CalculateGradient(false);
    _pathY.CalculateGradient(false);
    _burst.assign(_map->_scratchPoints.size(), false);
    // Progress is erased through g_GameInfo here, before any of the walk is shown.
    g_GameInfo.DestroyCountryProgress();
    if (_finishAtOnce)
        _progress = 1.0f;
}

DestroyCountryProgress::~DestroyCountryProgress()
{
    if (IsOrphaned())
        return;
    // Leaves the flag on the spline's end, the level-1 point, when there was at least one point.
    if (_pathX.GetKeyCount() > 0)
        _map->_flagPos = GamePoint{int(std::lround(_pathX.getGlobalFrame(1.0f))),
                                   int(std::lround(_pathY.getGlobalFrame(1.0f)))};
    _map->_scratchPoints.clear();
    _map->_scratchValues.clear();
}

void DestroyCountryProgress::Update(float dt)
{
    _progress += _speed * dt;
    if (_progress >= 1.0f)
        return;
    _map->_flagPos = GamePoint{int(std::lround(_pathX.getGlobalFrame(_progress))),
                               int(std::lround(_pathY.getGlobalFrame(_progress)))};
    const int n = int(_map->_scratchPoints.size());
    // n is at least 2 here, because fewer points set progress to 1 in the constructor and the
    // early return above catches it. The path splits into n-1 equal steps; a point bursts once
    // when progress enters its step, and the last point never bursts. With n = 4 the step is 1/3,
    // so point 1 bursts once progress passes 0.333.
    const float step = 1.0f / float(n - 1);
    for (int i = 0; i < n; ++i) {
        if (_progress > step * float(i) && _progress < step * float(i + 1) && !_burst[size_t(i)] && i != n - 1) {
            _burst[size_t(i)] = true;
            Burst(*_map, "DestroyPoint", _map->_scratchPoints[size_t(i)], CountryColor(*_map, _country));
        }
        // A point's value drops from 255 to 0 once progress has passed the start of its step.
        _map->_scratchValues[size_t(i)] = _progress > step * float(i) ? 0 : 255;
    }
}

Kestrune::Kestrune(Map* map) : IController("Kestrune", 0.5f)
{
    Watch(map);
    PlayWidgetSample("Kestrune");
    // The child does the bursts and the erasing; this controller plays the sound and adds it.
    AddController(new CycleFinishing(map));
}

CycleFinishing::CycleFinishing(Map* map) : IController("CycleFinishing", 1.0f), _map(map)
{
    Watch(map);
    const auto& stages = g_GameInfo.Stages();
    // Every level of every stage gets a point, with start times staggered by 0.08 seconds: -1,
    // -1.08, -1.16 and so on. A point bursts when its timer climbs to 0.
    float timer = -1.0f;
    for (size_t s = 0; s < stages.size(); ++s) {
        for (const LevelInfo& level : stages[s].levels) {
            Point point;
            point.at = GamePoint{level.x, level.y};
            point.timer = timer;
            point.color = CountryColor(*map, int(s));
            _points.push_back(point);
            timer -= 0.08f;
        }
    }
    // The first point is marked as already burst, with its timer at 2, so it never bursts and
    // counts as finished from the start.
    if (!_points.empty()) {
        _points.front().burst = true;
        _points.front().timer = 2.0f;
    }
    g_GameInfo.DestroyAllProgress();
}

void CycleFinishing::Update(float dt)
{
    for (Point& point : _points) {
        // Negative timers count real seconds toward the burst; after it, the timer runs at the
        // controller's speed.
        point.timer += point.timer < 0.0f ? dt : dt * _speed;
        if (point.timer >= 0.0f && !point.burst) {
            point.burst = true;
            Burst(*_map, "DestroyCycleProgress", point.at, point.color);
        }
    }
}

bool CycleFinishing::IsFinished()
{
    // Finished only when every point's timer has reached 1; an empty list is finished at once.
    return std::all_of(_points.begin(), _points.end(), [](const Point& point) { return point.timer >= 1.0f; });
}

} // namespace Map
