#pragma once

#include <string>

// Calls from the window and the main loop into services that other parts of the engine provide
// (layer stack, input broadcasts, message queue, controllers, scripts, profile store); each one
// forwards to its service.
namespace Core::Seam {

// Layer stack and GUI input.
void DispatchMessages();
void UpdateLayers(float dt);
void DrawLayers();
void UpdateMenuWidget(float dt, const std::string& layer);
void DrawMenuWidget(const std::string& layer);
void BroadcastMouseMove(int x, int y);
void BroadcastMouseDown(int x, int y, bool rightButton);
void BroadcastMouseUp(int x, int y);
void BroadcastDoubleClick(int x, int y);
void BroadcastWheel(int step);
void BroadcastKeyPress(int virtualKey);
void BroadcastCharInput(unsigned character);
void PostMessage(const std::string& name);

// Controllers: the first start of the loop, the move of pending controllers to the active list,
// and the update of every running one.
void StartControllers();
void SpliceControllers();
void UpdateControllers(float dt);

// Start-up steps of the application object that belong to the GUI, scripts and images; the
// registration also gives the scripts their ways into the application.
// Draws what must come from the generator's first values, before the clock seeds it.
void DrawPreSeedValues();
void RegisterEngineServices();
void RunStartScript();
void RunScriptString(const std::string& text);
// Applies the display mode the way scripts and the options screen do ("gameInfo:setFullscreen...").
void RunDisplayModeScript(bool fullscreen);
void LoadArtefacts();

// Profile store.
struct ProfileOptions {
    bool fullscreen = false;
    bool customCursor = false;
    bool devMode = false;
    bool collectors = false;
    std::string publisher;
    std::string appName;
};
ProfileOptions GetProfileOptions();
void AddActivePlayerTime(float dt);
void SaveProfiles();

// Shutdown, in this order: the controllers, then the screens (their widgets free the textures made for them
// and take their effects along), then the effects left, then every other texture, all before the GL
// context goes.
void TearDownScreens();
void ReleaseAllTextures();

} // namespace Core::Seam
