/*
 * Pins the small numeric helpers at their edges: clamping, rounding and saturating conversions,
 * the ease curve with its acceleration and deceleration shares, a modulo that keeps the sign, byte
 * and colour interpolation that truncate, decimal text, and the cubic Hermite basis in scalar and
 * three-component form.
 */
#include "foundation/Hermite.h"
#include "foundation/MathHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(MathHelpersTest, ClampFloatTakesTheBoundsFirst)
{
    // The bounds come first and the value last.
    EXPECT_EQ(ClampFloat(0, 1, 1.5f), 1.0f);
    EXPECT_EQ(ClampFloat(0, 1, -0.25f), 0.0f);
    EXPECT_EQ(ClampFloat(0, 1, 0.3f), 0.3f);
}

TEST(MathHelpersTest, RoundToIntRoundsHalvesAwayFromZero)
{
    struct Case {
        float x;
        int expected;
    };
    for (Case c : {Case{2.5f, 3}, {-2.5f, -3}, {-2.4f, -2}, {2.49f, 2}, {0.0f, 0}, {-0.5f, -1}})
        EXPECT_EQ(RoundToInt(c.x), c.expected) << c.x;
}

TEST(MathHelpersTest, SaturatingConversionsStayInsideIntsRange)
{
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        double x;
        int expected;
    };
    // NaN gives 0, fractions are cut toward zero, and anything beyond the int range sticks at the
    // nearest end.
    for (Case c : {Case{1e30, kMax}, {-1e30, kMin}, {double(NAN), 0}, {INFINITY, kMax}, {-2.9, -2}, {2147483647.5, kMax}})
        EXPECT_EQ(SaturateToInt(c.x), c.expected) << c.x;
    EXPECT_EQ(SaturatingAdd(kMax, 4), kMax);
    EXPECT_EQ(SaturatingAdd(kMin, -1), kMin);
    // The true sum -1 fits, so nothing is clamped.
    EXPECT_EQ(SaturatingAdd(kMax, kMin), -1);
}

TEST(MathHelpersTest, EaseFollowsItsThreeBranches)
{
    EXPECT_FLOAT_EQ(ease(0.5f, 0.25f, 0.25f), 0.5f);
    // Acceleration branch: g = 1 / (2 - 0.2 - 0.2) = 0.625, and 0.625 × 0.1² / 0.2 = 0.03125.
    EXPECT_FLOAT_EQ(ease(0.1f, 0.2f, 0.2f), 0.03125f);
    for (float t : {0.0f, 0.37f, 1.0f, 1.5f})
        EXPECT_EQ(ease(t, 0, 0), t);
    // Shares above 1 in total are scaled down: (0.6, 0.6) behaves as (0.5, 0.5).
    EXPECT_FLOAT_EQ(ease(0.3f, 0.6f, 0.6f), ease(0.3f, 0.5f, 0.5f));
    // Deceleration branch: 1 - g (1 - t)^2 / out with g = 1 / 1.5.
    EXPECT_FLOAT_EQ(ease(0.9f, 0.25f, 0.25f), 1.0f - (1.0f / 1.5f) * 0.01f / 0.25f);
}

TEST(MathHelpersTest, EaseStaysFiniteWithAZeroShare)
{
    EXPECT_FLOAT_EQ(ease(1.0f, 0.5f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(ease(0.0f, 0.0f, 0.5f), 0.0f);
    for (float in : {0.0f, 0.3f, 1.0f})
        for (float out : {0.0f, 0.3f, 1.0f})
            for (float t : {-0.5f, 0.0f, 0.5f, 1.0f, 1.02f})
                EXPECT_TRUE(std::isfinite(ease(t, in, out))) << t << ' ' << in << ' ' << out;
    // The curve starts at 0 and ends at 1.
    EXPECT_NEAR(ease(0.0f, 0.3f, 0.3f), 0.0f, 1e-6f);
    EXPECT_NEAR(ease(1.0f, 0.3f, 0.3f), 1.0f, 1e-6f);
}

TEST(MathHelpersTest, GetPeriodKeepsTheSignOfTheFirstArgument)
{
    // 7.5 - 3 × 2 = 1.5; a zero period returns the value unchanged.
    EXPECT_FLOAT_EQ(getPeriod(7.5f, 2), 1.5f);
    EXPECT_FLOAT_EQ(getPeriod(-7.5f, 2), -1.5f);
    EXPECT_EQ(getPeriod(3.0f, 0), 3.0f);
}

struct Rgba {
    unsigned char r, g, b, a;
};

TEST(MathHelpersTest, LerpColorInterpolatesEachByte)
{
    Rgba out{};
    // 255 × 0.5 = 127.5 is cut to 127; below, 10 + 10 × 0.25 = 12.5 gives 12 and 255 × 0.25 =
    // 63.75 gives 63.
    LerpColor(out, Rgba{0, 0, 0, 255}, Rgba{255, 255, 255, 255}, 0.5f);
    EXPECT_EQ(out.r, 127);
    EXPECT_EQ(out.g, 127);
    EXPECT_EQ(out.b, 127);
    EXPECT_EQ(out.a, 255);
    Rgba down = LerpColor(Rgba{200, 10, 0, 0}, Rgba{100, 20, 0, 255}, 0.25f);
    EXPECT_EQ(down.r, 175);
    EXPECT_EQ(down.g, 12);
    EXPECT_EQ(down.a, 63);
}

TEST(MathHelpersTest, LerpByteKeepsTheInterpolatedLowByte)
{
    unsigned char a = 255, b = 128;
    EXPECT_EQ(LerpByte(&a, &b, 1.0f) & 255, 128);
    unsigned char c = 10, d = 20;
    // 10 + 10 × 0.55 = 15.5, cut to 15.
    EXPECT_EQ(LerpByte(&c, &d, 0.55f), 15);
    EXPECT_EQ(LerpByte(&c, &d, 1e30f) & 255, 10);
}

TEST(MathHelpersTest, UnsignedTextIsPlainDecimal)
{
    EXPECT_EQ(ToString(std::uint16_t(65535)), "65535");
    EXPECT_EQ(ToString(std::uint16_t(7)), "7");
    EXPECT_EQ(UIntToString(4294967295u), "4294967295");
    EXPECT_EQ(UIntToString(0), "0");
}

// The arguments are start value, end value, start tangent and end tangent, as the checks at t = 0
// and t = 1 show.
TEST(HermiteTest, BasisMatchesHandComputedValues)
{
    // At t = 0.5 the basis weights are 0.5, 0.5, 0.125 and -0.125.
    EXPECT_FLOAT_EQ(HermiteValue(2, 6, 4, 8, 0.5f), 1 + 3 + 0.5f - 1);
    EXPECT_FLOAT_EQ(HermiteValue(2, 6, 4, 8, 0), 2);
    EXPECT_FLOAT_EQ(HermiteValue(2, 6, 4, 8, 1), 6);
    // Derivative weights at 0.5: -1.5, 1.5, -0.25, -0.25.
    EXPECT_FLOAT_EQ(HermiteDerivative(2, 6, 4, 8, 0.5f), -3 + 9 - 1 - 2);
    EXPECT_FLOAT_EQ(HermiteDerivative(2, 6, 4, 8, 0), 4);
    EXPECT_FLOAT_EQ(HermiteDerivative(2, 6, 4, 8, 1), 8);
    float p0[3] = {0, 2, 0}, p1[3] = {10, 6, 1}, m0[3] = {0, 4, 0}, m1[3] = {0, 8, 0}, out[3];
    HermiteValue3(out, p0, p1, m0, m1, 0.5f);
    // The three-component forms apply the same weights to each component: 0.5 × 0 + 0.5 × 10 = 5
    // for the first.
    EXPECT_FLOAT_EQ(out[0], 5);
    EXPECT_FLOAT_EQ(out[1], 3.5f);
    EXPECT_FLOAT_EQ(out[2], 0.5f);
    HermiteDerivative3(out, p0, p1, m0, m1, 0.5f);
    EXPECT_FLOAT_EQ(out[0], 15);
    EXPECT_FLOAT_EQ(out[1], 3);
}

} // namespace
