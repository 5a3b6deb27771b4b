#include "foundation/TimeCurve.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeCurveTest, TwoKeysWithFlatEnds)
{
    TimeCurve curve;
    curve.AddKey(0, 0);
    curve.AddKey(1, 1);
    curve.Keys()[0].outSlope = 3;
    curve.SetupSlopes();
    EXPECT_EQ(curve.Keys()[0].outSlope, 0);
    EXPECT_EQ(curve.Keys()[1].inSlope, 0);
    EXPECT_FLOAT_EQ(curve.GetValue(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(curve.GetSlope(0.5f), 1.5f);
    // Weights at u = 0.25 for D = 1 and flat ends: 3u^2 - 2u^3.
    EXPECT_FLOAT_EQ(curve.GetValue(0.25f), 0.15625f);
}

TEST(TimeCurveTest, InnerKeysGetTheCentralDifferenceQuotient)
{
    TimeCurve curve;
    curve.AddKey(0, 0);
    curve.AddKey(0.25f, 1);
    curve.AddKey(1, 4);
    curve.SetupSlopes();
    EXPECT_FLOAT_EQ(curve.Keys()[1].inSlope, 4);
    EXPECT_FLOAT_EQ(curve.Keys()[1].outSlope, 4);
    // Exactly at a key: its value, and the mean of its slopes.
    EXPECT_EQ(curve.GetValue(0.25f), 1);
    EXPECT_FLOAT_EQ(curve.GetSlope(0.25f), 4);
    // Segment 1 at u = 0.5: dt = 0.75, m0 = 3, m1 = 0, D = 3.
    EXPECT_FLOAT_EQ(curve.GetValue(0.625f), 1 + 0.5f * (3 + 0.5f * ((9 - 6) + 0.5f * (3 - 6))));
    EXPECT_FLOAT_EQ(curve.GetSlope(0.625f), 3 + 0.5f * ((18 - 12) + 0.5f * (9 - 18)));
}

TEST(TimeCurveTest, FixedSlopesAreKept)
{
    TimeCurve curve;
    curve.AddKey(0, 0, 0, 2);
    curve.AddKey(1, 1, 2, 0);
    curve.SetupSlopes();
    EXPECT_EQ(curve.Keys()[0].outSlope, 2);
    EXPECT_EQ(curve.Keys()[1].inSlope, 2);
    EXPECT_FLOAT_EQ(curve.GetValue(0.25f), 0.34375f);
}

TEST(TimeCurveTest, FlatSegmentAndEnds)
{
    TimeCurve flat;
    flat.AddKey(0, 5);
    flat.AddKey(1, 5);
    flat.SetupSlopes();
    EXPECT_EQ(flat.GetValue(0.3f), 5);

    TimeCurve curve;
    curve.AddKey(0.2f, 1);
    curve.AddKey(0.8f, 3);
    curve.SetupSlopes();
    EXPECT_EQ(curve.GetValue(-1), 1);
    EXPECT_EQ(curve.GetValue(0.1f), 1);
    EXPECT_EQ(curve.GetValue(0.9f), 3);
    EXPECT_EQ(curve.GetValue(1), 3);
    EXPECT_EQ(curve.GetSlope(0.1f), 0);
    EXPECT_EQ(curve.GetSlope(0.9f), 0);
}

TEST(TimeCurveTest, TooFewKeys)
{
    TimeCurve empty;
    empty.SetupSlopes();
    EXPECT_EQ(empty.GetValue(0.5f), 0);
    EXPECT_EQ(empty.GetSlope(0.5f), 0);
    TimeCurve one;
    one.AddKey(0, 9);
    one.SetupSlopes();
    EXPECT_EQ(one.GetValue(0.5f), 9);
    EXPECT_EQ(one.GetSlope(0.5f), 0);
}

} // namespace
