#include "foundation/TimeCurve.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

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

// A curve remembers where its last value was found; values asked in any order (forward, back, again, at
// the keys, beyond the ends, NaN, after the keys were refilled) are those of a curve asked only once.
TEST(TimeCurveTest, ValuesDoNotDependOnWhatWasAskedBefore)
{
    const auto makeCurve = [](float scale) {
        TimeCurve curve;
        for (float t : {-0.1f, 0.2f, 0.45f, 0.45f, 0.7f, 1.2f})
            curve.AddKey(t, scale * (t * t * 10 - t));
        curve.SetupSlopes();
        return curve;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> asked = {0.0f, 0.1f, 0.2f, 0.3f,  0.45f, 0.46f, 0.9f, 0.99f, 0.95f, 0.3f, 0.31f,
                                      1.0f, 0.5f, nan,  0.6f, -0.5f, 0.44f, 0.2f, 0.21f, 0.7f, 0.69f, 2.0f};
    TimeCurve curve = makeCurve(1.0f);
    for (int pass = 0; pass < 2; ++pass) {
        const float scale = pass == 0 ? 1.0f : -3.0f;
        for (float x : asked) {
            const TimeCurve fresh = makeCurve(scale);
            EXPECT_EQ(curve.GetValue(x), fresh.GetValue(x)) << "pass " << pass << " at " << x;
            EXPECT_EQ(curve.GetSlope(x), fresh.GetSlope(x)) << "pass " << pass << " at " << x;
        }
        // Refilled in place, as a particle's track is at its next birth; fewer keys than before too.
        curve.Keys() = makeCurve(-3.0f).Keys();
    }
    const TimeCurve shorter = [] {
        TimeCurve c;
        c.AddKey(0, 1);
        c.AddKey(1, 2);
        c.SetupSlopes();
        return c;
    }();
    TimeCurve refilled = makeCurve(1.0f);
    EXPECT_EQ(refilled.GetValue(0.9f), makeCurve(1.0f).GetValue(0.9f));
    refilled.Keys() = shorter.Keys();
    EXPECT_EQ(refilled.GetValue(0.95f), shorter.GetValue(0.95f));
    EXPECT_EQ(refilled.GetValue(0.25f), shorter.GetValue(0.25f));
}

} // namespace
