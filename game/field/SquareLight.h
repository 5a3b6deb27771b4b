#pragma once

#include "game/field/FieldController.h"

class Square;

// Lights a square of the move hint for a while (its lit frames loop), then puts it back to rest.
class SquareLight : public FieldController {
public:
    SquareLight(Square* square, float duration, GameField& field);
    ~SquareLight() override;

private:
    bool Lightable() const;

    Square* _square;
};
