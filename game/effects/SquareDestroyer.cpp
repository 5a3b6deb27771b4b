/*
 * Effects for squares leaving the board. SquareDestroyerB throws a whole owned square along a
 * ballistic path, and SquareDestroyerC does the same while shrinking in additive blending.
 * MusorDestroyer drops a garbage tile, while SquareDestroyerD and NewObjectDestroyer burst a
 * square or an object into fragments cut from the field's sheets. Each Update steps position,
 * velocity, turn and fade by the elapsed seconds, and IsFinished tests screen limits, size or
 * progress. Each Draw places every object in its own matrix scope and restores white vertex colour
 * at the end. NewObjectDestroyer also moves one field flame per piece and stops them when it
 * finishes and when it is destroyed.
 */
#include "game/effects/SquareDestroyer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "game/field/FieldSheets.h"
#include "game/field/GameField.h"
#include "gui/EffectObserver.h"
#include "gui/ParticleEffectRunner.h"
#include "render/RectangleTexture.h"
#include "game/backgrounds/SpriteMatrix.h"
#include "render/RenderDevice.h"

namespace {

// Screen limits of a thrown square: the left one is 40, not 0, as the board never starts further left.
constexpr float kLeftEdge = 40.0f;
constexpr float kRightEdge = 840.0f;
constexpr float kBottomEdge = -40.0f;

// Restores opaque white so that later draws are not tinted by this effect's alpha.
void ResetColour()
{
    Render::g_RenderDevice.SetVertexColor(0xFFFFFFFF);
}

} // namespace

SquareDestroyerB::SquareDestroyerB(std::unique_ptr<Square> square, float vx, float vy, float ay, float spin,
                                   GameField* field)
    : GameEffect("SquareDestroyer", 0.1f, field), _square(std::move(square)), _vx(vx), _vy(vy), _ay(ay),
      _spin(spin)
{
    _layer = 1;
    // A plain chip spins through its turn as it flies, the way it was thrown.
    if (_square && _square->_kind >= 0 && _square->_kind < 16) {
        // The turn rate is 10..29 frames per second plus half the horizontal speed, so vx = 40
        // gives 30..49. A fast throw to the left can bring it to 0 or below, and AdvanceChip then
        // leaves the frame where it is.
        _fps = float(GameRand() % 20 + 10 + int(vx * 0.5f));
        SquareAnim& anim = _square->_anim;
        anim.first = 0;
        anim.last = 35;
        // A frame outside the 36-frame turn is reset so that the loop starts in range.
        if (anim.frame >= 36)
            anim.frame = 0;
        // Mode 5 makes AdvanceChip step backwards; a throw with vx of 0 or less gets it.
        anim.playbackMode = vx > 0.0f ? 4 : 5;
        anim.loop = true;
        anim.playing = true;
    }
}

void SquareDestroyerB::AdvanceChip(float seconds)
{
    if (!_square || _square->_kind < 0 || _square->_kind >= 16 || !_square->_anim.playing || _fps <= 0.0f)
        return;
    // Whole frames are taken from the accumulator and the fraction is carried over: 0.25 s at 30
    // fps moves 7 frames and keeps 0.5 for the next update.
    _frameTime += seconds * _fps;
    const int steps = int(_frameTime);
    _frameTime -= float(steps);
    SquareAnim& anim = _square->_anim;
    const int forward = anim.playbackMode == 5 ? -1 : 1;
    // The double modulo keeps backward steps inside 0..35: frame 2 stepped back by 5 gives (-3 %
    // 36 + 36) % 36 = 33.
    anim.frame = ((anim.frame + forward * steps) % 36 + 36) % 36;
}

void SquareDestroyerB::DrawThrown(float scale, bool additive)
{
    GameField* field = Field();
    if (!field || !_square)
        return;
    const GameBoard& board = field->Board();
    const int half = board._cellSize / 2;
    {
        MatrixScope scope;
        // The extra 20 reaches the centre of a 40-pixel cell, so the square turns about its
        // middle; the square is then drawn from -half on both axes.
        TranslateBy(float(board._originX) + _square->_posX + 20.0f, float(board._originY) + _square->_posY + 20.0f);
        RotateBy(_angle);
        // The blend mode is changed only around this one square's draw and set back to 0 before
        // the scope closes.
        if (additive)
            Render::g_RenderDevice.SetBlendMode(2);
        if (scale != 1.0f)
            Render::g_RenderDevice.ScaleUniform(scale);
        field->DrawSquare(*_square, -half, -half, _alpha);
        if (additive)
            Render::g_RenderDevice.SetBlendMode(0);
    }
    ResetColour();
}

SquareDestroyerB::~SquareDestroyerB()
{
    // Its particles belong to the field's effect list: only a live, active field still has them.
    GameField* field = Field();
    if (_square && field && field->IsPlaying())
        _square->ReleaseEffects();
}

void SquareDestroyerB::Update(float seconds)
{
    GameField* field = Field();
    // While the field is not playing, Update leaves the square alone and IsFinished reports it
    // done.
    if (IsGone() || !_square || !field->IsPlaying())
        return;
    _square->_posX += _vx * seconds;
    _square->_posY += _vy * seconds;
    _vy += _ay * seconds;
    _angle += _spin * seconds;
    // The square loses 200 alpha per second once it falls faster than 100 px/s, so from 255 it is
    // gone after about 1.3 s.
    if (_vy < -100.0f)
        _alpha -= 200.0f * seconds;
    _alpha = std::clamp(_alpha, 0.0f, 255.0f);
    AdvanceChip(seconds);
}

bool SquareDestroyerB::IsFinished()
{
    GameField* field = Field();
    if (IsGone() || !_square || !field->IsPlaying())
        return true;
    const GameBoard& board = field->Board();
    const float x = float(board._originX) + _square->_posX;
    const float y = float(board._originY) + _square->_posY;
    // There is no top limit, so a square thrown upwards stays alive until it comes back below the
    // bottom edge or crosses a side.
    return x < kLeftEdge || x > kRightEdge || y < kBottomEdge;
}

void SquareDestroyerB::Draw()
{
    DrawThrown(1.0f, false);
}

SquareDestroyerC::SquareDestroyerC(std::unique_ptr<Square> square, float vx, float vy, float ay, float spin,
                                   GameField* field)
    : SquareDestroyerB(nullptr, vx, vy, ay, spin, field)
{
    // No turn of its own: a chip already turning keeps turning.
    _square = std::move(square);
    // The size starts at the cell size, or at 40 without a field, and Update takes 80 off it per
    // second.
    _size = field ? float(field->Board()._cellSize) : 40.0f;
}

void SquareDestroyerC::Update(float seconds)
{
    if (IsGone() || !_square)
        return;
    _square->_posX += _vx * seconds;
    _square->_posY += _vy * seconds;
    _vy += _ay * seconds;
    _angle += _spin * seconds;
    if (_vy < -100.0f)
        _alpha -= 200.0f * seconds;
    _alpha = std::clamp(_alpha, 0.0f, 255.0f);
    _size -= 80.0f * seconds;
    AdvanceChip(seconds);
}

bool SquareDestroyerC::IsFinished()
{
    GameField* field = Field();
    if (IsGone() || !_square)
        return true;
    const GameBoard& board = field->Board();
    const float x = float(board._originX) + _square->_posX;
    const float y = float(board._originY) + _square->_posY;
    return x < kLeftEdge || x > kRightEdge || y < kBottomEdge || _size <= 0.0f;
}

void SquareDestroyerC::Draw()
{
    GameField* field = Field();
    if (!field || _size <= 0.0f)
        return;
    // The draw scale is the current size over the cell size; for example, 20 / 40 = 0.5 halfway
    // through a 40-pixel cell's shrink.
    DrawThrown(_size / float(field->Board()._cellSize), true);
}

// Gravity of 500..700 and a spin of -30..30 degrees per second are drawn at random for each tile.
MusorDestroyer::MusorDestroyer(float x, float y, float z, GameField* field)
    : GameEffect("MusorDestroyer", 1.0f, field), _x(x), _y(y), _z(z), _ay(RandomFloat(500.0f, 700.0f)),
      _spin(RandomFloat(-30.0f, 30.0f))
{
}

void MusorDestroyer::Update(float seconds)
{
    // y drops by vy while vy grows by ay, so the tile speeds up from rest. Fading starts once vy
    // passes 100, after 100 / ay, which is 0.14..0.2 s.
    _y -= _vy * seconds;
    _vy += _ay * seconds;
    _angle += _spin * seconds;
    if (_vy > 100.0f)
        _alpha -= 200.0f * seconds;
    _alpha = std::clamp(_alpha, 0.0f, 255.0f);
}

void MusorDestroyer::Draw()
{
    RectangleTexture* sheet = FieldSheets::Texture("squares_texture");
    if (!Field() || !FieldSheets::Bind(sheet))
        return;
    {
        MatrixScope scope;
        const float offset[3] = {_x, _y, _z};
        Render::g_RenderDevice.Translate(offset);
        RotateBy(_angle);
        FieldSheets::SetAlpha(int(_alpha));
        // Turned about the picture's lower-left corner.
        const FieldSheets::Corner tile = FieldSheets::ChipFrame(16);
        Render::g_RenderDevice.DrawTexture(0, 0, 40, 40, tile.u, tile.u + 0.15625f, tile.v, tile.v + 0.15625f);
    }
    ResetColour();
}

SquareDestroyerD::SquareDestroyerD(std::unique_ptr<Square> square, GameField* field, int fewPieces, int lift)
    : GameEffect("SquareDestroyer", 0.2f, field), _hadSquare(square != nullptr)
{
    _layer = 1;
    if (!square || !Field())
        return;
    const GameBoard& board = Field()->Board();
    _kind = square->_kind;
    // A nonzero fewPieces gives 4 fragments and also adds 90 * fewPieces px/s of rightward speed
    // to each one.
    const int count = fewPieces != 0 ? 4 : 8;
    // A random whole-degree starting angle, converted to radians, turns the whole ring of
    // fragments.
    const float start = float(GameRand() % 360) / 180.0f * kPi;
    const float step = 2.0f * kPi / float(count);
    // Obstacles (kind 20 and above) start from a wider ring than chips.
    const float radius = _kind >= 20 ? 17.0f : 10.0f;
    for (int i = 0; i < count; ++i) {
        const float a = start + float(i) * step;
        const int cx = int(std::cos(a) * radius);
        const int cy = int(std::sin(a) * radius);
        Piece piece{};
        // The ring offsets are truncated to ints: radius 10 at 45 degrees gives cx = cy = 7, so vx
        // = 105 and vy = 150..349 + 35 + 60 * lift.
        piece.x = float(board._originX + cx) + square->_posX + 10.0f;
        piece.y = float(board._originY + cy) + square->_posY + 10.0f;
        piece.vx = float(15 * cx + 90 * fewPieces);
        piece.vy = float(GameRand() % 200 + 5 * cy + 150 + 60 * lift);
        piece.ay = -900.0f;
        piece.spin = float(GameRand() % 720);
        piece.frame = i;
        _pieces.push_back(piece);
    }
    // Chips have a row of their own; obstacles share the other sheet's rows, and kinds past its last row
    // wrap round onto the sheet instead of sampling outside it.
    _vBase = _kind < 20 ? 1.0f - float(_kind + 1) * 0.0390625f : 1.0f - float(_kind - 19) * 0.3125f;
    // floor keeps v inside 0..1: kind 23 gives 1 - 4 * 0.3125 = -0.25, which wraps to 0.75.
    _vBase -= std::floor(_vBase);
    // The square's effects are released here because the square itself is destroyed when the
    // constructor returns.
    square->ReleaseEffects();
}

void SquareDestroyerD::Update(float seconds)
{
    if (IsGone())
        return;
    _progress += _speed * seconds;
    // Motion runs at three quarters of real time, and vx is divided by 1 + k/2 on every step as
    // drag. Past progress 0.1, an extra 1000 of downward pull is added on top of ay.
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
    // Linear from 255 at progress 0.2 down to 0 at progress 1: at 0.6 it is int(127.5) = 127.
    return std::clamp(int(255.0f - 255.0f * (_progress - 0.2f) / 0.8f), 0, 255);
}

void SquareDestroyerD::Draw()
{
    GameField* field = Field();
    if (!field || _pieces.empty())
        return;
    RectangleTexture* sheet = FieldSheets::Texture(_kind < 20 ? "squarePieces" : "squarePieces2");
    if (!FieldSheets::Bind(sheet))
        return;
    FieldSheets::SetAlpha(Alpha());
    const float height = _kind < 20 ? 0.0390625f : 0.3125f;
    for (const Piece& piece : _pieces) {
        MatrixScope scope;
        TranslateBy(piece.x + 10.0f, piece.y + 10.0f);
        RotateBy(piece.angle);
        // Frames sit in 20-pixel columns, wrapping every 10 frames, so frame 3 starts at u =
        // 60/512 and spans 0.0390625, which is 20/512.
        const float u = float(piece.frame % 10) * 20.0f / 512.0f;
        Render::g_RenderDevice.DrawTexture(-10, -10, 20, 20, u, u + 0.0390625f, _vBase, _vBase + height);
    }
    ResetColour();
}

namespace {

// One burst type: piece count, ring radii, velocity factor, spin range, vertical speed and gravity
// ranges, frames on the sheet, row offset in pixels, and the flame effect name.
struct ObjectBurst {
    int pieces;
    float radiusX, radiusY;
    float vxFactor;
    float spin;
    float vyMin, vyMax;
    float ayMin, ayMax;
    int frames;
    int rowOffset;
    const char* flame;
};

// Boxes, the double box, the time bomb and garbage.
const ObjectBurst kBursts[] = {
    {8, 10, 10, 15, 300, 50, 200, -900, -900, 5, 50, "DoskiFlame"},
    {5, 10, 10, 15, 300, 50, 200, -900, -900, 5, 50, "DoskiFlame"},
    {4, 10, 5, 20, 300, 50, 250, -900, -1200, 4, 100, "DynamiteFlame"},
    {8, 7, 7, 20, 200, 25, 75, -900, -1200, 8, 150, "DoskiFlame"},
};

// A value over a range that may be a single point.
float RandomOver(float a, float b)
{
    // RandomFloat is called only when the range is not a single point.
    return a == b ? a : RandomFloat(a, b);
}

} // namespace

NewObjectDestroyer::NewObjectDestroyer(GameField* field, int x, int y, int type)
    : GameEffect("SquareDestroyer", 0.2f, field)
{
    _layer = 1;
    // Any other type makes no pieces, but the effect still runs until its progress reaches 1.
    if (type < 0 || type >= int(std::size(kBursts)))
        return;
    const ObjectBurst& burst = kBursts[type];
    _rowOffset = burst.rowOffset;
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
        // Pieces show frames in order while there are enough frames for them; the rest get random
        // ones. Type 0 has 8 pieces and 5 frames, so pieces 0..4 show frames 0..4 and pieces 5..7
        // get random frames.
        piece.frame = i < burst.frames && burst.pieces >= burst.frames ? i : int(RandomFloat(0.0f, float(burst.frames)));
        if (field) {
            // Each piece gets its own flame in the field, placed at the piece's starting point.
            IEffect* flame = field->AddEffect(burst.flame);
            if (flame)
                flame->SetPosition(piece.x, piece.y);
            piece.flame = flame;
        }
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
        // ax is 0 from the value-initialised piece, so only the drag acts: vx loses the elapsed
        // fraction, about 1.7% per update at 60 fps.
        piece.vx = (piece.vx + piece.ax * seconds) * (1.0f - seconds);
        // Each flame follows its piece only while g_EffectObserver.Live returns it.
        if (IEffect* flame = g_EffectObserver.Live(piece.flame))
            flame->SetPosition(piece.x, piece.y);
    }
}

NewObjectDestroyer::~NewObjectDestroyer()
{
    StopFlames();
}

void NewObjectDestroyer::StopFlames()
{
    // The flames' particles live out in the field's effect list.
    for (Piece& piece : _pieces)
        StopFieldParticles(piece.flame);
}

bool NewObjectDestroyer::IsFinished()
{
    if (IsGone())
        return true;
    if (_progress < 1.0f)
        return false;
    // The flames are stopped as soon as progress completes, not only in the destructor.
    StopFlames();
    return true;
}

void NewObjectDestroyer::FrameRect(int frame, int sheetWidth, int sheetHeight, float rect[4]) const
{
    const int s = kFrameSize;
    // Frames run left to right in 50-pixel cells, with rows counted down from the top plus the
    // type's row offset. On a 512x512 sheet there are 10 columns, so frame 12 is column 2, row 1,
    // with v starting at 1 - (50 + 50)/512 for a row offset of 50.
    const int columns = std::max(1, sheetWidth / s);
    const int column = frame % columns, row = frame / columns;
    rect[0] = float(column * s) / float(sheetWidth);
    rect[1] = rect[0] + float(s) / float(sheetWidth);
    rect[2] = 1.0f - float(s * row + _rowOffset) / float(sheetHeight);
    rect[3] = rect[2] + float(s) / float(sheetHeight);
}

int NewObjectDestroyer::Alpha() const
{
    // The pieces fade linearly over the whole progress, so they are at half alpha halfway through.
    return std::clamp(int(255.0f - 255.0f * _progress), 0, 255);
}

void NewObjectDestroyer::Draw()
{
    RectangleTexture* sheet = FieldSheets::Texture("squarePieces3");
    // A sheet without a positive size is refused here, before FrameRect divides by the sheet's
    // width and height.
    if (!Field() || _pieces.empty() || !FieldSheets::Bind(sheet) || sheet->GetWidth() <= 0 || sheet->GetHeight() <= 0)
        return;
    FieldSheets::SetAlpha(Alpha());
    constexpr int s = kFrameSize;
    for (const Piece& piece : _pieces) {
        MatrixScope scope;
        TranslateBy(piece.x, piece.y);
        RotateBy(piece.angle);
        float rect[4];
        FrameRect(piece.frame, sheet->GetWidth(), sheet->GetHeight(), rect);
        Render::g_RenderDevice.DrawTexture(-s / 2, -s / 2, s, s, rect[0], rect[1], rect[2], rect[3]);
    }
    ResetColour();
}
