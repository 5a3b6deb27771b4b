#pragma once

#include "game/field/FieldController.h"

// Runs the match check once the swap's movers have arrived (it is queued after them).
class CheckMatch_Runner : public FieldController {
public:
    CheckMatch_Runner(GameField& field, float speed);
    bool IsFinished() override;
};
