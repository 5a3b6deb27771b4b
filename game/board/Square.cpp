/*
 * Keeps the model state of one board square: chip animation playback, idle wobble, selection and
 * light animations, jump landing and attached particle effects. The constructor randomises the
 * idle phase, period and wobble speeds, and SetupAnim picks the chip animation from the low four
 * bits of the kind. Select, Unselect, StartLight and Update share one SquareAnim frame range:
 * frames 0..35 are the selection loop and 36..71 the one-shot light, which Update ends by going
 * back to frame 0. Particle effects are let go through one process-wide function pointer installed
 * with SetEffectRelease; without it the release helpers do nothing.
 */
#include "game/board/Square.h"

#include <algorithm>

#include "foundation/Random.h"
#include "game/board/SquareKinds.h"

namespace {
Square::EffectRelease g_EffectRelease = nullptr;
}

int Square::RandomWobbleSpeed()
{
    // GameRand() % 20 gives 0..19, shifted to -10..9; a roll of 3 gives -7.
    return GameRand() % 20 - 10;
}

void Square::ReleaseEffect(ParticleEffect* effect, bool stop)
{
    if (effect && g_EffectRelease)
        g_EffectRelease(effect, stop, true);
}

void Square::StopFuse(ParticleEffect* fuse)
{
    // The fuse is stopped but not owned (owned is false), because the field's effect list still
    // holds it.
    if (fuse && g_EffectRelease)
        g_EffectRelease(fuse, true, false);
}

Square::Square(int x, int y, float posX, float posY, int kind)
    : _x(x), _y(y), _kind(kind), _posX(posX), _posY(posY)
{
    SetupAnim();
    // The idle phase is 0..0.999 and the period 0.6..0.849.
    _phase = float(GameRand() % 1000) / 1000.0f;
    _period = 0.6f + float(GameRand() % 250) / 1000.0f;
    _wobbleDirX = RandomWobbleSpeed();
    _wobbleDirY = RandomWobbleSpeed();
}

void Square::Wobble(float factor, float dt)
{
    // Past either bound the offset is clamped and the speed reversed, so it bounces: offset 0.9
    // plus a step of 0.3 becomes 1.0, and the next step moves back down.
    const auto move = [&](float& offset, int& speed) {
        offset += factor * dt * float(speed);
        if (offset < -1.0f || offset > 1.0f) {
            offset = offset < -1.0f ? -1.0f : 1.0f;
            speed = -speed;
        }
    };
    move(_wobble.x, _wobbleDirX);
    move(_wobble.y, _wobbleDirY);
}

void Square::SetEffectRelease(EffectRelease release)
{
    g_EffectRelease = release;
}

void Square::SetupAnim()
{
    // Resetting first leaves kinds without a colour with an empty name and nothing playing.
    _anim = SquareAnim();
    if (!IsMovableKind(_kind))
        return;
    // The low four bits are the colour: kind 21 (locked, colour 5) gets "ChipAnim6".
    _anim.name = "ChipAnim" + std::to_string((_kind & 15) + 1);
    _selected = false;
    if (_kind < 48) {
        _anim.first = _anim.last = _anim.frame = 0;
        _anim.loop = true;
        _anim.playing = false;
    }
    _anim.flags = 1;
}

void Square::Select()
{
    _selected = true;
    // Only plain chips play the 36-frame selection loop; other kinds are only flagged as selected.
    if (_kind >= 0 && _kind <= 15) {
        _anim.first = 0;
        _anim.last = 35;
        _anim.frame = 0;
        _anim.loop = true;
        _anim.playing = true;
    }
}

void Square::Unselect()
{
    _selected = false;
    if (_kind < 48) {
        _anim.first = _anim.last = _anim.frame = 0;
        _anim.loop = true;
        _anim.playing = false;
    }
}

void Square::StartLight()
{
    // Selected squares, kinds from 48 up and squares already lit are skipped, so a light never
    // restarts or cuts into a selection.
    if (_selected || _kind >= 48 || _lit)
        return;
    _lit = true;
    _anim.first = 36;
    _anim.last = 71;
    _anim.frame = 36;
    _anim.loop = false;
    _anim.playing = true;
    _anim.playbackMode = 0;
}

void Square::ResetAnim()
{
    _selected = false;
    if (_kind < 48)
        _anim.playbackMode = 0;
}

void Square::FinishJump()
{
    if (!_jumping)
        return;
    _jumping = false;
    _posY = _restY;
}

void Square::ReleaseEffects()
{
    // The fuse is always handed over and forgotten; the storm effect is let go only when this
    // square owns it.
    StopFuse(_effect);
    _effect = nullptr;
    if (_ownsStormEffect && _stormEffect) {
        ReleaseEffect(_stormEffect, true);
        _stormEffect = nullptr;
    }
}

bool CellLess::operator()(const GamePoint& a, const GamePoint& b) const
{
    // Row-major order, usable as the comparator of a std::map or std::set.
    return a.y != b.y ? a.y < b.y : a.x < b.x;
}

void Square::Update(float seconds, float frameTime)
{
    // The negated comparisons also reject NaN.
    if (!_anim.playing || !(frameTime > 0.0f) || !(seconds > 0.0f))
        return;
    _anim.elapsed += seconds;
    // A long pause (a dragged window) must not spin through thousands of frames.
    _anim.elapsed = std::min(_anim.elapsed, frameTime * float(_anim.last - _anim.first + 2));
    while (_anim.elapsed >= frameTime) {
        _anim.elapsed -= frameTime;
        if (_anim.frame < _anim.last) {
            ++_anim.frame;
        } else if (_anim.loop) {
            _anim.frame = _anim.first;
        } else {
            // A one-shot range stops on its last frame; a finished light clears _lit and returns
            // to frame 0, so StartLight can run again.
            _anim.playing = false;
            _anim.elapsed = 0.0f;
            if (_lit) {
                _lit = false;
                _anim.first = _anim.last = _anim.frame = 0;
            }
            break;
        }
    }
}
