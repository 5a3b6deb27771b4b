#pragma once

#include <vector>

#include "foundation/GamePoint.h"
#include "game/field/FieldController.h"

// The flash bonus: lightning from the clicked chip to every chip of its colour, then one explosion after
// another. Holds the board blocked; its end refills the board.
class WonderBonus : public FieldController {
public:
    WonderBonus(int x, int y, GameField& field);
    ~WonderBonus() override;

    void Update(float dt) override;
    bool IsFinished() override;

    const std::vector<GamePoint>& Targets() const { return _targets; }
    const std::vector<GamePoint>& Struck() const { return _struck; }

private:
    float _running = 0.0f;
    float _interval = 0.0f;
    std::vector<GamePoint> _targets;
    std::vector<GamePoint> _struck;
};

// The time bonus: after 1.5 s of waiting the used level time runs back by `amount` seconds (never below 0).
class TimeBonus : public FieldController {
public:
    TimeBonus(float amount, float usedAtStart, GameField& field);
    ~TimeBonus() override;

    void Update(float dt) override;
    bool IsFinished() override;

private:
    float _amount;
    float _usedAtStart;
    float _running = -1.5f;
};
