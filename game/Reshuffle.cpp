#include "game/Reshuffle.h"

#include "game/GameField.h"

Reshuffle::Reshuffle(GameField& field, int waveX, int waveY)
    : FieldController(field, "Reshuffle"), _wave(field.Board(), waveX, waveY)
{
    field.SetBlocked(true, "Reshuffle::Reshuffle");
    field._reshuffling = true;
}

Reshuffle::~Reshuffle()
{
    Release();
}

void Reshuffle::Update(float dt)
{
    if (!Field() || _wave.IsFinished())
        return;
    // The cells and the artefact pieces turn and flash with their squares.
    if (_wave.Update(dt, &Field()->_cellFade, Field()->_pieceFlash.data()))
        Release();
}

// The new board is tested for moves by the observer's next frame, not from inside this update.
void Reshuffle::Release()
{
    GameField* field = Field();
    if (_released || !field)
        return;
    _released = true;
    field->SetBlocked(false, "Reshuffle::~Reshuffle");
    field->_reshuffling = false;
    field->_recheckMoves = true;
}
