#include <gtest/gtest.h>

#include "menu/MenuRandom.h"

namespace {

TEST(MenuRandom, ColourChannelsAreDrawnAlphaFirstThenBlueGreenRed)
{
    // Seed 1 gives 41, 18467, 6334, 26500: alpha takes the first draw, red the fourth.
    GameSrand(1);
    Color out(0, 0, 0, 0);
    Color& result = RandomColorBetween(out, Color(220, 220, 220, 200), Color(255, 255, 255, 255));
    EXPECT_EQ(&result, &out);
    EXPECT_EQ(out, Color(248, 226, 239, 200));
}

TEST(MenuRandom, ColourStaysBetweenItsLimits)
{
    struct Case {
        Color from, to;
        int low[4], high[4];  // r, g, b, a
    };
    const Case cases[] = {
        {Color(220, 220, 220, 200), Color(255, 255, 255, 255), {220, 220, 220, 200}, {254, 254, 254, 254}},
        {Color(10, 20, 30, 40), Color(10, 20, 30, 40), {10, 20, 30, 40}, {10, 20, 30, 40}},
        // Limits the other way round stay inside the bytes.
        {Color(255, 255, 255, 255), Color(0, 0, 0, 0), {0, 0, 0, 0}, {255, 255, 255, 255}},
    };
    GameSrand(7);
    for (const Case& c : cases) {
        for (int i = 0; i < 20000; ++i) {
            Color out;
            RandomColorBetween(out, c.from, c.to);
            const int channels[4] = {out.r, out.g, out.b, out.a};
            for (int k = 0; k < 4; ++k) {
                ASSERT_GE(channels[k], c.low[k]);
                ASSERT_LE(channels[k], c.high[k]);
            }
        }
    }
}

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
