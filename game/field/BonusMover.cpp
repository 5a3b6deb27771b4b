/*
 * Three flying field effects, each a GameEffect tied to a GameField: a collected bonus square
 * curving to its button, an artefact piece curving to its place in the artefact picture and then
 * settling there, and a swap-bonus square turning over into another cell. Each constructor fills
 * spline curves from the start and target points. Draw samples those curves at _progress through
 * At. Each constructor tells the field that a flight began, and each destructor reports the
 * landing while the field still exists, so the field's flight counts rely on every mover being
 * destroyed. The bonus and artefact movers also own a particle flame that is stopped when they
 * end.
 */
#include "game/field/BonusMover.h"

#include <algorithm>
#include <cmath>

#include "foundation/Random.h"
#include "game/field/GameField.h"
#include "game/board/Square.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "gui/EffectList.h"
#include "gui/EffectObserver.h"
#include "profile/Artefact.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"

namespace {

// Samples the spline with t clamped to 0..1, so a _progress that overshoots 1 in the last frame
// still reads the curve's end.
float At(const SplinePath& path, float t)
{
    return path.getGlobalFrame(std::clamp(t, 0.0f, 1.0f));
}

// Moves the render device's current matrix to a screen point at z 0; callers wrap it in PushMatrix
// and PopMatrix.
void TranslateTo(float x, float y)
{
    const float xyz[3] = {x, y, 0.0f};
    Render::g_RenderDevice.Translate(xyz);
}

// Turns the current matrix about the z axis, the axis facing the viewer.
void RotateBy(float degrees)
{
    const float axis[3] = {0.0f, 0.0f, 1.0f};
    Render::g_RenderDevice.Rotate(axis, degrees);
}

// A piece of the field's artefact is drawn from its icon: 40 pixels along its longer side.
constexpr float kIconSize = 40.0f;

// The artefact the field's pieces belong to when it has the piece; null otherwise.
Artefact* FieldArtefact(const GameField& field, int piece)
{
    // The index is checked against the global artefact list first, so a negative index or one past
    // the list yields null instead of an out-of-range access; the piece number must then be below
    // the artefact's element count.
    const int index = field.ArtefactIndex();
    if (index < 0 || index >= int(g_Artefacts.size()))
        return nullptr;
    Artefact& artefact = g_Artefacts[size_t(index)];
    return piece >= 0 && piece < artefact.getElementCount() ? &artefact : nullptr;
}

// The picture of the piece; null without one.
const RectangleTexture* PiecePicture(const GameField* field, int piece)
{
    const Artefact* artefact = field ? FieldArtefact(*field, piece) : nullptr;
    const RectangleTexture* picture = artefact ? artefact->getElementTexture(piece) : nullptr;
    // A picture with zero width or height counts as missing, which keeps the divisions by width
    // and height in ArtefactMover::Draw and Size away from zero.
    return picture && picture->GetWidth() > 0 && picture->GetHeight() > 0 ? picture : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// BonusMover

BonusMover::BonusMover(float x0, float y0, float x2, float y2, int kind, GameField& field)
    : GameEffect("BonusMover", 0.35f, &field), _kind(kind)
{
    _layer = 3;
    // The flight is counted as started until the destructor calls BonusArrived, but the bonus is
    // recorded as taken now, at the start of the flight.
    field.FlightStarted();
    field.RecordBonusTaken(kind);
    field.Effects().PlaySample("FallenVisBonus");
    // The curve's middle x, m, is a random whole number within 50 pixels either side of the span:
    // with x0 100 and x2 300, m falls in 50..350.
    const float m = std::trunc(RandomFloat(x0 - 50.0f, x2 + 50.0f));
    FillCurve(_x, {x0, x0, m, x2, x2}, true);
    // The y curve first rises 60 pixels and then passes y2 offset by 0.4 of m's distance from x2:
    // with m 150, x2 300 and y2 400, that point is at y 340.
    FillCurve(_y, {y0, y0 - 60.0f, (m - x2) * 0.4f + y2, y2, y2}, true);
    // The square swells to 1.15 for the middle of the flight and is back to 1 at the button.
    FillCurve(_scale, {1.0f, 1.15f, 1.15f, 1.15f, 1.0f}, true);
    static const char* const kFlames[4] = {"FlashBonusFlame", "TimeBonusFlame", "ReshuffleBonusFlame",
                                           "BombBonusFlame"};
    // kind % 4 keeps any kind inside the four-entry flame table; the destructor applies the same
    // reduction when it books the bonus.
    _flame = StartFieldParticles(&field, kFlames[kind % 4], int(x0), int(y0));
    // A standalone square of the bonus kind, not on the board; in this file it is only drawn.
    _look = std::make_unique<Square>(0, 0, 0.0f, 0.0f, kind);
}

BonusMover::~BonusMover()
{
    // The flame is stopped even when the field is already gone.
    StopFieldParticles(_flame);
    // The field books the bonus: count, profile, tutorial, pieces in flight, completion, re-check.
    if (GameField* field = Field())
        field->BonusArrived(_kind % 4);
}

void BonusMover::Draw()
{
    GameField* field = Field();
    // Without a field nothing is drawn, and the flame is not moved either.
    if (!field)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    const float s = At(_scale, _progress);
    const float x = At(_x, _progress), y = At(_y, _progress);
    // The flame burns around the flying bonus.
    if (IEffect* flame = g_EffectObserver.Live(_flame)) {
        // The curves give the square's top-left corner; half a board cell is added on each axis to
        // put the flame at its centre.
        const float half = float(field->Board()._cellSize) / 2.0f;
        flame->SetPosition(x + half, y + half);
    }
    device.PushMatrix();
    // Two pixels below the flame's centre: the bonus comes down level with its button's picture.
    TranslateTo(x + 20.0f, y + 18.0f);
    // Scaling after the translation grows the square about the translated point, because the
    // square is drawn from -20, -20 around it.
    device.ScaleUniform(s);
    field->DrawSquare(*_look, -20, -20, 255.0f);
    device.PopMatrix();
    // Restores opaque white so that later drawing is not tinted by the colour DrawSquare left.
    device.SetVertexColor(0xFFFFFFFF);
}

// ---------------------------------------------------------------------------------------------------------
// ArtefactMover

ArtefactMover::ArtefactMover(int kind, float cellX, float cellY, float placeX, float placeY, GameField& field)
    : GameEffect("ArtefactMover", 0.66f, &field), _kind(kind), _halfSize(g_GameInfo.GetPlayBonusLevel())
{
    _layer = 3;
    // The piece's centre flies from its cell's to its place's in the slot (drawn at half size on a bonus
    // level).
    float tx = placeX, ty = placeY;
    // The piece number is the kind minus KIND_ARTEFACT. The target moves from the place's corner
    // to its centre: by half the element's size at full size, or on a half-size level by half of
    // (half size minus the element's x or y). For example, width 60 and x 10 give an offset of 30
    // at full size and 10 at half size.
    if (const Artefact* artefact = FieldArtefact(field, kind - KIND_ARTEFACT)) {
        const ArtefactElement& element = artefact->getElement(kind - KIND_ARTEFACT);
        const float hw = float(element.width) / 2.0f, hh = float(element.height) / 2.0f;
        tx += _halfSize ? (hw - float(element.x)) / 2.0f : hw;
        ty += _halfSize ? (hh - float(element.y)) / 2.0f : hh;
    }
    // The flight starts at the centre of the cell, 20 pixels in from its corner.
    const float sx = cellX + 20.0f, sy = cellY + 20.0f;
    field.Effects().PlaySample("FallenArtefact");
    field.FlightStarted();
    // r is a whole number from 0 to 499, so the middle control point lies at x 250..749 and y
    // 100..about 474, whatever the start and target.
    const float r = float(GameRand() % 500);
    // Just before the end, the curve passes up to 5 pixels off the target, to the left in x and at
    // a larger y, so the piece eases into its place.
    FillCurve(_x, {sx, sx, r + 250.0f, tx + RandomFloat(-5.0f, 0.0f), tx}, true);
    FillCurve(_y, {sy, sy - 60.0f, 0.75f * r + 100.0f, ty + RandomFloat(0.0f, 5.0f), ty}, true);
    FillCurve(_scale, {1.0f, 1.3f, 1.3f, 1.3f, 1.0f}, true);
    // Bonus levels always use flame 3; on other levels the player's stage picks the flame, e.g.
    // stage 2 gives "ArtefactFlame2".
    const std::string flame = g_GameInfo.GetPlayBonusLevel()
                                  ? std::string("ArtefactFlame3")
                                  : "ArtefactFlame" + std::to_string(g_GameInfo.getActivePlayer().stage);
    _flame = StartFieldParticles(&field, flame, int(sx), int(sy));
}

ArtefactMover::~ArtefactMover()
{
    StopFieldParticles(_flame);
    // Pieces in flight, the flash after the last one, completion, tutorial, re-check.
    if (GameField* field = Field())
        field->ArtefactArrived(_kind - KIND_ARTEFACT);
}

void ArtefactMover::Update(float dt)
{
    // Progress grows by half of _speed each second. In stage 2, _speed is 2.55, so the settling
    // fade lasts 1 / 1.275, about 0.78 s.
    _progress += _speed * dt * 0.5f;
    // _phase loops through 0..1 at _rate turns a second and drives the glow animation: 0.5 while
    // flying, 1 while settling.
    _phase = std::fmod(_phase + dt * _rate, 1.0f);
}

// Two stages: when stage 1 reaches progress 1, the mover does not end; it restarts its progress
// for stage 2 and hands the piece to the field. It ends when stage 2 reaches 1, or when the effect
// is gone.
bool ArtefactMover::IsFinished()
{
    if (IsGone())
        return true;
    if (_progress < 1.0f)
        return false;
    if (_stage == 2)
        return true;
    // Stage 2 starts from progress 0 at the faster speed, with the glow phase reset and its rate
    // doubled.
    _progress = 0.0f;
    _speed = 2.55f;
    _phase = 0.0f;
    _rate = 1.0f;
    _stage = 2;
    StopFieldParticles(_flame);
    // The field keeps the piece at the start of the fade; the destructor reports the arrival
    // afterwards.
    Field()->KeepArtefactPiece(_kind - KIND_ARTEFACT);
    return false;
}

FloatPoint ArtefactMover::Centre() const
{
    // In stage 2 the piece stays at the curve's end.
    const float t = _stage == 1 ? _progress : 1.0f;
    return FloatPoint(At(_x, t), At(_y, t));
}

float ArtefactMover::Size() const
{
    const RectangleTexture* picture = PiecePicture(Field(), _kind - KIND_ARTEFACT);
    if (!picture)
        return 0.0f;
    // The piece leaves at its cell's size and grows to its place's over the second half of the flight.
    const float place = float(std::max(picture->GetWidth(), picture->GetHeight())) * (_halfSize ? 0.5f : 1.0f);
    const float t = _stage == 1 ? std::clamp(_progress, 0.0f, 1.0f) : 1.0f;
    // g stays at 0 for the first half of the flight and ramps from 0 to 1 over the second half,
    // and g·g·(3−2g) smooths that ramp. For example, a 120-pixel picture at full size with t 0.75
    // gives g 0.5, a smoothed 0.5, and a size of 40 + 80·0.5 = 80, times the scale curve at 0.75.
    const float g = std::clamp(2.0f * t - 1.0f, 0.0f, 1.0f);
    return (kIconSize + (place - kIconSize) * g * g * (3.0f - 2.0f * g)) * At(_scale, t);
}

void ArtefactMover::Draw()
{
    const int piece = _kind - KIND_ARTEFACT;
    // PiecePicture returns null when there is no field or artefact, so past this check Field() and
    // FieldArtefact are both non-null.
    const RectangleTexture* picture = PiecePicture(Field(), piece);
    if (!picture)
        return;
    Artefact& artefact = *FieldArtefact(*Field(), piece);
    // The piece as its icon (40 pixels along its longer side), scaled to its size, and its glow with it.
    const float w = float(picture->GetWidth()), h = float(picture->GetHeight());
    // The icon keeps the picture's aspect inside a 40-pixel box: a 60×120 picture gives a 20×40
    // icon.
    const float iconW = w < h ? kIconSize * w / h : kIconSize, iconH = w < h ? kIconSize : kIconSize * h / w;
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.PushMatrix();
    const FloatPoint centre = Centre();
    TranslateTo(centre.x, centre.y);
    // Scaling by Size / 40 makes the icon's longer side equal to Size().
    device.ScaleUniform(Size() / kIconSize);
    // The glow stays at 160 in flight and fades from 255 to 0 over stage 2.
    const int glow = _stage == 2 ? int(255.0f * (1.0f - _progress)) : 160;
    // The glow is drawn at the picture's full size, centred, before the icon.
    artefact.DrawElementGlow(piece, -w / 2.0f, -h / 2.0f, _phase, std::clamp(glow, 0, 255), 1.0f);
    artefact.DrawElementIcon(piece, -iconW / 2.0f, -iconH / 2.0f, 0.0f);
    device.PopMatrix();
    device.SetVertexColor(0xFFFFFFFF);
}

// ---------------------------------------------------------------------------------------------------------
// SwapBonusSquareMover

SwapBonusSquareMover::SwapBonusSquareMover(Square* square, int a, int b, GameField& field, float speed)
    : GameEffect("SwapBonusSquareMover", speed, &field), _a(a), _b(b),
      _turn(GameRand() % 2 == 0 ? 360.0f : -360.0f)
{
    GameBoard& board = field.Board();
    // The flight starts where the square is drawn now: the board origin plus its _posX and _posY.
    // A null square starts at the origin.
    const float sx = float(board._originX) + (square ? square->_posX : 0.0f);
    const float sy = float(board._originY) + (square ? square->_posY : 0.0f);
    // The target is the top-left corner of cell (a, b): with cell size 40 and a 3, x is origin +
    // 120.
    const float tx = float(board._originX + board._cellSize * a);
    const float ty = float(board._originY + board._cellSize * b);
    FillCurve(_x, {sx, sx, tx, tx}, true);
    FillCurve(_y, {sy, sy, ty, ty}, true);
    // The square leaves the board, and the mover owns it until it is put back. Its cell and
    // position are set to the target at once, so it already carries them when it is put back.
    _square = board.TakeSquare(square);
    if (_square) {
        // The chip animation is named after the square's kind plus one and has frames 0..35.
        _anim.name = "ChipAnim" + std::to_string(_square->_kind + 1);
        _anim.last = 35;
        _square->_x = a;
        _square->_y = b;
        _square->_posX = float(board._cellSize * a);
        _square->_posY = float(board._cellSize * b);
    }
    // The field stays blocked while the pair flies; the destructor unblocks it once
    // SwapFlightLanded reports the pair's end.
    field.SetBlocked(true, "SwapBonusSquareMover::SwapBonusSquareMover", GameField::EFFECT_SOURCE);
    field.SwapFlightStarted();
}

SwapBonusSquareMover::~SwapBonusSquareMover()
{
    GameField* field = Field();
    if (!field)
        return;
    // Cut short, the square still goes home unless its cell was filled meanwhile.
    if (_square && !field->Board().GetSquare(_a, _b))
        field->Board().PutSquare(std::move(_square));
    // Only for the mover that ends the pair is the board unblocked and checked for lines;
    // AfterMove runs when CheckMatch3 returns false.
    if (field->SwapFlightLanded()) {
        field->SetBlocked(false, "SwapBonusSquareMover::~SwapBonusSquareMover", GameField::EFFECT_SOURCE);
        if (!field->CheckMatch3(false, false, true))
            field->AfterMove();
    }
}

bool SwapBonusSquareMover::IsFinished()
{
    if (IsGone())
        return true;
    if (_progress < 1.0f)
        return false;
    // At the end of the flight the square is handed back to the board here instead of in the
    // destructor.
    if (_square)
        Field()->Board().PutSquare(std::move(_square));
    return true;
}

FloatPoint SwapBonusSquareMover::Centre() const
{
    const float t = std::min(_progress, 1.0f);
    // The curves hold the cell's top-left corner; 20 pixels are added on each axis for the centre
    // the square turns around.
    return FloatPoint(At(_x, t) + 20.0f, At(_y, t) + 20.0f);
}

void SwapBonusSquareMover::Draw()
{
    GameField* field = Field();
    if (!field || !_square)
        return;
    const float t = std::min(_progress, 1.0f);
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.PushMatrix();
    const FloatPoint centre = Centre();
    TranslateTo(centre.x, centre.y);
    // One whole turn over the flight, its direction picked at random in the constructor.
    RotateBy(t * _turn);
    // The frame follows progress: t 0.5 gives frame 18, and t 1 wraps round to frame 0.
    _anim.frame = int(36.0f * t) % 36;
    const int half = field->Board()._cellSize / 2;
    field->DrawSquare(*_square, -half, -half, 255.0f, &_anim);
    device.PopMatrix();
    device.SetVertexColor(0xFFFFFFFF);
}
