/*
 * Moves a square in a straight line from start to target while easing its alpha, and counts itself
 * among the field's swap moves from construction to destruction. The square's grid cell changes
 * only once progress reaches 1.
 */
#include "game/field/SquareMover.h"

#include "foundation/MathHelpers.h"
#include "game/field/GameField.h"

SquareMover::SquareMover(Square* square, int targetX, int targetY, const FloatPoint& start, const FloatPoint& target,
                         GameField& field, float speed, float startAlpha, float targetAlpha)
    : FieldController(field, "SquareMover", speed), _square(square), _start(start), _target(target),
      _targetX(targetX), _targetY(targetY), _startAlpha(startAlpha), _targetAlpha(targetAlpha)
{
    // Paired with SwapMoveEnded in the destructor, which runs only while the field still exists.
    field.SwapMoveStarted();
}

SquareMover::~SquareMover()
{
    if (GameField* field = Field())
        field->SwapMoveEnded();
}

void SquareMover::Update(float seconds)
{
    IController::Update(seconds);
    GameField* field = Field();
    // A square the board no longer holds is not written to.
    if (!field || !field->Board().HoldsSquare(_square))
        return;
    if (_progress < 1.0f) {
        _square->_posX = _start.x + (_target.x - _start.x) * _progress;
        _square->_posY = _start.y + (_target.y - _start.y) * _progress;
        _square->_alpha = _startAlpha + ease(_progress, 1.0f, 1.0f) * (_targetAlpha - _startAlpha);
    } else {
        // Snaps exactly to the target so that no interpolation remainder is left.
        _square->_posX = _target.x;
        _square->_posY = _target.y;
        _square->_alpha = _targetAlpha;
    }
}

// The cell coordinates change here rather than in Update, so the square keeps its start cell until
// the move completes. For example, at progress 0.5 it is drawn halfway but still belongs to its
// old cell.
bool SquareMover::IsFinished()
{
    if (_progress < 1.0f)
        return false;
    GameField* field = Field();
    if (field && field->Board().HoldsSquare(_square)) {
        _square->_x = _targetX;
        _square->_y = _targetY;
    }
    return true;
}
