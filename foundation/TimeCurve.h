#pragma once

#include <cstdint>
#include <vector>

// A particle parameter over a life from 0 to 1: keys in ascending time with slopes per unit of time,
// the first at 0 or earlier and the last at 1 or later.
class TimeCurve {
public:
    struct Key {
        float time;
        float value;
        float inSlope;
        float outSlope;
        std::uint8_t fixedSlope; // the slopes were given and SetupSlopes keeps them
    };

    void AddKey(float time, float value) { _keys.push_back({time, value, 0.0f, 0.0f, 0}); }
    void AddKey(float time, float value, float inSlope, float outSlope)
    {
        _keys.push_back({time, value, inSlope, outSlope, 1});
    }
    void Clear() { _keys.clear(); }
    std::vector<Key>& Keys() { return _keys; }
    const std::vector<Key>& Keys() const { return _keys; }

    // Flat ends; inner keys without fixed slopes get the central difference quotient.
    void SetupSlopes();
    // No keys: 0. x outside the keys' times gives the nearest end key's value.
    float GetValue(float x) const;
    // The derivative with respect to the segment's own parameter (not divided by its time span).
    float GetSlope(float x) const;

private:
    // The segment from key k - 1 to key k at x: local parameter, end tangents scaled to it, rise.
    struct Segment {
        float u, m0, m1, d;
    };
    Segment SegmentAt(std::size_t k, float x) const;
    // The first key at time x or later.
    std::size_t FirstKeyFrom(float x) const;

    std::vector<Key> _keys;
};
