#pragma once

// Cubic Hermite segment between p0 and p1 with end tangents m0 and m1, for t in units of the segment.
inline float HermiteValue(float p0, float p1, float m0, float m1, float t)
{
    float t2 = t * t;
    float t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * p1 + (t3 - t2) * m1;
}

inline float HermiteDerivative(float p0, float p1, float m0, float m1, float t)
{
    float t2 = t * t;
    return (6 * t2 - 6 * t) * p0 + (3 * t2 - 4 * t + 1) * m0 + (6 * t - 6 * t2) * p1 + (3 * t2 - 2 * t) * m1;
}

// Three-float vectors as plain arrays, so callers may pass their own vector types' storage.
inline float* HermiteValue3(float* out, const float* p0, const float* p1, const float* m0, const float* m1, float t)
{
    for (int i = 0; i < 3; ++i)
        out[i] = HermiteValue(p0[i], p1[i], m0[i], m1[i], t);
    return out;
}

inline float* HermiteDerivative3(float* out, const float* p0, const float* p1, const float* m0, const float* m1,
                                 float t)
{
    for (int i = 0; i < 3; ++i)
        out[i] = HermiteDerivative(p0[i], p1[i], m0[i], m1[i], t);
    return out;
}
