/*
 * Fills in the slopes of unfixed keys and evaluates the curve's derivative, using the key search
 * and segment setup from the header.
 */
#include "foundation/TimeCurve.h"

void TimeCurve::SetupSlopes(Key* keys, std::size_t n)
{
    if (n < 2)
        return;
    if (!keys[0].fixedSlope)
        keys[0].outSlope = 0.0f;
    if (!keys[n - 1].fixedSlope)
        keys[n - 1].inSlope = 0.0f;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        Key& key = keys[i];
        if (key.fixedSlope)
            continue;
        // A zero time span between the neighbours gives a flat slope instead of a division by
        // zero.
        float span = keys[i + 1].time - keys[i - 1].time;
        key.inSlope = key.outSlope = span != 0.0f ? (keys[i + 1].value - keys[i - 1].value) / span : 0.0f;
    }
}

float TimeCurve::SlopeAt(const Key* keys, std::size_t n, std::uint32_t& nextKey, float x)
{
    if (n < 2)
        return 0.0f;
    if (x <= 0.0f)
        return keys[0].outSlope;
    if (x >= 1.0f)
        return keys[n - 1].inSlope;
    const std::size_t k = FirstKeyFrom(keys, n, nextKey, x);
    if (k == n)
        return keys[n - 1].inSlope;
    if (k == 0)
        return keys[0].outSlope;
    // Exactly on a key, the two one-sided slopes are averaged.
    if (keys[k].time == x)
        return (keys[k].outSlope + keys[k].inSlope) * 0.5f;
    const Segment s = SegmentAt(keys[k - 1], keys[k], x);
    // This is the derivative in u of ValueAt's Hermite cubic: m0 + u(2(3d - 2m0 - m1) + 3u(m0 + m1
    // - 2d)).
    return s.m0 + s.u * ((6 * s.d - 4 * s.m0 - 2 * s.m1) + s.u * (3 * s.m0 + 3 * s.m1 - 6 * s.d));
}
