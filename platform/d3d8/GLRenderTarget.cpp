#include "platform/d3d8/GLRenderTarget.h"

#include "platform/d3d8/gl/GLEntryPoints.h"

#include <SDL.h>

#include <string>

namespace D3D8 {
namespace {

// The core name (OpenGL 3.0 and GL_ARB_framebuffer_object) or the older extension's.
template <class Function>
void Load(Function& function, const char* name, bool extension)
{
    LoadEntryPoint(function, (std::string(name) + (extension ? "EXT" : "")).c_str());
}

bool CoreFramebuffers()
{
    return VersionAtLeast(GLString(GL_VERSION), 3, 0) || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object");
}

}  // namespace

GLRenderTarget::GLRenderTarget()
{
    const bool core = CoreFramebuffers();
    if (!core && !(SDL_GL_ExtensionSupported("GL_EXT_framebuffer_object") &&
                   SDL_GL_ExtensionSupported("GL_EXT_framebuffer_blit")))
        return;
    const bool ext = !core;
    Load(_genFramebuffers, "glGenFramebuffers", ext);
    Load(_deleteFramebuffers, "glDeleteFramebuffers", ext);
    Load(_bindFramebuffer, "glBindFramebuffer", ext);
    Load(_framebufferTexture2D, "glFramebufferTexture2D", ext);
    Load(_genRenderbuffers, "glGenRenderbuffers", ext);
    Load(_deleteRenderbuffers, "glDeleteRenderbuffers", ext);
    Load(_bindRenderbuffer, "glBindRenderbuffer", ext);
    Load(_renderbufferStorage, "glRenderbufferStorage", ext);
    Load(_framebufferRenderbuffer, "glFramebufferRenderbuffer", ext);
    Load(_checkFramebufferStatus, "glCheckFramebufferStatus", ext);
    Load(_blitFramebuffer, "glBlitFramebuffer", ext);
    _available = _genFramebuffers && _deleteFramebuffers && _bindFramebuffer && _framebufferTexture2D &&
                 _genRenderbuffers && _deleteRenderbuffers && _bindRenderbuffer && _renderbufferStorage &&
                 _framebufferRenderbuffer && _checkFramebufferStatus && _blitFramebuffer;
    if (_available && SDL_GL_ExtensionSupported("GL_ARB_clip_control"))
        LoadEntryPoint(_clipControl, "glClipControl");
    if (_available)
        LoadEntryPoint(_useProgram, "glUseProgram");
}

GLRenderTarget::~GLRenderTarget() = default;

bool GLRenderTarget::Make(int width, int height)
{
    Release();
    if (!_available || width <= 0 || height <= 0)
        return false;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGenTextures(1, &_color);
    glBindTexture(GL_TEXTURE_2D, _color);
    // Unsized with alpha: Mesa keeps the texels in the order they are given, blue first, which llvmpipe's
    // span path draws into and copies from (it keeps GL_RGBA8 red first; nothing gives that order without
    // alpha).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    _genRenderbuffers(1, &_depth);
    _bindRenderbuffer(GL_RENDERBUFFER, _depth);
    // Depth only: the game draws no stencil, and clearing the depth of a packed depth and stencil buffer
    // in part makes the software rasteriser copy the whole buffer.
    _renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    _genFramebuffers(1, &_framebuffer);
    _bindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    _framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    // Complete with the depth buffer and without it.
    _framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    bool complete = _checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    _framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    complete = complete && _checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    _depthAttached = false;
    _bindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Release();
        return false;
    }
    _width = width;
    _height = height;
    return true;
}

void GLRenderTarget::Release()
{
    if (_framebuffer) {
        TurnOver(false);
        _bindFramebuffer(GL_FRAMEBUFFER, 0);
        _deleteFramebuffers(1, &_framebuffer);
    }
    if (_depth)
        _deleteRenderbuffers(1, &_depth);
    if (_color)
        glDeleteTextures(1, &_color);
    _framebuffer = _depth = _color = 0;
    _width = _height = 0;
    _depthAttached = false;
}

void GLRenderTarget::Bind()
{
    if (!_framebuffer)
        return;
    _bindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    TurnOver(_clipControl != nullptr);
}

void GLRenderTarget::BindWindow()
{
    if (!_available)
        return;
    _bindFramebuffer(GL_FRAMEBUFFER, 0);
    TurnOver(false);
}

void GLRenderTarget::Viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    glViewport(x, Row(y, height), width, height);
}

void GLRenderTarget::Scissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    glScissor(x, Row(y, height), width, height);
}

// The viewport and scissor box set for one way up, kept on the same pixels for the other.
void GLRenderTarget::TurnOver(bool topDown)
{
    if (topDown == _topDown)
        return;
    GLint viewport[4], scissor[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    _clipControl(topDown ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    glViewport(viewport[0], _height - viewport[1] - viewport[3], viewport[2], viewport[3]);
    glScissor(scissor[0], _height - scissor[1] - scissor[3], scissor[2], scissor[3]);
    _topDown = topDown;
}

void GLRenderTarget::AttachDepth(bool attached)
{
    if (!_framebuffer || attached == _depthAttached)
        return;
    GLint drawn = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawn);
    _bindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    _framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, attached ? _depth : 0);
    _bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawn));
    _depthAttached = attached;
}

void GLRenderTarget::CopyToWindow(GLuint program)
{
    if (program && _useProgram)
        DrawToWindow(program);
    else
        Copy(_framebuffer, 0);
}

void GLRenderTarget::CopyFromWindow() { Copy(0, _framebuffer); }

void GLRenderTarget::Copy(GLuint from, GLuint to)
{
    if (!_framebuffer)
        return;
    GLint drawn = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawn);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    _bindFramebuffer(GL_READ_FRAMEBUFFER, from);
    _bindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // The target holds its rows the other way up from the window's when drawn top down.
    const GLint y0 = _clipControl ? _height : 0, y1 = _clipControl ? 0 : _height;
    _blitFramebuffer(0, 0, _width, _height, 0, y0, _width, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    _bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawn));
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
}

// One rectangle over the window's pixels of the target, its texels one to one and unfiltered, with every
// test, blending and mask off; the state it changes is put back.
void GLRenderTarget::DrawToWindow(GLuint program)
{
    if (!_framebuffer)
        return;
    GLint drawn = 0, used = 0, texture = 0, viewport[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &drawn);
    glGetIntegerv(GL_CURRENT_PROGRAM, &used);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    for (const GLenum capability : {GL_SCISSOR_TEST, GL_BLEND, GL_DEPTH_TEST, GL_ALPHA_TEST, GL_STENCIL_TEST,
                                    GL_CULL_FACE, GL_COLOR_LOGIC_OP})
        glDisable(capability);
    GLint clipPlanes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &clipPlanes);
    for (GLint i = 0; i < clipPlanes; ++i)
        glDisable(GL_CLIP_PLANE0 + i);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    _bindFramebuffer(GL_FRAMEBUFFER, 0);
    if (_topDown)
        _clipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    // Where the blit puts it: the window's bottom rows, the target's top row on top.
    glViewport(0, 0, _width, _height);
    _useProgram(program);
    glBindTexture(GL_TEXTURE_2D, _color);
    const GLfloat top = _clipControl ? 0.0f : 1.0f, bottom = 1.0f - top;
    const auto corner = [](GLfloat x, GLfloat y, GLfloat s, GLfloat t) {
        glTexCoord2f(s, t);
        glVertex2f(x, y);
    };
    glBegin(GL_TRIANGLES);
    corner(-1, -1, 0, bottom), corner(1, -1, 1, bottom), corner(-1, 1, 0, top);
    corner(-1, 1, 0, top), corner(1, -1, 1, bottom), corner(1, 1, 1, top);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    _useProgram(static_cast<GLuint>(used));
    _bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(drawn));
    if (_topDown)
        _clipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glPopAttrib();
}

}  // namespace D3D8
