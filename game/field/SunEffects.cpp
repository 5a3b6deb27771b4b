/*
 * Three sun effects on the field. ChipSunEnergy flies chips along curves into the sun and credits
 * their energy. SunRing flashes a ring of rays around the sun. KillerSun shoots ribbon rays from
 * the sun to target cells, destroying each square and draining a share of the sun's energy. Each
 * effect reads the sun's position from the field when drawing, uses additive blending for its
 * glows and then restores normal blending, a null texture and a white vertex colour.
 */
#include "game/field/SunEffects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/Random.h"
#include "game/field/GameField.h"
#include "game/board/Square.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "sound/SoundSystemImpl.h"

namespace {

// Values passed to SetBlendMode. Every effect here switches back to kBlendNormal after drawing
// with kBlendAdditive.
constexpr int kBlendNormal = 1;
constexpr int kBlendAdditive = 2;
// The amulet's eyes stand this far above the sun's centre.
constexpr int kEyesAboveCentre = 14;

// Applies a translation by (x, y) to the device's current matrix; callers here bracket it with
// PushMatrix and PopMatrix.
void TranslateTo(float x, float y)
{
    const float xyz[3] = {x, y, 0.0f};
    Render::g_RenderDevice.Translate(xyz);
}

// Draws the texture as a square of the given side, truncated to int, centred on (cx, cy). For
// example, side 25.6 at (100, 50) draws 25×25 from (88, 38). A null texture or a side of zero or
// less draws nothing.
void DrawCentredSquare(RectangleTexture* texture, float cx, float cy, float side)
{
    if (!texture || side <= 0.0f)
        return;
    texture->Bind();
    const int s = int(side);
    Render::g_RenderDevice.DrawTexture(int(cx) - s / 2, int(cy) - s / 2, s, s, 0.0f, 1.0f, 0.0f, 1.0f);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// ChipSunEnergy

ChipSunEnergy::ChipSunEnergy(const std::vector<GamePoint>& cells, GameField& field)
    : GameEffect("ChipSunEnergy", 0.6f, &field)
{
    const GameBoard& board = field.Board();
    const float sunX = float(field.Sun().SunX());
    const float sunY = float(field.Sun().SunY());
    for (const GamePoint& cell : cells) {
        // Only cells that hold a square of a movable kind get a chip; others are skipped, so
        // _chips may end up empty.
        const Square* square = board.GetSquare(cell.x, cell.y);
        if (!square || !IsMovableKind(square->_kind))
            continue;
        Chip chip;
        // Each later chip is slower: the nth chip (counting from 0) takes about 0.5 + 0.2n ± 0.1
        // seconds to arrive. For example, the third chip takes 0.8 to 1.0 s.
        chip.speed = 1.0f / (RandomFloat(-0.1f, 0.1f) + 0.2f * float(_chips.size()) + 0.5f);
        const float sx = float(board._originX) + square->_posX;
        const float sy = float(board._originY) + square->_posY;
        // The curves track the square's corner. They end 20 px left of and 20 px above the sun,
        // and Draw scales about the point 20 px in from that corner, which puts that point on the
        // sun's centre.
        FillCurve(chip.x, {sx, sx, sunX - 20.0f}, true);
        FillCurve(chip.y, {sy, sy, sunY - 20.0f}, true);
        FillCurve(chip.scale, {1.0f, 1.0f, 0.8f, 0.8f, 0.8f, 0.5f}, true);
        // The chip is drawn from its own Square of the same kind modulo 16, so drawing never
        // touches the board square after construction.
        chip.look = std::make_unique<Square>(0, 0, 0.0f, 0.0f, square->_kind % 16);
        _chips.push_back(std::move(chip));
    }
    _ball = FindEffectTexture("#flash_ball");
}

ChipSunEnergy::~ChipSunEnergy() = default;

void ChipSunEnergy::Update(float dt)
{
    GameField* field = Field();
    if (!field)
        return;
    // The flash ball's size jitters between _glow and 1.25 × _glow on each update.
    _ballSize = int(RandomFloat(_glow, 1.25f * _glow));
    bool any = false;
    // Arrived chips are erased in place, so i advances only past chips that are still in flight.
    for (std::size_t i = 0; i < _chips.size();) {
        Chip& chip = _chips[i];
        chip.progress += chip.speed * dt;
        if (chip.progress < 1.0f) {
            ++i;
            continue;
        }
        const float shown = field->Sun().SunEnergyShown();
        // The arrival sound rises in pitch with the energy shown: for example, 0.5 shown plays at
        // pitch 1.1. From 1.0 upward no sound plays.
        if (shown < 1.0f)
            g_SoundSystem.PlaySamplePitched("SunAdd", shown * 1.2f + 0.5f);
        // Only the first arrival credits energy. Because no chip has been erased yet at that
        // moment, it credits the full number of chips that flew.
        if (_firstArrival) {
            _firstArrival = false;
            field->Sun().ApplySunEnergy(int(_chips.size()));
        }
        _chips.erase(_chips.begin() + std::ptrdiff_t(i));
        _glow = 64.0f;
        _arrived = true;
        any = true;
    }
    // _arrived stays true once set. From then on the glow is pumped by 1024/s while chips remain
    // and it is below 70, and it always decays by 256/s. With no chips left, it falls from 64 to
    // below zero in about a quarter of a second.
    if (_arrived || any) {
        if (!_chips.empty() && _glow < 70.0f)
            _glow += 1024.0f * dt;
        _glow -= 256.0f * dt;
    }
}

bool ChipSunEnergy::IsFinished()
{
    if (IsGone())
        return true;
    // Nothing flew at all: nothing to show or credit.
    if (_chips.empty() && !_arrived)
        return true;
    // The effect finishes only after every chip has arrived and the glow has decayed below zero;
    // only then is the tutor's check called.
    if (!_chips.empty() || !_arrived || _glow >= 0.0f)
        return false;
    Field()->Tutor().CheckTutorial(8, 0);
    return true;
}

void ChipSunEnergy::Draw()
{
    GameField* field = Field();
    if (!field)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    for (const Chip& chip : _chips) {
        // Each chip is drawn 11 times along its path, from 0.04 behind to 0.04 ahead in progress,
        // as a trail. The copy at the true position is drawn at alpha 255 and the others at 60.
        for (int k = -5; k <= 5; ++k) {
            const float t = std::clamp(chip.progress + 0.008f * float(k), 0.0f, 1.0f);
            device.PushMatrix();
            TranslateTo(chip.x.getGlobalFrame(t) + 20.0f, chip.y.getGlobalFrame(t) + 20.0f);
            device.ScaleUniform(chip.scale.getGlobalFrame(t));
            field->DrawSquare(*chip.look, -20, -20, k == 0 ? 255.0f : 60.0f);
            device.PopMatrix();
        }
    }
    if (_arrived && _glow > 0.0f) {
        device.SetBlendMode(kBlendAdditive);
        device.SetVertexColor(0xFFFFFFFF);
        // The ball's side is half the jittered size, so at glow 64 it measures 32 to 40 pixels.
        DrawCentredSquare(_ball, float(field->Sun().SunX()), float(field->Sun().SunY()), float(_ballSize) / 2.0f);
        device.SetBlendMode(kBlendNormal);
        // The amulet's eyes flare as the energy comes in: a fresh burst every frame the glow lasts.
        StartFieldParticles(field, "match3_amulet_eyes_collect", field->Sun().SunX(),
                            field->Sun().SunY() + kEyesAboveCentre);
    }
    // Leaves no texture bound and a white colour for whatever draws next.
    device.BindTexture(nullptr, 0, 0);
    device.SetVertexColor(0xFFFFFFFF);
}

// ---------------------------------------------------------------------------------------------------------
// SunRing

SunRing::SunRing(GameField& field, float speed, unsigned colour, float step)
    : GameEffect("SunRing", speed, &field), _colour(colour), _step(step)
{
    // Alpha curve with the points 0, 128 and 0, sampled by each ray at its own time t.
    FillCurve(_alpha, {0.0f, 128.0f, 0.0f}, true);
}

SunRing::~SunRing() = default;

void SunRing::Draw()
{
    GameField* field = Field();
    if (!field)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.SetBlendMode(kBlendAdditive);
    device.PushMatrix();
    TranslateTo(float(field->Sun().SunX()), float(field->Sun().SunY()));
    device.ScaleUniform(field->Sun().SunScale());
    for (int i = 0; i < kRays; ++i) {
        // The rays start one after another: ray i's time is 3 × progress − (step / 18)(i − 1).
        // With step 6, for example, ray 1 starts at progress 0 and ray 4 at progress 1/3.
        const float t = std::clamp(3.0f * _progress - (_step / 18.0f) * float(i - 1), 0.0f, 1.0f);
        // Kept between 0 and 200 whatever the curve returns.
        const float alpha = std::min(200.0f, std::max(0.0f, _alpha.getGlobalFrame(t)));
        // Ray textures are looked up by name on every draw; a ray whose texture is missing is
        // skipped.
        RectangleTexture* ray = FindEffectTexture("#amulet_ray_" + std::to_string(i));
        if (!ray)
            continue;
        // The alpha goes into the top byte, and only the RGB part of _colour is kept.
        device.SetVertexColor((D3DCOLOR(alpha) << 24) | (_colour & 0x00FFFFFFu));
        ray->Bind();
        device.DrawTexture(-64, -64, 128, 128, 0.0f, 1.0f, 0.0f, 1.0f);
    }
    device.PopMatrix();
    device.SetBlendMode(kBlendNormal);
    device.BindTexture(nullptr, 0, 0);
    device.SetVertexColor(0xFFFFFFFF);
}

// ---------------------------------------------------------------------------------------------------------
// KillerSun

KillerSun::KillerSun(const std::vector<GamePoint>& targets, GameField& field)
    : GameEffect("KillerSun", 0.1f, &field)
{
    _layer = 3;
    // Paired with StopFiring in the destructor.
    field.Sun().StartFiring();
    const GameBoard& board = field.Board();
    const float sunX = float(field.Sun().SunX());
    const float sunY = float(field.Sun().SunY());
    // Each destroyed target drains 1.2 / n of the sun's energy; for example, 4 targets drain 0.3
    // each.
    _share = targets.empty() ? 0.0f : 1.2f / float(targets.size());
    for (const GamePoint& cell : targets) {
        auto ray = std::make_unique<Ray>();
        // Rays travel at 0.8 to 0.9 progress per second after waiting up to 3 seconds, so they hit
        // their targets at scattered times.
        ray->speed = 0.8f + RandomFloat(0.0f, 0.1f);
        ray->delay = RandomFloat(0.0f, 3.0f);
        ray->x = cell.x;
        ray->y = cell.y;
        // The target point is 20 pixels into the cell from its top-left corner.
        const float tx = float(board._originX + board._cellSize * cell.x + 20);
        const float ty = float(board._originY + board._cellSize * cell.y + 20);
        const float a = RandomFloat(-150.0f, 150.0f);
        // A target straight above the sun bends its ray sideways instead.
        const float bendX = std::fabs(tx - sunX) < 1.0f ? a : a * (ty - sunY) / (tx - sunX);
        // A three-point ribbon, 5 wide at both ends and 25 wide at the bowed middle.
        ray->ribbon.AddPoint(sunX, sunY, 5.0f);
        ray->ribbon.AddPoint((tx + sunX) / 2.0f - bendX, (ty + sunY) / 2.0f + a, 25.0f);
        ray->ribbon.AddPoint(tx, ty, 5.0f);
        ray->ribbon.Build(50);
        _rays.push_back(std::move(ray));
    }
    field.StopSunGlow();
    _ball = FindEffectTexture("#flash_ball");
    _energy = FindEffectTexture("#Energy");
    _energy2 = FindEffectTexture("#Energy2");
    _chargedSun = FindEffectTexture("#amulet_face_active");
}

KillerSun::~KillerSun()
{
    if (GameField* field = Field()) {
        // Refilling starts and the sun stops firing only when the effect is deleted, and only if
        // the field still exists.
        field->RunFalling(-80.0f, 0.02f, 0.02f);
        field->Sun().StopFiring();
    }
}

void KillerSun::Update(float dt)
{
    GameField* field = Field();
    if (!field)
        return;
    // k sets the factor 2k + 1 = 3 used in the thresholds below.
    constexpr int k = 1;
    for (std::size_t i = 0; i < _rays.size();) {
        Ray& ray = *_rays[i];
        // A delayed ray only counts down: it neither moves nor is drawn.
        if (ray.delay > 0.0f) {
            ray.delay -= dt;
            ++i;
            continue;
        }
        // The ray sound plays once, on the first update after the delay.
        if (ray.soundPending) {
            ray.soundPending = false;
            field->Effects().PlaySample("SunRay");
        }
        // The fade test uses the state from before this update. A ray fades at 150/s from the
        // update after it has destroyed its target.
        if (!((2 * k + 1) * ray.progress < 1.8f && !ray.destroyed))
            ray.alpha -= 150.0f * dt;
        ray.progress += ray.speed * dt;
        ray.ribbon.UpdateFade(ray.progress);
        // Once progress passes 0.5 (3 × progress > 1.5), the square is destroyed, an explosion
        // appears at the cell's point and the sun drains its share; destroyed keeps this to once
        // per ray.
        if ((2 * k + 1) * ray.progress > 1.5f && !ray.destroyed) {
            ray.destroyed = true;
            field->Effects().PlaySample("SunChipDestroy");
            field->DestroySquare(ray.x, ray.y, 0.0f, 3, 0, 0, true);
            const GameBoard& board = field->Board();
            field->Effects().Particle("SunExplode", board._cellSize * ray.x + board._originX + 20,
                                      board._cellSize * ray.y + board._originY + 20);
            field->Sun().Drain(_share);
        }
        // A ray is removed at progress 1, about 1.1 to 1.25 s after its delay ends.
        if (ray.progress >= 1.0f)
            _rays.erase(_rays.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

bool KillerSun::IsFinished()
{
    // Done once the last ray has been erased; the destructor then starts the refill.
    return IsGone() || _rays.empty();
}

void KillerSun::Draw()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    constexpr int k = 1;
    // The charged sun fades as its energy drains.
    if (GameField* field = Field(); field && _chargedSun) {
        // The alpha follows the sun's energy: for example, energy 0.5 gives alpha 127.
        const auto alpha = D3DCOLOR(field->Sun().SunEnergy() * 255.0f);
        device.SetVertexColor((alpha << 24) | 0x00FFFFFFu);
        _chargedSun->Bind();
        const int w = _chargedSun->GetWidth();
        const int h = _chargedSun->GetHeight();
        device.DrawTexture(field->Sun().SunX() - w / 2, field->Sun().SunY() - h / 2, w, h, 0.0f, 1.0f, 0.0f, 1.0f);
    }
    device.SetVertexColor(0xFFFFFFFF);
    // Two passes over the ribbons: first a normal-blended energy texture scrolling one way, then
    // an additive one scrolling the other way, with different repeats.
    for (int pass = 0; pass < 2; ++pass) {
        RectangleTexture* texture = pass == 0 ? _energy : _energy2;
        if (!texture)
            continue;
        device.SetBlendMode(pass == 0 ? kBlendNormal : kBlendAdditive);
        texture->Bind();
        for (auto& ray : _rays) {
            if (ray->delay > 0.0f)
                continue;
            ray->ribbon.scroll = pass == 0 ? 2.0f : -1.5f;
            ray->ribbon.repeat = pass == 0 ? 1.5f : 2.0f;
            ray->ribbon.Draw();
        }
    }
    device.SetBlendMode(kBlendAdditive);
    for (auto& ray : _rays) {
        if (ray->delay > 0.0f)
            continue;
        const D3DXVECTOR3 head = ray->ribbon.GetHeadPoint();
        int side = 0;
        // Before progress 0.4 (3 × 0.4 = 1.2) the head ball flickers between 25 and 48 pixels.
        // After that its size follows the ray's fading alpha plus up to a third more as jitter:
        // for example, alpha 80 gives 80 to 106. It reaches 0 when the alpha does.
        if ((2 * k + 1) * ray->progress <= 1.2f) {
            side = 25 + GameRand() % 24;
        } else {
            const int a = int(std::max(ray->alpha, 0.0f));
            side = a > 0 ? a + GameRand() % (1 + a / 3) : 0;
        }
        DrawCentredSquare(_ball, head.x, head.y, float(side));
    }
    device.SetBlendMode(kBlendNormal);
    device.BindTexture(nullptr, 0, 0);
    device.SetVertexColor(0xFFFFFFFF);
}
