#pragma once

#include "game/field/FieldController.h"

// Waits a moment after a check with lines, then plays "ChipFall" and starts the refill.
class Falling_Runner : public FieldController {
public:
    Falling_Runner(GameField& field, float speed, float startSpeed);
    bool IsFinished() override;

private:
    float _startSpeed;
};
