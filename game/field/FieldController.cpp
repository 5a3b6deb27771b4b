/*
 * Names the controller through the field, keeps the field's shared handle and watches the field.
 */
#include "game/field/FieldController.h"

#include "game/field/GameField.h"

FieldController::FieldController(GameField& field, const std::string& baseName, float speed)
    : IController(field.ControllerName(baseName), speed), _field(field.Handle())
{
    Watch(&field);
}
