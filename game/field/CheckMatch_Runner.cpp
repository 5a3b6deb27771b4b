/*
 * A field controller that waits until its progress reaches 1, then runs the field's match check
 * once and finishes in the same call.
 */
#include "game/field/CheckMatch_Runner.h"

#include "game/field/GameField.h"

CheckMatch_Runner::CheckMatch_Runner(GameField& field, float speed) : FieldController(field, "CheckMatchRunner", speed)
{
}

bool CheckMatch_Runner::IsFinished()
{
    if (_progress < 1.0f)
        return false;
    if (GameField* field = Field())
        field->CheckMatch3(false, false, true);
    return true;
}
