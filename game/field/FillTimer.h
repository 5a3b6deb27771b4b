#pragma once

#include "game/field/FieldController.h"

// Fills the timer bar: one second's wait, then 2.5 s from empty to full.
class FillTimer : public FieldController {
public:
    explicit FillTimer(GameField& field);
    ~FillTimer() override;
    void Update(float seconds) override;
};
