#pragma once

// The random operations of the menu and its neighbours, all on the game's one generator.
// RandomFloat and RandomInt are the generator's own (foundation/Random.h).

#include "foundation/Random.h"
#include "foundation/Color.h"
#include "menu/Vec3.h"

// Each channel from + trunc(r * ((to - from) - 0.001)) with a fresh r, drawn for alpha, blue, green, red in
// that order; a channel with from = to keeps from. Returns out.
Color& RandomColorBetween(Color& out, const Color& from, const Color& to);

// Each component from + r * ((to - from) - 0.001) with a fresh r, drawn for z, y, x in that order. Returns out.
Vec3& RandomVec3Between(Vec3& out, const Vec3& from, const Vec3& to);
