/*
 * Checks RandomColorBetween, which fills the Color it is given with one random draw per channel
 * between two limit colours and returns that same object. With a fixed seed the test pins the
 * exact colour and the order in which the channels consume draws, and over many draws it checks
 * the range of every channel.
 */
#include "foundation/RandomColor.h"

#include "foundation/Random.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomColor, ColourChannelsAreDrawnAlphaFirstThenBlueGreenRed)
{
    // Seed 1 gives 41, 18467, 6334, 26500: alpha takes the first draw, red the fourth.
    GameSrand(1);
    Color out(0, 0, 0, 0);
    // The result is a reference to the object that was passed in, not a new colour.
    Color& result = RandomColorBetween(out, Color(220, 220, 220, 200), Color(255, 255, 255, 255));
    EXPECT_EQ(&result, &out);
    EXPECT_EQ(out, Color(248, 226, 239, 200));
}

TEST(RandomColor, ColourStaysBetweenItsLimits)
{
    struct Case {
        Color from, to;
        // In the first case every channel tops out at 254 for a limit of 255, so the upper limit
        // itself is never drawn.
        int low[4], high[4];  // r, g, b, a
    };
    const Case cases[] = {
        {Color(220, 220, 220, 200), Color(255, 255, 255, 255), {220, 220, 220, 200}, {254, 254, 254, 254}},
        {Color(10, 20, 30, 40), Color(10, 20, 30, 40), {10, 20, 30, 40}, {10, 20, 30, 40}},
        // Limits the other way round stay inside the bytes.
        {Color(255, 255, 255, 255), Color(0, 0, 0, 0), {0, 0, 0, 0}, {255, 255, 255, 255}},
    };
    // One seed for all cases keeps the 60000 draws repeatable.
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

} // namespace
