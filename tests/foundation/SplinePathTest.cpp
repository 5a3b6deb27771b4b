/*
 * Checks SplinePath, whose keys are evaluated as cubic Hermite sectors between neighbouring keys.
 * CalculateGradient sets each key's gradient and returns the sector count. Inner keys get half the
 * difference of their neighbours, and open ends use a one-sided difference. A looped path first
 * appends a copy of the first key and wraps the end gradients. getGlobalFrame maps 0 to 1 across
 * all sectors, and out-of-range sectors or an empty path are clamped or give 0.
 */
#include "foundation/SplinePath.h"

#include <gtest/gtest.h>

namespace {

SplinePath Path(std::initializer_list<float> values)
{
    SplinePath path;
    for (float v : values)
        path.addKey(v);
    return path;
}

std::vector<float> Gradients(const SplinePath& path)
{
    std::vector<float> g;
    for (const SplinePath::Key& key : path.Keys())
        g.push_back(key.gradient);
    return g;
}

TEST(SplinePathTest, OpenPathUsesOneSidedEnds)
{
    SplinePath path = Path({0, 10, 20});
    // Three keys give 2 sectors. The inner gradient is (20 − 0)/2 = 10, and the one-sided ends
    // give 10 − 0 = 10 and 20 − 10 = 10.
    EXPECT_EQ(path.CalculateGradient(false), 2);
    EXPECT_EQ(Gradients(path), (std::vector<float>{10, 10, 10}));
    // With 2 sectors, 0.5 lands at the start of sector 1, which is key value 10, and 0.25 is the
    // middle of sector 0.
    EXPECT_FLOAT_EQ(path.getGlobalFrame(0.5f), 10);
    EXPECT_FLOAT_EQ(path.getGlobalFrame(1), 20);
    // Positions above 1 stay at the last key.
    EXPECT_FLOAT_EQ(path.getGlobalFrame(3), 20);
    EXPECT_FLOAT_EQ(path.getGlobalFrame(0.25f), 5);
    // Below 0 sector 0 is extrapolated (linear data stays linear).
    EXPECT_FLOAT_EQ(path.getGlobalFrame(-0.25f), -5);
    EXPECT_FLOAT_EQ(path.getGlobalFrame(-1), -20);
}

TEST(SplinePathTest, HermiteSectorsMatchHandComputedValues)
{
    SplinePath path = Path({0, 10, 0});
    path.CalculateGradient(false);
    EXPECT_EQ(Gradients(path), (std::vector<float>{10, 0, -10}));
    // Weights at 0.5: values 0.5 and 0.5, tangents 0.125 and -0.125.
    EXPECT_FLOAT_EQ(path.getFrame(0, 0.5f), 0.125f * 10 + 0.5f * 10);
    // Derivative weights at 0.5: values -1.5 and 1.5, tangents -0.25 and -0.25.
    EXPECT_FLOAT_EQ(path.getGradient(0, 0.5f), -0.25f * 10 + 1.5f * 10);
    EXPECT_FLOAT_EQ(path.getFrame(1, 0.5f), 0.5f * 10 - 0.125f * -10);
}

TEST(SplinePathTest, LoopedPathGainsACopyOfTheFirstKey)
{
    SplinePath path = Path({0, 10, 20});
    // The copy of the first key makes 4 keys and 3 sectors. Key 0 takes its gradient across the
    // wrap, (10 − 20)/2 = −5, and the copy takes the same value.
    EXPECT_EQ(path.CalculateGradient(true), 3);
    EXPECT_EQ(path.GetKeyCount(), 4);
    EXPECT_EQ(path.Keys().back().value, 0);
    EXPECT_EQ(Gradients(path), (std::vector<float>{-5, 10, -5, -5}));
}

// Before CalculateGradient, each key's gradient holds its own value, here 2 and 6, which gives 4 +
// 0.25 − 0.75 = 3.5.
TEST(SplinePathTest, GradientEqualsTheValueUntilCalculated)
{
    SplinePath path = Path({2, 6});
    EXPECT_FLOAT_EQ(path.getFrame(0, 0.5f), 0.5f * 2 + 0.5f * 6 + 0.125f * 2 - 0.125f * 6);
}

TEST(SplinePathTest, CallsOutsideTheKeysStayInside)
{
    SplinePath empty;
    // With no keys the sector count is −1 and every evaluation returns 0.
    EXPECT_EQ(empty.getSectors(), -1);
    EXPECT_EQ(empty.getFrame(0, 0.5f), 0);
    EXPECT_EQ(empty.getGradient(3, 0.5f), 0);
    EXPECT_EQ(empty.getGlobalFrame(0.5f), 0);
    EXPECT_EQ(empty.CalculateGradient(true), -1);
    EXPECT_EQ(empty.GetKeyCount(), 0);

    SplinePath one = Path({7});
    EXPECT_EQ(one.getGlobalFrame(0.3f), 7);
    EXPECT_EQ(one.getFrame(2, 0.3f), 7);
    // Looping a single key adds its copy, which makes one sector with zero gradients.
    EXPECT_EQ(one.CalculateGradient(true), 1);
    EXPECT_EQ(Gradients(one), (std::vector<float>{0, 0}));

    SplinePath path = Path({0, 10, 20});
    path.CalculateGradient(false);
    // Sector indices below 0 use sector 0, and those past the end use the last sector, which is
    // sector 1 here.
    EXPECT_FLOAT_EQ(path.getFrame(-4, 0.5f), path.getFrame(0, 0.5f));
    EXPECT_FLOAT_EQ(path.getFrame(9, 0.5f), path.getFrame(1, 0.5f));
    EXPECT_FLOAT_EQ(path.getGradient(9, 1), path.getGradient(1, 1));
    path.Clear();
    EXPECT_EQ(path.GetKeyCount(), 0);
}

} // namespace
