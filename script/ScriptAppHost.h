#pragma once

#include "foundation/InstalledHost.h"

// What the scripts' free functions need of the application object, installed by it at start-up.
// The defaults make their function write an error line and do nothing else.
class ScriptAppHost {
public:
    virtual ~ScriptAppHost() = default;

    // SetCustomCursor: the main loop's custom-cursor flag (not the stored option).
    virtual void SetCustomCursor(bool on);
    // ResetSplash: stop drawing the loading picture behind the layers.
    virtual void ResetSplash();
    // SetFullscreenMode (0) and SetWindowedMode (1); the time the switch takes is not frame time.
    virtual void SwitchDisplayMode(int mode);
    // CloseApplication: end the main loop.
    virtual void CloseApplication();
};

inline ScriptAppHost& GetScriptAppHost() { return InstalledHost<ScriptAppHost>::Get(); }
// Null restores the default host.
inline void SetScriptAppHost(ScriptAppHost* host) { InstalledHost<ScriptAppHost>::Set(host); }
