#pragma once

#include <memory>
#include <string>

#include "gui/IController.h"

class GameField;

// A controller working on one field: named after the field ("<field>_<base>"), and dropped by the
// controller manager when the field goes. Its destructor may still run after the field is gone, so every
// use of the field goes through Field(), which is null from then on.
class FieldController : public IController {
public:
    FieldController(GameField& field, const std::string& baseName, float speed = 1.0f);

protected:
    GameField* Field() const { return *_field; }

private:
    std::shared_ptr<GameField*> _field;
};
