/*
 * Fills out with independent random components between from and to, z first.
 */
#include "menu/MenuRandom.h"

Vec3& RandomVec3Between(Vec3& out, const Vec3& from, const Vec3& to)
{
    out.z = RandomFloat(from.z, to.z);
    out.y = RandomFloat(from.y, to.y);
    out.x = RandomFloat(from.x, to.x);
    return out;
}
