/*
 * Reads a point graph for each calendar stone from XML and, while the stone is shown, keeps
 * spawning travellers at random intervals. Each traveller carries a particle effect from a random
 * start to the stone's last point along a fewest-hops route. Every traveller that has stepped is
 * kept in one process-wide set, so travellers of any stone see each other. Whenever two are within
 * reach, a lightning between them is queued in the single CalendarLight. CalendarLight draws that
 * queue, which only Clear empties.
 */
#include "menu/CalendarEdge.h"

#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "gui/EffectList.h"
#include "gui/EffectObserver.h"
#include "menu/MenuSandglass.h"
#include "menu/SceneItem.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/WidgetSounds.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

using Render::g_RenderDevice;

namespace MainMenu {

namespace {

// Travellers at most this far apart, in screen units, are joined by a lightning.
constexpr float kLightningReach = 80.0f;
constexpr const char* kTravellerEffect = "Menu_calendar_Edge";

// Holds raw pointers: a traveller leaves this set in Stop, StopAll or its destructor, so the set
// never outlives its members.
std::set<EdgeTraveller*> g_EdgeTravellers;
CalendarLight* g_CalendarLight = nullptr;

// Scales GameRand by 32767, so a draw in 0..32767 maps to 0..1.
float Draw01()
{
    return float(GameRand()) / 32767.0f;
}

// On a missing or unreadable attribute it logs the element and returns false, and the caller then
// skips that element.
bool ReadRequired(const TiXmlElement* element, const char* name, std::int32_t& value, const std::string& part)
{
    if (ReadXmlInt(element, name, &value))
        return true;
    LogError("MenuCalendarEdgeEffect.xml: \"" + part + "\": a \"" + element->ValueStr() + "\" without \"" + name +
             "\" is left out");
    return false;
}

} // namespace

// ---- graph ----

EdgePoint& EdgeGraph::Lookup(int id)
{
    // operator[] inserts an empty slot for an unknown id, so Lookup always leaves a point behind.
    // An id met only through an edge keeps id -1 at 0,0.
    std::unique_ptr<EdgePoint>& point = _points[id];
    if (!point)
        point = std::make_unique<EdgePoint>();
    return *point;
}

// Unlike Lookup, never inserts, so FindPath can test an id without growing the graph.
const EdgePoint* EdgeGraph::Find(int id) const
{
    const auto found = _points.find(id);
    return found == _points.end() ? nullptr : found->second.get();
}

void EdgeGraph::AddPoint(int id, int x, int y)
{
    EdgePoint& point = Lookup(id);
    // A point an edge created first still has id -1, so a later definition fills it in; only a
    // second definition is ignored.
    if (point.id != -1)
        return;
    point.id = id;
    point.x = x;
    point.y = y;
}

void EdgeGraph::AddEdge(int id1, int id2)
{
    EdgePoint& a = Lookup(id1);
    EdgePoint& b = Lookup(id2);
    // The search keeps a repeated edge from listing a neighbour twice, which would give it extra
    // chances in FindPath's random tie-break.
    const auto link = [](EdgePoint& from, EdgePoint& to) {
        if (std::find(from.neighbours.begin(), from.neighbours.end(), &to) == from.neighbours.end())
            from.neighbours.push_back(&to);
    };
    link(a, b);
    link(b, a);
}

// Depth-first relaxation: a point is revisited whenever a shorter hop count reaches it, so the
// final distances are the fewest hops from the start. Points that cannot be reached keep 9999.
void EdgeGraph::Relax(EdgePoint& point, int distance)
{
    if (point.distance <= distance + 1)
        return;
    point.distance = distance + 1;
    for (EdgePoint* neighbour : point.neighbours)
        Relax(*neighbour, point.distance);
}

std::vector<GamePoint> EdgeGraph::FindPath(int start, int target)
{
    std::vector<GamePoint> path;
    if (_points.empty())
        return path;
    // An id no point defined starts at the first point (looked up without adding one).
    const EdgePoint* first = Find(start);
    // A start that is absent or only edge-made falls back to the point with the smallest id.
    if (!first || first->id == -1)
        start = _points.begin()->first;
    // A start equal to the point count minus one also falls back. With 5 points, start 4 becomes
    // the smallest id.
    if (start == static_cast<int>(_points.size()) - 1)
        start = _points.begin()->first;
    const auto reachTarget = _points.find(target);
    if (start == target || reachTarget == _points.end())
        return path;

    // Passing -1 gives the start distance 0 and each other reachable point its hop count.
    Relax(*_points[start], -1);
    const EdgePoint* current = reachTarget->second.get();
    std::vector<GamePoint> walked;
    // The walk runs from the target back toward the start, so the target must have a distance.
    bool reached = current->distance != 9999;
    // Each step goes to a point nearer the start, so the walk is never longer than the graph.
    for (std::size_t steps = 0; reached; ++steps) {
        walked.push_back(GamePoint{current->x, current->y});
        if (current->neighbours.empty() || steps > _points.size()) {
            reached = false;
            break;
        }
        // Picks the neighbour nearest the start. On a tie, the cast gives 1 for roughly the upper
        // half of draws, so each tied candidate replaces the kept one with even odds.
        const EdgePoint* kept = current->neighbours.front();
        for (std::size_t i = 1; i < current->neighbours.size(); ++i) {
            const EdgePoint* other = current->neighbours[i];
            if (other->distance < kept->distance)
                kept = other;
            else if (other->distance == kept->distance && static_cast<int>(Draw01() * 1.999f) == 1)
                kept = other;
        }
        // The start itself is never pushed, so the path begins one point after it.
        if (kept->id == start)
            break;
        current = kept;
    }
    // Relax only lowers distances, so they must go back to 9999 before the next search.
    for (auto& [id, point] : _points)
        point->distance = 9999;
    if (!reached) {
        LogError("MenuCalendarEdgeEffect.xml: no way from point " + std::to_string(start) + " to point " +
                 std::to_string(target));
        return path;
    }
    // Reverses the walk so the path runs from the start side to the target.
    path.assign(walked.rbegin(), walked.rend());
    return path;
}

// ---- travellers ----

EdgeTraveller::EdgeTraveller(std::shared_ptr<EffectList> effects, std::vector<GamePoint> path_)
    : path(std::move(path_)), _effects(std::move(effects))
{
}

// Leaves the shared set so no other traveller reads this one after it is gone.
EdgeTraveller::~EdgeTraveller()
{
    Unregister();
}

const std::set<EdgeTraveller*>& EdgeTraveller::Registered()
{
    return g_EdgeTravellers;
}

void EdgeTraveller::Unregister()
{
    if (registered) {
        g_EdgeTravellers.erase(this);
        registered = false;
    }
}

void EdgeTraveller::Stop()
{
    StopEffect(effect);
    effect = nullptr;
    active = false;
    Unregister();
}

// Resets each traveller by hand and clears the set once at the end. Calling Stop here would erase
// from the set while looping over it.
void EdgeTraveller::StopAll()
{
    for (EdgeTraveller* traveller : g_EdgeTravellers) {
        StopEffect(traveller->effect);
        traveller->effect = nullptr;
        traveller->active = false;
        traveller->registered = false;
    }
    g_EdgeTravellers.clear();
}

// Travellers join the set on their first active step, and registeredOnce keeps a stopped one from
// joining again.
void EdgeTraveller::Step(float dt)
{
    if (!active)
        return;
    if (!registeredOnce) {
        registeredOnce = true;
        registered = true;
        g_EdgeTravellers.insert(this);
    }
    // A flag rather than "no progress yet": a first step of no length must not start a second effect.
    if (!_started) {
        _started = true;
        segment = 0;
        // Starts the effect at the first point. This first step only adds dt to progress and moves
        // nothing.
        position = path.empty() ? GamePoint{} : path[0];
        if (_effects)
            effect = StartEffect(*_effects, kTravellerEffect, float(position.x), float(position.y));
        progress += dt;
        return;
    }
    // At the last point the traveller stops, so a one-point path ends on its second step.
    if (segment + 1 >= path.size()) {
        Stop();
        return;
    }
    const GamePoint a = path[segment];
    const GamePoint b = path[segment + 1];
    // Twice the segment length, because progress counts half units. From (0,0) to (30,40) the
    // length is 50, so l2 is 100.
    const float l2 = 2.0f * std::sqrt(float((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)));
    // Within the segment, the position is interpolated and truncated to whole units. Once progress
    // passes l2, the step only moves to the next segment and resets progress.
    if (l2 >= progress) {
        // Two points at one place are passed at once.
        const float along = l2 > 0.0f ? progress / l2 : 0.0f;
        position = GamePoint{a.x + static_cast<int>((b.x - a.x) * along), a.y + static_cast<int>((b.y - a.y) * along)};
        // Live gives null once the observer has removed the effect, and then the effect is left
        // alone.
        if (IEffect* running = g_EffectObserver.Live(effect))
            running->SetPosition(float(position.x), float(position.y));
        // Each of two close travellers queues one lightning from itself to the other, so a close
        // pair is drawn twice.
        for (EdgeTraveller* other : g_EdgeTravellers) {
            if (other == this)
                continue;
            const float dx = float(other->position.x - position.x);
            const float dy = float(other->position.y - position.y);
            if (std::sqrt(dx * dx + dy * dy) <= kLightningReach)
                CalendarLight::Instance().AddLightning(position, other->position);
        }
        // Speed grows 15 half units per second each second. After 1 s, progress rises 16 half
        // units per second.
        progress += (acceleration + 1.0f) * dt;
        acceleration += 15.0f * dt;
    } else {
        ++segment;
        progress = 0.0f;
    }
}

// ---- edge effect ----

CalendarEdgeEffect::CalendarEdgeEffect() : _countdown(3.0f + 6.999f * Draw01()) {}

CalendarEdgeEffect::~CalendarEdgeEffect()
{
    // Destroying the travellers takes each out of the shared set.
    _travellers.clear();
}

void CalendarEdgeEffect::Load(std::shared_ptr<EffectList> effects, const std::string& part, const std::string& file)
{
    TiXmlDocument document;
    // If the file cannot be read, a null root leaves the graph empty while the effect list is
    // still kept.
    Load(std::move(effects), part, LoadMenuEffectsFile(document, file) ? document.RootElement() : nullptr);
}

void CalendarEdgeEffect::Load(std::shared_ptr<EffectList> effects, const std::string& part, const TiXmlElement* root)
{
    _effects = std::move(effects);
    if (!root)
        return;
    const TiXmlElement* stone = root->FirstChildElement("stone");
    // Picks the first "stone" whose "name" equals the part.
    while (stone && (!stone->Attribute("name") || part != stone->Attribute("name")))
        stone = stone->NextSiblingElement("stone");
    if (!stone)
        return;
    const TiXmlElement* points = stone->FirstChildElement("points");
    const TiXmlElement* last = stone->FirstChildElement("lastPoint");
    const TiXmlElement* edges = stone->FirstChildElement("edges");
    std::int32_t lastId = 0;
    if (!points || !last || !edges || !ReadXmlInt(last, "id", &lastId)) {
        LogError("MenuCalendarEdgeEffect.xml: \"" + part + "\" needs \"points\", \"lastPoint\" with \"id\" and "
                 "\"edges\"; the stone has no edge effect");
        return;
    }
    for (const TiXmlElement* point = points->FirstChildElement("point"); point;
         point = point->NextSiblingElement("point")) {
        std::int32_t x = 0, y = 0, id = 0;
        // The checks stop at the first missing attribute, so only that one is logged.
        if (ReadRequired(point, "x", x, part) && ReadRequired(point, "y", y, part) && ReadRequired(point, "id", id, part))
            _graph.AddPoint(id, x, y);
    }
    // Set after the points are read. It need not name a defined point: an unknown target makes
    // every search empty.
    _lastPoint = lastId;
    for (const TiXmlElement* edge = edges->FirstChildElement("edge"); edge; edge = edge->NextSiblingElement("edge")) {
        std::int32_t id1 = 0, id2 = 0;
        if (ReadRequired(edge, "id1", id1, part) && ReadRequired(edge, "id2", id2, part))
            _graph.AddEdge(id1, id2);
    }
}

void CalendarEdgeEffect::Spawn()
{
    const int n = static_cast<int>(_graph.Size());
    // Draws a start in 0..n-2 and uses it as an id. For n = 5 that is 0..3. An id no point has
    // falls back to the first point inside FindPath.
    const int start = static_cast<int>(Draw01() * (float(n - 1) - 0.001f));
    std::vector<GamePoint> path = _graph.FindPath(start, _lastPoint);
    if (path.empty())
        return;
    // Increasing keys keep the map in spawn order.
    _travellers[_nextKey++] = std::make_unique<EdgeTraveller>(_effects, std::move(path));
}

void CalendarEdgeEffect::Update(float dt)
{
    if (_countdown > 0.0f) {
        _countdown -= dt;
    } else {
        // Spawning is skipped on an empty graph, but the countdown still restarts.
        _countdown = RandomFloat(3.0f, 10.0f);
        if (!_graph.Empty())
            Spawn();
    }
    // Travellers stopped during the last update are removed before stepping, so Stop never
    // destroys a traveller while it is running.
    for (auto it = _travellers.begin(); it != _travellers.end();) {
        if (!it->second->active)
            it = _travellers.erase(it);
        else
            ++it;
    }
    for (auto& [key, traveller] : _travellers)
        traveller->Step(dt);
}

void CalendarEdgeEffect::StopTravellers()
{
    // Stops only this stone's travellers. StopAll reaches those of every stone.
    for (auto& [key, traveller] : _travellers)
        traveller->Stop();
}

// ---- lightnings ----

CalendarLight::CalendarLight() : _texture(GUI::GetSharedWidgetTexture("MainMenu", "#menu_calendar_light")) {}

// Created on first use. After Destroy, the next call makes a new one.
CalendarLight& CalendarLight::Instance()
{
    if (!g_CalendarLight)
        g_CalendarLight = new CalendarLight();
    return *g_CalendarLight;
}

void CalendarLight::Destroy()
{
    delete g_CalendarLight;
    g_CalendarLight = nullptr;
}

void CalendarLight::AddLightning(const GamePoint& a, const GamePoint& b)
{
    _queue.push_back(Lightning{a.x, a.y, b.x, b.y});
}

// Does not empty the queue. The sample plays whenever lightnings are queued, even without a usable
// texture.
void CalendarLight::Draw()
{
    if (_queue.empty())
        return;
    PlayWidgetSample("stoneLightning");
    if (!_texture || _texture->GetWidth() <= 0)
        return;
    // Four orientations of the texture coordinates. A fresh random one per lightning each frame
    // makes the picture flicker.
    static const Render::TexRect kMirrors[4] = {
        {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 1.0f}};
    const float axis[3] = {0.0f, 0.0f, 1.0f};
    _texture->Bind();
    for (const Lightning& lightning : _queue) {
        // The small offset keeps the length above zero when both ends meet.
        const float dx = float(lightning.x2 - lightning.x1) + 0.001f;
        const float dy = float(lightning.y2 - lightning.y1) + 0.001f;
        const float angle = std::atan2(dy, dx);
        const float length = std::sqrt(dx * dx + dy * dy);
        // Keeps the texture's proportions. A 256×32 texture stretched over 100 units gets a height
        // of 12.5.
        const float h = length * float(_texture->GetHeight()) / float(_texture->GetWidth());
        const int mirror = static_cast<int>(Draw01() * 3.999f);
        // Moves the origin half the height across the line, so the band drawn from 0 to h is
        // centred on the line between the two ends.
        const float at[3] = {lightning.x1 + std::sin(angle) * h / 2.0f, lightning.y1 - std::cos(angle) * h / 2.0f,
                             0.0f};
        g_RenderDevice.PushMatrix();
        g_RenderDevice.Translate(at);
        // The device takes degrees.
        g_RenderDevice.Rotate(axis, angle * 180.0f / kPi);
        GUI::SetDrawColor(Color(255, 255, 255, 0x96));
        g_RenderDevice.SetBlendMode(2);
        _texture->Bind();
        g_RenderDevice.DrawTextureRect(Render::FloatRect{0.0f, length, 0.0f, h}, kMirrors[mirror]);
        // Blend mode and colour are restored after each lightning so later drawing is unaffected.
        g_RenderDevice.SetBlendMode(0);
        GUI::ResetDrawColor();
        g_RenderDevice.PopMatrix();
    }
}

} // namespace MainMenu
