#pragma once

#include <vector>

// Evenly spaced keys joined by cubic Hermite sectors; the Lua class "Spline". Sector i runs from key i
// to key i + 1. Calls outside the keys are clamped to the nearest sector; an empty path gives 0.
class SplinePath {
public:
    struct Key {
        float value;
        float gradient;
    };

    // The gradient starts equal to the value until CalculateGradient runs.
    void addKey(float value) { _keys.push_back({value, value}); }
    void Clear() { _keys.clear(); }
    int getSectors() const { return GetKeyCount() - 1; }
    int GetKeyCount() const { return int(_keys.size()); }
    const std::vector<Key>& Keys() const { return _keys; }

    float getFrame(int sector, float t) const;
    float getGradient(int sector, float t) const;
    // t from 0 to 1 over the whole path; 1 and above give the last key's value, below 0 extrapolates sector 0.
    float getGlobalFrame(float t) const;
    // Central differences (halved); looped appends a copy of the first key and joins the ends smoothly,
    // open paths use one-sided differences at the ends. Returns the number of sectors.
    int CalculateGradient(bool looped);

private:
    // The sector actually evaluated: within 0 .. keys - 2. False when there is no sector at all.
    bool ClampSector(int& sector) const;

    std::vector<Key> _keys;
};
