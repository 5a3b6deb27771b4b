#pragma once

#include <memory>
#include <vector>

#include "game/field/GameEffect.h"
#include "game/board/Square.h"

class IEffect;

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
    EffectRef flame;  // the field widget's effect list owns it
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
    // A plain chip spins through its turn frames at this rate while it flies.
    float Fps() const { return _fps; }

protected:
    // Advances a plain chip's turn: frames 0 .. 35, forwards when thrown to the right.
    void AdvanceChip(float seconds);
    void DrawThrown(float scale, bool additive);

    std::unique_ptr<Square> _square;
    float _vx;
    float _vy;
    float _ay;
    float _angle = 0.0f;
    float _spin;
    float _alpha = 255.0f;
    float _fps = 0.0f;
    float _frameTime = 0.0f;
};

// A whole chip thrown off while it shrinks in an additive glow: gone after half a second with 40-pixel cells.
// It moves whether or not the field is active.
class SquareDestroyerC : public SquareDestroyerB {
public:
    SquareDestroyerC(std::unique_ptr<Square> square, float vx, float vy, float ay, float spin, GameField* field);

    void Update(float seconds) override;
    bool IsFinished() override;
    void Draw() override;

    float Size() const { return _size; }

private:
    float _size;
};

// Garbage that reached the bottom drops out of the screen, turning slowly and fading once it falls fast.
class MusorDestroyer : public GameEffect {
public:
    MusorDestroyer(float x, float y, float z, GameField* field);

    void Update(float seconds) override;
    bool IsFinished() override { return _y < -40.0f; }
    void Draw() override;

    float X() const { return _x; }
    float Y() const { return _y; }
    float Alpha() const { return _alpha; }

private:
    float _x, _y, _z;
    float _vy = 0.0f;
    float _ay;
    float _alpha = 255.0f;
    float _angle = 0.0f;
    float _spin;
};

// A square bursting into 4 or 8 fragments that fly apart, fall and fade over five seconds, cut from the
// field's fragment sheets (chips below kind 20, obstacles above). The square itself is gone at once.
class SquareDestroyerD : public GameEffect {
public:
    using Piece = FlyingPiece;

    SquareDestroyerD(std::unique_ptr<Square> square, GameField* field, int fewPieces, int lift);

    void Update(float seconds) override;
    bool IsFinished() override { return !_hadSquare || GameEffect::IsFinished(); }
    void Draw() override;

    const std::vector<Piece>& Pieces() const { return _pieces; }
    // 255 for the first second, then down to 0 at the end.
    int Alpha() const;
    int Kind() const { return _kind; }
    // The fragments' row on their sheet (lower texture coordinate).
    float RowV() const { return _vBase; }

private:
    bool _hadSquare = false;
    int _kind = 0;
    float _vBase = 0.0f;
    std::vector<Piece> _pieces;
};

// A box (types 0, 1), a time bomb (2) or garbage (3) bursting into burning pieces that fly apart, fall and
// fade over five seconds, each a 50-pixel frame of the field's new-object sheet with a flame of its own
// ("DoskiFlame", or "DynamiteFlame" for the bomb). Any other type makes no pieces.
class NewObjectDestroyer : public GameEffect {
public:
    using Piece = FlyingPiece;

    NewObjectDestroyer(GameField* field, int x, int y, int type);
    ~NewObjectDestroyer() override;

    void Update(float seconds) override;
    bool IsFinished() override;
    void Draw() override;

    const std::vector<Piece>& Pieces() const { return _pieces; }
    int Alpha() const;
    // The sheet rectangle (uMin, uMax, vMin, vMax) of a frame on a sheet of the given size.
    void FrameRect(int frame, int sheetWidth, int sheetHeight, float rect[4]) const;

    static constexpr int kFrameSize = 50;

private:
    void StopFlames();

    int _rowOffset = 0;
    std::vector<Piece> _pieces;
};
