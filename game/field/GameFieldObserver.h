#pragma once

#include <array>

#include "game/field/FieldController.h"

class GameField;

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
    void UpdateSquares(GameField& field, float dt);
    void NormalPlay(GameField& field, float dt);
    void PeriodicTimers(GameField& field);
    void GiveTimeWarning(GameField& field);
    // The screensaver's frame: the field's own play, then the hovered square and the artefact as in play.
    void Screensaver(GameField& field, float dt);

    float _scoreTimer = 0.0f;
    float _tipDropTimer = 0.0f;
    bool _icePending = false;
    float _iceSpreadTimer = 0.0f;
    // When each ambient timer (the time bar's glint, the contour light, ...) is next due on the clock.
    std::array<float, 20> _periodicTimers{};
};
