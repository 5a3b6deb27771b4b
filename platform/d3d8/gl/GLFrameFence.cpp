#include "platform/d3d8/gl/GLFrameFence.h"

#include "platform/d3d8/gl/GLEntryPoints.h"

namespace D3D8 {
namespace {

// Fences are core from OpenGL 3.2 on.
bool SyncObjects()
{
    return VersionAtLeast(GLString(GL_VERSION), 3, 2) || SDL_GL_ExtensionSupported("GL_ARB_sync");
}

// A frame not drawn within this long is waited for no longer (a hung driver must not hang the game).
constexpr GLuint64 kLongestWaitNs = 2000000000ull;

}  // namespace

GLFrameFence::GLFrameFence()
{
    if (!SyncObjects())
        return;
    LoadEntryPoint(_fenceSync, "glFenceSync");
    LoadEntryPoint(_clientWaitSync, "glClientWaitSync");
    LoadEntryPoint(_deleteSync, "glDeleteSync");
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

void GLFrameFence::HandOver()
{
    if (!_fenceSync) {
        glFlush();
        return;
    }
    _deleteSync(_fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
}

void GLFrameFence::Release()
{
    if (_lastFrame && _deleteSync)
        _deleteSync(_lastFrame);
    _lastFrame = nullptr;
}

}  // namespace D3D8
