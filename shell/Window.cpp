/*
 * Owns the game's single native window and turns its messages into game actions. The constructor
 * chooses windowed or full screen, falling back to full screen when the desktop is smaller than
 * the virtual screen, and then creates the window, the sound and the render device in that order.
 * Close and Destroy stop the sound and tell the application to end. The native window and the
 * device stay until ReleaseDevice and the destructor run. WindowProc passes input to g_Input and
 * key scripts, activation to sound pause and resume, and repaints to the layer stack. The display
 * mode and the destroyed flag are globals shared with other code.
 */
#include "shell/Window.h"

#include "platform/system/KeyCodes.h"
#include "platform/system/SystemInfo.h"
#include "shell/Application.h"
#include "shell/EngineSeams.h"
#include "log/HtmlLog.h"
#include "shell/InputState.h"
#include "render/RenderDevice.h"
#include "sound/SoundSystemImpl.h"

// Starts as windowed; the constructor overwrites it.
int g_DisplayMode = 1;
bool g_WindowDestroyed = false;
Platform::ScreenSize g_DesktopSize;
// The caption height, measured whenever the window enters windowed mode; it is 0 until then.
int g_NonClientHeight = 0;

namespace Core {

namespace {

constexpr int kFullscreen = 0;
constexpr int kWindowed = 1;

void LogSystemInformation()
{
    g_Log.WriteColored("System information", "Blue");
    g_Log.AppendLine("OS: " + Platform::OperatingSystemVersion());
    const Platform::PhysicalMemory memory = Platform::GetPhysicalMemory();
    g_Log.AppendLine("Memory: " + std::to_string(memory.totalBytes >> 10) + "K total, " +
                     std::to_string(memory.availableBytes >> 10) + "K free");
}

// What the window does when it is closed or destroyed. The device stays until shutdown has
// released every texture, so no frame ever draws with a released device.
void OnWindowClosed()
{
    g_SoundSystem.Shutdown();
    if (g_App != nullptr) {
        g_App->_running = false;
        g_App->_closeRequested = true;
    }
}

void OnActivate(bool active)
{
    if (!active) {
        // Sound is paused on deactivation and resumed on activation, after the application's flags
        // are set.
        g_SoundSystem.Pause();
        if (g_App != nullptr)
            g_App->_inactive = true;
        return;
    }
    if (g_App != nullptr) {
        g_App->_inactive = false;
        g_App->_timer.Reset();
    }
    g_SoundSystem.Resume();
}

// A repaint between frames: the layer stack alone on the virtual screen.
void PaintLayers()
{
    Render::g_RenderDevice.BeginFrame();
    Render::g_RenderDevice.SetVirtualScreen();
    Seam::DrawLayers();
    Render::g_RenderDevice.PopVirtualScreen();
    Render::g_RenderDevice.EndFrame();
}

void OnSystemKey(const Platform::WindowMessage& message)
{
    // A held Alt+Enter would switch the display back and forth with every repeat.
    if (message.repeat)
        return;
    // Alt+Enter passes whether the game is windowed now to the display-mode script, which decides
    // the new mode.
    if (message.key == Platform::VK_RETURN)
        Seam::RunDisplayModeScript(g_DisplayMode == kWindowed);
    else if (message.key == Platform::VK_F4 && g_App != nullptr)
        g_App->DestroyWindow();
}

} // namespace

// Codes 0 to 90 and the six listed punctuation keys count as GUI keys; negative codes do not.
bool IsGuiKey(int virtualKey)
{
    switch (virtualKey) {
    case Platform::VK_OEM_1:
    case Platform::VK_OEM_COMMA:
    case Platform::VK_OEM_PERIOD:
    case Platform::VK_OEM_4:
    case Platform::VK_OEM_6:
    case Platform::VK_OEM_7:
        return true;
    default:
        return virtualKey >= 0 && virtualKey < 91;
    }
}

Window::Window(bool windowed)
{
    g_WindowDestroyed = false;
    g_DisplayMode = windowed ? kWindowed : kFullscreen;
    if (!Platform::InitVideo())
        LogError("Can't start the video system");

    g_DesktopSize = Platform::GetDesktopSize();
    // For example, a 1024 x 768 desktop keeps an 800 x 600 window, while a 640 x 480 desktop
    // forces full screen.
    if (g_DesktopSize.width < _width || g_DesktopSize.height < _height)
        g_DisplayMode = kFullscreen;

    LogSystemInformation();
    Render::g_RenderDevice.LogAdapterInfo();

    _handle = Platform::CreateGameWindow(g_WindowTitle, g_DisplayMode == kFullscreen);
    if (_handle == nullptr) {
        LogError("Can't create the main window");
        // Marked as destroyed, so SetDisplayMode, Destroy and painting all skip the missing
        // window.
        g_WindowDestroyed = true;
        return;
    }
    g_SoundSystem.Init(_handle);
    g_WindowDestroyed = false;

    // The device needs the window's handle, so it is created after the window. Sound also starts
    // only once the handle exists.
    Render::g_RenderDevice.Init(Platform::DeviceHandle(_handle), g_DisplayMode == kWindowed);
    if (g_DisplayMode == kWindowed) {
        Render::g_RenderDevice.SwitchMode(kWindowed);
        g_NonClientHeight = Platform::GetCaptionHeight(_handle);
    }
}

Window::~Window()
{
    // The device is released before the window it was created for is destroyed.
    ReleaseDevice();
    Platform::DestroyGameWindow(_handle);
    Platform::ShutdownVideo();
}

void Window::SetDisplayMode(int mode)
{
    // Scripts may still ask after the window has gone (a close during start-up).
    if (mode == g_DisplayMode || _handle == nullptr || g_WindowDestroyed)
        return;
    g_DisplayMode = mode;
    if (g_App != nullptr)
        g_App->_fullscreen = mode == kFullscreen;

    Platform::SetGameWindowFullscreen(_handle, mode == kFullscreen);
    Render::g_RenderDevice.SwitchMode(mode);
    if (mode == kFullscreen) {
        if (g_App != nullptr)
            g_App->_customCursorShown = g_App->_customCursorOption;
    } else {
        g_NonClientHeight = Platform::GetCaptionHeight(_handle);
    }
}

void Window::Destroy()
{
    // A second Destroy, for example Alt+F4 followed by a script, does nothing.
    if (g_WindowDestroyed)
        return;
    g_WindowDestroyed = true;
    OnWindowClosed();
    // The native window lives on hidden until the device and the textures are gone.
    Platform::HideGameWindow(_handle);
}

void Window::ReleaseDevice()
{
    // The flag stops the destructor's call from releasing a second time after shutdown. A window
    // that failed to be created never got a device.
    if (_deviceReleased || _handle == nullptr)
        return;
    _deviceReleased = true;
    Render::g_RenderDevice.Release();
}

void WindowProc(const Platform::WindowMessage& message)
{
    using Platform::MessageType;
    switch (message.type) {
    // A close does not set g_WindowDestroyed; it only stops the sound and asks the application to
    // end.
    case MessageType::Close:
        OnWindowClosed();
        break;
    case MessageType::Activate:
        OnActivate(true);
        break;
    case MessageType::Deactivate:
        OnActivate(false);
        break;
    case MessageType::Paint:
        if (!g_WindowDestroyed && Render::g_RenderDevice.IsReady())
            PaintLayers();
        break;
    case MessageType::KeyDown:
        if (IsGuiKey(message.key)) {
            g_Input.OnKeyDown(message.key);
            // Key scripts run only for codes below 91, so the six punctuation keys reach the input
            // state but no script.
            if (message.key < 91 && g_App != nullptr)
                g_App->RunKeyScript(message.key);
        }
        break;
    case MessageType::KeyUp:
        break;
    case MessageType::SysKeyDown:
        OnSystemKey(message);
        break;
    case MessageType::Char:
        PostCharInput(message.character);
        break;
    case MessageType::MouseMove:
        g_Input.OnMouseMove(message.x, message.y);
        break;
    case MessageType::LButtonDown:
        // Each button-down records which button is held. A right-button release also clears
        // _pressed before OnMouseUp.
        g_Input._rightButton = false;
        g_Input.OnMouseDown();
        break;
    case MessageType::LButtonUp:
        g_Input.OnMouseUp();
        break;
    case MessageType::LButtonDoubleClick:
        g_Input.OnDoubleClick();
        break;
    case MessageType::RButtonDown:
        g_Input._rightButton = true;
        g_Input.OnMouseDown();
        break;
    case MessageType::RButtonUp:
        g_Input._rightButton = false;
        g_Input._pressed = false;
        g_Input.OnMouseUp();
        break;
    case MessageType::MouseWheel:
        g_Input.OnMouseWheel(message.wheelDelta);
        break;
    }
}

} // namespace Core
