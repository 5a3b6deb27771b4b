/*
 * Checks the Vec3 arithmetic and a Hermite spline through 3D keys. Keys are added with AddKey, and
 * CalculateGradient sets each key's tangent for an open or a looped path. Value and Derivative
 * then evaluate one segment at a parameter t from 0 to 1. Every spline test here calls
 * CalculateGradient before it evaluates anything.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "menu/SplinePath3.h"

namespace {

// Compares component by component with a tolerance, because normalizing and the Hermite sums are
// not exact in float.
void ExpectNear(const Vec3& actual, const Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(Vec3, Arithmetic)
{
    const Vec3 a(1, 2, 3), b(4, 5, 6);
    EXPECT_EQ(a + b, Vec3(5, 7, 9));
    EXPECT_EQ(b - a, Vec3(3, 3, 3));
    EXPECT_EQ(a * 2.0f, Vec3(2, 4, 6));
    EXPECT_EQ(Cross(Vec3(1, 0, 0), Vec3(0, 1, 0)), Vec3(0, 0, 1));
    // (2·6 − 3·5, 3·4 − 1·6, 1·5 − 2·4) gives (−3, 6, −3).
    EXPECT_EQ(Cross(a, b), Vec3(-3, 6, -3));
    EXPECT_FLOAT_EQ(Vec3(3, 4, 0).Length(), 5.0f);
    ExpectNear(Vec3(3, 0, 4).Normalize(), Vec3(0.6f, 0, 0.8f));
}

TEST(Vec3, NormalizingTheZeroVectorLeavesItZero)
{
    // Normalize changes the vector in place as well as returning it; a zero vector must stay zero
    // rather than turn into NaNs.
    Vec3 zero;
    zero.Normalize();
    EXPECT_EQ(zero, Vec3());
}

// Three keys give two segments, and the open gradient adds no wrap-around key.
SplinePath3 OpenPath()
{
    SplinePath3 path;
    path.AddKey(Vec3(0, 0, 0));
    path.AddKey(Vec3(10, 0, 0));
    path.AddKey(Vec3(10, 10, 5));
    path.CalculateGradient(false);
    return path;
}

TEST(SplinePath3, OpenGradientUsesOneSidedEndsAndHalvedInnerDifferences)
{
    const SplinePath3 path = OpenPath();
    ASSERT_EQ(path.SegmentCount(), 2);
    // The end tangents are one-sided differences, (10,0,0) − (0,0,0) and (10,10,5) − (10,0,0); the
    // inner one is half of (10,10,5) − (0,0,0).
    ExpectNear(path._keys[0].tangent, Vec3(10, 0, 0));
    ExpectNear(path._keys[1].tangent, Vec3(5, 5, 2.5f));
    ExpectNear(path._keys[2].tangent, Vec3(0, 10, 5));
}

TEST(SplinePath3, ValuesAndDerivativesFollowTheHermiteBasis)
{
    const SplinePath3 path = OpenPath();
    struct Case {
        int segment;
        float t;
        Vec3 value, derivative;
    };
    // At t = 0.5 the basis is (0.5, 0.125, 0.5, -0.125) and its derivative (-1.5, -0.25, 1.5, -0.25).
    const Case cases[] = {
        {0, 0.0f, Vec3(0, 0, 0), Vec3(10, 0, 0)},
        {0, 0.5f, Vec3(5.625f, -0.625f, -0.3125f), Vec3(11.25f, -1.25f, -0.625f)},
        {1, 1.0f, Vec3(10, 10, 5), Vec3(0, 10, 5)},
        // Outside the path the nearest segment answers.
        {-3, 0.0f, Vec3(0, 0, 0), Vec3(10, 0, 0)},
        {9, 1.0f, Vec3(10, 10, 5), Vec3(0, 10, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "segment " << c.segment << " t " << c.t);
        // For example, segment 0 at t = 0.5 is 0.125·(10,0,0) + 0.5·(10,0,0) − 0.125·(5,5,2.5),
        // which gives (5.625, −0.625, −0.3125).
        ExpectNear(path.Value(c.segment, c.t), c.value);
        ExpectNear(path.Derivative(c.segment, c.t), c.derivative);
    }
}

TEST(SplinePath3, LoopedGradientClosesThePathWithOneSharedTangent)
{
    SplinePath3 path;
    path.AddKey(Vec3(0, 0, 0));
    path.AddKey(Vec3(10, 0, 0));
    path.AddKey(Vec3(10, 10, 0));
    path.CalculateGradient(true);
    // Looping appends a copy of the first key, so three keys become four and make three segments.
    ASSERT_EQ(path.SegmentCount(), 3);
    ExpectNear(path._keys[3].point, Vec3(0, 0, 0));
    // Key 0 takes half of key 1 minus the last real key, (10,0,0) − (10,10,0); key 3 repeats this
    // tangent so the seam stays smooth.
    ExpectNear(path._keys[0].tangent, Vec3(0, -5, 0));
    ExpectNear(path._keys[1].tangent, Vec3(5, 5, 0));
    ExpectNear(path._keys[2].tangent, Vec3(-5, 0, 0));
    ExpectNear(path._keys[3].tangent, Vec3(0, -5, 0));
    // Segment 2 at t = 0.5 is 0.5·(10,10,0) + 0.125·(−5,0,0) − 0.125·(0,−5,0), which gives (4.375,
    // 5.625, 0).
    ExpectNear(path.Value(2, 0.5f), Vec3(4.375f, 5.625f, 0));
}

TEST(SplinePath3, PathsWithoutSegmentsAnswerHarmlessly)
{
    SplinePath3 empty;
    // SegmentCount is the key count less one, so an empty path reports −1.
    EXPECT_EQ(empty.SegmentCount(), -1);
    empty.CalculateGradient(true);
    EXPECT_EQ(empty.SegmentCount(), -1);
    EXPECT_EQ(empty.Value(0, 0.5f), Vec3());
    EXPECT_EQ(empty.Derivative(0, 0.5f), Vec3());

    SplinePath3 single;
    single.AddKey(Vec3(1, 2, 3));
    single.CalculateGradient(true);
    EXPECT_EQ(single.SegmentCount(), 0);
    // With one key, every t gives that key and a zero derivative.
    EXPECT_EQ(single.Value(0, 0.5f), Vec3(1, 2, 3));
    EXPECT_EQ(single.Derivative(0, 0.5f), Vec3());
}

} // namespace
