#pragma once

namespace Core {

// Keeps a window from presenting more often than its display refreshes. Where the swap interval holds
// each present to the vertical blank, a frame's work and present already fill a refresh period and
// nothing is waited here; where presents return at once (no vertical blank: a virtual X server, some
// remote desktops, or a swap interval that could not be set), the rest of the period is waited here.
class FramePacer {
public:
    // The display's refresh rate in Hz; 0 (unknown) counts as 60.
    explicit FramePacer(int refreshHz = 0);

    // Called right after each present, with the clock in seconds; answers how long to wait before the
    // next frame starts.
    double AfterPresent(double now);
    // Presents have been coming faster than the display refreshes, so frames are held back.
    bool IsPacing() const;
    double Period() const { return _period; }

private:
    double _period;
    // When the previous frame's wait ended; negative before the first present.
    double _frameStart = -1.0;
    // A frame's own time (work and present, without the wait), smoothed over the last frames.
    double _averageFrame;
};

} // namespace Core
