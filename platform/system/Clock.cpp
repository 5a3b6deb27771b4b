/*
 * Reads the monotonic clock as whole nanoseconds, so the counter frequency is a fixed billion
 * ticks per second.
 */
#include "platform/system/Clock.h"

#include <ctime>

namespace Platform {

int64_t QueryCounter()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds are scaled to nanoseconds before the sub-second part is added; 64 bits hold about
    // 292 years of nanoseconds.
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t CounterFrequency()
{
    return 1000000000;
}

} // namespace Platform
