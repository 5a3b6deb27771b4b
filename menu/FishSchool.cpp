/*
 * Loads authored fish tracks and moves a school of small fish along randomly displaced copies of
 * one track, drawing each fish as a wagging textured quad in perspective. FishTrack::Load fills
 * the keys and their stray offsets side by side. FishSchool::Assign copies the track into every
 * fish, then Update advances each fish along its own path. Draw is called once per depth layer.
 */
#include "menu/FishSchool.h"

#include "foundation/MathHelpers.h"
#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "menu/Fish.h"
#include "menu/MenuRandom.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

using Render::g_RenderDevice;

namespace {

// A school far larger than any track asks for only costs time every frame.
constexpr std::int32_t kMaxSchoolFish = 10000;

} // namespace

void FishTrack::Load(const TiXmlElement& element)
{
    ReadXmlInt(&element, "numFishes", &_numFishes);
    // A count above 10000 is cut to 10000, for example 25000 becomes 10000.
    _numFishes = std::clamp(_numFishes, 0, kMaxSchoolFish);
    ReadAttributeFloat(&element, "timeScale", &_timeScale);
    Vec3 point, offset;
    // point and offset are declared outside the loop, so a key starts from the previous key's
    // values. Each key adds one point and one offset, keeping _offsets aligned index by index with
    // the path keys, which Assign relies on.
    for (const TiXmlElement* key = element.FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        ReadAttributeFloat(key, "x", &point.x);
        ReadAttributeFloat(key, "y", &point.y);
        ReadAttributeFloat(key, "z", &point.z);
        ReadAttributeFloat(key, "vx", &offset.x);
        ReadAttributeFloat(key, "vy", &offset.y);
        ReadAttributeFloat(key, "vz", &offset.z);
        _keys.AddKey(point);
        _offsets.push_back(offset);
    }
    if (!IsUsable())
        LogError("FishTrack: fewer than two keys, the track is not swum");
}

void FishSchool::Assign(const FishTrack& track)
{
    _timeScale = track._timeScale;
    // The time scale is taken even from a track that is not usable.
    if (!track.IsUsable()) {
        _fish.clear();
        _segments = 0;
        return;
    }
    _fish.resize(static_cast<std::size_t>(track._numFishes));
    for (auto& fish : _fish) {
        fish._alive = true;
        fish._scale = RandomFloat(0.7f, 1.0f);
        fish._speed = 1.0f;
        // The product of two draws in [0, 0.99] lies in [0, 0.9801] and leans small, so most fish
        // start late in segment 0; draws of 0.5 and 0.5 give t 0.75.
        fish._t = 1.0f - RandomFloat(0.0f, 0.99f) * RandomFloat(0.0f, 0.99f);
        fish._phase = RandomFloat(0.0f, 0.99f);
        RandomColorBetween(fish._color, Color{220, 220, 220, 200}, Color{255, 255, 255, 255});
        fish._segment = 0;
    }
    const std::int32_t keyCount = track._keys.SegmentCount() + 1;
    _segments = keyCount - 1;
    for (auto& fish : _fish) {
        fish._segmentCount = keyCount - 1;
        fish._path = track._keys;
        for (std::size_t i = 0; i < fish._path._keys.size(); ++i) {
            const Vec3& offset = track._offsets[i];
            Vec3 shift;
            // Each coordinate of the shift lies between minus and plus that key's offset, so an
            // offset of (10, 0, 5) moves the key at most 10 along x and 5 along z.
            RandomVec3Between(shift, offset * -1.0f, offset);
            fish._path._keys[i].point += shift;
        }
        fish._path.CalculateGradient(true);
    }
}

void SchoolFish::Update(float seconds)
{
    if (!_alive)
        return;
    // At speed 1 a segment takes 1 / 1.14 s, about 0.88 s. Only one segment is advanced per call,
    // and the excess t carries over.
    _t += seconds * 1.14f * _speed;
    _phase += seconds * 7.0f;
    // A long frame must not leave the phase beyond 1.
    if (_phase > 1.0f)
        _phase -= std::floor(_phase);
    if (_t > 1.0f) {
        _segment += 1;
        _t -= 1.0f;
        // The closing segment back to the start is never swum.
        if (_segment >= _path.SegmentCount() - 1) {
            // A dead fish stays dead until Assign refills the school. With a SegmentCount of 5, a
            // fish swims segments 0 to 3.
            _alive = false;
            _segment = 0;
        }
    }
}

void FishSchool::Update(float seconds)
{
    const float scaled = seconds * _timeScale;
    for (auto& fish : _fish)
        fish.Update(scaled);
    _time += scaled;
}

void FishSchool::Draw(int layer) const
{
    // Both matrices are pushed here and popped in reverse order at the end, which leaves the world
    // matrix current.
    g_RenderDevice.MatrixMode(Render::kProjectionMatrix);
    g_RenderDevice.PushMatrix();
    g_RenderDevice.SetPerspective(-4.0f, 4.0f, -3.0f, 3.0f, 4.0f, 1000.0f);
    g_RenderDevice.MatrixMode(Render::kWorldMatrix);
    g_RenderDevice.PushMatrix();
    g_RenderDevice.LoadIdentity();
    // At z = 0 this view coincides with the 800x600 virtual screen.
    const float eye[3] = {-400.0f, -300.0f, -400.0f};
    g_RenderDevice.Translate(eye);

    for (const auto& fish : _fish) {
        if (!fish._alive)
            continue;
        const Vec3 p = fish._path.Value(fish._segment, fish._t);
        // Layer 0 takes fish deeper than -60; any other layer value takes the rest.
        if ((layer == 0) != (p.z < kLayerDepth))
            continue;
        // a follows the path tangent and is 15 times the scale long. b is perpendicular to it in
        // the screen plane and is 4.5 times the scale long.
        const Vec3 a = Vec3(fish._path.Derivative(fish._segment, fish._t)).Normalize() * (15.0f * fish._scale);
        const Vec3 b = Cross(Vec3(0.0f, 0.0f, 1.0f), a).Normalize() * (4.5f * fish._scale);
        // k is built from ease on each half of the phase, rising on the first half and mirrored on
        // the second. Shearing the along side by k times b swings the quad back and forth.
        const float k = fish._phase < 0.5f ? ease(2.0f * fish._phase, 0.3f, 0.7f) * 0.6f - 0.3f
                                           : 0.3f - ease(2.0f * (fish._phase - 0.5f), 0.3f, 0.7f) * 0.6f;
        const Vec3 wagged = a + k * b;
        DrawFishQuad(p, wagged, b, fish._color);
    }

    g_RenderDevice.PopMatrix();
    g_RenderDevice.MatrixMode(Render::kProjectionMatrix);
    g_RenderDevice.PopMatrix();
    g_RenderDevice.MatrixMode(Render::kWorldMatrix);
}
