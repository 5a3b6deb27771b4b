#pragma once

#include "foundation/FloatPoint.h"
#include "game/field/FieldController.h"

class Square;

// Moves one square of a swap in a straight line to its new cell; the square takes the cell on arrival.
class SquareMover : public FieldController {
public:
    SquareMover(Square* square, int targetX, int targetY, const FloatPoint& start, const FloatPoint& target,
                GameField& field, float speed, float startAlpha, float targetAlpha);
    ~SquareMover() override;

    void Update(float seconds) override;
    bool IsFinished() override;

private:
    Square* _square;
    FloatPoint _start;
    FloatPoint _target;
    int _targetX;
    int _targetY;
    float _startAlpha;
    float _targetAlpha;
};
