/*
 * Marks a square lit and loops its animation while the controller lives, then stops the animation
 * at its first frame and clears the lit flag when the controller is destroyed; the controller's
 * speed is the inverse of the duration.
 */
#include "game/field/SquareLight.h"

#include <algorithm>

#include "game/field/GameField.h"

SquareLight::SquareLight(Square* square, float duration, GameField& field)
    : FieldController(field, "SquareLight", 1.0f / std::max(duration, 0.001f)), _square(square)
{
    if (!Lightable())
        return;
    _square->_lit = true;
    // An animation that already starts at frame 36 or later keeps its own range; an earlier one is
    // moved to frames 36 to 71.
    if (_square->_anim.first < 36) {
        _square->_anim.first = 36;
        _square->_anim.last = 71;
        _square->_anim.frame = 36;
    }
    _square->_anim.loop = true;
    _square->_anim.playing = true;
}

SquareLight::~SquareLight()
{
    if (!Lightable())
        return;
    _square->_anim.playbackMode = 0;
    _square->_anim.playing = false;
    _square->_anim.frame = _square->_anim.first;
    _square->_lit = false;
}

// Checked again in the destructor, so a square that has been removed or selected in the meantime
// is left untouched.
bool SquareLight::Lightable() const
{
    const GameField* field = Field();
    return field && _square && field->Board().HoldsSquare(_square) && !_square->_selected && _square->_kind < 48;
}
