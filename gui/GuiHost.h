#pragma once

#include "foundation/GamePoint.h"
#include "foundation/InstalledHost.h"

#include <string>
#include <vector>

class MessageFunc;
class RectangleTexture;

namespace Core {

// The services of the application, the resource manager, the profile store and the script engine that
// the GUI framework calls. The application installs its implementation at start-up; the defaults are
// the harmless answers of a program that has none of them.
class GuiHost {
public:
    virtual ~GuiHost() = default;

    // Application and input.
    virtual GamePoint GetMousePoint() { return GamePoint{0, 0}; }
    virtual bool IsApplicationInactive() { return false; }
    // The mouse cursor: the press look, and the active (hover) look.
    virtual void ShowCursorPressed() {}
    virtual void ShowCursorActive() {}

    // Profile store.
    virtual bool IsDevMode() { return false; }
    virtual bool NeedFreemiumLogo() { return false; }

    // System and resources.
    virtual long GetWorkingSetKilobytes() { return 0; }
    virtual unsigned GetTextureMegabytesUsed() { return 0; }
    virtual RectangleTexture* GetTexture(const std::string& /*name*/) { return nullptr; }
    // Whether GetTexture of that name made the texture for the caller, who then frees it.
    virtual bool CallerOwnsTexture(const std::string& /*name*/) { return false; }
    virtual void ReleaseResourceGroup(const std::string& /*group*/) {}
    virtual void UploadResourceGroup(const std::string& /*group*/) {}
    virtual std::vector<std::string> GetLoadedResourceGroups() { return {}; }

    // Script engine: the "include" files of GUI files and the handlers of "Script" elements.
    virtual void RunScriptFile(const std::string& file);
    // A handler that calls the named global script function with each message; never null.
    virtual MessageFunc* CreateScriptHandler(const std::string& function);
    // Calls a global script function without arguments (the end handlers of transitions); false when it
    // failed or there was none, the error already logged.
    virtual bool CallScriptFunction(const std::string& function);

    // The main loop's fade of the widescreen side art, which a cross-fade drives: the alpha it is drawn
    // with (0 to 255) and the alpha a cross-fade lowers it from.
    virtual void SetScreenFadeAlpha(float alpha) { _screenFadeAlpha = alpha; }
    virtual float GetScreenFadeAlpha() { return _screenFadeAlpha; }
    virtual void SetScreenFadeFrom(float alpha) { _screenFadeFrom = alpha; }
    virtual float GetScreenFadeFrom() { return _screenFadeFrom; }

private:
    float _screenFadeAlpha = 0.0f;
    float _screenFadeFrom = 0.0f;
};

inline GuiHost& GetGuiHost() { return InstalledHost<GuiHost>::Get(); }
// Null restores the default host.
inline void SetGuiHost(GuiHost* host) { InstalledHost<GuiHost>::Set(host); }

} // namespace Core
