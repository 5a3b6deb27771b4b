#pragma once

#include <cstdint>
#include <functional>

struct SampleEntry;
struct TrackEntry;

namespace Core {

// What resource loading needs from the application around it: the developer flag that turns on the loading
// lines of the log, the working-set figure those lines show, and the frame timer's pause bracket, so that
// loading time never counts as frame time; and where the sounds of a description file go (the application
// hands them to the sound system). The application installs its own at start-up; the defaults write no
// loading lines, pause nothing and keep no sounds.
struct LoadingHooks {
    std::function<bool()> isDevMode;
    // Working set of the process in kilobytes.
    std::function<int64_t()> ramKilobytes;
    std::function<void()> beginPause;
    std::function<void()> endPause;
    std::function<void(const SampleEntry&)> addSample;
    std::function<void(const TrackEntry&)> addTrack;

    bool DevMode() const { return isDevMode && isDevMode(); }
    int64_t RamKilobytes() const { return ramKilobytes ? ramKilobytes() : 0; }
};

extern LoadingHooks g_LoadingHooks;

// Brackets one loading operation with the frame timer's pause.
class LoadingPause {
public:
    LoadingPause()
    {
        if (g_LoadingHooks.beginPause)
            g_LoadingHooks.beginPause();
    }
    ~LoadingPause()
    {
        if (g_LoadingHooks.endPause)
            g_LoadingHooks.endPause();
    }
    LoadingPause(const LoadingPause&) = delete;
    LoadingPause& operator=(const LoadingPause&) = delete;
};

} // namespace Core
