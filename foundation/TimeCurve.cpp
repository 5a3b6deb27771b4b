#include "foundation/TimeCurve.h"

void TimeCurve::SetupSlopes()
{
    const std::size_t n = _keys.size();
    if (n < 2)
        return;
    if (!_keys[0].fixedSlope)
        _keys[0].outSlope = 0.0f;
    if (!_keys[n - 1].fixedSlope)
        _keys[n - 1].inSlope = 0.0f;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        Key& key = _keys[i];
        if (key.fixedSlope)
            continue;
        float span = _keys[i + 1].time - _keys[i - 1].time;
        key.inSlope = key.outSlope = span != 0.0f ? (_keys[i + 1].value - _keys[i - 1].value) / span : 0.0f;
    }
}

float TimeCurve::GetSlope(float x) const
{
    if (_keys.size() < 2)
        return 0.0f;
    if (x <= 0.0f)
        return _keys.front().outSlope;
    if (x >= 1.0f)
        return _keys.back().inSlope;
    const std::size_t k = FirstKeyFrom(x);
    if (k == _keys.size())
        return _keys.back().inSlope;
    if (k == 0)
        return _keys.front().outSlope;
    if (_keys[k].time == x)
        return (_keys[k].outSlope + _keys[k].inSlope) * 0.5f;
    const Segment s = SegmentAt(k, x);
    return s.m0 + s.u * ((6 * s.d - 4 * s.m0 - 2 * s.m1) + s.u * (3 * s.m0 + 3 * s.m1 - 6 * s.d));
}
