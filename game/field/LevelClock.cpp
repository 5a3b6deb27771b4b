/*
 * Changes the level's used time and the completion-check beat; the other clock values are set and
 * read directly.
 */
#include "game/field/LevelClock.h"

void LevelClock::SetLimit(float levelTime, float levelTimeInFile)
{
    _levelTime = levelTime;
    _levelTimeInFile = levelTimeInFile;
}

void LevelClock::UseTime(float dt, float limit)
{
    if (_timeUsed < limit && !_stopTime)
        _timeUsed += dt;
}

void LevelClock::HalveTimeLeft()
{
    // Half of the time left is used up: limit 60 with 20 used leaves 40, so the used time becomes
    // 60 - 20 = 40.
    _timeUsed = _levelTime - (_levelTime - _timeUsed) / 2.0f;
}

void LevelClock::StartFilling()
{
    _timeUsed = _levelTime;
    _timerFilling = true;
}

void LevelClock::EndFilling()
{
    _timeUsed = 0.0f;
    _timerFilling = false;
}

bool LevelClock::CompletionDue(float dt, float interval)
{
    _completionTimer += dt;
    if (_completionTimer < interval)
        return false;
    _completionTimer = 0.0f;
    return true;
}

bool LevelClock::WarningDue(float share) const
{
    return _levelTime - _timeUsed < share * _levelTime && !_timeWarningGiven && !_stopTime;
}
