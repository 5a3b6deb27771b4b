#pragma once

// The random operations of the menu, all on the game's one generator. RandomFloat, RandomInt and
// RandomColorBetween are the generator's own (foundation/Random.h, foundation/RandomColor.h).

#include "foundation/Random.h"
#include "foundation/RandomColor.h"
#include "menu/Vec3.h"

// Each component from + r * ((to - from) - 0.001) with a fresh r, drawn for z, y, x in that order. Returns out.
Vec3& RandomVec3Between(Vec3& out, const Vec3& from, const Vec3& to);
