/*
 * Answers the GUI framework's questions by reading and writing shared globals: the input position,
 * the application object's inactive flag, the cursor's pictures and flags, the profile's settings,
 * the platform's memory figure, the render device and the resource manager. Each method is one
 * read, write or forwarded call, so the host keeps no state of its own.
 */
#include "shell/ApplicationGuiHost.h"

#include "platform/system/SystemInfo.h"
#include "profile/GameInfo.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "shell/Application.h"
#include "shell/Cursor.h"
#include "shell/InputState.h"

namespace Core {

GamePoint ApplicationGuiHost::GetMousePoint()
{
    return GamePoint{g_Input._x, g_Input._y};
}

bool ApplicationGuiHost::IsApplicationInactive()
{
    // False while g_App is null, so widgets may ask before the application object is set.
    return g_App != nullptr && g_App->_inactive;
}

void ApplicationGuiHost::ShowCursorPressed()
{
    g_Cursor._pressed = true;
    // Only switches to the pressed picture and sets the flag; Cursor::ResetState is what puts the
    // normal picture back.
    g_Cursor._current = &g_Cursor._press;
}

void ApplicationGuiHost::ShowCursorActive()
{
    g_Cursor._hover = true;
    g_Cursor._current = &g_Cursor._active;
}

bool ApplicationGuiHost::IsDevMode()
{
    return g_GameInfo.devMode;
}

bool ApplicationGuiHost::NeedFreemiumLogo()
{
    return g_GameInfo.needFreemiumLogo();
}

long ApplicationGuiHost::GetWorkingSetKilobytes()
{
    // Bytes to kilobytes by a shift of 10, rounding down: 3,145,728 bytes give 3,072.
    return static_cast<long>(Platform::ResidentMemoryBytes() >> 10);
}

unsigned ApplicationGuiHost::GetTextureMegabytesUsed()
{
    return Render::g_RenderDevice.GetUsedTextureMemoryMB();
}

RectangleTexture* ApplicationGuiHost::GetTexture(const std::string& name)
{
    return g_ResourceManager.GetTexture(name);
}

bool ApplicationGuiHost::CallerOwnsTexture(const std::string& name)
{
    return !g_ResourceManager.IsSharedTexture(name);
}

void ApplicationGuiHost::ReleaseResourceGroup(const std::string& group)
{
    g_ResourceManager.ReleaseResourceGroup(group);
}

void ApplicationGuiHost::UploadResourceGroup(const std::string& group)
{
    g_ResourceManager.UploadResourceGroup(group);
}

void ApplicationGuiHost::SetScreenFadeAlpha(float alpha)
{
    g_ScreenFadeAlpha = alpha;
}

float ApplicationGuiHost::GetScreenFadeAlpha()
{
    return g_ScreenFadeAlpha;
}

} // namespace Core
