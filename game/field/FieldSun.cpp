/*
 * Runs the sun's charge cycle. ApplySunEnergy adds charge from the _sunInc table until the sun is
 * full, then marks it ready. DoSunBonus blocks the field and hands the cells from SunTargets to a
 * KillerSun controller, and StartFiring, Drain and StopFiring track the rays. Each frame
 * FollowEnergy eases the shown charge toward the real charge and sends rings while the sun is
 * ready, Pulse scales the amulet, and Hover fades its tooltip. Every charge that is not skipped is
 * also written to the active player's profile.
 */
#include "game/field/FieldSun.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "game/field/GameField.h"
#include "game/board/SquareKinds.h"
#include "game/field/SunEffects.h"
#include "gui/ControllerManager.h"
#include "profile/AchievementIds.h"
#include "profile/GameInfo.h"

namespace {

// What the sun may strike at random: coloured chips, boxes, sand and garbage, but no sand storm.
bool IsSunTarget(int kind)
{
    return IsMovableKind(kind) || (kind >= 224 && kind <= 235 && kind != KIND_SANDSTORM);
}

} // namespace

void FieldSun::BeginLevel(float storedEnergy)
{
    _sunPressed = false;
    _sunReady = false;
    // _sunReady is cleared first so the ApplySunEnergy(0) call below is not skipped. If the stored
    // charge is full, that call makes the sun ready at once, with the sound and the achievement.
    _sunEnergy = std::min(storedEnergy, 1.0f);
    _sunEnergyShown = _sunEnergy;
    ApplySunEnergy(0);
}

void FieldSun::ApplySunEnergy(int n)
{
    if (_sunReady)
        return;
    // A group of crossing lines may hold more squares than the table has entries; those all charge alike.
    n = std::clamp(n, 0, int(_sunInc.size()) - 1);
    _sunEnergy += _sunInc[size_t(n)];
    if (_sunEnergy >= 1.0f) {
        _sunPulsePhase = 0.0f;
        _sunReady = true;
        _sunEnergy = 1.0f;
        _sunReadyTime = _field.Clock().Now() + 10.0f;
        // The next ring is due now, so FollowEnergy sends the first ring on the first frame after
        // the clock moves on.
        _nextSunRing = _field.Clock().Now();
        _field.Effects().PlaySample("SunComplete");
        GameField::AddAchievement(kAchSunCharged, 1);
    }
    g_GameInfo.getActivePlayer().sunEnergy = _sunEnergy;
}

std::vector<GamePoint> FieldSun::SunTargets()
{
    GameBoard& board = _field.Board();
    // The kind grid is rebuilt so that _kinds matches the current squares before the scan.
    board.RebuildKindGrid();
    std::set<std::pair<int, int>> targets;
    std::vector<GamePoint> debris;
    for (int x = 0; x < board._cols; ++x) {
        // Rows are scanned from y = 0 upward. Each bonus or artefact targets the nearest lower
        // chip or 224..235 cell in its column; one with none below it adds nothing. A column of
        // chip, chip, artefact targets (x, 1).
        int rememberedY = -1;
        for (int y = 0; y < board._rows; ++y) {
            const int kind = board._kinds[x][y];
            if (IsMovableKind(kind) || (kind >= 224 && kind <= 235))
                rememberedY = y;
            else if ((IsBonusKind(kind) || IsArtefactKind(kind)) && rememberedY >= 0)
                targets.insert({x, rememberedY});
            else if (kind == KIND_DEBRIS)
                debris.push_back(GamePoint(x, y));
        }
    }
    if (!debris.empty()) {
        const GamePoint& chosen = debris[size_t(GameRand()) % debris.size()];
        targets.insert({chosen.x, chosen.y});
    }
    // Ten more at random; a board with fewer eligible cells left gives all of them.
    std::vector<std::pair<int, int>> eligible;
    for (int x = 0; x < board._cols; ++x)
        for (int y = 0; y < board._rows; ++y)
            if (IsSunTarget(board._kinds[x][y]) && !targets.count({x, y}))
                eligible.push_back({x, y});
    if (eligible.size() < 10) {
        targets.insert(eligible.begin(), eligible.end());
    } else {
        int added = 0;
        while (added < 10) {
            const int x = GameRand() % board._cols;
            const int y = GameRand() % board._rows;
            // The loop always ends, because this branch is reached only when at least ten eligible
            // cells lie outside the target set.
            if (IsSunTarget(board._kinds[x][y]) && targets.insert({x, y}).second)
                ++added;
        }
    }
    std::vector<GamePoint> cells;
    // The set orders its pairs by x and then by y, which gives the column-by-column, bottom-up
    // order.
    for (const auto& cell : targets)
        cells.push_back(GamePoint(cell.first, cell.second));
    return cells;
}

void FieldSun::DoSunBonus()
{
    _field.MarkBonusUsed();
    // The phase is rounded down and one is added: a phase of 3.7 gives 4.0. Pulse then shrinks the
    // amulet until the phase passes 4.5.
    _sunChargeTime = float(int(_sunPulsePhase)) + 1.0f;
    _field.KillController("SquareLight");
    _field.KillController("SimpleFrame");
    _field.Effects().PlaySample("SunStart");
    _field.StopSunGlow();
    _field.SetBlocked(true, "GameField::DoSunBonus");
    g_ControllerManager.addController(new KillerSun(SunTargets(), _field));
}

void FieldSun::SetSunEnergy(float energy)
{
    _sunEnergy = std::clamp(energy, 0.0f, 1.0f);
}

void FieldSun::Restart(float energy)
{
    // Unlike SetSunEnergy, the value is stored without clamping; the getters clamp it when read.
    _sunEnergy = energy;
    _sunEnergyShown = energy;
    _sunReady = false;
    _sunPressed = false;
}

void FieldSun::Empty()
{
    _sunEnergy = 0.0f;
    _sunReady = false;
}

void FieldSun::ClearSun()
{
    _sunEnergy = 0.0f;
    _sunEnergyShown = 0.0f;
    _sunReady = false;
    _field.StopSunGlow();
}

void FieldSun::StartFiring()
{
    _sunFiring = true;
    _sunReady = false;
}

void FieldSun::Drain(float share)
{
    _sunEnergy = std::max(0.0f, _sunEnergy - share);
}

void FieldSun::FollowEnergy(float dt)
{
    const float d = _sunEnergy - _sunEnergyShown;
    _sunEnergyDelta = d;
    // A gap above 0.1 closes at its own size per second, and a smaller gap closes twice as fast. A
    // gap of 0.5 with dt = 0.02 adds 0.01. A negative gap, such as after draining, always takes
    // the doubled branch.
    _sunEnergyShown += d > 0.1f ? d * dt : d * 2.0f * dt;
    const float clock = _field.Clock().Now();
    if (_sunReady && clock > _nextSunRing) {
        const unsigned green = unsigned(RandomInt(50, 255));
        const unsigned blue = unsigned(RandomInt(50, 255));
        // The colour has full alpha, no red, and random green and blue between 50 and 255.
        _field.Effects().SunRing(0.2f, 0xFF000000u | (green << 8) | blue, RandomFloat(0.5f, 1.5f));
        _nextSunRing = clock + RandomFloat(1.5f, 2.5f);
    }
}

void FieldSun::Pulse(float dt)
{
    // Ready, the sun swells; just fired, it shrinks a little for half a phase.
    _sunPulsePhase += 2.5f / kPi * dt;
    if (_sunReady)
        _sunScale = 1.0f + 0.1f * std::fabs(std::sin(kPi * _sunPulsePhase));
    else if (_sunPulsePhase - _sunChargeTime < 0.5f)
        _sunScale = 1.0f - 0.04f * std::fabs(std::sin(2.0f * kPi * _sunPulsePhase));
    else
        _sunScale = 1.0f;
}

void FieldSun::Hover(const GamePoint& mouse, bool hoverable, float dt)
{
    // The tooltip appears only after the pointer rests within 70 px for 0.3 s; once it is partly
    // visible it keeps rising without that wait. At 1024 per second it fades fully in or out in
    // about 0.25 s.
    if (DistanceTo(mouse) < 70.0f && hoverable) {
        _sunHoverTime += dt;
        if (_sunHoverTime > 0.3f || _sunTooltipAlpha > 0.0f) {
            _sunTooltipAlpha = std::min(255.0f, _sunTooltipAlpha + 1024.0f * dt);
            _sunTooltip = true;
        }
    } else {
        _sunTooltip = false;
        _sunHoverTime = 0.0f;
        _sunTooltipAlpha = std::max(0.0f, _sunTooltipAlpha - 1024.0f * dt);
    }
}

void FieldSun::ResetHover()
{
    _sunHoverTime = 0.0f;
    _sunTooltipAlpha = 0.0f;
}

float FieldSun::SunEnergy() const
{
    // Restart can store a value outside 0 .. 1, and a large dt can overshoot the eased value, so
    // both readers clamp.
    return std::clamp(_sunEnergy, 0.0f, 1.0f);
}

float FieldSun::SunEnergyShown() const
{
    return std::clamp(_sunEnergyShown, 0.0f, 1.0f);
}

float FieldSun::DistanceTo(const GamePoint& point) const
{
    // This is the straight-line pixel distance from the sun's centre; Hover compares it with 70.
    const float dx = float(point.x - _sunX);
    const float dy = float(point.y - _sunY);
    return std::sqrt(dx * dx + dy * dy);
}
