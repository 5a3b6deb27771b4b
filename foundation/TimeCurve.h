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
    void SetupSlopes() { SetupSlopes(_keys.data(), _keys.size()); }
    // No keys: 0. x outside the keys' times gives the nearest end key's value.
    float GetValue(float x) const { return ValueAt(_keys.data(), _keys.size(), _nextKey, x); }
    // The derivative with respect to the segment's own parameter (not divided by its time span).
    float GetSlope(float x) const { return SlopeAt(_keys.data(), _keys.size(), _nextKey, x); }

    // The same over keys kept elsewhere (a particle keeps all of its curves in one block). `nextKey` is the
    // curve's search hint: any value gives the same results, the one left by the last call the fastest.
    static void SetupSlopes(Key* keys, std::size_t n);
    // Inline: every particle asks each of its curves once a frame.
    static float ValueAt(const Key* keys, std::size_t n, std::uint32_t& nextKey, float x)
    {
        if (n == 0)
            return 0.0f;
        if (n == 1 || x <= 0.0f)
            return keys[0].value;
        if (x >= 1.0f)
            return keys[n - 1].value;
        const std::size_t k = FirstKeyFrom(keys, n, nextKey, x);
        if (k == n)
            return keys[n - 1].value;
        if (k == 0 || keys[k].time == x)
            return keys[k].value;
        const Key& a = keys[k - 1];
        const Key& b = keys[k];
        if (a.outSlope == 0.0f && b.inSlope == 0.0f && a.value == b.value)
            return a.value;
        const Segment s = SegmentAt(a, b, x);
        return a.value + s.u * (s.m0 + s.u * ((3 * s.d - 2 * s.m0 - s.m1) + s.u * (s.m0 + s.m1 - 2 * s.d)));
    }
    static float SlopeAt(const Key* keys, std::size_t n, std::uint32_t& nextKey, float x);

    // The cubic from key a to key b, for a caller that keeps it while x stays between the two keys (and
    // inside 0..1): Value gives what ValueAt gives there, bit for bit.
    struct Cubic {
        float time, span, value, c1, c2, c3;
        bool flat;
        static Cubic Between(const Key& a, const Key& b)
        {
            const float dt = b.time - a.time;
            const float m0 = a.outSlope * dt, m1 = b.inSlope * dt, d = b.value - a.value;
            return {a.time, dt, a.value, m0, 3 * d - 2 * m0 - m1, m0 + m1 - 2 * d,
                    a.outSlope == 0.0f && b.inSlope == 0.0f && a.value == b.value};
        }
        float Value(float x) const
        {
            if (flat)
                return value;
            const float u = (x - time) / span;
            return value + u * (c1 + u * (c2 + u * c3));
        }
    };

private:
    // The segment from key a to key b at x: local parameter, end tangents scaled to it, rise.
    struct Segment {
        float u, m0, m1, d;
    };
    static Segment SegmentAt(const Key& a, const Key& b, float x)
    {
        const float dt = b.time - a.time;
        return {(x - a.time) / dt, a.outSlope * dt, b.inSlope * dt, b.value - a.value};
    }
    // The first key at time x or later. A particle's time only moves forward until it is born again, so
    // the search starts at the key found last time, and from the first key when x went back before it
    // (or is NaN). Keys are in ascending time, so everything before the start is earlier than x.
    static std::size_t FirstKeyFrom(const Key* keys, std::size_t n, std::uint32_t& nextKey, float x)
    {
        std::size_t k = nextKey;
        if (k > n || (k > 0 && !(keys[k - 1].time < x)))
            k = 0;
        while (k < n && keys[k].time < x)
            ++k;
        nextKey = std::uint32_t(k);
        return k;
    }

    std::vector<Key> _keys;
    // A hint only: no thread shares a curve.
    mutable std::uint32_t _nextKey = 0;
};
