#pragma once

#include "foundation/InstalledHost.h"

#include <string>

// What the profile store asks of the application without depending on it. The application installs its
// implementation at start-up; the defaults do nothing.
class ProfileHost {
public:
    virtual ~ProfileHost() = default;

    // The widescreen side art: shown or not, and whether its fade starts again from 0.
    virtual void ShowWidescreen(bool /*show*/, bool /*restartFade*/) {}
    // Brackets a save so that its time is not counted as a frame's time step.
    virtual void BeginPause() {}
    virtual void EndPause() {}
    // A player has been made active: views built from the active player rebuild themselves.
    virtual void ActivePlayerChanged() {}
    // The sound system: the achievement pop-ups' sample.
    virtual void PlaySample(const std::string& /*id*/) {}
};

inline ProfileHost& GetProfileHost() { return InstalledHost<ProfileHost>::Get(); }
// Null restores the default host.
inline void SetProfileHost(ProfileHost* host) { InstalledHost<ProfileHost>::Set(host); }
