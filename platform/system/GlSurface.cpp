/*
 * Keeps one module-wide OpenGL context bound to a window. Creating one replaces any earlier
 * context, and clear and present do nothing until a context exists.
 */
#include "platform/system/GlSurface.h"

#include <SDL.h>
#include <SDL_opengl.h>

namespace Platform {

namespace {

struct Surface {
    NativeWindow* window = nullptr;
    SDL_GLContext context = nullptr;
};

Surface g_Surface;

} // namespace

bool CreateGlSurface(NativeWindow* window)
{
    // The earlier context is destroyed first, so calling again does not leak it; on failure the
    // state stays empty.
    DestroyGlSurface();
    if (window == nullptr)
        return false;
    g_Surface.context = SDL_GL_CreateContext(window);
    if (g_Surface.context == nullptr)
        return false;
    g_Surface.window = window;
    // An interval of 1 waits for vertical sync; its result is not checked.
    SDL_GL_SetSwapInterval(1);
    return true;
}

void DestroyGlSurface()
{
    if (g_Surface.context != nullptr)
        SDL_GL_DeleteContext(g_Surface.context);
    g_Surface = Surface();
}

bool HasGlSurface()
{
    return g_Surface.context != nullptr;
}

void ClearGlSurface(uint32_t argb)
{
    if (!HasGlSurface())
        return;
    int width = 0;
    int height = 0;
    // The drawable size in pixels can differ from the window size on high-DPI displays.
    SDL_GL_GetDrawableSize(g_Surface.window, &width, &height);
    glViewport(0, 0, width, height);
    // 0xFF336699 gives red 0.2, green 0.4, blue 0.6 and alpha 1.
    glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                 ((argb >> 24) & 0xFF) / 255.0f);
    glClearDepth(1.0);
    // glClear writes depth only while the depth mask is on.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void PresentGlSurface()
{
    if (HasGlSurface())
        SDL_GL_SwapWindow(g_Surface.window);
}

} // namespace Platform
