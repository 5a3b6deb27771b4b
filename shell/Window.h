#pragma once

#include "platform/system/SystemWindow.h"
#include "platform/system/WindowMessage.h"
#include "render/VirtualScreen.h"

namespace Core {

// The game's one top-level window: 800 x 600 client pixels, or the whole desktop in full screen.
class Window {
public:
    // Creates and shows the window, starts the sound and creates the render device for it.
    explicit Window(bool windowed);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // 0: full screen, 1: windowed.
    void SetDisplayMode(int mode);
    // Closes the window for good (Alt+F4, scripts); the main loop ends.
    void Destroy();
    // Gives the device up once, at shutdown after every texture, or when the window goes.
    void ReleaseDevice();

    Platform::NativeWindow* GetHandle() const { return _handle; }

    Platform::NativeWindow* _handle = nullptr;
    int _width = kVirtualScreenWidth;
    int _height = kVirtualScreenHeight;
    bool _deviceReleased = false;
};

// The window procedure: what each window message does.
void WindowProc(const Platform::WindowMessage& message);

// Keys that reach the GUI as key presses: codes below 91 and six punctuation keys.
bool IsGuiKey(int virtualKey);

} // namespace Core

extern int g_DisplayMode; // 0 full screen, 1 windowed
extern bool g_WindowDestroyed;
extern Platform::ScreenSize g_DesktopSize;
extern int g_NonClientHeight;
