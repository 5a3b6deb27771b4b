#pragma once

#include "platform/system/SystemWindow.h"
#include "shell/InputState.h"

#include <string>

// Calls from the window and the main loop into services that other parts of the engine provide
// (layer stack, input broadcasts, message queue, controllers, scripts, profile store). Each one
// forwards to its service; where the service is not built in yet it does the least the loop needs.
namespace Core::Seam {

// Render device. Frames are begun on the whole back buffer with the 800 x 600 virtual screen set
// up (letter- or pillar-boxed in full screen when the screen is not 4:3) and presented at the end.
void DeviceInit(Platform::NativeWindow* window, bool windowed);
void DeviceSwitchMode(int windowed);
void DeviceRelease();
bool DeviceIsReady();
bool DeviceIsLost();
void DeviceLogAdapterInfo();
ScreenRect DeviceScreenRect();
void BeginVirtualFrame(bool fullscreen);
void EndVirtualFrame();
void SetBlendStates();
// The window's repaint: the layer stack alone on the virtual screen, presented.
void PaintFrame();

// Layer stack and GUI input.
void DispatchMessages();
void UpdateLayers(float dt);
void DrawLayers();
void UpdateMenuWidget(float dt, const std::string& layer);
void DrawMenuWidget(const std::string& layer);
void BroadcastMouseMove(int x, int y);
void BroadcastMouseDown(int x, int y);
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

// Start-up steps of the application object that belong to the GUI, scripts and images.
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
void SetProfileFullscreen(bool fullscreen);
void AddActivePlayerTime(float dt);
void SaveProfiles();

// Resources: every texture goes before the GL context does.
void ReleaseAllTextures();

// Pictures of the application object: the three cursor textures and the splash pictures.
bool LoadCursorTextures();
void DrawCursor(int look, int x, int y);
// Splash pictures are kept in load order; the last one loaded is the loading picture.
bool LoadSplashPicture(const std::string& path);
void DrawSplashFrame(int index, float alpha, bool last);
void DrawLoadingPicture();
void LoadWidescreenArt();
// The side pictures and black bars beside a 4:3 game in a wider screen, and the screen fade over them.
void DrawWidescreenArt(float fadeAlpha, bool fadeActive);
void DrawFadeOverlay(float fadeAlpha);
// Developer builds: "fps N" right-aligned near the top.
void DrawFpsText(int fps);

} // namespace Core::Seam
