#pragma once

#include <memory>

#include "foundation/FloatPoint.h"
#include "foundation/SplinePath.h"
#include "game/board/Square.h"
#include "game/field/GameEffect.h"

class IEffect;

// A bonus square that reached the bottom flies to its button; its arrival credits the bonus.
class BonusMover : public GameEffect {
public:
    BonusMover(float x0, float y0, float x2, float y2, int kind, GameField& field);
    ~BonusMover() override;

    void Draw() override;
    // The bonus's flame on the field widget while the mover flies; empty once it has landed.
    const EffectRef& Flame() const { return _flame; }

private:
    int _kind;
    SplinePath _x;
    SplinePath _y;
    SplinePath _scale;
    std::unique_ptr<Square> _look;
    EffectRef _flame;
};

// An artefact piece flies from its cell (the cell's lower-left corner on the screen) to its place in the
// artefact picture (the place's lower-left corner in the slot, as drawn at full size), then settles there.
// It leaves at its cell's size and grows to its place's.
class ArtefactMover : public GameEffect {
public:
    ArtefactMover(int kind, float cellX, float cellY, float placeX, float placeY, GameField& field);
    ~ArtefactMover() override;

    void Update(float dt) override;
    bool IsFinished() override;
    void Draw() override;

    int Stage() const { return _stage; }
    int Kind() const { return _kind; }
    // The piece's flame while it flies; empty once the piece settles.
    const EffectRef& Flame() const { return _flame; }
    // Where the piece's centre is, and its size along its longer side, as it is drawn now.
    FloatPoint Centre() const;
    float Size() const;

private:
    int _kind;
    bool _halfSize;
    int _stage = 1;
    EffectRef _flame;
    float _phase = 0.0f;
    float _rate = 0.5f;
    SplinePath _x;
    SplinePath _y;
    SplinePath _scale;
};

// One of the two squares of the swap bonus turning over to the other's cell. The square leaves the board
// while it flies; the second mover to end checks the board for lines.
class SwapBonusSquareMover : public GameEffect {
public:
    SwapBonusSquareMover(Square* square, int a, int b, GameField& field, float speed);
    ~SwapBonusSquareMover() override;

    bool IsFinished() override;
    void Draw() override;

    // The flying square, null once it has landed; the centre it is drawn around now.
    const Square* FlyingSquare() const { return _square.get(); }
    FloatPoint Centre() const;

private:
    std::unique_ptr<Square> _square;
    int _a;
    int _b;
    float _turn;
    SplinePath _x;
    SplinePath _y;
    // The chip's turn is its own animation's: one whole turn of frames over the flight.
    SquareAnim _anim;
};
