/*
 * Tests KeyTrack, which sorts its keys, computes Hermite tangents in Finish and evaluates a value,
 * a slope or one segment. Finish returns the index of the last key, -1 when there are none, and a
 * closed track gets an extra key at time 1 that returns to the first value.
 */
#include "foundation/KeyTrack.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(KeyTrackTest, TwoKeysGetHalfTheDifferenceAsTangents)
{
    KeyTrack track;
    track.AddKey(0, 0);
    track.AddKey(1, 10);
    EXPECT_EQ(track.Finish(false), 1);
    EXPECT_FLOAT_EQ(track.Keys()[0].outTangent, 5);
    EXPECT_FLOAT_EQ(track.Keys()[1].inTangent, 5);
    EXPECT_EQ(track.Keys()[0].inTangent, 0);
    EXPECT_FLOAT_EQ(track.GetValue(0.5f), 5);
    EXPECT_EQ(track.Keys()[1].value2, 10);
}

TEST(KeyTrackTest, TangentsScaleWithTheTimeSpans)
{
    KeyTrack track;
    track.AddKey(1, 10);
    track.AddKey(0, 0);
    track.AddKey(0.25f, 5);
    // Keys added out of order come back sorted by time.
    EXPECT_EQ(track.Finish(false), 2);
    const auto& k = track.Keys();
    EXPECT_EQ(k[0].time, 0);
    EXPECT_EQ(k[2].time, 1);
    EXPECT_FLOAT_EQ(k[0].outTangent, 0.5f * 5 * 0.25f);
    EXPECT_FLOAT_EQ(k[2].inTangent, 0.5f * 5 * 0.75f);
    EXPECT_FLOAT_EQ(k[1].inTangent, 2.5f);
    // At the middle key the central tangent of 5 is split in the proportion of the neighbouring
    // spans 0.25 and 0.75, giving 2.5 and 7.5.
    EXPECT_FLOAT_EQ(k[1].outTangent, 7.5f);
    // Segment 1 at u = 0.5: 0.5 * 5 + 0.125 * 7.5 + 0.5 * 10 - 0.125 * 1.875.
    EXPECT_FLOAT_EQ(track.GetValue(0.625f), 8.203125f);
    EXPECT_FLOAT_EQ(track.GetSlope(0.625f), -1.5f * 5 - 0.25f * 7.5f + 1.5f * 10 - 0.25f * 1.875f);
    EXPECT_FLOAT_EQ(track.GetValue(0), 0);
    EXPECT_FLOAT_EQ(track.GetValue(1), 10);
    // Past the last key the track falls back to segment 0 and extrapolates it.
    EXPECT_FLOAT_EQ(track.GetValue(1.5f), 150 * 0.625f - 324 * 5 + 180 * 2.5f);
}

TEST(KeyTrackTest, ClosedTrackReturnsToItsFirstValueAtOne)
{
    KeyTrack track;
    track.AddKey(0, 0);
    track.AddKey(0.5f, 10);
    EXPECT_EQ(track.Finish(true), 2);
    EXPECT_EQ(track.Keys().back().time, 1);
    EXPECT_FLOAT_EQ(track.Keys()[0].outTangent, 2.5f);
    EXPECT_FLOAT_EQ(track.Keys()[2].inTangent, -2.5f);
    EXPECT_FLOAT_EQ(track.Keys()[1].outTangent, 0);
    // Segment 1 at u = 0.5 runs from 10 to 0 with tangents 0 and -2.5: 5 + 0.125 × 2.5 = 5.3125.
    EXPECT_FLOAT_EQ(track.GetValue(0.75f), 5.3125f);
    EXPECT_FLOAT_EQ(track.GetValue(1), 0);
}

TEST(KeyTrackTest, UnfinishedTrackEasesBetweenKeys)
{
    KeyTrack track;
    track.AddKey(0, 0);
    track.AddKey(1, 10);
    EXPECT_FLOAT_EQ(track.GetValue(0.5f), 5);
    // Before Finish every tangent is 0, so the curve eases: at u = 0.25 the end value weighs
    // 0.15625, giving 1.5625.
    EXPECT_FLOAT_EQ(track.GetValue(0.25f), 1.5625f);
    // GetSectorValue takes a segment index and a position from 0 to 1 inside that segment.
    EXPECT_FLOAT_EQ(track.GetSectorValue(0, 1), 10);
}

TEST(KeyTrackTest, TooFewKeysOrEqualTimesStayFinite)
{
    KeyTrack empty;
    EXPECT_EQ(empty.Finish(false), -1);
    EXPECT_EQ(empty.GetValue(0.5f), 0);
    EXPECT_EQ(empty.GetSlope(0.5f), 0);
    EXPECT_EQ(empty.GetSectorValue(3, 0.5f), 0);

    KeyTrack one;
    one.AddKey(0.3f, 4);
    EXPECT_EQ(one.Finish(false), 0);
    EXPECT_EQ(one.GetValue(0.9f), 4);

    KeyTrack same;
    same.AddKey(0.5f, 1);
    same.AddKey(0.5f, 2);
    same.AddKey(0.5f, 3);
    same.Finish(false);
    for (float x : {0.0f, 0.5f, 1.0f})
        EXPECT_TRUE(std::isfinite(same.GetValue(x))) << x;
    EXPECT_FLOAT_EQ(same.GetSectorValue(-2, 0), 1);
    // Out-of-range segment indices are clamped: -2 reads the first segment at its start, 7 the
    // last at its end.
    EXPECT_FLOAT_EQ(same.GetSectorValue(7, 1), 3);
}

} // namespace
