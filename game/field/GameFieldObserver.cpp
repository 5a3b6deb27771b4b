/*
 * A per-frame controller that drives the field's running state. Update first does the work that
 * goes on whether or not the level plays: the tutorial check, the tutorial drop arrows, the
 * chip-knock timer, bonus icon fading, ornament sway and square animation. Only while the field
 * plays does it advance its own clock _progress and branch into one of three modes: the help
 * view's demo, the screensaver or normal play. Normal play spends the level time, calls the
 * completion check, spreads ice, counts up the shown score, gives idle hints and fires the
 * periodic timers, which run on _progress.
 */
#include "game/field/GameFieldObserver.h"

#include <algorithm>
#include <cmath>

#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "game/field/GameField.h"
#include "game/board/SquareKinds.h"
#include "gui/GuiHost.h"
#include "profile/GameInfo.h"
#include "render/FrameAnimation.h"
#include "render/ResourceManagerImpl.h"

namespace {

constexpr float WARNING_SHARE = 0.1f;     // the warning comes with a tenth of the level time left
constexpr float CHECK_INTERVAL = 1.0f;    // the completion check runs at least this often
constexpr float SCORE_STEP = 0.05f;       // the shown score counts up in these steps
// Idle seconds after which CheckTutorial is called with 7.
constexpr float TUTORIAL_IDLE = 3.0f;
// Seconds between one ice spread and the next being due.
constexpr float ICE_INTERVAL = 1.0f;
constexpr float SAND_GROWTH = 1.5f;       // sand covers its cell in 2/3 of a second
// Seconds per frame of a chip animation whose resource gives no rate.
constexpr float CHIP_FRAME_TIME = 1.0f / 30.0f;

// Falls back to 1/30 s when the square has no animation name, the resource manager has no such
// animation, or its frame time is not positive.
float ChipFrameTime(const Square& square)
{
    if (square._anim.name.empty())
        return CHIP_FRAME_TIME;
    const FrameAnimation* animation = g_ResourceManager._animations.Get(square._anim.name);
    return animation && animation->_frameTime > 0.0f ? animation->_frameTime : CHIP_FRAME_TIME;
}

// Moves v towards 0 by step.
float Towards0(float v, float step)
{
    // It never crosses zero: Towards0(2.5, 1) is 1.5, Towards0(0.4, 1) is 0, and Towards0(-0.4, 1)
    // is 0.
    return v > 0.0f ? std::max(0.0f, v - step) : std::min(0.0f, v + step);
}

} // namespace

// Registered under the base name GameFieldObserver, the name the field's pause and resume lists
// use.
GameFieldObserver::GameFieldObserver(GameField& field) : FieldController(field, "GameFieldObserver") {}

void GameFieldObserver::Update(float dt)
{
    GameField* field = Field();
    // A frame with no time passed, or with no field, does nothing at all.
    if (dt == 0.0f || !field)
        return;
    field->Tutor().CheckTutorial(6, 0);
    // The arrows down a tutorial piece's fall path grow a step every tenth of a second.
    _tipDropTimer += dt;
    if (_tipDropTimer >= 0.1f) {
        _tipDropTimer = 0.0f;
        field->Tutor().GrowDrop();
    }
    // The chip-knock timer shared by all fields grows with time but stops at 1 second.
    GameField::s_chipKnockTimer = std::min(GameField::s_chipKnockTimer + dt, 1.0f);
    field->Bonuses().FadeArmedBonusIcon(dt);
    field->SwayOrnaments(dt);
    UpdateSquares(*field, dt);
    // Squares still animate when the field is not playing; everything below needs play.
    if (!field->IsPlaying())
        return;

    // _progress grows in every play mode, but only normal play fires the periodic timers.
    _progress += dt;
    field->Sun().FollowEnergy(dt);

    if (field->HelpView()) {
        field->Clock().Advance(dt);
        // Mouse input is accepted only for the demo step and refused again right after it.
        field->SetAcceptMouse(true, "GameFieldObserver::Update");
        field->PlayDemoStep(dt);
        field->SetAcceptMouse(false, "GameFieldObserver::Update");
        return;
    }
    if (field->Screensaver().ScreensaverMode()) {
        Screensaver(*field, dt);
        return;
    }
    NormalPlay(*field, dt);
}

void GameFieldObserver::UpdateSquares(GameField& field, float dt)
{
    const Square* hovered = field.HoveredSquare();
    const int hoveredKind = hovered ? hovered->_kind : KIND_NONE;
    // Only a movable hovered chip has a colour, its kind modulo 16; -1 matches no square.
    const int hoveredColour = IsMovableKind(hoveredKind) ? hoveredKind % 16 : -1;
    for (const auto& square : field.Board().Squares()) {
        Square& s = *square;
        // Kinds 0 to 47 animate, each with the frame time of its own animation.
        if (s._kind >= 0 && s._kind <= 47)
            s.Update(dt, ChipFrameTime(s));
        if (s._kind >= 0 && s._kind <= 15) {
            bool shake = false;
            if (hovered) {
                // Armed bonus 0 shakes every plain chip of the hovered colour. Bonus 3 shakes
                // those within two steps: hovered (4,4) shakes (5,5), at distance 2, but not
                // (6,5), at distance 3.
                if (field.Bonuses().ArmedBonus() == 0 && hoveredColour >= 0 && s._kind == hoveredColour)
                    shake = true;
                else if (field.Bonuses().ArmedBonus() == 3 &&
                         std::abs(s._x - hovered->_x) + std::abs(s._y - hovered->_y) < 3)
                    shake = true;
            }
            if (shake) {
                GameField::WobbleSquare(s, 7.0f, dt);
            } else {
                // The wobble settles by at least 1 per frame: below 1/7 s, int(7 * dt) is 0 and
                // the step is 1.
                const int step = std::max(1, int(7.0f * dt));
                s._wobble.x = Towards0(s._wobble.x, float(step));
                s._wobble.y = Towards0(s._wobble.y, float(step));
            }
        }
        s._phase += s._period * dt;
        // Keeps the phase in [0, 1) however large the step.
        if (s._phase >= 1.0f)
            s._phase -= std::floor(s._phase);
        field.UpdateTimeBomb(s, dt);
        if (s._sandGrowing) {
            // Growing sand reaches full after 2/3 s, and only then does the square become a sand
            // square.
            s._sandLevel += SAND_GROWTH * dt;
            if (s._sandLevel >= 1.0f) {
                s._sandLevel = 1.0f;
                s._sandGrowing = false;
                s._kind = KIND_SAND;
            }
        }
    }
}

void GameFieldObserver::NormalPlay(GameField& field, float dt)
{
    PlayerInfo& player = g_GameInfo.getActivePlayer();

    field.Sun().Pulse(dt);
    field.Sun().Hover(Core::GetGuiHost().GetMousePoint(), field.Bonuses().ArmedBonus() == -1 && field.AcceptsMouse(), dt);

    field.RunPendingRecheck();
    field.RelightHovered(dt);

    // No time warning in challenge mode 2, while a time bonus runs, or while the time is not
    // running.
    if (field.Clock().WarningDue(WARNING_SHARE) && field.ChallengeMode() != 2 && !field.TimeBonusRunning() &&
        field.TimeRuns())
        GiveTimeWarning(field);

    field.CountDownArtefactFlash(dt);

    // Level time is spent only while no message is shown; used time beyond the level's allowed
    // time calls the completion check at once.
    if (!field.ShowsMessage()) {
        field.Clock().UseTime(dt, player.timeToLevel);
        player.levelTime = field.Clock().TimeUsed();
        if (player.timeToLevel < player.levelTime)
            field.CheckCompleteLevel();
    }

    if (field.Clock().CompletionDue(dt, CHECK_INTERVAL))
        field.CheckCompleteLevel();
    field.Clock().Advance(dt);

    // A spread that cannot run now (busy board, open message) waits, and so does the next one.
    const bool waiting = _icePending && !field.SpreadIce();
    // While a spread waits, SpreadIce is tried each frame and the timer stands still. After one
    // succeeds the timer starts again, so spreads come at least ICE_INTERVAL apart.
    if (!waiting) {
        _icePending = false;
        _iceSpreadTimer += dt;
        if (_iceSpreadTimer >= ICE_INTERVAL) {
            _iceSpreadTimer = 0.0f;
            _icePending = true;
        }
    }

    _scoreTimer += dt;
    // The shown score moves towards the level score once per SCORE_STEP, not every frame.
    if (_scoreTimer >= SCORE_STEP) {
        _scoreTimer = 0.0f;
        field.Hud().CountScore(field.LevelScore());
    }

    // Idle time does not grow while the clock is stopped or a message is shown.
    if (!field.Clock().TimeStopped() && !field.ShowsMessage())
        field.Clock().Idle(dt);
    if (field.Clock().IdleTime() > TUTORIAL_IDLE && !field.Blocked())
        field.Tutor().CheckTutorial(7, 0);
    if (field.Clock().IdleHintDue() && !field.Blocked() && !field.ShowsMessage())
        field.Tutor().ShowHint();

    PeriodicTimers(field);
}

// A timer fires once _progress passes its due time, so all of them fire on the first frame with
// _progress above zero. Timer 3 glints the time bar, only outside relax mode or in challenge mode
// 1 and only with time left, then waits 10 to 19 s. Timer 4 lights the contour with the same wait.
// Any other firing, including a skipped timer 3, only moves the due time 1 s on.
void GameFieldObserver::PeriodicTimers(GameField& field)
{
    const PlayerInfo& player = g_GameInfo.getActivePlayer();
    for (std::size_t i = 0; i < _periodicTimers.size(); ++i) {
        float& due = _periodicTimers[i];
        if (due >= _progress)
            continue;
        float step = 1.0f;
        if (i == 3) {
            if (!player.relax || field.ChallengeMode() == 1) {
                if (field.Clock().TimeLeft() > 0.0f)
                    field.Hud().StartGlint();
                step = float(GameRand() % 10 + 10);
            }
        } else if (i == 4) {
            field.Effects().ContourLighting(0.1f);
            step = float(GameRand() % 10 + 10);
        }
        due += step;
    }
}

void GameFieldObserver::GiveTimeWarning(GameField& field)
{
    // The warning is marked given before the letters, sound and music start.
    field.Clock().SetTimeWarningGiven(true);
    field.SpellTimeWarning();
    field.Effects().PlaySample("TimeUp");
    field.Effects().FadeInTrack("TimeOut", 2.0f);
}

// The field plays by itself; the squares it hovers light up and the artefact flashes as in play.
void GameFieldObserver::Screensaver(GameField& field, float dt)
{
    field.Screensaver().Update(dt);
    field.RelightHovered(dt);
    field.CountDownArtefactFlash(dt);
    field.Clock().Advance(dt);
}
