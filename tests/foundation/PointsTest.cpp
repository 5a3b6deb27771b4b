/*
 * Checks the point types against hand-computed numbers: FloatPoint's vector math, angles,
 * rotation, normalising and Hermite interpolation, IntRect's containment test, and reading a
 * GamePoint from XML attributes.
 */
#include "foundation/FloatPoint.h"
#include "foundation/GamePoint.h"
#include "foundation/MathConstants.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>

namespace {

TEST(FloatPointTest, VectorOperations)
{
    FloatPoint p(3, 4);
    EXPECT_FLOAT_EQ(p.Length(), 5);
    EXPECT_FLOAT_EQ(p.Distance(FloatPoint(0, 0)), 5);
    // The dot product of (3,4) and (1,2) is 3·1 + 4·2 = 11, and the cross product is 3·2 − 4·1 =
    // 2.
    EXPECT_FLOAT_EQ(p.Dot(FloatPoint(1, 2)), 11);
    EXPECT_FLOAT_EQ(p.Cross(FloatPoint(1, 2)), 2);
    // Scale multiplies each coordinate by its own factor, so (3,4) becomes (6,−4).
    p.Scale(2, -1);
    EXPECT_EQ(p, FloatPoint(6, -4));
    float x, y;
    p.Get(x, y);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, -4);
}

TEST(FloatPointTest, AnglesAndRotation)
{
    FloatPoint right(1, 0), down(0, -1);
    EXPECT_NEAR(right.AngleTo(down), -kPi / 2, 1e-6f);
    // AngleTo gives the signed turn, −π/2 here, while AngleTo2Pi reports the same turn as a
    // positive angle: −π/2 + 2π ≈ 4.712389.
    EXPECT_NEAR(right.AngleTo2Pi(down), 4.712389f, 1e-5f);
    EXPECT_NEAR(FloatPoint(-1, 0).Angle(), kPi, 1e-6f);
    FloatPoint up = right.Rotated(kPi / 2);
    EXPECT_NEAR(up.x, 0, 1e-6f);
    EXPECT_NEAR(up.y, 1, 1e-6f);
    right.Rotate(kPi);
    EXPECT_NEAR(right.x, -1, 1e-6f);
}

TEST(FloatPointTest, NormalizeKeepsTheZeroVector)
{
    FloatPoint n = FloatPoint(0, -5).Normalized();
    EXPECT_FLOAT_EQ(n.y, -1);
    FloatPoint zero;
    // A zero vector has no direction, and normalising it leaves it at (0,0).
    zero.Normalize();
    EXPECT_EQ(zero, FloatPoint(0, 0));
}

TEST(FloatPointTest, HermitePointInterpolatesEachCoordinate)
{
    // Each coordinate is interpolated on its own, between the points (0,2) and (10,6) with
    // tangents (0,4) and (0,8). At 0.5 the weights are 0.5, 0.5, 0.125 and −0.125, so y = 1 + 3 +
    // 0.5 − 1 = 3.5.
    FloatPoint p = HermitePoint({0, 2}, {10, 6}, {0, 4}, {0, 8}, 0.5f);
    EXPECT_FLOAT_EQ(p.x, 5);
    EXPECT_FLOAT_EQ(p.y, 3.5f);
    // The derivative weights at 0.5 are −1.5, 1.5, −0.25 and −0.25, so x = 15 and y = −3 + 9 − 1 −
    // 2 = 3.
    FloatPoint d = HermiteTangent({0, 2}, {10, 6}, {0, 4}, {0, 8}, 0.5f);
    EXPECT_FLOAT_EQ(d.x, 15);
    EXPECT_FLOAT_EQ(d.y, 3);
}

TEST(IntRectTest, ContainsCountsBothEdges)
{
    // A rect at 10,10 with size 5 contains x and y from 10 through 15, so both the far edges count
    // as inside.
    IntRect r(10, 10, 5, 5);
    struct Case {
        int x, y;
        bool inside;
    };
    for (Case c : {Case{15, 15, true}, {10, 10, true}, {12, 15, true}, {16, 10, false}, {9, 12, false},
                   {12, 16, false}})
        EXPECT_EQ(r.Contains(GamePoint(c.x, c.y)), c.inside) << c.x << ',' << c.y;
    // Here x + width passes the int range, yet the point at INT_MAX still counts as inside.
    EXPECT_TRUE(IntRect(2147483640, 0, 100, 1).Contains(2147483647, 0));
}

TEST(GamePointTest, LoadReadsIntegerAttributes)
{
    TiXmlElement e("p");
    e.SetAttribute("x", "12");
    // A missing "y" attribute reads as 0, and the text "1.5" is read as the integer 1.
    EXPECT_EQ(GamePoint::Load(&e), GamePoint(12, 0));
    e.SetAttribute("x", "1.5");
    e.SetAttribute("y", "-3");
    EXPECT_EQ(GamePoint::Load(&e), GamePoint(1, -3));
}

} // namespace
