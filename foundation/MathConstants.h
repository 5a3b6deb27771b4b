#pragma once

// Pi, once for the whole game: the float nearest pi (3.1415927f; 3.14159265f and 3.14159265358979f are the
// same float), and twice that, which doubling keeps exact.
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.0f * kPi;
static_assert(kTwoPi == 6.2831855f, "two pi is the float nearest 2 pi");

// The rounded pi that some curves use as their half period; they stop a hair short of their end (a panel
// not quite open, a wave not quite back to zero), as they always did.
constexpr float kRoughPi = 3.14f;
