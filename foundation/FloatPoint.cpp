/*
 * Out-of-line FloatPoint math: length, distance, angles, rotation and normalisation built on
 * std::sqrt, atan2, sin and cos, plus point-wise Hermite curves that run the scalar HermiteValue
 * and HermiteDerivative on x and y separately.
 */
#include "foundation/FloatPoint.h"

#include "foundation/Hermite.h"
#include "foundation/MathConstants.h"

#include <cmath>

float FloatPoint::Length() const
{
    return std::sqrt(x * x + y * y);
}

float FloatPoint::Distance(const FloatPoint& o) const
{
    return (*this - o).Length();
}

float FloatPoint::Angle() const
{
    return std::atan2(y, x);
}

float FloatPoint::AngleTo(const FloatPoint& o) const
{
    // This is the plain difference of two atan2 results, so it is not the short turn: from angle 3
    // to angle -3 it gives -6.
    return o.Angle() - Angle();
}

float FloatPoint::AngleTo2Pi(const FloatPoint& o) const
{
    float angle = AngleTo(o);
    // Each loop moves the angle by one full turn until it is in range, so -6 becomes about 0.283.
    while (angle < 0.0f)
        angle += kTwoPi;
    while (angle >= kTwoPi)
        angle -= kTwoPi;
    return angle;
}

FloatPoint FloatPoint::Rotated(float angle) const
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    return {x * c - y * s, x * s + y * c};
}

FloatPoint FloatPoint::Normalized() const
{
    float length = Length();
    // A zero, infinite or NaN length returns the vector unchanged instead of dividing by it.
    if (length == 0.0f || !std::isfinite(length))
        return *this;
    float k = 1.0f / length;
    return {x * k, y * k};
}

FloatPoint HermitePoint(const FloatPoint& p0, const FloatPoint& p1, const FloatPoint& m0, const FloatPoint& m1,
                        float t)
{
    return {HermiteValue(p0.x, p1.x, m0.x, m1.x, t), HermiteValue(p0.y, p1.y, m0.y, m1.y, t)};
}

FloatPoint HermiteTangent(const FloatPoint& p0, const FloatPoint& p1, const FloatPoint& m0, const FloatPoint& m1,
                          float t)
{
    return {HermiteDerivative(p0.x, p1.x, m0.x, m1.x, t), HermiteDerivative(p0.y, p1.y, m0.y, m1.y, t)};
}
