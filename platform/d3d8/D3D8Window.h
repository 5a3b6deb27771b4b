#pragma once

// For the window code only (platform/system): how a window is made ready for the device.
// Game code never includes this header.

#include <cstdint>

#include "platform/d3d8/D3D8.h"

struct SDL_Window;

namespace D3D8 {

// Sets the OpenGL attributes the device needs (2.1, double buffer, 16-bit depth, 8-bit RGB).
// Call after SDL_Init(SDL_INIT_VIDEO) and before SDL_CreateWindow.
void SetWindowAttributes();
// Flags to add to SDL_CreateWindow (SDL_WINDOW_OPENGL).
std::uint32_t WindowFlags();

// The handle CreateDevice and the render device take for a window, and back.
HWND HandleFromWindow(SDL_Window* window);
SDL_Window* WindowFromHandle(HWND handle);

}  // namespace D3D8
