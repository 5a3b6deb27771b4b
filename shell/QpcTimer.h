#pragma once

#include <cstdint>

// The frame timer: a stopwatch on the high-resolution counter whose paused ticks (loading, display
// switches) do not count as elapsed time.
class QpcTimer {
public:
    QpcTimer();

    void Reset();
    float GetElapsed() const;
    void BeginPause();
    void EndPause();

    int64_t _start = 0;
    int64_t _pauseStart = 0;
    int64_t _pausedTicks = 0;
    int64_t _frequency = 1;
    float _reciprocal = 1.0f;
};

// Seeds the game's random generator from the counter.
void SeedRandom();

// The step the frame counts for a measured one: a stall of 0.8 s or more counts as 0.02 s and a
// negative step (a pause that outlasted a timer restart) as 0.
float ClampFrameStep(float measured);
