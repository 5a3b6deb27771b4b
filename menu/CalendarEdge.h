#pragma once

#include "foundation/GamePoint.h"
#include "gui/EffectList.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class RectangleTexture;
class TiXmlElement;

namespace MainMenu {

// One point of a stone's graph; links point into the same graph.
struct EdgePoint {
    int distance = 9999;  // hops from the current path start; 9999 when idle
    int id = -1;          // -1: no "point" element defined it
    int x = 0;
    int y = 0;
    std::vector<EdgePoint*> neighbours;
};

// The points of a stone and their undirected links, by point id. Points never move in memory, so the
// links stay valid; the graph is not copied.
class EdgeGraph {
public:
    EdgeGraph() = default;
    EdgeGraph(const EdgeGraph&) = delete;
    EdgeGraph& operator=(const EdgeGraph&) = delete;

    // The first definition of an id wins.
    void AddPoint(int id, int x, int y);
    // Links both points, each once; an id no point defined makes an undefined point (id -1 at 0, 0).
    void AddEdge(int id1, int id2);
    // The points from the one after the start to the target along fewest hops; equally short routes are
    // chosen at random step by step. Empty when no path exists (the target cannot be reached, the start
    // is the target, or the walk finds no way back).
    std::vector<GamePoint> FindPath(int start, int target);

    std::size_t Size() const { return _points.size(); }
    bool Empty() const { return _points.empty(); }
    const EdgePoint* Find(int id) const;

private:
    EdgePoint& Lookup(int id);
    void Relax(EdgePoint& point, int distance);

    std::map<int, std::unique_ptr<EdgePoint>> _points;
};

// A particle effect carried along a path, faster and faster, that stops at the path's end. While it
// runs it is known to every other traveller of every stone, so close ones are joined by lightnings.
class EdgeTraveller {
public:
    EdgeTraveller(std::shared_ptr<EffectList> effects, std::vector<GamePoint> path);
    ~EdgeTraveller();
    EdgeTraveller(const EdgeTraveller&) = delete;
    EdgeTraveller& operator=(const EdgeTraveller&) = delete;

    void Step(float dt);
    // Stops the effect and leaves the registry; the owner removes the traveller at its next update.
    void Stop();
    // Stops every registered traveller of every stone.
    static void StopAll();
    static const std::set<EdgeTraveller*>& Registered();

    bool active = true;
    unsigned segment = 0;
    float progress = 0.0f;  // distance run on the segment, in half units
    GamePoint position;
    std::vector<GamePoint> path;
    EffectRef effect;  // lives in the effect list; the observer may delete it when it ends
    float acceleration = 0.0f;
    bool registeredOnce = false;
    bool registered = false;

private:
    void Unregister();

    std::shared_ptr<EffectList> _effects;
    bool _started = false;
};

// The graph of one calendar stone from "MenuCalendarEdgeEffect.xml" and the travellers running on it
// while the stone is shown.
class CalendarEdgeEffect {
public:
    CalendarEdgeEffect();
    ~CalendarEdgeEffect();
    CalendarEdgeEffect(const CalendarEdgeEffect&) = delete;
    CalendarEdgeEffect& operator=(const CalendarEdgeEffect&) = delete;

    // Reads the file of the working folder.
    void Load(std::shared_ptr<EffectList> effects, const std::string& part,
              const std::string& file = "MenuCalendarEdgeEffect.xml");
    // The same from a document the caller read; null root leaves the graph empty.
    void Load(std::shared_ptr<EffectList> effects, const std::string& part, const TiXmlElement* root);
    void Update(float dt);
    void StopTravellers();

    EdgeGraph& Graph() { return _graph; }
    int LastPoint() const { return _lastPoint; }
    void SetLastPoint(int id) { _lastPoint = id; }
    float SpawnCountdown() const { return _countdown; }
    void SetSpawnCountdown(float seconds) { _countdown = seconds; }
    const std::map<int, std::unique_ptr<EdgeTraveller>>& Travellers() const { return _travellers; }

private:
    void Spawn();

    std::shared_ptr<EffectList> _effects;
    EdgeGraph _graph;
    int _nextKey = 0;
    float _countdown;
    int _lastPoint = 0;
    std::map<int, std::unique_ptr<EdgeTraveller>> _travellers;
};

// The lightnings between close travellers of the last update, drawn additively over the calendar with
// the sample "stoneLightning". One for the process.
class CalendarLight {
public:
    struct Lightning {
        int x1, y1, x2, y2;
    };

    static CalendarLight& Instance();
    static void Destroy();

    void AddLightning(const GamePoint& a, const GamePoint& b);
    void Clear() { _queue.clear(); }
    void Draw();
    const std::vector<Lightning>& Queue() const { return _queue; }

private:
    CalendarLight();

    RectangleTexture* _texture = nullptr;
    std::vector<Lightning> _queue;
};

} // namespace MainMenu
