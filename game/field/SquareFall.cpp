/*
 * Drops one square from its start to its target under constant gravity, followed by one small
 * bounce. Both run on a progress of 0..1, where _t1 marks the landing, and a negative progress is
 * a delay counted in seconds. A square that lands on the bottom with nothing below it and is of a
 * collected kind leaves the board at once. The destructor puts a square still on the board at its
 * cell, and when the field's FallLanded returns true, it starts more falling, a match check or the
 * unblocking of the field.
 */
#include "game/field/SquareFall.h"

#include <algorithm>
#include <cmath>

#include "game/field/GameField.h"
#include "game/board/SquareKinds.h"
#include "profile/GameInfo.h"

namespace {

// Stones, boxes and sand are put on their cell at once and only wait.
bool IsPlacedKind(const Square& square)
{
    return (square._kind >= 48 && square._kind <= 63) || IsBoxKind(square._kind) || square._isSand;
}

// Bonus squares, debris and artefact pieces leave the board when they land on its bottom.
bool IsCollectedKind(int kind)
{
    return (kind >= 64 && kind <= 159) || kind == KIND_DEBRIS || kind >= KIND_ARTEFACT;
}

} // namespace

SquareFall::SquareFall(Square* square, int targetX, int targetY, const FloatPoint& start, const FloatPoint& target,
                       GameField& field, float startAlpha, float targetAlpha, float delay, float a0, bool knock)
    : FieldController(field, "SquareFall"), _square(square), _start(start), _target(target), _targetX(targetX),
      _targetY(targetY), _alpha(startAlpha), _targetAlpha(targetAlpha), _vs(-a0), _delay(delay), _knock(knock)
{
    field.FallStarted();
    field.SetBlocked(true, "SquareFall::SquareFall");
    // While the progress is negative it counts real seconds up to 0, so this is the delay.
    _progress = -delay;
    if (_square) {
        _square->FinishJump();
        // A placed kind starts on its target and waits 3 s, replacing the delay it was given.
        if (IsPlacedKind(*_square)) {
            _start = _target;
            _progress = -3.0f;
        }
        _square->_posX = _start.x;
        _square->_posY = _start.y;
    }
    Compute();
}

SquareFall::~SquareFall()
{
    GameField* field = Field();
    if (!field)
        return;
    // After a bomb the fall only reports itself dropped: the square is left as it is and the field
    // stays blocked.
    if (field->BombExploded()) {
        field->FallDropped();
        return;
    }
    if (HoldsSquare()) {
        _square->_x = _targetX;
        _square->_y = _targetY;
        _square->_posY = _target.y;
        _square->_alpha = _targetAlpha;
    }
    field->Tutor().AllowTips(true);
    if (!field->FallLanded())
        return;
    if (field->NeedFalling()) {
        field->RunFalling(-80.0f, 0.02f, 0.02f);
    } else if (field->MatchCheckPending()) {
        field->CheckMatch3(false, false, true);
    } else {
        field->SetBlocked(false, "SquareFall::~SquareFall");
        // Tutorial triggers are checked in this order once the board is free.
        for (int trigger : {9, 2, 4, 10})
            field->Tutor().CheckTutorial(trigger, 0);
    }
}

void SquareFall::SetStartSpeed(float v)
{
    _vs = v;
    Compute();
}

void SquareFall::SetDelay(float delay)
{
    _delay = delay;
    // A fall still waiting restarts the whole new delay, with no credit for time already waited:
    // 0.3 s waited and SetDelay(0.5) means 0.5 s more.
    if (_progress < 0.0f)
        _progress = -delay;
}

void SquareFall::Compute()
{
    const float dist = std::max(0.0f, _start.y - _target.y);
    // The time to cover dist from speed _vs; with _vs 0 it is sqrt(2 * dist / _g).
    const float tFall = (std::sqrt(_vs * _vs + 2.0f * _g * dist) - _vs) / _g;
    // The bounce starts at one fifth of the landing speed, reversed. With _vs 0, tBounce = 2 * _g
    // * tFall / (5 * _g) = 0.4 * tFall, so the total is 1.4 * tFall and _t1 is about 0.714.
    _vb = (_vs + _g * tFall) / -5.0f;
    const float tBounce = -2.0f * _vb / _g;
    // A square already on its cell without speed has nothing to do: finish at once.
    const float total = std::max(tFall + tBounce, 0.001f);
    // _k turns seconds into progress, so the fall and bounce together take exactly progress 1.
    _k = 1.0f / total;
    _t1 = tFall / total;
    if (_square) {
        // The square gets the bounce too, for when it runs the bounce itself in the synced case of
        // Update.
        _square->_jumpSpeed = _vb;
        _square->_jumpTime = 0.0f;
        _square->_jumpDuration = tBounce;
        _square->_jumpGravity = _g;
        _square->_restY = _target.y;
    }
}

bool SquareFall::HoldsSquare() const
{
    const GameField* field = Field();
    // A square the board no longer holds ends the fall in Update.
    return field && _square && field->Board().HoldsSquare(_square);
}

void SquareFall::Update(float seconds)
{
    if (_progress < 0.0f) {
        _progress += seconds;
        if (_progress < 0.0f)
            return;
    } else {
        _progress += _k * seconds;
    }
    GameField* field = Field();
    if (!field || !HoldsSquare()) {
        // A progress of 2 puts the fall past its end.
        _progress = 2.0f;
        return;
    }
    const bool landed = _progress > _t1;
    // The landing work runs only once.
    if (landed && !_landed) {
        _landed = true;
        if (_knock) {
            _knock = false;
            // The shared timer limits the knock sound to one every 0.6 s across all falls.
            if (GameField::s_chipKnockTimer > 0.6f) {
                GameField::s_chipKnockTimer = 0.0f;
                field->Effects().PlaySample("ChipKnock");
            }
        }
        const GameBoard& board = field->Board();
        bool cellBelow = false;
        // cellBelow is true if any row with a smaller y in this column has a nonzero cell code.
        for (int y = 0; y < _targetY; ++y)
            cellBelow = cellBelow || board.CellCode(_targetX, y) != 0;
        if (IsCollectedKind(_square->_kind) && !cellBelow) {
            _square->_x = _targetX;
            _square->_y = _targetY;
            _square->_posY = _target.y;
            _square->_alpha = _targetAlpha;
            field->SetBlocked(true, "SquareFall::Update");
            if (g_GameInfo.getActivePlayer().levelNotComp || field->HelpView())
                field->RefillAfterFalls();
            const int kind = _square->_kind;
            // The square is dropped before it is collected, so HoldsSquare is false from now on
            // and the destructor leaves it alone.
            _square = nullptr;
            const int size = board._cellSize;
            // The pixel position of the cell is its index times the cell size, plus the board
            // origin.
            field->CollectAtBottom(kind, _targetX, _targetY, _targetX * size + board._originX,
                                   _targetY * size + board._originY);
            _progress = 2.0f;
            field->CheckCompleteLevel();
            return;
        }
    }
    // The alpha rises 512 per second up to the target, so 0 to 255 takes about half a second.
    _alpha = std::min(_targetAlpha, _alpha + 512.0f * seconds);
    _square->_alpha = _alpha;
    float y = _target.y;
    if (IsPlacedKind(*_square)) {
        y = _target.y;
    } else if (!landed) {
        // u is the time in seconds since the fall began.
        const float u = _progress / _k;
        y = _start.y - u * _vs - _g * u * u / 2.0f;
    } else if (_synced) {
        _progress = 2.0f;
        _square->_jumping = true;
        if (_halfBounce) {
            _square->_jumpSpeed /= 2.0f;
            _square->_jumpDuration /= 2.0f;
        }
    } else if (_progress < 1.0f) {
        const float u = (_progress - _t1) / _k;
        y = _target.y - u * _vb - _g * u * u / 2.0f;
    }
    // The square never goes past its target.
    _square->_posY = std::max(y, _target.y);
}
