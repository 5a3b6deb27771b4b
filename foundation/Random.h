#pragma once

#include <cstdint>

// The one random generator of the game, with the 15-bit range every formula of the game assumes
// (glibc's rand has a far larger range and is never used). Main thread only.
constexpr int GAME_RAND_MAX = 32767;

// 0 .. GAME_RAND_MAX; the sequence starts as if seeded with 1: 41, 18467, 6334, 26500, ...
int GameRand();
void GameSrand(std::uint32_t seed);

// min + r * (max - min - 0.001) with r = GameRand() / 32767: [min, max - 0.001] for min below max.
float RandomFloat(float min, float max);
// low + trunc(r * (high - low - 0.001)): low .. high - 1.
int RandomInt(int low, int high);

// The seed for the generator where the game takes one from a clock (start-up, board fills): the clock's
// reading, or, once a test has fixed a seed, that seed and its successors in turn, so that a driven run
// of the game repeats.
std::uint32_t ClockSeed(std::uint32_t clockReading);
void FixClockSeed(std::uint32_t seed);
void UnfixClockSeed();
