/*
 * Animates a lock breaking apart. The lock first shakes while two glow pictures fade in. At kSplit
 * the two part pictures are cut into grids of pieces that fly off with random speed, deceleration,
 * direction and spin. Meanwhile the lock drops, turns and fades, and the "after" picture appears.
 * Set must supply all six textures before anything runs. Start(true) runs the animation; Update
 * counts down the delay, then the time, and rewinds itself through Start(false) after kEnd. Draw
 * chooses each phase by comparing _time with kSplit. The fall trail effect is moved each frame to
 * follow the dropping lock.
 */
#include "map/LockFall.h"

#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "gui/EffectList.h"
#include "map/MapCommon.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "widgets/WidgetSounds.h"

#include <algorithm>
#include <cmath>

namespace Map {

namespace {

float Random01()
{
    // GameRand is scaled by 1/32767, so a result of 32767 gives 1.
    return float(GameRand()) / 32767.0f;
}

} // namespace

LockFall::LockFall(int columns, int rows)
    : _columns(std::max(columns, 1)), _rows(std::max(rows, 1)), _effects(EffectList::Create())
{
    // _fadeOut holds 1 until 0.7 and then falls to 0. _fadeIn reaches 1 at 0.7 and holds.
    _fadeOut.AddKey(0.0f, 1.0f);
    _fadeOut.AddKey(0.7f, 1.0f);
    _fadeOut.AddKey(1.0f, 0.0f);
    _fadeIn.AddKey(0.0f, 0.0f);
    _fadeIn.AddKey(0.7f, 1.0f);
    _fadeIn.AddKey(1.0f, 1.0f);
}

std::vector<LockFall::Piece> LockFall::Cut(RectangleTexture* part) const
{
    std::vector<Piece> pieces;
    if (!part)
        return pieces;
    const int w = part->GetWidth(), h = part->GetHeight();
    // Pieces are cut row by row with integer edges, so their widths add up to the whole picture.
    // For example, a width of 100 in 3 columns gives x 0, 33, 66 and widths 33, 33, 34.
    for (int j = 0; j < _rows; ++j) {
        for (int i = 0; i < _columns; ++i) {
            Piece piece;
            piece.u0 = float(i) / float(_columns);
            piece.u1 = std::min(float(i + 1) / float(_columns), 1.0f);
            piece.v0 = float(j) / float(_rows);
            piece.v1 = std::min(float(j + 1) / float(_rows), 1.0f);
            piece.x = i * w / _columns;
            piece.y = j * h / _rows;
            piece.w = (i + 1) * w / _columns - piece.x;
            piece.h = (j + 1) * h / _rows - piece.y;
            // The random ranges are speed 100..500, deceleration 100..300, direction 0..2π and
            // spin -130..130.
            piece.speed = 100.0f + 400.0f * Random01();
            piece.deceleration = 100.0f + 200.0f * Random01();
            piece.direction = 2.0f * kPi * Random01();
            piece.spin = 260.0f * Random01() - 130.0f;
            pieces.push_back(piece);
        }
    }
    return pieces;
}

void LockFall::Set(RectangleTexture* lock, const GamePoint& lockPoint, RectangleTexture* partA,
                   RectangleTexture* partAGlow, const GamePoint& partAPoint, RectangleTexture* partB,
                   RectangleTexture* partBGlow, const GamePoint& partBPoint, RectangleTexture* after,
                   const GamePoint& afterPoint)
{
    _lock = lock;
    _lockPos = lockPoint;
    _partA = partA;
    _partAGlow = partAGlow;
    _partAPos = partAPoint;
    _partB = partB;
    _partBGlow = partBGlow;
    _partBPos = partBPoint;
    _after = after;
    _afterPos = afterPoint;
    _piecesA = Cut(partA);
    _piecesB = Cut(partB);
    // Draw uses _lock unchecked, relying on _ready being true only when all six textures are set.
    _ready = lock && partA && partAGlow && partB && partBGlow && after;
}

void LockFall::Start(bool run)
{
    if (!_ready)
        return;
    // Start(true) only sets the running flag. Start(false) stops the animation and rewinds the
    // delay, clocks and one-shot flags for the next run.
    _running = run;
    if (run)
        return;
    _delay = kStartDelay;
    _time = 0.0f;
    for (Piece& piece : _piecesA)
        piece.time = 0.0f;
    for (Piece& piece : _piecesB)
        piece.time = 0.0f;
    _effectsStarted = false;
    _soundPlayed = false;
}

void LockFall::SetDelay(float seconds)
{
    // The delay can be changed only while the animation is stopped.
    if (_ready && !_running)
        _delay = seconds;
}

LockFall::Flight LockFall::PieceFlight(const Piece& piece, float u)
{
    // The distance is s = speed·u − deceleration·u²/2. For example, speed 300 and deceleration 200
    // at u = 1 give 200. dy also loses 65·u², and the angle is spin·u²/2.
    const float s = piece.speed * u - piece.deceleration * u * u / 2.0f;
    return Flight{s * std::cos(piece.direction), s * std::sin(piece.direction) - 65.0f * u * u,
                  piece.spin * u * u / 2.0f};
}

float LockFall::ShakeAngle(float time)
{
    const float k = time / kSplit;
    // The lock swings through ten full cycles before kSplit, with an amplitude shrinking from 6 to
    // 2 degrees.
    return std::sin(20.0f * kPi * k) * (6.0f - 4.0f * k);
}

GamePoint LockFall::Pivot() const
{
    // The pivot is the bottom center of the lock; without a lock it is _lockPos itself.
    return _lock ? GamePoint{_lockPos.x + _lock->GetWidth() / 2, _lockPos.y + _lock->GetHeight()} : _lockPos;
}

void LockFall::Update(float dt)
{
    if (!_ready || !_running)
        return;
    if (_delay > 0.0f) {
        _delay -= dt;
        return;
    }
    // The sound plays once per run, when the delay has run out.
    if (!_soundPlayed) {
        _soundPlayed = true;
        PlayWidgetSample("lockfall");
    }
    // After kEnd the trail effect is stopped and Start(false) rewinds, which also clears _running.
    if (_time > kEnd) {
        StopEffect(LiveEffect(_effects, _fallEffect));
        _fallEffect = nullptr;
        Start(false);
        return;
    }
    // Every piece shares the time since the split.
    if (_time >= kSplit) {
        for (Piece& piece : _piecesA)
            piece.time = _time - kSplit;
        for (Piece& piece : _piecesB)
            piece.time = _time - kSplit;
    }
    // _time advances after the pieces are updated, so the pieces lag one frame behind.
    _time += dt;
}

void LockFall::DrawPieces(RectangleTexture* part, const std::vector<Piece>& pieces, const GamePoint& at,
                          float u) const
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    // Piece alpha falls linearly over kPieceFade; halfway through it is 127.
    const int alpha = int(std::clamp((1.0f - u / kPieceFade) * 255.0f, 0.0f, 255.0f));
    part->Bind();
    for (const Piece& piece : pieces) {
        const Flight flight = PieceFlight(piece, u);
        device.PushMatrix();
        Translate(float(at.x + piece.x) + float(piece.w) / 2.0f + flight.dx,
                  float(at.y + piece.y) + float(piece.h) / 2.0f + flight.dy);
        RotateZ(flight.degrees);
        // A normal pass and then an additive pass at double alpha, capped at 255, brighten each
        // piece.
        for (int pass = 0; pass < 2; ++pass) {
            SetAdditive(pass == 1);
            SetWhiteAlpha(pass ? std::min(2 * alpha, 255) : alpha);
            device.DrawTexture(-piece.w / 2, -piece.h / 2, piece.w, piece.h, piece.u0, piece.u1, piece.v0, piece.v1);
        }
        SetAdditive(false);
        device.PopMatrix();
    }
    ResetColor();
}

void LockFall::Draw()
{
    if (!_ready || !_running)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    const float u = _time - kSplit;
    // The pieces and the "after" picture are drawn before the lock, so the lock stays on top.
    if (_time >= kSplit) {
        DrawPieces(_partA, _piecesA, _partAPos, u);
        DrawPieces(_partB, _piecesB, _partBPos, u);
        DrawPicture(_after, _afterPos.x, _afterPos.y);
    }
    const GamePoint pivot = Pivot();
    // The lock is drawn offset by minus its bottom-center pivot, so it rotates about that point.
    const float pivotX = float(_lock->GetWidth()) / 2.0f, pivotY = float(_lock->GetHeight());
    device.PushMatrix();
    if (_time < kSplit) {
        Translate(float(_lockPos.x) + pivotX, float(_lockPos.y) + pivotY);
        RotateZ(ShakeAngle(_time));
    } else {
        // The bursts start once per run, on the first frame drawn after the split.
        if (!_effectsStarted) {
            _effectsStarted = true;
            StartEffect(_effects, "np_text_burst", float(pivot.x), float(pivot.y));
            _fallEffect = StartEffect(_effects, "lockfall", float(pivot.x), float(pivot.y));
        }
        // The lock's y shrinks by 65·u³ while its angle turns by −30.25·u³.
        const float drop = 65.0f * u * u * u;
        Translate(float(_lockPos.x) + pivotX, float(_lockPos.y) + pivotY - drop);
        RotateZ(-30.25f * u * u * u);
        SetWhiteAlpha(int(_fadeOut.GetValue(Clamp01(u / kLockFade)) * 255.0f));
        // The trail follows the lock for as long as its effect is alive.
        if (IEffect* trail = LiveEffect(_effects, _fallEffect))
            trail->SetPosition(float(pivot.x), float(pivot.y) - drop);
    }
    DrawPicture(_lock, int(-pivotX), int(-pivotY));
    ResetColor();
    device.PopMatrix();
    // Before the split, both glow pictures fade in with _fadeIn, each drawn normally and then
    // additively.
    if (_time < kSplit) {
        const int glow = int(_fadeIn.GetValue(Clamp01(_time / kLockFade)) * 255.0f);
        for (const auto& [texture, at] : {std::pair{_partAGlow, _partAPos}, std::pair{_partBGlow, _partBPos}}) {
            SetWhiteAlpha(glow);
            DrawPicture(texture, at.x, at.y);
            SetAdditive(true);
            DrawPicture(texture, at.x, at.y);
            SetAdditive(false);
        }
        ResetColor();
    }
    // The effects draw last, above everything else.
    _effects->DrawAll();
}

} // namespace Map
