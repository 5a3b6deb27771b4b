#include "platform/d3d8/gl/GLFrameFence.h"

#include <SDL.h>

#include <cstdlib>

namespace D3D8 {
namespace {

template <class Function>
void Load(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(SDL_GL_GetProcAddress(name));
}

// Fences are core from OpenGL 3.2 on ("3.2 Mesa ...", "4.6.0 NVIDIA").
bool SyncObjects()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    char* end = nullptr;
    const long major = version ? std::strtol(version, &end, 10) : 0;
    const long minor = end && *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
    return major > 3 || (major == 3 && minor >= 2) || SDL_GL_ExtensionSupported("GL_ARB_sync");
}

// A frame not drawn within this long is waited for no longer (a hung driver must not hang the game).
constexpr GLuint64 kLongestWaitNs = 2000000000ull;

}  // namespace

GLFrameFence::GLFrameFence()
{
    if (!SyncObjects())
        return;
    Load(_fenceSync, "glFenceSync");
    Load(_clientWaitSync, "glClientWaitSync");
    Load(_deleteSync, "glDeleteSync");
    if (!_fenceSync || !_clientWaitSync || !_deleteSync)
        _fenceSync = nullptr;
}

GLFrameFence::~GLFrameFence() { Release(); }

void GLFrameFence::FrameHandedOver()
{
    if (!_fenceSync)
        return;
    GLsync frame = _fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (_lastFrame) {
        _clientWaitSync(_lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, kLongestWaitNs);
        _deleteSync(_lastFrame);
    }
    _lastFrame = frame;
}

void GLFrameFence::Release()
{
    if (_lastFrame && _deleteSync)
        _deleteSync(_lastFrame);
    _lastFrame = nullptr;
}

}  // namespace D3D8
