#include "game/field/Reshuffle.h"

#include "game/field/GameField.h"

Reshuffle::Reshuffle(GameField& field, int waveX, int waveY)
    : FieldController(field, "Reshuffle"), _wave(field.Board(), waveX, waveY)
{
    field.SetBlocked(true, "Reshuffle::Reshuffle");
    field.ReshuffleStarted();
}

// The board is freed when the manager drops the finished reshuffle, and tested for moves at once: a board
// that is still stuck is reshuffled again.
Reshuffle::~Reshuffle()
{
    GameField* field = Field();
    if (!field)
        return;
    field->ReshuffleFinished();
    field->SetBlocked(false, "Reshuffle::~Reshuffle");
    field->AfterMove();
}

void Reshuffle::Update(float dt)
{
    if (!Field() || _wave.IsFinished())
        return;
    // The cells and the artefact pieces turn and flash with their squares.
    Field()->RunReshuffleWave(_wave, dt);
}
