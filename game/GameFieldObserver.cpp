/*
 * Keeps the field's per-frame bookkeeping while the field is active: the level clock, the time
 * used, a one-time low-time warning, periodic completion checks, a shown score that catches up
 * with the real one, and the idle time that leads to tutorial steps and hints. The tutorial, hint
 * and time-warning hooks live in a global and are called only when set. In the help view only the
 * level clock moves on.
 */
#include "game/GameFieldObserver.h"

#include "game/GameField.h"
#include "profile/GameInfo.h"

FieldObserverHooks g_FieldObserverHooks;

namespace {
constexpr float WARNING_SHARE = 0.1f;     // the warning comes with a tenth of the level time left
constexpr float CHECK_INTERVAL = 1.0f;    // the completion check runs at least this often
constexpr float SCORE_STEP = 0.05f;       // the shown score counts up in these steps
constexpr float TUTORIAL_IDLE = 3.0f;
}

GameFieldObserver::GameFieldObserver(GameField& field) : FieldController(field, "GameFieldObserver") {}

void GameFieldObserver::Update(float dt)
{
    GameField* field = Field();
    // A zero step or a missing field does nothing, not even the tutorial call.
    if (dt == 0.0f || !field)
        return;
    // Tutorial step 6 is offered on every nonzero step, even while the field is inactive.
    if (g_FieldObserverHooks.tutorial)
        g_FieldObserverHooks.tutorial(*field, 6);
    if (!field->_isActive)
        return;
    _progress += dt;
    if (field->_helpView) {
        field->_levelClock += dt;
        return;
    }
    NormalPlay(*field, dt);
}

void GameFieldObserver::NormalPlay(GameField& field, float dt)
{
    // The move check asked for by a reshuffle waits until the field is no longer blocked.
    if (field._recheckMoves && !field._isBlocked) {
        field._recheckMoves = false;
        field.AfterMove();
    }

    const float left = field._levelTime - field._timeUsed;
    // The warning comes once, when under a tenth of the time is left: 11 s left of 120 qualifies.
    // Challenge mode 2 never gets it.
    if (left < WARNING_SHARE * field._levelTime && field._challengeMode != 2 && !field._timeWarningGiven &&
        !field._stopTime && field.TimeRuns())
        GiveTimeWarning(field);

    PlayerInfo& player = g_GameInfo.getActivePlayer();
    if (!field._isShowMessage) {
        // Time used stops growing at the player's time to the level. Once the player's time to the
        // level is exceeded, completion is checked on every frame.
        if (field._timeUsed < player.timeToLevel && !field._stopTime)
            field._timeUsed += dt;
        player.levelTime = field._timeUsed;
        if (player.timeToLevel < player.levelTime)
            field.CheckCompleteLevel();
    }

    field._completionTimer += dt;
    // Apart from that, completion is checked whenever a second has built up.
    if (field._completionTimer >= CHECK_INTERVAL) {
        field._completionTimer = 0.0f;
        field.CheckCompleteLevel();
    }
    field._levelClock += dt;

    _scoreTimer += dt;
    if (_scoreTimer >= SCORE_STEP) {
        _scoreTimer = 0.0f;
        const int gap = field._levelScore - field._shownScore;
        // Every 0.05 s the shown score closes a tenth of the gap, so a gap of 250 adds 25. A gap
        // of 10 or less adds 1, and a negative gap snaps to the real score.
        if (gap > 0)
            field._shownScore += gap > 10 ? gap / 10 : 1;
        else
            field._shownScore = field._levelScore;
    }

    if (!field._stopTime && !field._isShowMessage)
        field._idleTime += dt;
    // Three idle seconds on an unblocked field bring tutorial step 7. Idle time past _tipTime
    // brings a hint, unless a message is shown.
    if (field._idleTime > TUTORIAL_IDLE && !field._isBlocked && g_FieldObserverHooks.tutorial)
        g_FieldObserverHooks.tutorial(field, 7);
    if (field._idleTime > field._tipTime && !field._isBlocked && !field._isShowMessage && g_FieldObserverHooks.showHint)
        g_FieldObserverHooks.showHint(field);
}

void GameFieldObserver::GiveTimeWarning(GameField& field)
{
    field._timeWarningGiven = true;
    field.Effects().PlaySample("TimeUp");
    if (g_FieldObserverHooks.timeWarning)
        g_FieldObserverHooks.timeWarning(field, field._timeWarningText);
}
