/*
 * Holds the refill back until the controller's progress reaches one, then starts it when asked
 * whether it has finished.
 */
#include "game/field/Falling_Runner.h"

#include "game/field/GameField.h"

Falling_Runner::Falling_Runner(GameField& field, float speed, float startSpeed)
    : FieldController(field, "FallingRunner", speed), _startSpeed(startSpeed)
{
}

bool Falling_Runner::IsFinished()
{
    if (_progress < 1.0f)
        return false;
    // With the field gone it still reports finished but plays and starts nothing.
    if (GameField* field = Field()) {
        field->Effects().PlaySample("ChipFall");
        field->RunFalling(_startSpeed, 0.02f, 0.02f);
    }
    return true;
}
