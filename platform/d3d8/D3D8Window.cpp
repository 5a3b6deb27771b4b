#include "platform/d3d8/D3D8Window.h"

#include <SDL.h>

#include "platform/d3d8/Backend.h"

namespace D3D8 {

void SetWindowAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No depth buffer: the back end draws what tests depth into a framebuffer object that has one, and
    // the software rasteriser fills untextured draws far faster with none bound.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

std::uint32_t WindowFlags() { return SDL_WINDOW_OPENGL; }

HWND HandleFromWindow(SDL_Window* window) { return reinterpret_cast<HWND>(window); }

SDL_Window* WindowFromHandle(HWND handle)
{
    if (!handle || IsRecordingWindow(handle))
        return nullptr;
    return reinterpret_cast<SDL_Window*>(handle);
}

}  // namespace D3D8
