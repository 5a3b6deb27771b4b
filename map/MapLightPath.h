#pragma once

#include "foundation/GamePoint.h"
#include "gui/EffectList.h"

#include <map>
#include <memory>
#include <string>
#include <vector>


namespace Map {

// The light that now and then runs along the map's roads from route point to route point, with a burst
// at every point it reaches; its route and timing come from "MapLightPath.xml".
class MapLightPath {
public:
    struct RoutePoint {
        int x = 0;
        int y = 0;
        int size = 0;
    };
    struct StageEntry {
        int first = 0;
        int last = 0;
    };

    // Reads "MapLightPath.xml" from the working folder.
    MapLightPath();
    explicit MapLightPath(const std::string& file);
    ~MapLightPath();
    MapLightPath(const MapLightPath&) = delete;
    MapLightPath& operator=(const MapLightPath&) = delete;

    void Update(float dt);
    void Draw();
    // Ends the run at once and waits a new random delay.
    void Restart();

    // Starts a run over the 0-based route indexes as a picked stretch does.
    void StartRun(int first, int last);

    bool IsRunning() const { return _running; }
    bool IsStarted() const { return _started; }
    int GetFirst() const { return _first; }
    int GetLast() const { return _last; }
    int GetCurrent() const { return _current; }
    float GetCountdown() const { return _countdown; }
    void SetCountdown(float seconds) { _countdown = seconds; }
    float GetDelayMin() const { return _delayMin; }
    float GetDelayMax() const { return _delayMax; }
    float GetJumpTime() const { return _jumpTime; }
    const std::vector<RoutePoint>& Route() const { return _route; }
    const std::string& EffectName(const std::string& type) const;
    // The light while it runs, null otherwise.
    IEffect* GetLight() const;
    GamePoint GetHopStart() const { return _start; }
    GamePoint GetHopTarget() const { return _target; }
    const std::shared_ptr<EffectList>& Effects() const { return _effects; }
    // The stage entry of the key; one not in the file is made as (0, 0).
    StageEntry& Stage(int key) { return _stages[key]; }

private:
    void Read(const std::string& file);
    void PickStretch();
    void ReportStretch(const std::string& problem);
    void Advance(float dt);
    void EndRun();
    void Burst(int index);
    GamePoint Drifted(int index) const;
    float NewDelay() const;

    std::map<int, StageEntry> _stages;
    float _delayMin = 5.0f;
    float _delayMax = 10.0f;
    float _countdown = 0.0f;
    std::vector<RoutePoint> _route;
    std::string _lightEffect;
    std::string _levelPointEffect;
    std::string _stagePointEffect;
    float _jumpTime = 0.5f;
    int _xMin = 0, _xMax = 0, _yMin = 0, _yMax = 0;

    bool _running = false;
    bool _started = false;
    int _first = 0;
    int _last = 0;
    int _current = 0;
    float _hopTime = 0.0f;
    EffectRef _light;
    GamePoint _start{0, 0};
    GamePoint _target{0, 0};
    std::shared_ptr<EffectList> _effects;
    bool _stretchReported = false;
};

} // namespace Map
