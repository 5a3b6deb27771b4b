/*
 * Evaluates a path of cubic Hermite segments by copying two keys' points and tangents into float
 * arrays for the Hermite routines. Keys from AddKey have zero tangents until CalculateGradient
 * runs, so it must be called after the keys are in and before the path is sampled.
 */
#include "menu/SplinePath3.h"

#include <algorithm>

#include "foundation/Hermite.h"

namespace {

// Flattens a vector into the three-float layout the Hermite routines take.
void ToArray(const Vec3& v, float out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Half the difference of the neighbours, in the order of operations the paths have always used.
Vec3 InnerTangent(const Vec3& before, const Vec3& at, const Vec3& after)
{
    // Equals (after - before) / 2. For x-values 0, 2 and 6, d = 2 and the result is 2 + (4 -
    // 2)·0.5 = 3.
    const Vec3 d = at - before;
    return d + ((after - at) - d) * 0.5f;
}

} // namespace

Vec3 SplinePath3::Evaluate(int segment, float t, Segment curve, bool derivative) const
{
    const int segments = SegmentCount();
    // One key gives its point as the value and zero as the derivative. No keys give the origin for
    // both.
    if (segments < 1)
        return segments == 0 && !derivative ? _keys[0].point : Vec3();
    // An out-of-range segment uses the nearest end segment, with t passed on as given.
    const int i = std::clamp(segment, 0, segments - 1);
    float p0[3], p1[3], m0[3], m1[3], out[3];
    ToArray(_keys[i].point, p0);
    ToArray(_keys[i + 1].point, p1);
    ToArray(_keys[i].tangent, m0);
    ToArray(_keys[i + 1].tangent, m1);
    curve(out, p0, p1, m0, m1, t);
    return Vec3(out[0], out[1], out[2]);
}

Vec3 SplinePath3::Value(int segment, float t) const
{
    return Evaluate(segment, t, &HermiteValue3, false);
}

Vec3 SplinePath3::Derivative(int segment, float t) const
{
    return Evaluate(segment, t, &HermiteDerivative3, true);
}

void SplinePath3::CalculateGradient(bool looped)
{
    if (_keys.size() < 2)
        return;
    // Closing the loop appends a copy of key 0, adding a segment: four keys become five keys and
    // four segments.
    if (looped)
        _keys.push_back(_keys.front());
    const size_t n = _keys.size();
    for (size_t i = 1; i + 1 < n; ++i)
        _keys[i].tangent = InnerTangent(_keys[i - 1].point, _keys[i].point, _keys[i + 1].point);
    if (looped) {
        // Key n - 2 is the last original key, so key 0's tangent spans the seam. The appended copy
        // takes the same tangent so the curve joins smoothly.
        _keys[0].tangent = InnerTangent(_keys[n - 2].point, _keys[0].point, _keys[1].point);
        _keys[n - 1].tangent = _keys[0].tangent;
    } else {
        _keys[0].tangent = _keys[1].point - _keys[0].point;
        _keys[n - 1].tangent = _keys[n - 1].point - _keys[n - 2].point;
    }
}
