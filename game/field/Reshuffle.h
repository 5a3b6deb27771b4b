#pragma once

#include "game/field/FieldController.h"
#include "game/board/ReshuffleWave.h"

// Turns a board without moves into a new one: holds the field blocked while the reshuffle wave runs
// from cell (waveX, waveY); its end frees the field and tests the new board for moves again.
class Reshuffle : public FieldController {
public:
    explicit Reshuffle(GameField& field, int waveX = 0, int waveY = 0);
    ~Reshuffle() override;

    void Update(float dt) override;
    bool IsFinished() override { return _wave.IsFinished(); }

private:
    ReshuffleWave _wave;
};
