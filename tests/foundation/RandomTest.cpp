/*
 * Checks the game's random number generator: the sequence it starts with unseeded, reseeding, the
 * output range, the float and integer range helpers, and a fixed seed that takes the clock's
 * place.
 */
#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(RandomTest, SequenceStartsAsIfSeededWithOne)
{
    const int expected[] = {41, 18467, 6334, 26500};
    // Other cases of this program draw numbers first: the initial state shows only in a fresh process,
    // which the threadsafe style starts for the check.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process draws before any GameSrand call, so it shows the generator's initial
    // state.
    EXPECT_EXIT(
        {
            bool same = true;
            for (int v : expected)
                same = same && GameRand() == v;
            std::exit(same ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Explicit seeding with 1 must reproduce that same start.
    GameSrand(1);
    for (int v : expected)
        EXPECT_EQ(GameRand(), v);
}

TEST(RandomTest, SeedRestartsTheSequenceAndValuesStayInRange)
{
    // Reseeding with the same value replays the same eight values.
    GameSrand(12345);
    int first[8];
    for (int& v : first)
        v = GameRand();
    GameSrand(12345);
    for (int v : first)
        EXPECT_EQ(GameRand(), v);
    for (int i = 0; i < 100000; ++i) {
        int v = GameRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, GAME_RAND_MAX);
    }
}

TEST(RandomTest, RandomFloatAndIntStayInTheirRanges)
{
    GameSrand(7);
    for (int i = 0; i < 20000; ++i) {
        float f = RandomFloat(2.0f, 5.0f);
        ASSERT_GE(f, 2.0f);
        // RandomFloat(2, 5) never comes within 0.001 of its top, and RandomInt(3, 9) gives 3 to 8,
        // since the upper bound is excluded.
        ASSERT_LE(f, 5.0f - 0.001f + 1e-6f);
        int n = RandomInt(3, 9);
        ASSERT_GE(n, 3);
        ASSERT_LE(n, 8);
    }
    // A range narrower than 0.001 yields only its low end.
    EXPECT_FLOAT_EQ(RandomFloat(1.0f, 1.001f), 1.0f);
}

TEST(RandomTest, AFixedClockSeedTakesTheClocksPlaceInTurnUntilReleased)
{
    EXPECT_EQ(ClockSeed(500), 500u);
    // Once a seed is fixed, ClockSeed ignores the clock and hands out the fixed value and then
    // each next one in turn: 77, then 78.
    FixClockSeed(77);
    EXPECT_EQ(ClockSeed(500), 77u);
    EXPECT_EQ(ClockSeed(501), 78u) << "each fill of a run gets a board of its own";
    UnfixClockSeed();
    EXPECT_EQ(ClockSeed(502), 502u);
}

} // namespace
