#include "game/Reshuffle.h"

#include "game/FieldLook.h"
#include "game/GameField.h"

Reshuffle::Reshuffle(GameField& field)
    : FieldController(field, "Reshuffle"), _wave(field.Board(), field.Board()._cols / 2, field.Board()._rows / 2)
{
    field._isBlocked = true;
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
    // The cells turn with their squares.
    if (_wave.Update(dt, &Field()->Look().cellFade, nullptr))
        Release();
}

// The new board is tested for moves by the observer's next frame, not from inside this update.
void Reshuffle::Release()
{
    GameField* field = Field();
    if (_released || !field)
        return;
    _released = true;
    field->_isBlocked = false;
    field->_reshuffling = false;
    field->_recheckMoves = true;
}
