/*
 * Draws smoke as a spline ribbon through points read from indexed attributes ("amp0", "x0" and so
 * on). Update swings each point's x by its amplitude. Draw adds a smaller wobble per point, builds
 * 40 segments and fades the tail through PairAlpha.
 */
#include "game/backgrounds/SmokeStrip.h"

#include "foundation/XmlReaders.h"
#include "game/backgrounds/Sprite.h"
#include "render/RectangleTexture.h"
#include "render/SplineRibbon.h"
#include "log/HtmlLog.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace {
// More points than this are a data mistake.
constexpr int kMaxPoints = 256;
}

SmokeStrip::SmokeStrip(const TiXmlElement& element)
{
    ReadAttributeFloat(&element, "texOffset", &_texOffset);
    int count = 0;
    // The point count comes from "pointsPathKey"; a bad value is logged and clamped to 0..256.
    ReadXmlInt(&element, "pointsPathKey", &count);
    if (count < 0 || count > kMaxPoints) {
        LogError("Backgrounds: smoke with a bad point count " + std::to_string(count));
        count = std::clamp(count, 0, kMaxPoints);
    }
    for (int i = 0; i < count; ++i) {
        const std::string index = std::to_string(i);
        Point point;
        ReadAttributeFloat(&element, ("amp" + index).c_str(), &point.amp);
        ReadAttributeFloat(&element, ("x" + index).c_str(), &point.x);
        ReadAttributeFloat(&element, ("y" + index).c_str(), &point.y);
        ReadAttributeFloat(&element, ("h" + index).c_str(), &point.h);
        point.currentX = point.x;
        _points.push_back(point);
    }
    ReadAttributeFloat(&element, "speedAmp", &_speedAmp);
    ReadAttributeFloat(&element, "alpha", &_alpha);
    std::string textureId;
    ReadXmlString(&element, "texture", &textureId);
    _texture = FindBackgroundTexture(textureId);
    if (_texture)
        _texture->_clampMode = 0;
}

void SmokeStrip::Update(float dt)
{
    _time += dt;
    for (Point& point : _points)
        point.currentX = point.x + point.amp * std::sin(_time * _speedAmp);
}

// Pair 0 is clear, pairs 1 to 19 take "alpha", and later pairs fade as min(alpha, (40 − pair) ×
// 5). For example, pair 30 gives 50, and pair 40 gives 0.
int SmokeStrip::PairAlpha(int pair) const
{
    if (pair <= 0)
        return 0;
    if (pair < 20)
        return TruncToInt(_alpha);
    return std::min(TruncToInt(_alpha), (kSegments - pair) * 5);
}

void SmokeStrip::Draw()
{
    // A ribbon needs two points to run between.
    if (!_texture || _points.size() < 2)
        return;
    _texture->Bind();
    SplineRibbon ribbon;
    for (std::size_t i = 0; i < _points.size(); ++i) {
        const Point& point = _points[i];
        const float fi = float(i);
        // The wobble frequency grows with the index, so point 0 gets no wobble and the tail moves
        // most.
        ribbon.AddPoint(point.currentX + 0.2f * point.h * std::sin(0.02f * fi * _time),
                        point.y + 0.2f * point.h * std::sin(0.015f * fi * _time), point.h);
    }
    ribbon.Build(kSegments);
    ribbon.repeat = 1.0f;
    ribbon.UpdateFade(_time);
    ribbon.scroll = _texOffset;
    // Pairs run from 0 to kSegments inclusive, one more than the segments.
    for (int pair = 0; pair <= kSegments; ++pair)
        ribbon.SetPairColor(pair, 255, 255, 255, std::uint8_t(std::clamp(PairAlpha(pair), 0, 255)));
    ribbon.Draw();
}
