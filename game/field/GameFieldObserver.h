#pragma once

#include <string>

#include "game/field/FieldController.h"

class GameField;
class Square;

// Hooks for what the end of a level and the field's clock hand on to pieces that are not part of the
// field itself. Every hook may be left empty: the field then simply goes on without it.
struct FieldObserverHooks {
    // The end-of-level sequence (score count, statistics screen); lost = the level was not won.
    void (*endLevel)(GameField& field, bool lost) = nullptr;
    // The time-running-out warning beyond its sample: the spelled-out text and the "TimeOut" music.
    void (*timeWarning)(GameField& field, const std::string& text) = nullptr;
    // The idle hint and the tutorial checks by trigger number (value: the bonus button of trigger 5).
    void (*showHint)(GameField& field) = nullptr;
    void (*tutorial)(GameField& field, int trigger, int value) = nullptr;
    // A failed challenge, beyond what the completion check already does.
    void (*failChallenge)(GameField& field) = nullptr;
    // One frame of the help demonstration (pointer moves, clicks and fades).
    void (*helpStep)(GameField& field, float dt) = nullptr;
    // The developer's dump of the field's flags and trace ("WriteDebugInfo").
    void (*debugDump)(GameField& field) = nullptr;
    // A developer key in tutorial test mode shows its tutorial message.
    void (*tutorialKey)(GameField& field, int key) = nullptr;
    // The bonuses applied on the board: flash and bomb at a cell, the swap bonus's flight of two squares,
    // the sun's strike and the added time. Without them the press is only booked.
    void (*flashBonus)(GameField& field, int x, int y) = nullptr;
    void (*bombBonus)(GameField& field, int x, int y) = nullptr;
    void (*swapBonus)(GameField& field, Square& a, Square& b) = nullptr;
    void (*timeBonus)(GameField& field) = nullptr;
    // The screensaver switches to its next demo level.
    void (*nextDemoLevel)(GameField& field) = nullptr;
};

extern FieldObserverHooks g_FieldObserverHooks;

// The field's clock: advances the level time, runs the deferred move test, gives the time warning and
// calls the level-completion check at least once a second. Lives as long as its field; never finishes.
class GameFieldObserver : public FieldController {
public:
    explicit GameFieldObserver(GameField& field);

    void Update(float dt) override;
    bool IsFinished() override { return false; }

    // Seconds on the observer's own clock (drives the periodic timers).
    float Clock() const { return _progress; }

private:
    void UpdateOrnaments(GameField& field, float dt);
    void UpdateSquares(GameField& field, float dt);
    void NormalPlay(GameField& field, float dt);
    void PeriodicTimers(GameField& field);
    void GiveTimeWarning(GameField& field);
    void Screensaver(GameField& field, float dt);

    float _scoreTimer = 0.0f;
    float _tipDropTimer = 0.0f;
    bool _icePending = false;
};
