#pragma once

// A picture the OpenGL back end draws into instead of the window: a framebuffer object with a colour
// texture in blue-green-red-alpha order and a depth buffer, attached only while asked for (with none
// bound the software rasteriser fills untextured draws on a much faster path). Framebuffer objects are not
// part of OpenGL 2.1; where the context lacks them, Available() is false and nothing is made.

#include <SDL_opengl.h>

namespace D3D8 {

class GLRenderTarget {
public:
    GLRenderTarget();
    ~GLRenderTarget();
    GLRenderTarget(const GLRenderTarget&) = delete;
    GLRenderTarget& operator=(const GLRenderTarget&) = delete;

    bool Available() const { return _available; }
    // Makes (or remakes, for another size) the target, with alpha; false when the driver refuses it.
    bool Make(int width, int height);
    void Release();
    bool Made() const { return _framebuffer != 0; }
    int Width() const { return _width; }
    int Height() const { return _height; }

    // Draws and reads go to the target, or to the window again.
    void Bind();
    void BindWindow();
    // Mesa keeps a window's rows top first and rasterises it turned over, but not a texture; drawn the
    // window's way up (where the driver can turn clip space), the target rounds every edge and texel as
    // the window does, so a picture composed in it shows the window's pixels. Rows then count from the top
    // while it is bound: the viewport and scissor go through here, given as the window counts them.
    bool TopDown() const { return _topDown; }
    void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);
    // Attaches or detaches the depth buffer, which keeps its contents meanwhile; detached when made.
    void AttachDepth(bool attached);
    // The window's pixels to the target, or the target's to the window, one to one. Given a program that
    // draws texels alone (GLStagePrograms::Copy), the target is drawn into the window as one rectangle,
    // which llvmpipe copies span by span at a tenth of a blit's cost with the same bytes; without one, and
    // from the window, it is blitted.
    void CopyToWindow(GLuint program = 0);
    void CopyFromWindow();

private:
    void Copy(GLuint from, GLuint to);
    void DrawToWindow(GLuint program);
    void TurnOver(bool topDown);
    GLint Row(GLint y, GLsizei height) const { return _topDown ? _height - y - height : y; }

    bool _available = false;
    GLuint _framebuffer = 0, _color = 0, _depth = 0;
    int _width = 0, _height = 0;
    bool _depthAttached = false;
    bool _topDown = false;
    PFNGLGENFRAMEBUFFERSPROC _genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC _deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC _bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC _framebufferTexture2D = nullptr;
    PFNGLGENRENDERBUFFERSPROC _genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC _deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC _bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC _renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC _framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC _checkFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC _blitFramebuffer = nullptr;
    PFNGLCLIPCONTROLPROC _clipControl = nullptr;
    PFNGLUSEPROGRAMPROC _useProgram = nullptr;
};

}  // namespace D3D8
