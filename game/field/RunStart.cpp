#include "game/field/RunStart.h"

#include "game/field/GameField.h"

RunStart::RunStart(GameField& field) : FieldController(field, "RunStart") {}

RunStart::~RunStart()
{
    // A start killed by a reset does not start the level behind the reset's back.
    GameField* field = Field();
    if (!field || _progress < DURATION)
        return;
    field->AcceptMessage(Message("InitLevelView"));
    field->AcceptMessage(Message("Start"));
    field->AcceptMessage(Message("SetActive", "", 1));
}
