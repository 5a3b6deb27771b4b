#pragma once

#include <vector>

#include "menu/Vec3.h"

// A 3D path of cubic Hermite segments; segment i runs from key i to key i + 1 with the keys' tangents.
class SplinePath3 {
public:
    struct Key {
        Vec3 point;
        Vec3 tangent;
    };

    // Appends a key with a zero tangent; CalculateGradient gives it its real one.
    void AddKey(const Vec3& point) { _keys.push_back(Key{point, Vec3()}); }
    void Clear() { _keys.clear(); }

    // Key count - 1: -1 for an empty path.
    int SegmentCount() const { return static_cast<int>(_keys.size()) - 1; }

    // A segment outside the path is taken as the nearest one; a one-key path is that key's point and an
    // empty path the origin.
    Vec3 Value(int segment, float t) const;
    Vec3 Derivative(int segment, float t) const;

    // Open: one-sided differences at the ends. Looped: a copy of key 0 closes the path and both ends share
    // one tangent. Inner keys take half the difference of their neighbours. Fewer than two keys: nothing.
    void CalculateGradient(bool looped);

    std::vector<Key> _keys;

private:
    using Segment = float* (*)(float*, const float*, const float*, const float*, const float*, float);
    Vec3 Evaluate(int segment, float t, Segment curve, bool derivative) const;
};
