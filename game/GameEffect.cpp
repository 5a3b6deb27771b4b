/*
 * Ties an effect controller to a `GameField`. Its name carries the field's controller prefix, it
 * joins the field's effect list when built and leaves it when destroyed. Without a field it runs
 * unnamed by any field and unlisted.
 */
#include "game/GameEffect.h"

#include "game/GameField.h"

namespace {

std::string EffectName(const GameField* field, const std::string& baseName)
{
    return field ? field->ControllerName(baseName) : baseName;
}

} // namespace

GameEffect::GameEffect(const std::string& baseName, float speed, GameField* field)
    : IController(EffectName(field, baseName), speed)
{
    if (!field)
        return;
    _handle = field->Handle();
    Watch(field);
    field->Effects().AddEffect(this);
}

GameEffect::~GameEffect()
{
    // A null `Field()` means there is no list left to leave.
    if (GameField* field = Field())
        field->Effects().RemoveEffect(this);
}

Vec3f& LerpVec3(Vec3f& out, const Vec3f& a, const Vec3f& b, float t)
{
    // Linear blend per axis: t 0 gives a, t 1 gives b, and t 0.5 the midpoint.
    out.x = a.x + (b.x - a.x) * t;
    out.y = a.y + (b.y - a.y) * t;
    out.z = a.z + (b.z - a.z) * t;
    return out;
}
