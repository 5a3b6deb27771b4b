#pragma once

#include "foundation/GamePoint.h"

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
    virtual void ReleaseResourceGroup(const std::string& /*group*/) {}
    virtual std::vector<std::string> GetLoadedResourceGroups() { return {}; }

    // Script engine: the "include" files of GUI files and the handlers of "Script" elements.
    virtual void RunScriptFile(const std::string& file);
    // A handler that calls the named global script function with each message; never null.
    virtual MessageFunc* CreateScriptHandler(const std::string& function);
};

GuiHost& GetGuiHost();
// Null restores the default host.
void SetGuiHost(GuiHost* host);

} // namespace Core
