/*
 * Seeds the menu's random helpers with 1 and checks their draws. A vector's components are drawn z
 * first, then y, then x, and RandomVec3Between returns the vector it fills. Integer and float
 * ranges exclude their upper limit, and RandomInt(5, 5) gives 5.
 */
#include <gtest/gtest.h>

#include "menu/MenuRandom.h"

namespace {

TEST(MenuRandom, Vec3ComponentsAreDrawnZFirst)
{
    GameSrand(1);
    Vec3 out;
    Vec3& result = RandomVec3Between(out, Vec3(-1, 0, 100), Vec3(1, 10, 200));
    EXPECT_EQ(&result, &out);
    EXPECT_FLOAT_EQ(out.z, 100.125122f);
    EXPECT_FLOAT_EQ(out.y, 5.63528967f);
    EXPECT_FLOAT_EQ(out.x, -0.613584876f);
}

TEST(MenuRandom, IntegerAndFloatRangesLeaveTheUpperLimitOut)
{
    GameSrand(1);
    bool sawLowest = false;
    for (int i = 0; i < 100000; ++i) {
        const int value = RandomInt(0, 4);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 3);
        sawLowest = sawLowest || value == 0;
        ASSERT_EQ(RandomInt(5, 5), 5);
        ASSERT_LE(RandomFloat(0, 0.99f), 0.989f + 1e-6f);
    }
    EXPECT_TRUE(sawLowest);
}

} // namespace
