#pragma once

#include <memory>
#include <vector>

#include "game/GameEffect.h"
#include "game/Square.h"

// A whole square thrown off the board: it flies on (vx, vy) with gravity ay (pixels per second, y up),
// turning by spin degrees per second, and fades once it falls faster than 100 pixels per second. It moves
// only while its field is active and is finished once it leaves the screen.
class SquareDestroyerB : public GameEffect {
public:
    SquareDestroyerB(std::unique_ptr<Square> square, float vx, float vy, float ay, float spin, GameField* field);
    ~SquareDestroyerB() override;

    void Update(float seconds) override;
    bool IsFinished() override;
    void Draw() override;

    const Square* GetSquare() const { return _square.get(); }
    float Angle() const { return _angle; }
    float Alpha() const { return _alpha; }

private:
    std::unique_ptr<Square> _square;
    float _vx;
    float _vy;
    float _ay;
    float _angle = 0.0f;
    float _spin;
    float _alpha = 255.0f;
};

// A square bursting into 4 or 8 pieces that fly apart, fall and fade over five seconds. The pieces are the
// square's own picture at half size; the square itself is gone at once.
class SquareDestroyerD : public GameEffect {
public:
    struct Piece {
        float x;
        float y;
        float vx;
        float vy;
        float ay;
        float angle;
        float spin;
        int index;
    };

    SquareDestroyerD(std::unique_ptr<Square> square, GameField* field, int fewPieces, int lift);

    void Update(float seconds) override;
    bool IsFinished() override { return !_square || GameEffect::IsFinished(); }
    void Draw() override;

    const std::vector<Piece>& Pieces() const { return _pieces; }
    // 255 for the first second, then down to 0 at the end.
    int Alpha() const;

private:
    std::unique_ptr<Square> _square;
    std::vector<Piece> _pieces;
};
