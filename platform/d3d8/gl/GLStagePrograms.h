#pragma once

// GLSL programs in place of the fixed-function texture stage for the stage states the game draws
// with most: the texture, the vertex colour or their product in colour and alpha, and the vertex
// colour alone. They give the fixed-function stage's pixels exactly, and the software rasteriser
// runs them faster. Every other state stays on fixed-function.

#include <SDL_opengl.h>

#include <string>

#include "platform/d3d8/PipelineKey.h"

namespace D3D8 {

class GLStagePrograms {
public:
    // Loads the entry points; programs are built when first asked for.
    GLStagePrograms();
    GLStagePrograms(const GLStagePrograms&) = delete;
    GLStagePrograms& operator=(const GLStagePrograms&) = delete;

    // The form of a program for llvmpipe's 8-bit span path, which fills rectangles of some forms into
    // framebuffers in blue-green-red-alpha order and rounds its own way: kPlain as ever (of these the
    // path takes only the untextured stage), kSpans for a plain fetch (taken, times the colour too).
    // Elsewhere both give the same pixels.
    enum Form { kPlain, kSpans, kForms };

    // The program that draws the key's stage as fixed-function would, or 0 (fixed-function).
    GLuint For(const PipelineKey& k, Form form = kPlain);
    // A program that draws texels alone, one to one, at positions given in clip space (the copy of a
    // picture), whether or not stage programs draw; 0 where the driver builds none.
    GLuint Copy();
    // Binds a program (0: fixed-function) when it is not the bound one.
    void Use(GLuint program);
    // After the context's state was set afresh: nothing is taken as bound.
    void Forget() { _bound = kUnknown; }

    void SetEnabled(bool on) { _enabled = on; }
    // Whether programs draw the states they cover.
    bool Usable() const { return _available && _enabled && !_failed; }
    // Whether a program is bound.
    bool Bound() const { return _bound != 0 && _bound != kUnknown; }

    // Deletes the programs; the context must still be current.
    void Release();

private:
    // The value a stage output takes, for colour and for alpha.
    enum Source { kTexture, kDiffuse, kProduct, kSources };
    static constexpr int kUntextured = kSources * kSources * 2;
    static constexpr GLuint kUnknown = ~GLuint(0);
    // The kinds of one form.
    static constexpr int kSlots = kUntextured + 1;

    static int Kind(const PipelineKey& k);
    GLuint Build(int kind, Form form);
    GLuint Link(const std::string& defines, const char* vertexText, const char* fragmentText, std::string& log);
    // Points the program's texture at unit 0.
    void SampleUnitZero(GLuint program);

    bool _available = false;
    bool _enabled = true;
    bool _failed = false;
    GLuint _programs[kSlots * kForms] = {};
    bool _tried[kSlots * kForms] = {};
    GLuint _bound = kUnknown;
    GLuint _copy = 0;
    bool _copyTried = false;

    PFNGLCREATESHADERPROC _createShader = nullptr;
    PFNGLSHADERSOURCEPROC _shaderSource = nullptr;
    PFNGLCOMPILESHADERPROC _compileShader = nullptr;
    PFNGLGETSHADERIVPROC _getShaderiv = nullptr;
    PFNGLGETSHADERINFOLOGPROC _getShaderInfoLog = nullptr;
    PFNGLDELETESHADERPROC _deleteShader = nullptr;
    PFNGLCREATEPROGRAMPROC _createProgram = nullptr;
    PFNGLATTACHSHADERPROC _attachShader = nullptr;
    PFNGLLINKPROGRAMPROC _linkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC _getProgramiv = nullptr;
    PFNGLGETPROGRAMINFOLOGPROC _getProgramInfoLog = nullptr;
    PFNGLDELETEPROGRAMPROC _deleteProgram = nullptr;
    PFNGLUSEPROGRAMPROC _useProgram = nullptr;
    PFNGLGETUNIFORMLOCATIONPROC _getUniformLocation = nullptr;
    PFNGLUNIFORM1IPROC _uniform1i = nullptr;
};

}  // namespace D3D8
