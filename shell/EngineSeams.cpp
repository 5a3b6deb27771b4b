#include "shell/EngineSeams.h"

#include "platform/system/GlSurface.h"
#include "profile/GameInfo.h"
#include "shell/Application.h"
#include "shell/Window.h"

#include <cmath>

namespace Core::Seam {

namespace {

constexpr uint32_t kClearColor = 0xFF3C3C3C;

} // namespace

// Render device: a bare context that clears and presents.

void DeviceInit(Platform::NativeWindow* window, bool)
{
    Platform::CreateGlSurface(window);
}

void DeviceSwitchMode(int)
{
}

void DeviceRelease()
{
    Platform::DestroyGlSurface();
}

bool DeviceIsReady()
{
    return Platform::HasGlSurface();
}

bool DeviceIsLost()
{
    return false;
}

void DeviceLogAdapterInfo()
{
}

ScreenRect DeviceScreenRect()
{
    ScreenRect rect;
    if (g_DisplayMode == 1)
        return rect;
    const float width = static_cast<float>(g_DesktopSize.width);
    const float height = static_cast<float>(g_DesktopSize.height);
    rect.right = width;
    rect.bottom = height;
    const float fourThirds = 1.3333334f;
    const float aspect = width / height;
    if (std::fabs(fourThirds - aspect) < 0.005f)
        return rect;
    if (aspect > fourThirds) {
        const float gameWidth = height * 1.3333333730697632f;
        rect.left = (width - gameWidth) * 0.5f;
        rect.right = rect.left + gameWidth;
    } else {
        const float gameHeight = width / 1.3333333730697632f;
        rect.top = (height - gameHeight) * 0.5f;
        rect.bottom = rect.top + gameHeight;
    }
    return rect;
}

void BeginVirtualFrame(bool)
{
    Platform::ClearGlSurface(kClearColor);
}

void EndVirtualFrame()
{
    Platform::PresentGlSurface();
}

void SetBlendStates()
{
}

void PaintFrame()
{
    BeginVirtualFrame(g_DisplayMode == 0);
    DrawLayers();
    EndVirtualFrame();
}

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

// Pictures: none can be loaded yet.

void ReleaseAllTextures() {}
bool LoadCursorTextures()
{
    return false;
}
void DrawCursor(int, int, int) {}
bool LoadSplashPicture(const std::string&)
{
    return false;
}
void DrawSplashFrame(int, float, bool) {}
void DrawLoadingPicture() {}
void LoadWidescreenArt() {}
void DrawWidescreenArt(float, bool) {}
void DrawFadeOverlay(float) {}
void DrawFpsText(int) {}

} // namespace Core::Seam
