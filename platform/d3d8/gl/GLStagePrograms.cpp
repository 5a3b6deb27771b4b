#include "platform/d3d8/gl/GLStagePrograms.h"

#include <SDL.h>

#include <string>

#include "log/HtmlLog.h"
#include "platform/d3d8/gl/GLEntryPoints.h"

namespace D3D8 {
namespace {

// GLSL 1.20 or later.
bool ShadingLanguage120()
{
    return VersionAtLeast(GLString(GL_SHADING_LANGUAGE_VERSION), 1, 20);
}

// The vertex stage of fixed-function without lighting, fog or texture coordinate generation:
// ftransform() gives its positions bit for bit.
const char* const kVertexShader = R"(#version 120
void main()
{
    gl_Position = ftransform();
    gl_FrontColor = gl_Color;
#ifdef TEXTURED
    gl_TexCoord[0] = gl_MultiTexCoord0;
#endif
}
)";

// The texture environment's combine as the fixed-function stage computes it: a projective fetch
// and one product in float, rounded once on the way out. Where w is 1 at every vertex the
// interpolated q is exactly 1, and the plain fetch gives the same texels for less. OUTPUT clamps
// texels alone to where they already are: llvmpipe then leaves a bare fetch off its span path, where
// it would round filtered and scaled texels its own way (see kSpanVertexShader).
const char* const kFragmentShader = R"(#version 120
#ifdef TEXTURED
uniform sampler2D stageTexture;
#endif
void main()
{
#if defined(PROJECTIVE)
    vec4 texel = texture2DProj(stageTexture, gl_TexCoord[0]);
#elif defined(TEXTURED)
    vec4 texel = texture2D(stageTexture, gl_TexCoord[0].st);
#endif
#ifdef TEXTURED
    vec4 product = texel * gl_Color;
    gl_FragColor = OUTPUT(vec4(COLOR.rgb, ALPHA.a));
#else
    gl_FragColor = gl_Color;
#endif
}
)";

// The same stage for a plain fetch with the colour and the coordinate in varyings of their own, the
// colour declared first: llvmpipe (Mesa 22.3) fills rectangles drawn with this form on its 8-bit span
// path; with gl_Color or gl_TexCoord it never does, and with the coordinate first it multiplies by the
// wrong varying there. CLIP_SPACE takes positions as they are given (the copy of a picture).
const char* const kSpanVertexShader = R"(#version 120
varying vec4 stageColor;
varying vec2 stageCoord;
void main()
{
#ifdef CLIP_SPACE
    gl_Position = gl_Vertex;
#else
    gl_Position = ftransform();
#endif
    stageColor = gl_Color;
    stageCoord = gl_MultiTexCoord0.st;
}
)";

const char* const kSpanFragmentShader = R"(#version 120
uniform sampler2D stageTexture;
varying vec4 stageColor;
varying vec2 stageCoord;
void main()
{
    vec4 texel = texture2D(stageTexture, stageCoord);
    vec4 product = texel * stageColor;
    gl_FragColor = vec4(COLOR.rgb, ALPHA.a);
}
)";

}  // namespace

GLStagePrograms::GLStagePrograms()
{
    LoadEntryPoint(_createShader, "glCreateShader");
    LoadEntryPoint(_shaderSource, "glShaderSource");
    LoadEntryPoint(_compileShader, "glCompileShader");
    LoadEntryPoint(_getShaderiv, "glGetShaderiv");
    LoadEntryPoint(_getShaderInfoLog, "glGetShaderInfoLog");
    LoadEntryPoint(_deleteShader, "glDeleteShader");
    LoadEntryPoint(_createProgram, "glCreateProgram");
    LoadEntryPoint(_attachShader, "glAttachShader");
    LoadEntryPoint(_linkProgram, "glLinkProgram");
    LoadEntryPoint(_getProgramiv, "glGetProgramiv");
    LoadEntryPoint(_getProgramInfoLog, "glGetProgramInfoLog");
    LoadEntryPoint(_deleteProgram, "glDeleteProgram");
    LoadEntryPoint(_useProgram, "glUseProgram");
    LoadEntryPoint(_getUniformLocation, "glGetUniformLocation");
    LoadEntryPoint(_uniform1i, "glUniform1i");
    _available = _createShader && _shaderSource && _compileShader && _getShaderiv && _getShaderInfoLog &&
                 _deleteShader && _createProgram && _attachShader && _linkProgram && _getProgramiv &&
                 _getProgramInfoLog && _deleteProgram && _useProgram && _getUniformLocation && _uniform1i &&
                 ShadingLanguage120();
}

void GLStagePrograms::Release()
{
    if (!_available)
        return;
    Use(0);
    for (int kind = 0; kind < kSlots * kForms; ++kind) {
        if (_programs[kind])
            _deleteProgram(_programs[kind]);
        _programs[kind] = 0;
        _tried[kind] = false;
    }
    if (_copy)
        _deleteProgram(_copy);
    _copy = 0;
    _copyTried = false;
    _bound = kUnknown;
}

// Which program draws the key's stage: kUntextured for the vertex colour alone, for a textured stage
// colour source times kSources plus alpha source, doubled, plus one for a projective draw; -1 for
// fixed-function. Fog and clip planes belong
// to fixed-function's vertex and fragment stages, which a program replaces.
int GLStagePrograms::Kind(const PipelineKey& k)
{
    if (k.fogEnable || k.clipMask)
        return -1;
    // Without a texture GL skips the stage, and a disabled stage passes the vertex colour.
    if (!k.textureName || k.colorOp == D3DTOP_DISABLE)
        return kUntextured;
    const auto argument = [](DWORD a) {
        switch (a) {
        case D3DTA_TEXTURE: return int(kTexture);
        case D3DTA_DIFFUSE:
        case D3DTA_CURRENT: return int(kDiffuse);
        default: return -1;
        }
    };
    const auto source = [&](DWORD op, DWORD arg1, DWORD arg2) {
        switch (op) {
        case D3DTOP_DISABLE: return int(kDiffuse);
        case D3DTOP_SELECTARG1: return argument(arg1);
        case D3DTOP_SELECTARG2: return argument(arg2);
        case D3DTOP_MODULATE: {
            const int a = argument(arg1), b = argument(arg2);
            return a >= 0 && b >= 0 && a != b ? int(kProduct) : -1;
        }
        default: return -1;
        }
    };
    const int color = source(k.colorOp, k.colorArg1, k.colorArg2);
    const int alpha = source(k.alphaOp, k.alphaArg1, k.alphaArg2);
    return color < 0 || alpha < 0 ? -1 : (color * kSources + alpha) * 2 + (k.projective ? 1 : 0);
}

GLuint GLStagePrograms::For(const PipelineKey& k, Form form)
{
    if (!_available || !_enabled || _failed)
        return 0;
    const int kind = Kind(k);
    if (kind < 0)
        return 0;
    // Projective fetches and the untextured stage have no span form.
    if (form == kSpans && (kind == kUntextured || kind % 2))
        form = kPlain;
    const int slot = form * kSlots + kind;
    if (!_tried[slot]) {
        _tried[slot] = true;
        _programs[slot] = Build(kind, form);
    }
    return _programs[slot];
}

void GLStagePrograms::Use(GLuint program)
{
    if (!_available || program == _bound)
        return;
    _useProgram(program);
    _bound = program;
}

GLuint GLStagePrograms::Build(int kind, Form form)
{
    const bool spans = form == kSpans;
    static const char* const kNames[kSources] = {"texel", "gl_Color", "product"};
    static const char* const kSpanNames[kSources] = {"texel", "stageColor", "product"};
    std::string defines;
    if (kind != kUntextured) {
        const int sources = kind / 2;
        const char* const* names = spans ? kSpanNames : kNames;
        defines += std::string("#define TEXTURED\n#define COLOR ") + names[sources / kSources] + "\n#define ALPHA " +
                   names[sources % kSources] + "\n";
        defines += sources == kTexture * kSources + kTexture ? "#define OUTPUT(value) clamp(value, 0.0, 1.0)\n"
                                                             : "#define OUTPUT(value) value\n";
        if (kind % 2)
            defines += "#define PROJECTIVE\n";
    }
    std::string log;
    const GLuint program = Link(defines, spans ? kSpanVertexShader : kVertexShader,
                                spans ? kSpanFragmentShader : kFragmentShader, log);
    if (!program) {
        // A driver that offers GLSL 1.20 and still refuses these is at fault; fixed-function draws on.
        _failed = true;
        LogError("OpenGL: the stage program does not build, drawing with fixed-function stages: " + log);
        return 0;
    }
    if (kind != kUntextured)
        SampleUnitZero(program);
    return program;
}

GLuint GLStagePrograms::Copy()
{
    if (!_available || _copyTried)
        return _copy;
    _copyTried = true;
    std::string log;
    // The texel alone in span form, which llvmpipe copies span by span from a picture in blue-green-red-alpha
    // order into a framebuffer in that order.
    _copy = Link("#define CLIP_SPACE\n#define COLOR texel\n#define ALPHA texel\n", kSpanVertexShader,
                 kSpanFragmentShader, log);
    if (_copy)
        SampleUnitZero(_copy);
    else
        LogError("OpenGL: the program that copies the kept picture does not build, blitting it instead: " + log);
    return _copy;
}

void GLStagePrograms::SampleUnitZero(GLuint program)
{
    const GLuint previous = _bound == kUnknown ? 0 : _bound;
    _useProgram(program);
    _uniform1i(_getUniformLocation(program, "stageTexture"), 0);
    _useProgram(previous);
}

// The program of two shaders with the defines after their version line, or 0 with the driver's words in
// the log.
GLuint GLStagePrograms::Link(const std::string& defines, const char* vertexText, const char* fragmentText,
                             std::string& log)
{
    // Whether a shader compiled or a program linked.
    const auto succeeded = [&log](GLuint object, GLenum status, PFNGLGETSHADERIVPROC get,
                                  PFNGLGETSHADERINFOLOGPROC getLog) {
        GLint ok = GL_FALSE;
        get(object, status, &ok);
        if (ok)
            return true;
        GLchar info[512] = {};
        getLog(object, sizeof info, nullptr, info);
        log = info;
        return false;
    };
    const auto compile = [&](GLenum type, const char* body) -> GLuint {
        // The version line must come first.
        std::string text = body;
        const std::size_t afterVersion = text.find('\n') + 1;
        text.insert(afterVersion, defines);
        const GLuint shader = _createShader(type);
        const GLchar* source = text.c_str();
        _shaderSource(shader, 1, &source, nullptr);
        _compileShader(shader);
        if (!succeeded(shader, GL_COMPILE_STATUS, _getShaderiv, _getShaderInfoLog)) {
            _deleteShader(shader);
            return 0;
        }
        return shader;
    };
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexText);
    const GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragmentText) : 0;
    GLuint program = 0;
    if (vertex && fragment) {
        program = _createProgram();
        _attachShader(program, vertex);
        _attachShader(program, fragment);
        _linkProgram(program);
        if (!succeeded(program, GL_LINK_STATUS, _getProgramiv, _getProgramInfoLog)) {
            _deleteProgram(program);
            program = 0;
        }
    }
    // Shaders stay alive while attached to a program.
    if (vertex)
        _deleteShader(vertex);
    if (fragment)
        _deleteShader(fragment);
    return program;
}

}  // namespace D3D8
