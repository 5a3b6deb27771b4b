#include "foundation/RandomColor.h"

#include "foundation/Random.h"

#include <cstdint>

Color& RandomColorBetween(Color& out, const Color& from, const Color& to)
{
    // Each result lies between the two bytes, so it fits a byte whichever is larger.
    out.a = static_cast<std::uint8_t>(RandomInt(from.a, to.a));
    out.b = static_cast<std::uint8_t>(RandomInt(from.b, to.b));
    out.g = static_cast<std::uint8_t>(RandomInt(from.g, to.g));
    out.r = static_cast<std::uint8_t>(RandomInt(from.r, to.r));
    return out;
}
