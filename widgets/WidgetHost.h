#pragma once

#include "foundation/InstalledHost.h"

#include <string>

namespace GUI {

// What the widget set needs of the sound system, the cursor, the main loop and the game around it. The
// application installs its implementation at start-up; the defaults do nothing, so the widgets also run
// (and are tested) without an application around them.
class WidgetHost {
public:
    virtual ~WidgetHost() = default;

    // Sound system: a sample, and a music track faded in over the seconds, looping when asked.
    virtual void PlaySample(const std::string& /*id*/) {}
    virtual void FadeInTrack(const std::string& /*id*/, float /*seconds*/, bool /*loop*/) {}
    // Puts the mouse cursor back to its normal look (no hover, no press).
    virtual void ShowCursorNormal() {}
    // The main loop's widescreen side art: switched on with its fade starting from 0, and its alternate
    // flag cleared.
    virtual void ShowSideArtWithFadeReset() {}
    virtual void ClearSideArtAlternate() {}
    // The game's artefact collection, drawn between the effects widget's star and calendar while one runs.
    virtual void DrawCollectingOverlay() {}
};

inline WidgetHost& GetWidgetHost() { return InstalledHost<WidgetHost>::Get(); }
// Null restores the default host.
inline void SetWidgetHost(WidgetHost* host) { InstalledHost<WidgetHost>::Set(host); }

} // namespace GUI
