#pragma once

#include <memory>
#include <vector>

#include "game/GameEffect.h"
#include "game/Square.h"

// One piece of a burst: position, speed and acceleration (pixels, seconds, y up), turn in degrees and
// the picture it shows.
struct FlyingPiece {
    float x;
    float y;
    float vx;
    float vy;
    float ax;
    float ay;
    float angle;
    float spin;
    int frame;
};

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
    using Piece = FlyingPiece;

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

// A box (types 0, 1), a time bomb (2) or garbage (3) bursting into pieces that fly apart, fall and fade
// over five seconds. Any other type makes no pieces. Without the field's object sheet the pieces are
// plain quads in the object's colour.
class NewObjectDestroyer : public GameEffect {
public:
    using Piece = FlyingPiece;

    NewObjectDestroyer(GameField* field, int x, int y, int type);

    void Update(float seconds) override;
    void Draw() override;

    const std::vector<Piece>& Pieces() const { return _pieces; }
    int Alpha() const;

    static constexpr int kFrameSize = 50;

private:
    int _type;
    std::vector<Piece> _pieces;
};
