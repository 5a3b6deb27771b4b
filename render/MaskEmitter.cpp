/*
 * Turns a mask picture's alpha into weighted emission points. Build files each pixel whose alpha
 * lies within the min and max into a level keyed by quantised alpha, kept ascending by LevelFor,
 * and weighs each level by alpha times pixel count. PickPoint then picks a level by weight, a
 * pixel of it uniformly, and a spot inside that pixel.
 */
#include "render/MaskEmitter.h"

#include "render/Image.h"
#include "render/ParticleParam.h"

void MaskEmitter::Build(const Image& image, int logicalWidth, int logicalHeight)
{
    Clear();
    const std::uint8_t* pixels = image.GetPixels();
    if (!pixels || image.GetBytesPerPixel() != 4)
        return;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int halfWidth = logicalWidth / 2;
    const int halfHeight = logicalHeight / 2;
    for (int y = 0; y < height && y < logicalHeight; ++y) {
        const std::uint8_t* row = pixels + std::size_t(y) * std::size_t(width) * 4;
        for (int x = 0; x < width && x < logicalWidth; ++x) {
            const std::uint8_t alpha = row[std::size_t(x) * 4 + 3];
            if (alpha < _alphaMin || alpha > _alphaMax)
                continue;
            // Centred on the logical size: with logicalWidth 10, x 0 becomes -5 and x 9 becomes 4.
            LevelFor(alpha).points.emplace_back(std::int16_t(x - halfWidth), std::int16_t(y - halfHeight));
        }
    }
    for (MaskLevel& level : _levels) {
        level.weight = float(level.alpha) * float(level.points.size());
        _totalWeight += level.weight;
    }
}

std::uint8_t MaskEmitter::QuantizeAlpha(std::uint8_t alpha) const
{
    if (_levelCount == 0)
        return alpha;
    // Rounds up to the next of _levelCount steps: with 10, the steps are 25, 51, 76 and so on up
    // to 255, so alpha 30 becomes 51.
    for (int i = 1; i <= _levelCount; ++i) {
        const int level = i * 255 / _levelCount;
        if (level >= alpha)
            return std::uint8_t(level);
    }
    return 255;
}

MaskLevel& MaskEmitter::LevelFor(std::uint8_t alpha)
{
    const std::uint8_t quantised = QuantizeAlpha(alpha);
    auto at = _levels.begin();
    while (at != _levels.end() && at->alpha < quantised)
        ++at;
    if (at != _levels.end() && at->alpha == quantised)
        return *at;
    MaskLevel level;
    level.alpha = quantised;
    // The returned reference holds only until another level is inserted.
    return *_levels.insert(at, level);
}

std::pair<float, float> MaskEmitter::PickPoint(float scale) const
{
    if (_levels.empty())
        return {0.0f, 0.0f};
    // The walk below subtracts weights: with weights 100 and 300 and c of 250, the first level is
    // passed and the second picked. The small margin keeps c below the total.
    float c = RandomUnit() * (_totalWeight - 0.001f);
    std::size_t index = 0;
    while (index + 1 < _levels.size() && _levels[index].weight < c) {
        c -= _levels[index].weight;
        ++index;
    }
    const auto& points = _levels[index].points;
    const std::size_t count = points.size();
    auto pick = std::size_t(RandomUnit() * (float(count) - 0.001f));
    if (pick >= count)
        pick = count - 1;
    const auto& [px, py] = points[pick];
    const float r1 = RandomUnit();
    const float r2 = RandomUnit();
    return {(float(px) + r1 * 0.999f) * _scaleX * scale, (float(py) + r2 * 0.999f) * scale * _scaleY};
}
