#pragma once

// A random colour on the game's one generator (foundation/Random.h).

#include "foundation/Color.h"

// Each channel from + trunc(r * ((to - from) - 0.001)) with a fresh r, drawn for alpha, blue, green, red in
// that order; a channel with from = to keeps from. Returns out.
Color& RandomColorBetween(Color& out, const Color& from, const Color& to);
