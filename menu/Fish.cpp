/*
 * Moves fish along random spline paths across the screen. Menu fish are larger, carry a bubbles
 * effect and never repeat their kind twice in a row. Background fish are smaller and start at a
 * random point of their path. Update advances each fish along its path segment and through its
 * animation phase, and lays a new path after the last segment. Draw picks the frame from the phase
 * and draws a quad aligned with the path's direction.
 */
#include "menu/Fish.h"

#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "gui/EffectList.h"
#include "menu/MenuRandom.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "render/TextureSequence.h"
#include "log/HtmlLog.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

using Render::g_RenderDevice;

namespace {

// A number in 0..m.
int Draw0To(int m)
{
    // Scales the draw to just under m + 1 and truncates. For m = 4 the result is 0..4.
    return static_cast<int>(GameRand() / 32767.0f * (static_cast<float>(m + 1) - 0.001f));
}

Color RandomGrey()
{
    Color color;
    // Each channel lands in 220..255, and alpha is forced to opaque.
    RandomColorBetween(color, Color{220, 220, 220, 255}, Color{255, 255, 255, 255});
    color.a = 255;
    return color;
}

D3DXVECTOR3 Corner(const Vec3& v)
{
    return D3DXVECTOR3{v.x, v.y, v.z};
}

} // namespace

void DrawFishQuad(const Vec3& p, const Vec3& along, const Vec3& side, const Color& color)
{
    GUI::SetDrawColor(color);
    // Corners are the fish's corner, the corner plus along, plus across, and plus both, with the
    // whole texture spread over them.
    const D3DXVECTOR3 corners[4] = {Corner(p), Corner(p + along), Corner(p + side), Corner(p + along + side)};
    g_RenderDevice.DrawTextureQuad(corners, 0.0f, 1.0f, 0.0f, 1.0f);
    GUI::ResetDrawColor();
}

TextureSequence* FindFishFrames(int kind)
{
    // May be null, and Draw then shows nothing for this fish.
    return g_ResourceManager._sequences.Get("fish" + std::to_string(kind));
}

void Fish::InitMenuFish()
{
    // Bubbles only when an effect list is set.
    _bubbles = _effectList ? _effectList->AddEffect("Bubbles") : nullptr;
    _path._keys.resize(kKeyCount);
    NewMenuPath();
}

void Fish::InitBackground(bool wide)
{
    _pathMode = true;
    _wide = wide;
    _path._keys.resize(kKeyCount);
    NewPath();
    // A random position and segment spread the fish over their paths instead of all entering at an
    // edge.
    _t = RandomFloat(0.0f, 0.99f);
    _segment = Draw0To(static_cast<int>(_path._keys.size()) - 3);
}

void Fish::LayPath(float baseY, float wobble)
{
    const bool rightwards = RandomFloat(0.0f, 1.0f) < 0.5f;
    // Keys run 200 units apart. They start off the left edge when heading right, or at 1000 when
    // heading left, and each y wobbles around baseY.
    float x = rightwards ? -200.0f : 1000.0f;
    const float step = rightwards ? 200.0f : -200.0f;
    _path._keys.resize(kKeyCount);
    for (auto& key : _path._keys) {
        key.point = Vec3(x, baseY + RandomFloat(-wobble, wobble), 0.0f);
        x += step;
    }
    _path.CalculateGradient(false);
}

void Fish::NewMenuPath()
{
    _size = RandomFloat(1.0f, 1.3f);
    _rate = RandomFloat(0.5f, 0.7f);
    _t = 0.0f;
    _phase = RandomFloat(0.0f, 0.99f);
    _color = RandomGrey();
    _segment = 0;
    LayPath(RandomFloat(150.0f, 400.0f), 10.0f);
    // Never the same kind twice in a row; the bound keeps an unlucky generator from spinning forever.
    int kind = Draw0To(4);
    // A kind equal to _kind is redrawn up to 100 times.
    for (int tries = 0; kind == _kind && tries < 100; ++tries)
        kind = Draw0To(4);
    if (kind == _kind) {
        LogError("Fish: no new kind after 100 draws, taking the next one");
        // The modulo keeps the fallback kind in 0..4.
        kind = (_kind + 1) % 5;
    }
    _kind = kind;
    _frames = FindFishFrames(kind);
}

void Fish::NewPath()
{
    // Wide fish use a taller band and the kinds 0..4; the others use 0..3.
    LayPath(_wide ? RandomFloat(250.0f, 560.0f) : RandomFloat(350.0f, 560.0f), 20.0f);
    _frames = FindFishFrames(Draw0To(_wide ? 4 : 3));
    _size = RandomFloat(0.4f, 0.8f);
    // Smaller fish shrink further: 0.5 becomes 0.4.
    if (_size < 0.7f)
        _size *= 0.8f;
    const float w = RandomFloat(0.1f, 0.3f);
    _animationSpeed = 18.0f * w;
    // Speed scales with size, so small fish swim slower.
    _rate = w * _size;
    _t = 0.0f;
    _phase = RandomFloat(0.0f, 0.99f);
    _color = RandomGrey();
    _segment = 0;
}

void Fish::PlaceBubbles(const Vec3& p, const Vec3& along)
{
    // Bubbles that ended (an effect missing from the library ends at once) are gone from the list.
    if (IEffect* bubbles = _effectList ? _effectList->Find(_bubbles) : nullptr)
        bubbles->SetPosition(along.x >= 0.0f ? p.x + 130.0f : p.x - 130.0f, p.y + 50.0f);
}

void Fish::Update(float seconds)
{
    // Where the last frame drew the fish: the bubbles follow it also while a screen over the menu
    // keeps the fish from being drawn.
    if (_bubbles) {
        // Where the last frame drew the fish.
        const Quad quad = Place();
        PlaceBubbles(quad.corner, quad.along);
    }
    _t += seconds * 1.14f * _rate;
    _phase += seconds * _animationSpeed * _rate;
    // A long frame must not leave the phase beyond 1.
    if (_phase > 1.0f)
        _phase -= std::floor(_phase);
    if (_t > 1.0f) {
        _segment += 1;
        _t -= 1.0f;
        // Reaching the last key ends the path. The leftover _t carries over into the new path's
        // first segment.
        if (_segment >= static_cast<int>(_path._keys.size()) - 1) {
            if (_pathMode)
                NewPath();
            else
                NewMenuPath();
            _segment = 0;
        }
    }
}

void Fish::Draw()
{
    const int count = _frames ? _frames->GetCount() : 0;
    // The phase picks the frame, clamped to the sequence: a phase of 0.99 with 10 frames shows
    // frame 9.
    RectangleTexture* frame = count > 0 ? _frames->GetFrame(std::clamp(static_cast<int>(_phase * count), 0, count - 1))
                                        : nullptr;
    if (!frame)
        return;
    frame->Bind();
    const Quad quad = Place();
    PlaceBubbles(quad.corner, quad.along);
    DrawFishQuad(quad.corner, quad.along, quad.across, _color);
}

Fish::Quad Fish::Place() const
{
    Quad quad;
    quad.corner = _path.Value(_segment, _t);
    quad.corner.z = 0.0f;
    // The length follows the path's tangent at 256 times the size. The height is perpendicular to
    // it at 128 times the size.
    quad.along = Vec3(_path.Derivative(_segment, _t)).Normalize() * (256.0f * _size);
    quad.across = Vec3(-quad.along.y, quad.along.x, 0.0f).Normalize() * (128.0f * _size);
    // Keeps the picture upright whichever way the fish swims.
    if (quad.along.x < 0.0f)
        quad.across = quad.across * -1.0f;
    return quad;
}

std::vector<Fish> MakeBackgroundFish(const TiXmlElement& root)
{
    std::int32_t count = 0;
    ReadXmlInt(&root, "numOfFishes", &count);
    // Out-of-range counts are logged and clamped into 0..kMaxBackgroundFish.
    if (count < 0 || count > kMaxBackgroundFish) {
        LogError("numOfFishes " + std::to_string(count) + " out of range");
        count = std::clamp<std::int32_t>(count, 0, kMaxBackgroundFish);
    }
    std::vector<Fish> fish(static_cast<std::size_t>(count));
    for (auto& one : fish)
        one.InitBackground(false);
    return fish;
}
