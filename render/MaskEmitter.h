#pragma once

// Emission points taken from the pixels of a mask picture: pixels whose alpha lies in a range emit, in
// proportion to their alpha quantised to a few levels.

#include <cstdint>
#include <utility>
#include <vector>

class Image;

struct MaskLevel {
    std::uint8_t alpha = 0;  // the quantised alpha shared by the level's pixels
    float weight = 0.0f;
    std::vector<std::pair<std::int16_t, std::int16_t>> points;
};

class MaskEmitter {
public:
    // Pixels of a 4-byte B,G,R,A picture (rows bottom first, paddedWidth wide); only those inside the
    // logical width and height count, placed around the picture's centre.
    void Build(const Image& image, int logicalWidth, int logicalHeight);
    void Clear() { _levels.clear(), _totalWeight = 0.0f; }

    // A point picked by weight and spread over its pixel's area; (0, 0) without levels.
    std::pair<float, float> PickPoint(float scale) const;
    std::uint8_t QuantizeAlpha(std::uint8_t alpha) const;

    void SetScaleX(float scale) { _scaleX = scale < 0.0f ? 0.0f : scale; }
    void SetScaleY(float scale) { _scaleY = scale < 0.0f ? 0.0f : scale; }
    void SetAlphaMin(std::uint8_t alpha) { _alphaMin = alpha; }
    void SetAlphaMax(std::uint8_t alpha) { _alphaMax = alpha; }

    const std::vector<MaskLevel>& Levels() const { return _levels; }
    float TotalWeight() const { return _totalWeight; }
    float ScaleX() const { return _scaleX; }
    float ScaleY() const { return _scaleY; }
    std::uint8_t AlphaMin() const { return _alphaMin; }
    std::uint8_t AlphaMax() const { return _alphaMax; }

private:
    MaskLevel& LevelFor(std::uint8_t alpha);

    std::vector<MaskLevel> _levels;  // ascending quantised alpha
    std::uint8_t _levelCount = 10;
    float _totalWeight = 0.0f;
    float _scaleX = 1.0f, _scaleY = 1.0f;
    std::uint8_t _alphaMin = 1, _alphaMax = 255;
};
