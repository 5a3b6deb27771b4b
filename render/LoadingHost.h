#pragma once

#include "foundation/InstalledHost.h"

#include <cstdint>

struct SampleEntry;
struct TrackEntry;

namespace Core {

// What resource loading needs from the application around it: the developer flag that turns on the loading
// lines of the log, the working-set figure those lines show, and the frame timer's pause bracket, so that
// loading time never counts as frame time; and where the sounds of a description file go (the application
// hands them to the sound system). The application installs its own at start-up; the defaults write no
// loading lines, pause nothing and keep no sounds.
class LoadingHost {
public:
    virtual ~LoadingHost() = default;

    virtual bool IsDevMode() { return false; }
    // Working set of the process in kilobytes.
    virtual int64_t RamKilobytes();
    virtual void BeginPause() {}
    virtual void EndPause() {}
    virtual void AddSample(const SampleEntry& /*sample*/) {}
    virtual void AddTrack(const TrackEntry& /*track*/) {}
};

inline LoadingHost& GetLoadingHost() { return InstalledHost<LoadingHost>::Get(); }
// Null restores the default host.
inline void SetLoadingHost(LoadingHost* host) { InstalledHost<LoadingHost>::Set(host); }

// Brackets one loading operation with the frame timer's pause.
class LoadingPause {
public:
    LoadingPause() { GetLoadingHost().BeginPause(); }
    ~LoadingPause() { GetLoadingHost().EndPause(); }
    LoadingPause(const LoadingPause&) = delete;
    LoadingPause& operator=(const LoadingPause&) = delete;
};

} // namespace Core
