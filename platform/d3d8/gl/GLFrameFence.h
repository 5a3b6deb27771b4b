#pragma once

// Holds the rasteriser at most one frame behind the program. A software rasteriser draws a frame on its
// own threads after the program hands it over; where presents return at once (no vertical blank, the
// offscreen driver) nothing else stops the program from handing over dozens of frames, each keeping its
// binned draws in memory, until some later call waits for all of them at once and that one frame takes
// the time of them all. Without fences (GL_ARB_sync) it does nothing.

#include <SDL_opengl.h>

namespace D3D8 {

class GLFrameFence {
public:
    // With the context current.
    GLFrameFence();
    ~GLFrameFence();
    GLFrameFence(const GLFrameFence&) = delete;
    GLFrameFence& operator=(const GLFrameFence&) = delete;

    // After a frame is handed over: marks its end, and waits until the frame before it is drawn.
    void FrameHandedOver();
    // Hands the draws so far to the rasteriser, without waiting: a fence ends its scene as glFlush does,
    // without the window system's flush of the drawable that glFlush adds. glFlush without fences.
    void HandOver();
    // Before the context goes.
    void Release();

private:
    PFNGLFENCESYNCPROC _fenceSync = nullptr;
    PFNGLCLIENTWAITSYNCPROC _clientWaitSync = nullptr;
    PFNGLDELETESYNCPROC _deleteSync = nullptr;
    GLsync _lastFrame = nullptr;
};

}  // namespace D3D8
