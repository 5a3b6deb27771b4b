/*
 * Checks OpenGL support by creating a throwaway hidden window and context and comparing their
 * GL_VERSION text with a wanted version. It also shows an error box. VideoScope brackets the check
 * so SDL video is started and shut down only when it was not already running.
 */
#include "platform/system/GlProbe.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>

namespace System {

namespace {

// Initialises video for the probe and undoes only what it started itself.
class VideoScope {
public:
    // _started is declared before _ok, so it is set first; _ok is true when video was already up
    // or starts now.
    VideoScope() : _started(SDL_WasInit(SDL_INIT_VIDEO) == 0), _ok(!_started || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~VideoScope()
    {
        if (_started && _ok)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool Ok() const { return _ok; }

private:
    bool _started;
    bool _ok;
};

} // namespace

bool CanCreateOpenGlContext(int major, int minor)
{
    VideoScope video;
    if (!video.Ok())
        return false;
    // Attributes are reset before and after the check so its version request does not carry over
    // to later windows.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window)
        return false;
    bool ok = false;
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
        ok = OpenGlVersionAtLeast(reinterpret_cast<const char*>(glGetString(GL_VERSION)), major, minor);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    SDL_GL_ResetAttributes();
    return ok;
}

bool OpenGlVersionAtLeast(const char* version, int major, int minor)
{
    int gotMajor = 0;
    int gotMinor = 0;
    // "4.6.0 NVIDIA" reads as 4.6; text that does not start with major.minor gives false.
    if (!version || std::sscanf(version, "%d.%d", &gotMajor, &gotMinor) != 2)
        return false;
    // Example: 3.3 against a wanted 2.1 passes on the major version alone.
    return gotMajor > major || (gotMajor == major && gotMinor >= minor);
}

void ShowErrorBox(const std::string& title, const std::string& text)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

} // namespace System
