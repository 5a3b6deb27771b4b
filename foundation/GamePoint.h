#pragma once

#include <cstdint>

class TiXmlElement;

// The integer point of the GUI and script code.
struct GamePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr GamePoint() = default;
    constexpr GamePoint(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}

    // x and y from the "x" and "y" attributes, 0 where absent.
    static GamePoint Load(const TiXmlElement* element);

    bool operator==(const GamePoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const GamePoint& o) const { return !(*this == o); }
};

// Integer rectangle: the corner with the smallest coordinates, then width and height.
struct IntRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;

    constexpr IntRect() = default;
    constexpr IntRect(std::int32_t x_, std::int32_t y_, std::int32_t w_, std::int32_t h_) : x(x_), y(y_), w(w_), h(h_)
    {
    }

    // Both edges count as inside: the rectangle covers w + 1 by h + 1 points.
    bool Contains(std::int32_t px, std::int32_t py) const
    {
        return std::int64_t(x) <= px && px <= std::int64_t(x) + w && std::int64_t(y) <= py &&
               py <= std::int64_t(y) + h;
    }
    bool Contains(const GamePoint& p) const { return Contains(p.x, p.y); }

    bool operator==(const IntRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
