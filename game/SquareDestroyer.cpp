/*
 * Three debris effects for things leaving the board. SquareDestroyerB throws a whole square and
 * tumbles it off the screen. SquareDestroyerD breaks a square into half-size copies of its
 * picture. NewObjectDestroyer bursts boxes, bombs and garbage into plain coloured quads, using a
 * table. Each draws on layer 1, in pixels with y up, turning in degrees through the matrix
 * helpers. The square-based effects own their square and draw it with GameField::DrawSquare, then
 * reset the vertex colour.
 */
#include "game/SquareDestroyer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "foundation/Random.h"
#include "game/GameField.h"
#include "game/SpriteMatrix.h"
#include "render/RenderDevice.h"

namespace {

constexpr float kPi = 3.14159f;

// Screen limits of a thrown square: the left one is 40, not 0, as the board never starts further left.
constexpr float kLeftEdge = 40.0f;
constexpr float kRightEdge = 840.0f;
constexpr float kBottomEdge = -40.0f;

void ResetColour()
{
    // Opaque white, so drawing that follows is not tinted by the effect's alpha.
    Render::g_RenderDevice._vertexColor = 0xFFFFFFFF;
}

} // namespace

SquareDestroyerB::SquareDestroyerB(std::unique_ptr<Square> square, float vx, float vy, float ay, float spin,
                                   GameField* field)
    : GameEffect("SquareDestroyer", 0.1f, field), _square(std::move(square)), _vx(vx), _vy(vy), _ay(ay),
      _spin(spin)
{
    _layer = 1;
}

SquareDestroyerB::~SquareDestroyerB()
{
    // Its particles belong to the field's effect list: only a live, active field still has them.
    GameField* field = Field();
    if (_square && field && field->_isActive)
        _square->ReleaseEffects();
}

void SquareDestroyerB::Update(float seconds)
{
    GameField* field = Field();
    // While the field is inactive the square is frozen in place.
    if (IsGone() || !_square || !field->_isActive)
        return;
    _square->_posX += _vx * seconds;
    _square->_posY += _vy * seconds;
    _vy += _ay * seconds;
    _angle += _spin * seconds;
    // Once the square falls faster than 100 px/s it loses 200 alpha a second, so it is invisible
    // about 1.3 s later.
    if (_vy < -100.0f)
        _alpha -= 200.0f * seconds;
    _alpha = std::clamp(_alpha, 0.0f, 255.0f);
}

bool SquareDestroyerB::IsFinished()
{
    GameField* field = Field();
    if (IsGone() || !_square || !field->_isActive)
        return true;
    const GameBoard& board = field->Board();
    const float x = float(board._originX) + _square->_posX;
    const float y = float(board._originY) + _square->_posY;
    // The square's corner position is tested, in screen coordinates, against the three edges.
    return x < kLeftEdge || x > kRightEdge || y < kBottomEdge;
}

void SquareDestroyerB::Draw()
{
    GameField* field = Field();
    if (!field || !_square)
        return;
    const GameBoard& board = field->Board();
    const int half = board._cellSize / 2;
    {
        MatrixScope scope;
        // Translating to the cell's centre and drawing at -half makes the square turn about its
        // middle.
        TranslateBy(float(board._originX) + _square->_posX + float(half),
                    float(board._originY) + _square->_posY + float(half));
        RotateBy(_angle);
        field->DrawSquare(*_square, -half, -half, _alpha);
    }
    ResetColour();
}

SquareDestroyerD::SquareDestroyerD(std::unique_ptr<Square> square, GameField* field, int fewPieces, int lift)
    : GameEffect("SquareDestroyer", 0.2f, field), _square(std::move(square))
{
    _layer = 1;
    if (!_square || !Field())
        return;
    const GameBoard& board = Field()->Board();
    // A nonzero fewPieces gives 4 pieces; otherwise there are 8.
    const int count = fewPieces != 0 ? 4 : 8;
    // A random whole-degree start angle is converted to radians, so the pieces are evenly spaced
    // from a random heading.
    const float start = float(GameRand() % 360) / 180.0f * kPi;
    const float step = 2.0f * kPi / float(count);
    // Kinds of 20 and above spread their pieces wider.
    const float radius = _square->_kind >= 20 ? 17.0f : 10.0f;
    for (int i = 0; i < count; ++i) {
        const float a = start + float(i) * step;
        // The offsets are truncated to whole pixels and also set each piece's speed.
        const int cx = int(std::cos(a) * radius);
        const int cy = int(std::sin(a) * radius);
        Piece piece{};
        piece.x = float(board._originX + cx) + _square->_posX + 10.0f;
        piece.y = float(board._originY + cy) + _square->_posY + 10.0f;
        // For example, cx = 10 with fewPieces = 1 gives vx = 240.
        piece.vx = float(15 * cx + 90 * fewPieces);
        // vy is 150..349, plus 5 per pixel of upward offset and 60 per unit of lift.
        piece.vy = float(GameRand() % 200 + 5 * cy + 150 + 60 * lift);
        piece.ay = -900.0f;
        piece.spin = float(GameRand() % 720);
        piece.frame = i;
        _pieces.push_back(piece);
    }
    // The pieces show the square's picture; it no longer has particles of its own.
    _square->ReleaseEffects();
}

void SquareDestroyerD::Update(float seconds)
{
    if (IsGone())
        return;
    _progress += _speed * seconds;
    // Time runs at three quarters of the real rate. Each step also damps vx, and after progress
    // 0.1 an extra downward pull of 1000 per scaled second applies.
    const float k = 0.75f * seconds;
    for (Piece& piece : _pieces) {
        piece.angle += k * piece.spin;
        piece.x += k * piece.vx;
        piece.y += k * piece.vy;
        piece.vy += k * piece.ay;
        piece.vx /= 1.0f + 0.5f * k;
        if (_progress > 0.1f)
            piece.vy -= 1000.0f * k;
    }
}

int SquareDestroyerD::Alpha() const
{
    if (_progress < 0.2f)
        return 255;
    // The fade is linear from progress 0.2 to 1.0: at 0.6, 255 − 127.5 gives 127.
    return std::clamp(int(255.0f - 255.0f * (_progress - 0.2f) / 0.8f), 0, 255);
}

void SquareDestroyerD::Draw()
{
    GameField* field = Field();
    if (!field || !_square)
        return;
    const int half = field->Board()._cellSize / 2;
    for (const Piece& piece : _pieces) {
        MatrixScope scope;
        TranslateBy(piece.x + 10.0f, piece.y + 10.0f);
        RotateBy(piece.angle);
        // The pieces are the square's picture at half size, centred on each piece plus 10 pixels.
        Render::g_RenderDevice.Scale(0.5f, 0.5f, 1.0f);
        field->DrawSquare(*_square, -half, -half, float(Alpha()));
    }
    ResetColour();
}

namespace {

// One burst kind: the number of pieces, the radii of the start ellipse, vxFactor times the offset
// for vx, the ranges for spin, vy and ay, and how many picture frames it has.
struct ObjectBurst {
    int pieces;
    float radiusX, radiusY;
    float vxFactor;
    float spin;
    float vyMin, vyMax;
    float ayMin, ayMax;
    int frames;
    D3DCOLOR colour;
};

// Boxes, the double box, the time bomb and garbage.
const ObjectBurst kBursts[] = {
    {8, 10, 10, 15, 300, 50, 200, -900, -900, 5, 0xFF8B5A2B},
    {5, 10, 10, 15, 300, 50, 200, -900, -900, 5, 0xFF8B5A2B},
    {4, 10, 5, 20, 300, 50, 250, -900, -1200, 4, 0xFF802020},
    {8, 7, 7, 20, 200, 25, 75, -900, -1200, 8, 0xFF707070},
};

// A value over a range that may be a single point.
float RandomOver(float a, float b)
{
    // Equal ends return the value itself, with no random draw, as for the two boxes' fixed −900.
    return a == b ? a : RandomFloat(a, b);
}

} // namespace

NewObjectDestroyer::NewObjectDestroyer(GameField* field, int x, int y, int type)
    : GameEffect("SquareDestroyer", 0.2f, field), _type(type)
{
    _layer = 1;
    // An out-of-range type makes no pieces, and Draw then returns early.
    if (type < 0 || type >= int(std::size(kBursts)))
        return;
    const ObjectBurst& burst = kBursts[type];
    const float start = RandomFloat(0.0f, 6.28318f);
    const float step = 2.0f * kPi / float(burst.pieces);
    for (int i = 0; i < burst.pieces; ++i) {
        const float a = start + float(i) * step;
        const float cx = std::cos(a) * burst.radiusX;
        const float cy = std::sin(a) * burst.radiusY;
        Piece piece{};
        piece.x = float(x) + cx;
        piece.y = float(y) + cy;
        piece.vx = burst.vxFactor * cx;
        piece.vy = RandomFloat(burst.vyMin, burst.vyMax) + 5.0f * cy;
        piece.ay = RandomOver(burst.ayMin, burst.ayMax);
        piece.spin = RandomFloat(-burst.spin, burst.spin);
        // When there are at least as many pieces as frames, the first pieces take frames 0, 1, 2
        // in turn; any other piece gets a random frame. Type 0 gives frames 0–4 to pieces 0–4 and
        // random frames to pieces 5–7.
        piece.frame = i < burst.frames && burst.pieces >= burst.frames ? i : int(RandomFloat(0.0f, float(burst.frames)));
        _pieces.push_back(piece);
    }
}

void NewObjectDestroyer::Update(float seconds)
{
    if (IsGone())
        return;
    _progress += _speed * seconds;
    for (Piece& piece : _pieces) {
        piece.x += piece.vx * seconds;
        piece.y += piece.vy * seconds;
        piece.vy += piece.ay * seconds;
        piece.angle += piece.spin * seconds;
        // ax starts at zero, so vx just decays by the factor (1 − seconds) each step.
        piece.vx = (piece.vx + piece.ax * seconds) * (1.0f - seconds);
    }
}

int NewObjectDestroyer::Alpha() const
{
    // The fade is linear over progress 0..1; at speed 0.2 that is five seconds.
    return std::clamp(int(255.0f - 255.0f * _progress), 0, 255);
}

void NewObjectDestroyer::Draw()
{
    if (!Field() || _pieces.empty())
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.BindTexture(nullptr, 0, 0);
    // The table's colour with the current fade in its top byte.
    const D3DCOLOR colour = (kBursts[_type].colour & 0x00FFFFFF) | D3DCOLOR(Alpha()) << 24;
    // A piece is a fifth of the object's frame.
    constexpr int kPiece = kFrameSize / 5;
    for (const Piece& piece : _pieces) {
        MatrixScope scope;
        TranslateBy(piece.x, piece.y);
        RotateBy(piece.angle);
        device._vertexColor = colour;
        device.DrawQuad(-kPiece / 2, -kPiece / 2, kPiece, kPiece);
    }
    ResetColour();
}
