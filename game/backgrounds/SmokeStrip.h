#pragma once

#include <string>
#include <vector>

class RectangleTexture;
class TiXmlElement;

// Smoke rising as a textured ribbon through a few swaying points, its texture scrolling along it and
// its tail fading out. Kept by a Background apart from its sprites.
class SmokeStrip {
public:
    static constexpr int kSegments = 40;

    explicit SmokeStrip(const TiXmlElement& element);
    void Update(float dt);
    void Draw();

    std::size_t PointCount() const { return _points.size(); }
    float GetCurrentX(std::size_t i) const { return _points[i].currentX; }
    // The alpha of a vertex pair of the drawn ribbon.
    int PairAlpha(int pair) const;

private:
    struct Point {
        float amp = 0.0f, x = 0.0f, y = 0.0f, h = 0.0f, currentX = 0.0f;
    };

    float _texOffset = 0.5f;
    std::vector<Point> _points;
    float _speedAmp = 2.0f;
    float _time = 0.0f;
    float _alpha = 255.0f;
    RectangleTexture* _texture = nullptr;  // shared
};
