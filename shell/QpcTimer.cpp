/*
 * Measures frame time on the platform counter. The elapsed time is the ticks since Reset, minus
 * the ticks spent between paired BeginPause and EndPause calls, scaled by the reciprocal of the
 * frequency. Each EndPause adds the span since the last BeginPause.
 */
#include "shell/QpcTimer.h"

#include "platform/system/Clock.h"
#include "foundation/Random.h"

QpcTimer::QpcTimer()
    : _frequency(Platform::CounterFrequency())
    , _reciprocal(1.0f / static_cast<float>(_frequency))
{
}

void QpcTimer::Reset()
{
    _start = Platform::QueryCounter();
    // Reset also forgets any pauses taken before it.
    _pausedTicks = 0;
}

float QpcTimer::GetElapsed() const
{
    return static_cast<float>(Platform::QueryCounter() - _start - _pausedTicks) * _reciprocal;
}

void QpcTimer::BeginPause()
{
    _pauseStart = Platform::QueryCounter();
}

void QpcTimer::EndPause()
{
    _pausedTicks += Platform::QueryCounter() - _pauseStart;
}

void SeedRandom()
{
    GameSrand(ClockSeed(static_cast<std::uint32_t>(Platform::QueryCounter() & 0xFFFFFFFF)));
}

float ClampFrameStep(float measured)
{
    // For example, a measured 1.2 s counts as 0.02 s, while 0.5 s passes through unchanged.
    if (measured >= 0.8f)
        return 0.02f;
    if (measured < 0.0f)
        return 0.0f;
    return measured;
}
