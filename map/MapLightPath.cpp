/*
 * Runs a light effect along a stretch of route points read from an XML file, with a burst at each
 * point reached. Update counts down a random delay; when it expires with no run active,
 * PickStretch turns stage entries and the player's progress into two route indexes for StartRun.
 * Advance then sets the light on the first point and hops it one point per jump time,
 * interpolating in between, until EndRun stops it. All effects share the list that Draw paints.
 */
#include "map/MapLightPath.h"

#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "gui/EffectList.h"
#include "map/MapCommon.h"
#include "profile/GameInfo.h"
#include "log/HtmlLog.h"

#include <tinyxml.h>

#include <algorithm>

namespace Map {

namespace {

constexpr const char* kFile = "MapLightPath.xml";

const TiXmlElement* Child(const TiXmlElement* parent, const char* name)
{
    return parent ? parent->FirstChildElement(name) : nullptr;
}

} // namespace

MapLightPath::MapLightPath() : MapLightPath(kFile) {}

MapLightPath::MapLightPath(const std::string& file) : _effects(EffectList::Create())
{
    Read(file);
}

MapLightPath::~MapLightPath() = default;

void MapLightPath::Read(const std::string& file)
{
    TiXmlDocument document;
    // On failure the defaults stay and the route is empty, so every pick is reported as outside
    // it.
    if (!LoadXmlFile(document, file) || !document.RootElement()) {
        LogError("Map light path: cannot read \"" + file + "\"");
        return;
    }
    const TiXmlElement* root = document.RootElement();
    // Child passes null through, so a missing section just yields nothing.
    for (const TiXmlElement* point = Child(Child(root, "Route"), "point"); point;
         point = point->NextSiblingElement("point"))
        _route.push_back(RoutePoint{ItemInt(point, "x"), ItemInt(point, "y"), ItemInt(point, "size")});
    for (const TiXmlElement* stage = Child(Child(root, "Stages"), "stage"); stage;
         stage = stage->NextSiblingElement("stage"))
        _stages[ItemInt(stage, "num")] = StageEntry{ItemInt(stage, "first"), ItemInt(stage, "last")};
    const TiXmlElement* params = Child(root, "Params");
    if (const TiXmlElement* delay = Child(params, "delay")) {
        _delayMin = ItemFloat(delay, "min", _delayMin);
        _delayMax = ItemFloat(delay, "max", _delayMax);
        // Reversed bounds are swapped so NewDelay gets min ≤ max.
        if (_delayMax < _delayMin)
            std::swap(_delayMin, _delayMax);
    }
    if (const TiXmlElement* jump = Child(params, "jumptime"))
        _jumpTime = ItemFloat(jump, "value", _jumpTime);
    if (const TiXmlElement* spread = Child(params, "dispersion")) {
        _xMin = ItemInt(spread, "xmin");
        _xMax = ItemInt(spread, "xmax");
        _yMin = ItemInt(spread, "ymin");
        _yMax = ItemInt(spread, "ymax");
    }
    for (const TiXmlElement* effect = Child(Child(root, "Effects"), "effect"); effect;
         effect = effect->NextSiblingElement("effect")) {
        const std::string type = ItemString(effect, "type");
        const std::string name = ItemString(effect, "name");
        if (type == "routelight")
            _lightEffect = name;
        else if (type == "lvlpoint")
            _levelPointEffect = name;
        else if (type == "stagepoint")
            _stagePointEffect = name;
    }
}

const std::string& MapLightPath::EffectName(const std::string& type) const
{
    // Unknown types return a static empty string so the returned reference stays valid.
    static const std::string none;
    if (type == "routelight")
        return _lightEffect;
    if (type == "lvlpoint")
        return _levelPointEffect;
    if (type == "stagepoint")
        return _stagePointEffect;
    return none;
}

IEffect* MapLightPath::GetLight() const
{
    return LiveEffect(_effects, _light);
}

float MapLightPath::NewDelay() const
{
    return RandomFloat(_delayMin, _delayMax);
}

void MapLightPath::Update(float dt)
{
    if (_countdown > 0.0f) {
        _countdown -= dt;
    } else {
        // The countdown is rearmed even while a run is still going, so that run pushes the next
        // pick back by a whole new delay.
        if (!_running)
            PickStretch();
        _countdown = NewDelay();
    }
    Advance(dt);
}

void MapLightPath::PickStretch()
{
    // A GameRand value up to 32767 gives 0, 1 or 2: stage 0 start to stage 7 end, the player's
    // current point to the next stage's start (or stage 7's end), or stage 0 start to the current
    // point.
    const int choice = int(float(GameRand()) / 32767.0f * 2.999f);
    const PlayerInfo& player = ActivePlayer();
    const int m = player.maxStage;
    const int level = player.maxLevel;
    int a = 0, b = 0;
    if (choice == 0) {
        // Stage makes (0, 0) for a key missing from the file, which the unsigned step below treats
        // as beyond the route.
        a = Stage(0).first;
        b = Stage(7).last;
    } else if (choice == 1) {
        a = Stage(m).first + level;
        b = m == 7 ? Stage(7).last : Stage(m + 1).first;
    } else {
        a = Stage(0).first;
        b = Stage(m).first + level;
    }
    // Point numbers are 1-based; a 0 wraps past every route as the unsigned comparison has it.
    const unsigned ua = unsigned(a - 1), ub = unsigned(b - 1);
    // Ordering the ends makes the run go forward either way; a = 0, b = 5 gives ua = UINT_MAX, ub
    // = 4, so first = 4 and last is cut to the route's end below.
    unsigned first = std::min(ua, ub), last = std::max(ua, ub);
    const unsigned size = unsigned(_route.size());
    if (first >= size) {
        ReportStretch("points " + std::to_string(a) + " and " + std::to_string(b) + " lie outside the route of " +
                      std::to_string(size) + " points");
        return;
    }
    if (last >= size) {
        ReportStretch("point " + std::to_string(std::max(a, b)) + " lies outside the route of " +
                      std::to_string(size) + " points; the run ends at its last point");
        last = size - 1;
    }
    StartRun(int(first), int(last));
}

// Runs are picked every few seconds: a bad stretch is reported once, not at every pick.
void MapLightPath::ReportStretch(const std::string& problem)
{
    if (_stretchReported)
        return;
    _stretchReported = true;
    LogError("Map light path: " + problem);
}

void MapLightPath::StartRun(int first, int last)
{
    const int size = int(_route.size());
    // Indexes are 0-based here; a bad pair is logged and any current run is left alone.
    if (first < 0 || last < first || last >= size) {
        LogError("Map light path: no run over points " + std::to_string(first) + ".." + std::to_string(last));
        return;
    }
    _first = first;
    _last = last;
    _running = true;
    _started = false;
    _hopTime = 0.0f;
}

GamePoint MapLightPath::Drifted(int index) const
{
    const RoutePoint& point = _route[std::size_t(index)];
    return GamePoint{point.x + RandomInt(_xMin, _xMax + 1), point.y + RandomInt(_yMin, _yMax + 1)};
}

void MapLightPath::Burst(int index)
{
    const RoutePoint& point = _route[std::size_t(index)];
    // A positive size picks the level-point burst, otherwise the stage-point burst, on the exact
    // point.
    StartEffect(_effects, point.size > 0 ? _levelPointEffect : _stagePointEffect, float(point.x), float(point.y));
}

void MapLightPath::EndRun()
{
    StopEffect(GetLight());
    _light = nullptr;
    _running = false;
    _started = false;
    _hopTime = 0.0f;
}

void MapLightPath::Advance(float dt)
{
    if (!_running)
        return;
    if (!_started) {
        _current = _first;
        _started = true;
        const RoutePoint& point = _route[std::size_t(_current)];
        _start = GamePoint{point.x, point.y};
        // The light starts exactly on the first point and aims at a drifted copy of the next; a
        // one-point run aims at its own start.
        _target = _first == _last ? _start : Drifted(_current + 1);
        Burst(_current);
        _light = StartEffect(_effects, _lightEffect, float(_start.x), float(_start.y));
    }
    _hopTime += dt;
    // Ending here rather than at the hop leaves the light resting one more frame near the last
    // point before it stops.
    if (_current > _last) {
        EndRun();
        return;
    }
    if (_hopTime > _jumpTime) {
        _hopTime = 0.0f;
        ++_current;
        if (_current > _last)
            return;
        Burst(_current);
        if (IEffect* light = GetLight())
            light->SetPosition(float(_target.x), float(_target.y));
        _start = _target;
        const RoutePoint& point = _route[std::size_t(_current)];
        _target = _current == _last ? GamePoint{point.x, point.y} : Drifted(_current);
        return;
    }
    if (IEffect* light = GetLight()) {
        // With a jump time of 0.5 s and 0.2 s into the hop, k = 0.4; a jump time of 0 or less puts
        // the light on its target.
        const float k = _jumpTime > 0.0f ? _hopTime / _jumpTime : 1.0f;
        light->SetPosition(float(_start.x) + float(_target.x - _start.x) * k,
                           float(_start.y) + float(_target.y - _start.y) * k);
    }
}

void MapLightPath::Restart()
{
    EndRun();
    // Bursts still playing stop too, so nothing of the old run stays on screen.
    for (IEffect* effect : _effects->Effects())
        StopEffect(effect);
    _countdown = NewDelay();
}

void MapLightPath::Draw()
{
    _effects->DrawAll();
}

} // namespace Map
