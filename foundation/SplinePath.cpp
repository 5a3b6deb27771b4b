/*
 * Evaluates the path sector by sector through the shared Hermite helpers, with ClampSector
 * guarding every sector lookup. Smooth results need CalculateGradient after the last addKey,
 * because addKey leaves each gradient equal to its value.
 */
#include "foundation/SplinePath.h"

#include "foundation/Hermite.h"

#include <cmath>

bool SplinePath::ClampSector(int& sector) const
{
    if (_keys.size() < 2)
        return false;
    if (sector < 0)
        sector = 0;
    if (sector > getSectors() - 1)
        sector = getSectors() - 1;
    return true;
}

float SplinePath::getFrame(int sector, float t) const
{
    if (!ClampSector(sector))
        return _keys.empty() ? 0.0f : _keys[0].value;
    const Key& a = _keys[std::size_t(sector)];
    const Key& b = _keys[std::size_t(sector) + 1];
    return HermiteValue(a.value, b.value, a.gradient, b.gradient, t);
}

float SplinePath::getGradient(int sector, float t) const
{
    if (!ClampSector(sector))
        return 0.0f;
    const Key& a = _keys[std::size_t(sector)];
    const Key& b = _keys[std::size_t(sector) + 1];
    return HermiteDerivative(a.value, b.value, a.gradient, b.gradient, t);
}

float SplinePath::getGlobalFrame(float t) const
{
    if (_keys.size() < 2)
        return _keys.empty() ? 0.0f : _keys[0].value;
    // With 5 keys d = 0.25. Then t = 0.6 gives sector trunc(2.4) = 2 and local t (0.6 - 0.5) /
    // 0.25 = 0.4.
    const float d = 1.0f / float(getSectors());
    const float s = std::trunc(t / d);
    if (s >= float(getSectors()))
        return _keys.back().value;
    // Below 0 (and for NaN) sector 0 is extrapolated.
    const int sector = s > 0.0f ? int(s) : 0;
    return getFrame(sector, (t - d * float(sector)) / d);
}

int SplinePath::CalculateGradient(bool looped)
{
    if (_keys.empty())
        return -1;
    const std::size_t last = _keys.size() - 1;
    if (looped) {
        // The copy turns the old last key into an inner key, so the loop below gives it a central
        // difference towards the first key. Key 0 takes the old last key as its predecessor.
        _keys.push_back(_keys[0]);
        _keys[0].gradient = (_keys[1].value - _keys[last].value) * 0.5f;
        _keys.back().gradient = _keys[0].gradient;
    } else if (_keys.size() >= 2) {
        _keys[0].gradient = _keys[1].value - _keys[0].value;
        _keys[last].gradient = _keys[last].value - _keys[last - 1].value;
    }
    for (std::size_t i = 1; i + 1 < _keys.size(); ++i)
        _keys[i].gradient = (_keys[i + 1].value - _keys[i - 1].value) * 0.5f;
    return getSectors();
}
