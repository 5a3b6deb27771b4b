#pragma once

#include <vector>

// A float track of keys at arbitrary times, evaluated with cubic Hermite segments over a normalised time.
class KeyTrack {
public:
    struct Key {
        float value;
        float value2; // equal to value; not used by the evaluation
        float time;
        float inTangent;
        float outTangent;
    };

    // Appended unsorted with zero tangents: without Finish the track eases in and out between keys.
    void AddKey(float time, float value) { _keys.push_back({value, value, time, 0.0f, 0.0f}); }
    void AppendKey(const Key& key) { _keys.push_back(key); }
    // Sorts by time (closed: a copy of the first key closes the track at time 1) and computes the
    // tangents. Returns the number of segments.
    int Finish(bool closed);

    // Segment i with t[i] < x <= t[i+1], segment 0 when none is; x outside the keys extrapolates
    // segment 0. One key gives its value, none gives 0.
    float GetValue(float x) const;
    float GetSlope(float x) const;
    float GetSectorValue(int segment, float t) const;
    float GetSectorSlope(int segment, float t) const;
    int GetSegmentCount() const { return int(_keys.size()) - 1; }
    const std::vector<Key>& Keys() const { return _keys; }

private:
    // The segment containing x and the local parameter in it; false with fewer than two keys.
    bool Locate(float x, int& segment, float& t) const;
    bool ClampSegment(int& segment) const;

    std::vector<Key> _keys;
};
