#pragma once

#include "game/field/FieldController.h"
#include "foundation/FloatPoint.h"

class Square;

// Drops one square into its cell under gravity, fades a new square in and bounces it on landing. The last
// fall of a refill starts the next match check (or another refill).
class SquareFall : public FieldController {
public:
    SquareFall(Square* square, int targetX, int targetY, const FloatPoint& start, const FloatPoint& target,
               GameField& field, float startAlpha, float targetAlpha, float delay, float a0, bool knock);
    ~SquareFall() override;

    void Update(float seconds) override;
    bool IsFinished() override { return _progress >= 1.0f; }
    void SetStartSpeed(float v);

    int TargetX() const { return _targetX; }
    int TargetY() const { return _targetY; }
    float Distance() const { return _start.y - _target.y; }
    float Delay() const { return _delay; }
    void SetDelay(float delay);
    void SetSynced(bool synced) { _synced = synced; }
    void SetHalfBounce(bool halfBounce) { _halfBounce = halfBounce; }

    static constexpr float GRAVITY = 800.0f;

private:
    void Compute();
    bool HoldsSquare() const;

    Square* _square;
    FloatPoint _start;
    FloatPoint _target;
    int _targetX;
    int _targetY;
    float _alpha;
    float _targetAlpha;
    float _g = GRAVITY;
    float _t1 = 0.0f;
    float _vs;
    float _vb = 0.0f;
    float _k = 1.0f;
    float _delay;
    bool _synced = false;
    bool _halfBounce = false;
    bool _knock;
    bool _landed = false;
};
