#pragma once

#include <cstddef>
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
    // Inline: every particle asks each of its curves once a frame.
    float GetValue(float x) const
    {
        const std::size_t n = _keys.size();
        if (n == 0)
            return 0.0f;
        const Key* keys = _keys.data();
        if (n == 1 || x <= 0.0f)
            return keys[0].value;
        if (x >= 1.0f)
            return keys[n - 1].value;
        const std::size_t k = FirstKeyFrom(x);
        if (k == n)
            return keys[n - 1].value;
        if (k == 0 || keys[k].time == x)
            return keys[k].value;
        const Key& a = keys[k - 1];
        const Key& b = keys[k];
        if (a.outSlope == 0.0f && b.inSlope == 0.0f && a.value == b.value)
            return a.value;
        const Segment s = SegmentAt(k, x);
        return a.value + s.u * (s.m0 + s.u * ((3 * s.d - 2 * s.m0 - s.m1) + s.u * (s.m0 + s.m1 - 2 * s.d)));
    }
    // The derivative with respect to the segment's own parameter (not divided by its time span).
    float GetSlope(float x) const;

private:
    // The segment from key k - 1 to key k at x: local parameter, end tangents scaled to it, rise.
    struct Segment {
        float u, m0, m1, d;
    };
    Segment SegmentAt(std::size_t k, float x) const
    {
        const Key& a = _keys[k - 1];
        const Key& b = _keys[k];
        const float dt = b.time - a.time;
        return {(x - a.time) / dt, a.outSlope * dt, b.inSlope * dt, b.value - a.value};
    }
    // The first key at time x or later. A particle's time only moves forward until it is born again, so
    // the search starts at the key found last time, and from the first key when x went back before it
    // (or is NaN). Keys are in ascending time, so everything before the start is earlier than x.
    std::size_t FirstKeyFrom(float x) const
    {
        const std::size_t n = _keys.size();
        std::size_t k = _nextKey;
        if (k > n || (k > 0 && !(_keys[k - 1].time < x)))
            k = 0;
        while (k < n && _keys[k].time < x)
            ++k;
        _nextKey = std::uint32_t(k);
        return k;
    }

    std::vector<Key> _keys;
    // A hint only: no thread shares a curve.
    mutable std::uint32_t _nextKey = 0;
};
