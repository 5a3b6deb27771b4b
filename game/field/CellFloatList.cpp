/*
 * Keeps at most one short bounce per cell, each giving two values from a damped sine over 0.7 s.
 * Add starts a bounce, Update advances and prunes the bounces, and the getters read a cell's
 * values, which are 0 when the cell has no bounce.
 */
#include "game/field/CellFloatList.h"

#include "foundation/MathConstants.h"

#include <algorithm>
#include <cmath>

namespace {

void Advance(CellFloatList::Bounce& bounce, float dt)
{
    bounce.elapsed += dt;
    // p runs from 0 to 1 over DURATION. valueB swings through one sine period with an amplitude
    // that shrinks linearly to 0, and valueA is the absolute value of a swing 1.5 times as large.
    // At 0.175 s, p is 0.25 and the sine is 1, so valueB is −1.5 and valueA is 2.25.
    const float p = std::clamp(bounce.elapsed / CellFloatList::DURATION, 0.0f, 1.0f);
    bounce.progress = p;
    const float s = std::sin(2.0f * kPi * p);
    bounce.valueB = -2.0f * (1.0f - p) * s;
    bounce.valueA = std::fabs(3.0f * (1.0f - p) * s);
}

} // namespace

void CellFloatList::Add(int x, int y)
{
    if (x < 0 || y < 0 || Find(x, y))
        return;
    _bounces.push_back(Bounce{x, y, 0.0f, 0.0f, 0.0f, 0.0f});
}

void CellFloatList::Update(float dt)
{
    for (auto it = _bounces.begin(); it != _bounces.end();) {
        // A bounce is removed on the update after it reaches progress 1, so its final values, both
        // 0, can be read for one frame.
        if (it->x < 0 || it->y < 0 || it->progress >= 1.0f) {
            it = _bounces.erase(it);
            continue;
        }
        Advance(*it, dt);
        ++it;
    }
}

const CellFloatList::Bounce* CellFloatList::Find(int x, int y) const
{
    // This is a linear search; Add refuses duplicates, so each cell has at most one match.
    for (const Bounce& bounce : _bounces) {
        if (bounce.x == x && bounce.y == y)
            return &bounce;
    }
    return nullptr;
}

float CellFloatList::GetValueA(int x, int y) const
{
    const Bounce* bounce = Find(x, y);
    return bounce ? bounce->valueA : 0.0f;
}

float CellFloatList::GetValueB(int x, int y) const
{
    const Bounce* bounce = Find(x, y);
    return bounce ? bounce->valueB : 0.0f;
}
