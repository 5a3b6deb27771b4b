#include "shell/FramePacer.h"

#include <algorithm>

namespace Core {

namespace {

constexpr int kUnknownRefreshHz = 60;
// How much of each new frame time the average takes: about fifteen frames decide.
constexpr double kAverageWeight = 0.1;
// Presents held to the vertical blank fill the whole period, give or take the clock's jitter and a
// display a little faster than its whole-hertz rate says; frames that fall short of that are frames whose
// presents return at once, however heavy their work.
constexpr double kHeldShare = 0.97;
// A long stall (a pause, an inactive window) counts as two periods, so the frames after it are not
// let through unpaced while the average settles again.
constexpr double kLongestCountedPeriods = 2.0;

} // namespace

FramePacer::FramePacer(int refreshHz)
    : _period(1.0 / double(refreshHz > 0 ? refreshHz : kUnknownRefreshHz)), _averageFrame(_period)
{
}

bool FramePacer::IsPacing() const
{
    return _averageFrame < kHeldShare * _period;
}

double FramePacer::AfterPresent(double now)
{
    if (_frameStart < 0.0) {
        _frameStart = now;
        return 0.0;
    }
    const double frame = std::max(now - _frameStart, 0.0);
    _averageFrame += kAverageWeight * (std::min(frame, kLongestCountedPeriods * _period) - _averageFrame);
    const double wait = IsPacing() ? std::max(_period - frame, 0.0) : 0.0;
    _frameStart = now + wait;
    return wait;
}

} // namespace Core
