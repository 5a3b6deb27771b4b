#pragma once

#include "platform/d3d8/D3D8.h"
#include "platform/system/WindowMessage.h"

#include <string>

struct SDL_Window;

namespace Platform {

// The window system's window; the game passes it on but never looks inside.
using NativeWindow = SDL_Window;

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// Starts the video subsystem (counted, so every call needs a ShutdownVideo).
bool InitVideo();
void ShutdownVideo();

// Size of the desktop's display mode; 800 x 600 when there is no display to ask.
ScreenSize GetDesktopSize();

// Refresh rate of the display the window is on, in Hz; 0 when the system does not tell.
int GetRefreshRate(NativeWindow* window);

// A window ready for the render device (an OpenGL 2.1 context with a double-buffered RGB8 colour
// buffer and a 16-bit depth buffer). Windowed: an 800 x 600 client area centred on the desktop; full screen:
// the desktop's size without a mode change. The title is UTF-8. Null on failure.
NativeWindow* CreateGameWindow(const std::string& title, bool fullscreen);
void DestroyGameWindow(NativeWindow* window);
// The handle the render device is made for.
HWND DeviceHandle(NativeWindow* window);

// Windowed switches back to an 800 x 600 client area centred on the desktop.
void SetGameWindowFullscreen(NativeWindow* window, bool fullscreen);
// Height of the caption and top border; 0 when the window manager does not tell.
int GetCaptionHeight(NativeWindow* window);
void RaiseGameWindow(NativeWindow* window);
void HideGameWindow(NativeWindow* window);
// True while the pointer is over the window's client area.
bool IsPointerInClient(NativeWindow* window);

// Message pump: the next message without waiting, or after waiting for one at most the given time.
bool PeekWindowMessage(WindowMessage& message);
bool WaitWindowMessage(WindowMessage& message, int timeoutMilliseconds);
// Lets the window system deliver its events without handling them (long loops without messages).
void PumpWindowMessages();

enum class SystemCursor { Arrow, Hand };
void SetSystemCursor(SystemCursor cursor);
void ShowSystemCursor(bool show);

} // namespace Platform
