// The level-completion check and what a won or lost level does to the field and the profile.
#include "game/field/GameField.h"
#include "game/field/EndLevelManager.h"
#include "game/field/Reshuffle.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "profile/GameInfo.h"

// Time counts for any player not in relax mode; a relax-mode player still plays against the clock
// when _challengeMode is 1.
bool GameField::TimeRuns() const
{
    return !g_GameInfo.getActivePlayer().relax || _challengeMode == 1;
}

// _levelEnded is set first, so later calls to CheckCompleteLevel return early. An existing
// _levelEnding object is started again; otherwise a new EndLevelManager is added to the controller
// manager.
void GameField::StartEndLevel(bool lost)
{
    _levelEnded = true;
    if (_levelEnding)
        _levelEnding->Start(*this, lost);
    else
        g_ControllerManager.addController(new EndLevelManager(*this, lost));
}

// Stops taking input and the time: the level is decided, whatever still runs on the board. The caption
// tells a win's place from a loss's in the trace.
void GameField::FreezeForEnd(const char* caption)
{
    DefuseTimeBombs();
    _clock.StopTime();
    SetAcceptMouse(false, "GameField::CheckCompleteLevel", caption);
    _clock.ResetIdle();
    KillController("SquareLight");
}

// Runs a win test, then a loss test. The level counts as won only when no square on the board has
// an artefact kind. A win freezes the field at once, but it records the result and starts the end
// only when nothing is in flight, the field is not blocked and no message shows. Until then every
// later call repeats the freeze and waits.
void GameField::CheckCompleteLevel()
{
    // The level cannot end in the help view, in screensaver mode or before it has loaded.
    if (_helpView || _screensaver.ScreensaverMode() || !_levelLoaded)
        return;
    bool won = true;
    for (const auto& square : _board.Squares())
        if (IsArtefactKind(square->_kind)) {
            won = false;
            break;
        }
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    if (won && !_levelEnded) {
        FreezeForEnd("_canAcceptMouse1 = ");
        if (_artInFly > 0 || _isBlocked || _isShowMessage)
            return;
        // The challenge state stored is 0 without a challenge, 2 when the challenge was met, and 1
        // when it was not.
        g_GameInfo.setChallengeState(player, g_GameInfo.getCurrentLevelNumber(),
                                     _challengeMode == 0 ? 0 : (_challengeMet ? 2 : 1));
        g_GameInfo.CompleteLevel();
        StartEndLevel(false);
    }
    // This also returns right after a win has just started its end sequence.
    if (_levelEnded)
        return;

    const bool settled = !_isBlocked && _artInFly == 0;
    // In challenge mode 2, using up the moves marks the challenge unmet: a limit of 20 with 20
    // moves made gives 0. Running out of time does the same. Both are checked only when the field
    // is settled.
    if (settled && ((_challengeMode == 2 && _movesLimit - float(_movesMade) <= 0.0f && !_challengeLost) ||
                    _clock.OutOfTime()))
        _challengeMet = false;

    // The first expired bomb found explodes. _bombExploded keeps any later bomb, on this call or
    // any other, from exploding again.
    for (const auto& square : _board.Squares()) {
        if (!square->_timeBombExpired || _bombExploded)
            continue;
        _bombExploded = true;
        Effects().Particle("NukeEffect", _board._originX + int(square->_posX) + 20,
                           _board._originY + int(square->_posY) + 20);
        Effects().PlaySample("TimeBombExplosion");
        // Charging the full level time here makes the loss test below succeed on this same call.
        _clock.SetTimeUsed(player.timeToLevel);
        break;
    }

    const bool failedChallenge = _challengePlay && !_challengeMet;
    // The level is lost when timeToLevel is below levelTime while settled, or on a bomb, a forced
    // loss or a failed challenge. Otherwise this call ends here.
    if (!((player.timeToLevel < player.levelTime && settled) || _bombExploded || _forcedLoss || failedChallenge))
        return;
    _challengeTooltip = false;
    if (_forcedLoss) {
        _clock.SetTimeUsed(player.timeToLevel);
        // A forced loss is consumed once.
        _forcedLoss = false;
    }
    if (failedChallenge) {
        _clock.SetTimeUsed(player.timeToLevel);
        FailChallenge();
    }
    FreezeForEnd("_canAcceptMouse2 = ");
    // Moving and falling squares are paused rather than removed.
    g_ControllerManager.Pause(ControllerName("SquareMover"));
    g_ControllerManager.Pause(ControllerName("SquareFall"));
    // A bomb starts the end at once, even while squares still move or a message shows. Any other
    // loss waits for a later call, which runs this branch again.
    if ((settled && !_isShowMessage) || _bombExploded)
        StartEndLevel(true);
}

void GameField::FailChallenge()
{
    if (!_challengePlay)
        return;
    // The completion check calls this until the end of the level starts (a message window can hold that
    // back): the star's flight and the sound belong to the loss itself, not to each check.
    if (!_challengeLost) {
        _starTailTimer = 0.0f;
        PlaySample("ChallengeLose");
    }
    _challengeLost = true;
    _challengeStarShown = false;
}

// Every square's bomb is removed together with its wobble and its fuse effect. Squares without a
// bomb are left untouched.
void GameField::DefuseTimeBombs()
{
    for (const auto& square : _board.Squares()) {
        if (!square->_hasTimeBomb)
            continue;
        square->_hasTimeBomb = false;
        square->_wobble = FloatPoint();
        square->_wobbleDirX = 0;
        square->_wobbleDirY = 0;
        // The fuse is stopped before its pointer is cleared, because the pointer is the only
        // handle to it here.
        Square::StopFuse(square->_effect);
        square->_effect = nullptr;
    }
    _effects->StopTrack("TimeBombBurn");
    _bombSoundOn = false;
}

// Wins without the artefact check, under the same refusals as the normal win. Unlike FreezeForEnd,
// it passes the current _canAcceptMouse value back to SetAcceptMouse and leaves time bombs in
// place.
void GameField::WinAtOnce()
{
    if (_artInFly > 0 || _isBlocked || _isShowMessage)
        return;
    _clock.StopTime();
    SetAcceptMouse(_canAcceptMouse, "GameField::AcceptMessage");
    _clock.ResetIdle();
    KillController("SquareLight");
    const int state = _challengeMode == 0 ? 0 : (_challengeMet ? 2 : 1);
    // A met challenge hides its star before state 2 is stored.
    if (state == 2)
        _challengeStarShown = false;
    g_GameInfo.setChallengeState(g_GameInfo.getActivePlayer(), g_GameInfo.getCurrentLevelNumber(), state);
    g_GameInfo.CompleteLevel();
    StartEndLevel(false);
}

// ---------------------------------------------------------------------------------------------------------
// What the end-of-level sequence does to the field

bool GameField::PlaysNewestLevel() const
{
    // During a bonus level (bonusLevel not 0), the newest level is the one equal to maxBonusLevel.
    // Otherwise both the stage and the level must equal the maximum reached.
    const PlayerInfo& player = g_GameInfo.getActivePlayer();
    if (player.bonusLevel != 0)
        return player.maxBonusLevel == _level;
    return _stage == _maxStage && _level == _maxLevel;
}

// Clears the tooltip, hover and selection state so nothing stays highlighted after the end. A
// message that is showing is marked closed.
void GameField::EndInput()
{
    _tooltipTimer = 0.0f;
    _infoPanelHover = false;
    _tooltipSquare = false;
    _hasSelection = false;
    _pressPending = false;
    if (_isShowMessage)
        _messageClosed = true;
}

// dim is subtracted from every piece flash. Values at or below 0 stop the artefact glow in
// DrawArtefactPiece.
void GameField::HoldAtEnd(float dim)
{
    _sun.ResetHover();
    for (float& flash : _pieceFlash)
        flash -= dim;
    _hud.ShowScore(_levelScore);
    _isActive = false;
}

void GameField::CancelPendingRefill()
{
    _needMatchCheck = false;
    _needFalling = false;
}

// The hover and mouse pointers are cleared so they cannot refer to squares the board no longer
// holds.
void GameField::ClearBoard()
{
    _board.ClearSquares();
    _hoverSquare = nullptr;
    _mouseSquare = nullptr;
}

// Progress is indexed from zero, so stage 1, level 1 is (0, 0). The stored taken[4] entry is kept,
// so this lost play does not overwrite it.
void GameField::StoreLostLevelProgress()
{
    const LevelProgress stored = g_GameInfo.getLevelProgress(_stage - 1, _level - 1);
    _levelProgress.taken[4] = stored.taken[4];
    g_GameInfo.setLevelProgress(_stage - 1, _level - 1, _levelProgress);
}

// Returns whether the challenge was met. The star is hidden only in that case.
bool GameField::HandOverChallengeStar()
{
    if (!_challengeMet)
        return false;
    _challengeStarShown = false;
    return true;
}
