#pragma once

// The level's time: the limit and how much of it is used, the clock since the level started, the idle
// time that brings tips and hints, and the beat of the completion check. Owned by its field; the field's
// observer advances it once a frame.
class LevelClock {
public:
    // The limit after the difficulty, and the limit the level file gives (the statistics row keeps it).
    void SetLimit(float levelTime, float levelTimeInFile);
    void SetLevelTime(float levelTime) { _levelTime = levelTime; }
    float LevelTime() const { return _levelTime; }
    float LevelTimeInFile() const { return _levelTimeInFile; }

    float TimeUsed() const { return _timeUsed; }
    void SetTimeUsed(float used) { _timeUsed = used; }
    float TimeLeft() const { return _levelTime - _timeUsed; }
    bool OutOfTime() const { return _levelTime < _timeUsed; }
    // The used time runs on while the time is not stopped, as far as `limit`.
    void UseTime(float dt, float limit);
    // Half of what is left is gone (the developer's shortcut).
    void HalveTimeLeft();

    // Before play the bar fills from empty: the whole limit is used at first and none at the end.
    void StartFilling();
    void Fill(float progress) { _timeUsed = _levelTime * (1.0f - progress); }
    void EndFilling();
    void CancelFilling() { _timerFilling = false; }
    bool TimerFilling() const { return _timerFilling; }

    // The level time does not run while stopped (a decided level, relax mode, a message).
    void StopTime() { _stopTime = true; }
    void StartTime() { _stopTime = false; }
    bool TimeStopped() const { return _stopTime; }

    // Seconds since the level started; it runs whenever the field plays.
    float Now() const { return _levelClock; }
    void Advance(float dt) { _levelClock += dt; }
    void SetNow(float seconds) { _levelClock = seconds; }

    // True once every `interval` seconds of calls.
    bool CompletionDue(float dt, float interval);

    // Seconds since the player's last move; past the tip time the idle hint shows.
    float IdleTime() const { return _idleTime; }
    void SetIdleTime(float seconds) { _idleTime = seconds; }
    void ResetIdle() { _idleTime = 0.0f; }
    void Idle(float dt) { _idleTime += dt; }
    float TipTime() const { return _tipTime; }
    void SetTipTime(float seconds) { _tipTime = seconds; }
    bool IdleHintDue() const { return _idleTime > _tipTime; }

    // The time-running-out warning is given once, with `share` of the limit left, while the time runs.
    bool WarningDue(float share) const;
    bool TimeWarningGiven() const { return _timeWarningGiven; }
    void SetTimeWarningGiven(bool given) { _timeWarningGiven = given; }

private:
    float _levelTime = 0.0f;
    float _levelTimeInFile = 0.0f;
    float _timeUsed = 0.0f;
    bool _timerFilling = false;
    bool _stopTime = false;
    float _levelClock = 0.0f;
    float _completionTimer = 0.0f;
    float _idleTime = 0.0f;
    float _tipTime = 1.0e9f;
    bool _timeWarningGiven = false;
};
