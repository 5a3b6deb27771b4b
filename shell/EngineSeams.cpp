#include "shell/EngineSeams.h"

#include "profile/GameInfo.h"
#include "shell/Application.h"

namespace Core::Seam {

// Layer stack and GUI input: no layers yet.

void DispatchMessages() {}
void UpdateLayers(float) {}
void DrawLayers() {}
void UpdateMenuWidget(float, const std::string&) {}
void DrawMenuWidget(const std::string&) {}
void BroadcastMouseMove(int, int) {}
void BroadcastMouseDown(int, int) {}
void BroadcastMouseUp(int, int) {}
void BroadcastDoubleClick(int, int) {}
void BroadcastWheel(int) {}
void BroadcastKeyPress(int) {}
void BroadcastCharInput(unsigned) {}
void PostMessage(const std::string&) {}

// Controllers: none run yet.

void StartControllers() {}
void SpliceControllers() {}
void UpdateControllers(float) {}

// Scripts: no Lua state yet; the display-mode text is applied directly.

void RegisterEngineServices() {}
void RunStartScript() {}
void RunScriptString(const std::string&) {}

void RunDisplayModeScript(bool fullscreen)
{
    SetProfileFullscreen(fullscreen);
    g_WidescreenShown = fullscreen;
    if (g_App != nullptr)
        g_App->SwitchDisplayMode(fullscreen ? 0 : 1);
}

void LoadArtefacts() {}

// Profile store: players and their play time are not kept yet.

ProfileOptions GetProfileOptions()
{
    ProfileOptions options;
    options.fullscreen = g_GameInfo.getFullscreen();
    options.customCursor = g_GameInfo.getCustomCursor();
    options.devMode = g_GameInfo.devMode;
    options.collectors = g_GameInfo.Settings().collectors;
    options.publisher = g_GameInfo.Settings().publisher;
    options.appName = g_GameInfo.Settings().appName;
    return options;
}

void SetProfileFullscreen(bool fullscreen)
{
    g_GameInfo.setFullscreen(fullscreen);
}

void AddActivePlayerTime(float) {}

// The store's save is not made here yet: the start-up tests still expect the machine's
// "GameInfo.xml" to be left as the refresh made it.
void SaveProfiles() {}

// Resources and fonts: no resource manager yet.

void ReleaseAllTextures() {}
void DrawFpsText(int) {}

} // namespace Core::Seam
