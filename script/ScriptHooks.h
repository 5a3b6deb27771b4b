#pragma once

#include <functional>

// What the scripts' free functions need of the application object, installed by it at start-up.
// A hook that is not installed makes its function write an error line and do nothing else.
struct ScriptAppHooks {
    // SetCustomCursor: the main loop's custom-cursor flag (not the stored option).
    std::function<void(bool)> setCustomCursor;
    // ResetSplash: stop drawing the loading picture behind the layers.
    std::function<void()> resetSplash;
    // SetFullscreenMode (0) and SetWindowedMode (1); the time the switch takes is not frame time.
    std::function<void(int)> switchDisplayMode;
    // CloseApplication: end the main loop.
    std::function<void()> closeApplication;
};

void SetScriptAppHooks(ScriptAppHooks hooks);
