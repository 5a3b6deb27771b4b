/*
 * Keeps one process-wide MouseMotion, made on first use, and works out each frame's move from the
 * last two positions it was given.
 */
#include "menu/MouseMotion.h"

#include <cmath>

MouseMotion& MouseMotion::Instance()
{
    static MouseMotion motion;
    return motion;
}

void MouseMotion::Update(float dt, int mouseX, int mouseY)
{
    // Seeding current with the first position makes that update report no move instead of a jump
    // from (0, 0).
    if (!_placed) {
        _currentX = mouseX;
        _currentY = mouseY;
        _placed = true;
    }
    _previousX = _currentX;
    _previousY = _currentY;
    _currentX = mouseX;
    _currentY = mouseY;
    const float dx = static_cast<float>(_currentX - _previousX);
    const float dy = static_cast<float>(_currentY - _previousY);
    _distance = std::sqrt(dx * dx + dy * dy);
    if (dt > 0 && std::isfinite(dt))
        _speed = _distance / dt;
    _angle = std::atan2(dy, dx);
}
