/*
 * Runs the timer bar's fill as a field controller: creating it starts the clock's filling, each
 * update passes progress, and destroying it ends the filling if the field still exists.
 */
#include "game/field/FillTimer.h"

#include "game/field/GameField.h"

FillTimer::FillTimer(GameField& field) : FieldController(field, "FillTimer")
{
    _progress = -1.0f;
    field.Clock().StartFilling();
}

FillTimer::~FillTimer()
{
    if (GameField* field = Field())
        field->Clock().EndFilling();
}

void FillTimer::Update(float seconds)
{
    // From -1 progress gains a unit a second, so the first second only waits; from 0 it gains 0.4
    // a second, so 0 to 1 takes 2.5 s.
    _progress += _progress < 0.0f ? seconds : 0.4f * seconds;
    GameField* field = Field();
    if (field && _progress >= 0.0f && _progress <= 1.0f)
        field->Clock().Fill(_progress);
}
