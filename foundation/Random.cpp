/*
 * A single shared linear congruential state feeds GameRand and both range helpers. ClockSeed
 * passes a clock reading through, or hands out seeds counting up from the one FixClockSeed set.
 */
#include "foundation/Random.h"

namespace {
std::uint32_t g_RandomState = 1;
bool g_SeedFixed = false;
std::uint32_t g_NextFixedSeed = 0;
}

int GameRand()
{
    // From state 1: 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41, the first value. The
    // mask keeps 15 bits.
    g_RandomState = g_RandomState * 214013u + 2531011u;
    return int((g_RandomState >> 16) & 0x7FFF);
}

void GameSrand(std::uint32_t seed)
{
    g_RandomState = seed;
}

float RandomFloat(float min, float max)
{
    float r = float(GameRand()) / float(GAME_RAND_MAX);
    return min + r * (max - min - 0.001f);
}

int RandomInt(int low, int high)
{
    float r = float(GameRand()) / float(GAME_RAND_MAX);
    return low + int(r * (float(high - low) - 0.001f));
}

std::uint32_t ClockSeed(std::uint32_t clockReading)
{
    return g_SeedFixed ? g_NextFixedSeed++ : clockReading;
}

void FixClockSeed(std::uint32_t seed)
{
    g_SeedFixed = true;
    g_NextFixedSeed = seed;
}

void UnfixClockSeed()
{
    g_SeedFixed = false;
}
