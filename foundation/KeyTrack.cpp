/*
 * Builds and evaluates KeyTrack curves. Finish sorts the appended keys by time and derives each
 * key's Hermite tangents. GetValue and GetSlope then use Locate to map a time to a segment and a
 * local parameter. The sector functions evaluate that segment through HermiteValue or
 * HermiteDerivative. ClampSegment keeps any index within the segments, so with fewer than two keys
 * the result falls back to the first key's value or to zero.
 */
#include "foundation/KeyTrack.h"

#include "foundation/Hermite.h"

#include <algorithm>

int KeyTrack::Finish(bool closed)
{
    // The stable sort keeps keys with equal times in the order they were added.
    std::stable_sort(_keys.begin(), _keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    if (closed && !_keys.empty()) {
        _keys.push_back(_keys[0]);
        _keys.back().time = 1.0f;
    }
    const std::size_t n = _keys.size();
    if (n < 2)
        return GetSegmentCount();
    Key* k = _keys.data();
    // The end tangents are multiplied by the time span, not divided: tracks rely on this scale.
    k[0].outTangent = 0.5f * (k[1].value - k[0].value) * (k[1].time - k[0].time);
    k[n - 1].inTangent = 0.5f * (k[n - 1].value - k[n - 2].value) * (k[n - 1].time - k[n - 2].time);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        // base averages the two neighbouring value steps and is split between the in and out
        // tangents by the time gaps. For example, values 0, 2 and 6 at times 0, 0.25 and 1 give
        // base 3, in 1.5 and out 4.5.
        float base = 0.5f * (k[i].value - k[i - 1].value) + 0.5f * (k[i + 1].value - k[i].value);
        float before = k[i].time - k[i - 1].time;
        float after = k[i + 1].time - k[i].time;
        float span = after + before;
        // Neighbours at the same time as this key give a zero span, so the tangents are made flat
        // instead of dividing by zero.
        if (span == 0.0f) {
            k[i].inTangent = k[i].outTangent = 0.0f;
            continue;
        }
        k[i].inTangent = base * 2.0f * before / span;
        k[i].outTangent = base * 2.0f * after / span;
    }
    return GetSegmentCount();
}

bool KeyTrack::ClampSegment(int& segment) const
{
    if (_keys.size() < 2)
        return false;
    segment = std::clamp(segment, 0, GetSegmentCount() - 1);
    return true;
}

bool KeyTrack::Locate(float x, int& segment, float& t) const
{
    if (_keys.size() < 2)
        return false;
    segment = 0;
    for (std::size_t i = 0; i + 1 < _keys.size(); ++i) {
        // The lower bound is strict, so x equal to the first key's time matches no segment and
        // keeps the segment 0 default, as x outside the keys does.
        if (_keys[i].time < x && x <= _keys[i + 1].time) {
            segment = int(i);
            break;
        }
    }
    const Key& a = _keys[std::size_t(segment)];
    const Key& b = _keys[std::size_t(segment) + 1];
    const float span = b.time - a.time;
    // Two keys at one time have no segment between them: stay at the first.
    t = span != 0.0f ? (x - a.time) / span : 0.0f;
    return true;
}

float KeyTrack::GetValue(float x) const
{
    int segment;
    float t;
    if (!Locate(x, segment, t))
        return _keys.empty() ? 0.0f : _keys[0].value;
    return GetSectorValue(segment, t);
}

float KeyTrack::GetSlope(float x) const
{
    int segment;
    float t;
    return Locate(x, segment, t) ? GetSectorSlope(segment, t) : 0.0f;
}

float KeyTrack::GetSectorValue(int segment, float t) const
{
    if (!ClampSegment(segment))
        return _keys.empty() ? 0.0f : _keys[0].value;
    const Key& a = _keys[std::size_t(segment)];
    const Key& b = _keys[std::size_t(segment) + 1];
    return HermiteValue(a.value, b.value, a.outTangent, b.inTangent, t);
}

float KeyTrack::GetSectorSlope(int segment, float t) const
{
    if (!ClampSegment(segment))
        return 0.0f;
    const Key& a = _keys[std::size_t(segment)];
    const Key& b = _keys[std::size_t(segment) + 1];
    return HermiteDerivative(a.value, b.value, a.outTangent, b.inTangent, t);
}
