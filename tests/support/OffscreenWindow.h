#pragma once

// An SDL window with the device's OpenGL attributes, for pixel tests under SDL_VIDEODRIVER=offscreen.
// When no window or context can be made the test is skipped with the reason.

#include <SDL.h>

#include <string>

#include "platform/d3d8/D3D8Window.h"

class OffscreenWindow {
public:
    OffscreenWindow() = default;
    OffscreenWindow(const OffscreenWindow&) = delete;
    OffscreenWindow& operator=(const OffscreenWindow&) = delete;
    ~OffscreenWindow() { Close(); }

    void Close()
    {
        if (_window)
            SDL_DestroyWindow(_window);
        _window = nullptr;
    }

    // Empty on success, else why no window could be made.
    std::string Open(int width, int height)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return std::string("SDL video is unavailable: ") + SDL_GetError();
        D3D8::SetWindowAttributes();
        _window = SDL_CreateWindow("test", 0, 0, width, height, D3D8::WindowFlags() | SDL_WINDOW_HIDDEN);
        if (!_window)
            return std::string("no OpenGL window: ") + SDL_GetError();
        return {};
    }

    HWND Handle() const { return D3D8::HandleFromWindow(_window); }

private:
    SDL_Window* _window = nullptr;
};
