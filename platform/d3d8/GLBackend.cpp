// The OpenGL 2.1 fixed-function back end. Draws with the same picture as Direct3D 8 would make:
// pixel centres shifted by half a pixel, clip-space depth 0..w, stage-0 sampler states applied to
// the bound texture object, and clears that ignore the depth-write state. Consecutive draws made
// with the same state are collected and drawn together.

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/d3d8/Backend.h"
#include "platform/d3d8/D3D8Capture.h"
#include "platform/d3d8/D3D8Window.h"
#include "platform/system/GlProbe.h"

namespace D3D8 {
namespace {

// Everything the pipeline is set up from; a draw whose state gives the same key joins the batch.
struct PipelineKey {
    // Set to null by MakeKey whenever the texture has no back-end name, so Apply, the sampler code
    // and the opacity tests only ever dereference a texture that has a GL object.
    IDirect3DTexture8* texture;
    GLuint textureName;
    DWORD addressU, addressV, magFilter, minFilter;
    DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2, textureFactor;
    DWORD blendEnable, srcBlend, destBlend;
    DWORD zEnable, zWrite, zFunc;
    DWORD alphaTest, alphaFunc, alphaRef;
    DWORD fogEnable, fogColor, fogStart, fogEnd, fogMode;
    DWORD cullMode, colorWrite;
    // Bit i enables user clip plane i; Apply ignores bits at or above the plane count the driver
    // reports.
    DWORD clipMask;
    float clipPlanes[kMaxClipPlanes][4];
    D3DMATRIX view;
    D3DVIEWPORT8 viewport;
    D3DMATRIX projection;
};

// Zeroes the whole key, padding included, before filling it, because keys are compared byte for
// byte by Same and stray bytes would make equal states look different and end batches early.
PipelineKey MakeKey(const DeviceState& s)
{
    PipelineKey k;
    std::memset(&k, 0, sizeof k);
    const DWORD* rs = s.renderStates;
    const DWORD* ts = s.stageStates[0];
    k.texture = s.textures[0];
    // A back-end name of 0 stands for no GL texture, so such a texture is drawn as untextured.
    k.textureName = k.texture ? k.texture->BackendName() : 0;
    if (k.textureName == 0)
        k.texture = nullptr;
    k.addressU = ts[D3DTSS_ADDRESSU];
    k.addressV = ts[D3DTSS_ADDRESSV];
    k.magFilter = ts[D3DTSS_MAGFILTER];
    k.minFilter = ts[D3DTSS_MINFILTER];
    k.colorOp = ts[D3DTSS_COLOROP];
    k.colorArg1 = ts[D3DTSS_COLORARG1];
    k.colorArg2 = ts[D3DTSS_COLORARG2];
    k.alphaOp = ts[D3DTSS_ALPHAOP];
    k.alphaArg1 = ts[D3DTSS_ALPHAARG1];
    k.alphaArg2 = ts[D3DTSS_ALPHAARG2];
    k.textureFactor = rs[D3DRS_TEXTUREFACTOR];
    k.blendEnable = rs[D3DRS_ALPHABLENDENABLE];
    k.srcBlend = rs[D3DRS_SRCBLEND];
    k.destBlend = rs[D3DRS_DESTBLEND];
    k.zEnable = rs[D3DRS_ZENABLE];
    k.zWrite = rs[D3DRS_ZWRITEENABLE];
    k.zFunc = rs[D3DRS_ZFUNC];
    k.alphaTest = rs[D3DRS_ALPHATESTENABLE];
    k.alphaFunc = rs[D3DRS_ALPHAFUNC];
    k.alphaRef = rs[D3DRS_ALPHAREF];
    k.fogEnable = rs[D3DRS_FOGENABLE];
    k.fogColor = rs[D3DRS_FOGCOLOR];
    k.fogStart = rs[D3DRS_FOGSTART];
    k.fogEnd = rs[D3DRS_FOGEND];
    // The table fog mode wins when it is set; otherwise the vertex fog mode is used, e.g. table
    // NONE with vertex EXP gives EXP.
    k.fogMode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
    k.cullMode = rs[D3DRS_CULLMODE];
    k.colorWrite = rs[D3DRS_COLORWRITEENABLE];
    k.clipMask = rs[D3DRS_CLIPPLANEENABLE];
    std::memcpy(k.clipPlanes, s.clipPlanes, sizeof k.clipPlanes);
    k.view = s.view;
    k.viewport = s.viewport;
    k.projection = s.projection;
    return k;
}

// Compares raw bytes, so two floats that are equal but differ in bits, such as 0.0 and -0.0, count
// as different and only cost an extra Flush and Apply.
template <class T>
bool Same(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Direct3D keeps float render states such as fog start and end as the float's bits in a DWORD;
// memcpy reinterprets them without a numeric conversion.
float AsFloat(DWORD bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Blend values without a GL counterpart fall back to GL_ONE.
GLenum BlendFactor(DWORD blend)
{
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

// Any comparison value not listed, including ALWAYS itself, maps to GL_ALWAYS.
GLenum CompareFunction(DWORD function)
{
    switch (function) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// WRAP and any unlisted address mode map to GL_REPEAT.
GLint WrapMode(DWORD address)
{
    switch (address) {
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

// LINEAR and every filter above it in the enumeration become GL_LINEAR; NONE and POINT become
// GL_NEAREST.
GLint FilterMode(DWORD filter) { return filter >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST; }

// One argument of a texture stage as a combiner source and operand. At stage 0 "current" is the
// diffuse colour.
void CombinerArgument(DWORD argument, bool alpha, GLenum& source, GLenum& operand)
{
    // DIFFUSE, CURRENT and every unlisted selector read the interpolated vertex colour.
    switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_TEXTURE: source = GL_TEXTURE; break;
    case D3DTA_TFACTOR: source = GL_CONSTANT; break;
    default: source = GL_PRIMARY_COLOR; break;
    }
    const bool complement = argument & D3DTA_COMPLEMENT;
    // The alpha combiner always reads alpha, and ALPHAREPLICATE makes the RGB combiner read alpha
    // too; COMPLEMENT picks the one-minus operand in either case.
    if (alpha || (argument & D3DTA_ALPHAREPLICATE))
        operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    else
        operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// Maps a Direct3D stage operation onto the GL_COMBINE texture environment for either the RGB or
// the alpha half; MODULATE and every unlisted operation stay GL_MODULATE with scale 1.
void SetCombiner(bool alpha, DWORD op, DWORD arg1, DWORD arg2)
{
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum src0 = alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB, src1 = alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB;
    const GLenum operand0 = alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB;
    const GLenum operand1 = alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB;
    GLenum mode = GL_MODULATE;
    GLfloat scale = 1.0f;
    switch (op) {
    // A disabled stage passes the diffuse colour through unchanged, so the first argument is
    // forced to diffuse.
    case D3DTOP_DISABLE: mode = GL_REPLACE; arg1 = D3DTA_DIFFUSE; break;
    case D3DTOP_SELECTARG1: mode = GL_REPLACE; break;
    // GL_REPLACE reads only source 0, so the second argument is moved into the first.
    case D3DTOP_SELECTARG2: mode = GL_REPLACE; arg1 = arg2; break;
    case D3DTOP_MODULATE2X: scale = 2.0f; break;
    case D3DTOP_MODULATE4X: scale = 4.0f; break;
    case D3DTOP_ADD: mode = GL_ADD; break;
    case D3DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
    case D3DTOP_ADDSIGNED2X: mode = GL_ADD_SIGNED; scale = 2.0f; break;
    case D3DTOP_SUBTRACT: mode = GL_SUBTRACT; break;
    default: break;
    }
    GLenum source, operand;
    glTexEnvi(GL_TEXTURE_ENV, combine, static_cast<GLint>(mode));
    CombinerArgument(arg1, alpha, source, operand);
    glTexEnvi(GL_TEXTURE_ENV, src0, static_cast<GLint>(source));
    glTexEnvi(GL_TEXTURE_ENV, operand0, static_cast<GLint>(operand));
    CombinerArgument(arg2, alpha, source, operand);
    glTexEnvi(GL_TEXTURE_ENV, src1, static_cast<GLint>(source));
    glTexEnvi(GL_TEXTURE_ENV, operand1, static_cast<GLint>(operand));
    // The scale is written on every call so that a 2x or 4x from an earlier operation does not
    // carry over.
    glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
}

// Expects width times height texels of four bytes each, with alpha as the fourth byte; any alpha
// below 0xFF makes the texture count as not opaque.
bool AllOpaque(const BYTE* bgra, const IDirect3DTexture8& texture)
{
    const std::size_t texels = std::size_t(texture.Width()) * texture.Height();
    for (std::size_t i = 0; i < texels; ++i)
        if (bgra[i * 4 + 3] != 0xFF)
            return false;
    return true;
}

// Unpacks an ARGB D3DCOLOR into GL's RGBA order, e.g. 0x80FF0000 gives red 1, green 0, blue 0 and
// alpha 128/255 (about 0.502).
void ColorToFloats(D3DCOLOR color, GLfloat out[4])
{
    out[0] = ((color >> 16) & 0xFF) / 255.0f;
    out[1] = ((color >> 8) & 0xFF) / 255.0f;
    out[2] = (color & 0xFF) / 255.0f;
    out[3] = (color >> 24) / 255.0f;
}

// Whether a stage-0 alpha argument is 255 for every pixel of the draw.
bool ArgumentOpaque(DWORD argument, const PipelineKey& k, bool diffuseOpaque)
{
    // A complemented argument turns 255 into 0, so it is never counted as opaque.
    if (argument & D3DTA_COMPLEMENT)
        return false;
    switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
    // At stage 0 the current colour is the diffuse colour.
    case D3DTA_CURRENT: return diffuseOpaque;
    case D3DTA_TEXTURE: return k.texture && k.texture->backendOpaque;
    // The texture factor's alpha is its top byte.
    case D3DTA_TFACTOR: return (k.textureFactor >> 24) == 0xFF;
    default: return false;
    }
}

// Whether the stage puts out alpha 255 everywhere, so that blending by source alpha leaves the source.
bool StageAlphaOpaque(const PipelineKey& k, const EyeVertex* vertices, UINT count)
{
    // Interpolating between vertex alphas that are all 255 gives 255 everywhere; a draw with no
    // vertices counts as opaque.
    bool diffuseOpaque = true;
    for (UINT i = 0; i < count && diffuseOpaque; ++i)
        diffuseOpaque = (vertices[i].color >> 24) == 0xFF;
    // Apply sends a disabled colour operation to the alpha combiner as well, so the output alpha
    // is then the diffuse alpha.
    if (k.colorOp == D3DTOP_DISABLE)
        return diffuseOpaque;
    switch (k.alphaOp) {
    case D3DTOP_SELECTARG1: return ArgumentOpaque(k.alphaArg1, k, diffuseOpaque);
    case D3DTOP_SELECTARG2: return ArgumentOpaque(k.alphaArg2, k, diffuseOpaque);
    case D3DTOP_MODULATE:
        return ArgumentOpaque(k.alphaArg1, k, diffuseOpaque) && ArgumentOpaque(k.alphaArg2, k, diffuseOpaque);
    // For other operations, such as ADD, opacity is not worked out and blending stays on.
    default: return false;
    }
}

// Whether every texel centre of the draw lands on a pixel centre (Direct3D puts those on whole
// coordinates), unscaled and unrotated, possibly mirrored: filtering then cannot change a texel.
bool TexelsOnPixels(const PipelineKey& k, const EyeVertex* vertices, UINT count)
{
    // With fewer than three vertices there is no triangle to measure.
    if (count < 3)
        return false;
    const D3DMATRIX& p = k.projection;
    const double width = k.viewport.Width, height = k.viewport.Height;
    const double textureWidth = k.texture->Width(), textureHeight = k.texture->Height();
    constexpr double kTolerance = 1e-3;
    double offsetX[2] = {0, 0}, offsetY[2] = {0, 0};
    bool alignedX[2] = {true, true}, alignedY[2] = {true, true};
    for (UINT i = 0; i < count; ++i) {
        const EyeVertex& e = vertices[i];
        // Clip-space w must be 1, so there is no perspective divide and the x and y below are
        // already screen positions.
        const double w = e.x * p._14 + e.y * p._24 + e.z * p._34 + e.w * p._44;
        if (std::abs(w - 1.0) > 1e-6)
            return false;
        // Back-buffer pixel position relative to the viewport origin, y counting down; e.g. clip x
        // 0 over a 640-wide viewport gives 320.
        const double x = (e.x * p._11 + e.y * p._21 + e.z * p._31 + e.w * p._41 + 1.0) * 0.5 * width;
        const double y = (1.0 - (e.x * p._12 + e.y * p._22 + e.z * p._32 + e.w * p._42)) * 0.5 * height;
        for (int mirrored = 0; mirrored < 2; ++mirrored) {
            const double sign = mirrored ? -1.0 : 1.0;
            // The gap between pixel position and texel position (mirrored: their sum) stays the
            // same at every vertex only when the mapping is one texel per pixel without rotation;
            // e.g. x 16.5 with u 0.25 on a 64-wide texture gives dx 0.5.
            const double dx = x - sign * e.u * textureWidth, dy = y - sign * e.v * textureHeight;
            // The first vertex sets the offset that every later vertex must match within
            // kTolerance.
            if (i == 0) {
                offsetX[mirrored] = dx;
                offsetY[mirrored] = dy;
            }
            alignedX[mirrored] = alignedX[mirrored] && std::abs(dx - offsetX[mirrored]) < kTolerance;
            alignedY[mirrored] = alignedY[mirrored] && std::abs(dy - offsetY[mirrored]) < kTolerance;
        }
    }
    // Pixel centre k samples at k - offset: a texel centre when the offset is a half.
    const auto halfway = [](double offset) { return std::abs(offset - std::floor(offset) - 0.5) < kTolerance; };
    // Each axis may be mirrored on its own; the unmirrored match is preferred, and -1 marks an
    // axis that matches neither way.
    const int mx = alignedX[0] ? 0 : alignedX[1] ? 1 : -1;
    const int my = alignedY[0] ? 0 : alignedY[1] ? 1 : -1;
    return mx >= 0 && my >= 0 && halfway(offsetX[mx]) && halfway(offsetY[my]);
}

class GLBackend final : public Backend {
public:
    // The plane count is capped at kMaxClipPlanes because PipelineKey holds only that many planes;
    // without BGRA vertex colours Flush has to swap red and blue itself.
    GLBackend(SDL_Window* window, SDL_GLContext context) : _window(window), _context(context)
    {
        glGetIntegerv(GL_MAX_CLIP_PLANES, &_maxClipPlanes);
        if (_maxClipPlanes > static_cast<GLint>(kMaxClipPlanes))
            _maxClipPlanes = kMaxClipPlanes;
        _bgraColors = SDL_GL_ExtensionSupported("GL_EXT_vertex_array_bgra") ||
                      SDL_GL_ExtensionSupported("GL_ARB_vertex_array_bgra");
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        std::snprintf(_description, sizeof _description, "OpenGL %s", renderer ? renderer : "");
        // One present per display refresh: an idle menu no longer keeps a core busy. Offscreen runs ignore it.
        SDL_GL_SetSwapInterval(1);
        SetUpContext();
        // Reserves room for 24576 vertices, a quarter of the size at which Draw flushes.
        _batch.reserve(6 * 4096);
    }

    // Only the GL context is deleted; the window comes from WindowFromHandle and is left alone.
    ~GLBackend() override
    {
        SDL_GL_DeleteContext(_context);
    }

    // Pending vertices are drawn under the old state first; clearing both key flags makes the next
    // Draw rebuild the state key and Apply set every piece of state.
    void Reset(const DeviceState& state) override
    {
        Flush();
        SetUpContext();
        UpdateDrawable(state);
        _keyValid = false;
        _stateKeyValid = false;
    }

    // Flushes first so earlier draws land before the clear; the scissor box limits the clear to
    // the viewport, since glClear ignores glViewport.
    void Clear(const DeviceState& state, DWORD flags, D3DCOLOR color, float z) override
    {
        Flush();
        UpdateDrawable(state);
        const D3DVIEWPORT8& vp = state.viewport;
        GLint x, y;
        GLsizei w, h;
        WindowRect(vp, x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x, y, w, h);
        // Direct3D clears whatever the write masks say.
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        GLfloat c[4];
        ColorToFloats(color, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        glClearDepth(z);
        GLbitfield mask = 0;
        // Only target and depth bits are honoured; with neither set the mask is 0 and glClear
        // changes nothing.
        if (flags & D3DCLEAR_TARGET)
            mask |= GL_COLOR_BUFFER_BIT;
        if (flags & D3DCLEAR_ZBUFFER)
            mask |= GL_DEPTH_BUFFER_BIT;
        glClear(mask);
        glDisable(GL_SCISSOR_TEST);
        // Puts the write masks back to what the applied key says; without a valid key the next
        // Apply sets them anyway.
        if (_keyValid) {
            glDepthMask(_key.zWrite ? GL_TRUE : GL_FALSE);
            ApplyColorWrite(_key.colorWrite);
        }
    }

    void Draw(const DeviceState& state, D3DPRIMITIVETYPE type, const EyeVertex* vertices, UINT count) override
    {
        // The state key is rebuilt only when the device state's version differs from the one seen
        // last; the shortcut key depends on the vertices, so it is worked out again on every draw
        // whenever a shortcut could apply.
        bool changed = !_keyValid;
        if (state.version != _appliedVersion || !_stateKeyValid) {
            _stateKey = MakeKey(state);
            _stateKeyValid = true;
            _appliedVersion = state.version;
            _shortcutsPossible = ShortcutsPossible(_stateKey);
            changed = true;
        }
        if (changed || _shortcutsPossible) {
            const PipelineKey key = WithShortcuts(_stateKey, vertices, count);
            // The batch must be drawn under the old state before Apply replaces it.
            if (!_keyValid || !Same(key, _key)) {
                Flush();
                Apply(key);
            }
        }
        switch (type) {
        case D3DPT_TRIANGLELIST:
            _batch.insert(_batch.end(), vertices, vertices + count);
            break;
        case D3DPT_TRIANGLESTRIP:
            // A strip of n vertices gives n - 2 triangles; with four vertices they are (0,1,2) and
            // (2,1,3).
            for (UINT i = 0; i + 2 < count; ++i) {
                // Every other triangle of a strip is stored reversed to keep one winding.
                const bool odd = i & 1;
                _batch.push_back(vertices[odd ? i + 1 : i]);
                _batch.push_back(vertices[odd ? i : i + 1]);
                _batch.push_back(vertices[i + 2]);
            }
            break;
        case D3DPT_TRIANGLEFAN:
            // A fan of n vertices gives n - 2 triangles around vertex 0; with five vertices they
            // are (0,1,2), (0,2,3) and (0,3,4).
            for (UINT i = 1; i + 1 < count; ++i) {
                _batch.push_back(vertices[0]);
                _batch.push_back(vertices[i]);
                _batch.push_back(vertices[i + 1]);
            }
            break;
        // Point and line primitives add nothing to the batch.
        default:
            break;
        }
        // Flushes once the batch reaches 98304 vertices.
        if (_batch.size() >= 6 * 16384)
            Flush();
    }

    // Flushes so the swapped frame holds every draw; reading the drawable size after the swap
    // catches a window that was resized.
    void Present(const DeviceState& state) override
    {
        Flush();
        SDL_GL_SwapWindow(_window);
        // Offscreen drivers swap nothing, and without a flush llvmpipe queues every frame in memory.
        glFlush();
        UpdateDrawable(state);
    }

    // Flushes because binding the new texture changes what the batch would be drawn with.
    std::uint32_t CreateTexture(IDirect3DTexture8& texture) override
    {
        Flush();
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Zero bytes: a texture nobody fills shows transparent black.
        const std::vector<BYTE> zeros(std::size_t(texture.Width()) * texture.Height() * 4, 0);
        // X8R8G8B8 is stored without alpha, so GL reads alpha as 1 and the texture counts as
        // opaque from the start.
        const GLint internal = texture.Format() == D3DFMT_X8R8G8B8 ? GL_RGB8 : GL_RGBA8;
        glTexImage2D(GL_TEXTURE_2D, 0, internal, static_cast<GLsizei>(texture.Width()),
                     static_cast<GLsizei>(texture.Height()), 0, GL_BGRA, GL_UNSIGNED_BYTE, zeros.data());
        // A single level keeps the texture complete without mipmaps whatever minification filter
        // is set later.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        texture.backendOpaque = internal == GL_RGB8;
        // Forced so the GL parameters and the texture's samplerCache agree from the start.
        SetSampler(texture, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, D3DTEXF_POINT, D3DTEXF_POINT, true);
        // Binds the applied key's texture again, which Apply assumes is bound.
        RestoreBinding();
        return name;
    }

    void UploadTexture(IDirect3DTexture8& texture, const BYTE* bgra) override
    {
        // A texture with no GL object is ignored.
        if (!texture.BackendName())
            return;
        Flush();
        glBindTexture(GL_TEXTURE_2D, texture.BackendName());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(texture.Width()),
                        static_cast<GLsizei>(texture.Height()), GL_BGRA, GL_UNSIGNED_BYTE, bgra);
        // Opacity is worked out again on each upload, since new texels may add or remove
        // translucency.
        texture.backendOpaque = texture.Format() == D3DFMT_X8R8G8B8 || AllOpaque(bgra, texture);
        RestoreBinding();
    }

    // Keys naming the deleted texture are dropped, since GL may give the same name to a later
    // texture and a stale key would skip rebinding it or reach a released texture pointer.
    void DeleteTexture(std::uint32_t name) override
    {
        Flush();
        GLuint glName = name;
        glDeleteTextures(1, &glName);
        if (_keyValid && _key.textureName == glName)
            _keyValid = false;
        if (_stateKeyValid && _stateKey.textureName == glName)
            _stateKeyValid = false;
    }

    // x and y are drawable pixels counted from the top; the GL read starts at the bottom, e.g. a
    // drawable 480 high with y 0 and height 10 reads from GL row 470.
    bool ReadPixels(int x, int y, int width, int height, D3DCOLOR* out) override
    {
        Flush();
        if (width <= 0 || height <= 0)
            return false;
        std::vector<D3DCOLOR> rows(std::size_t(width) * height);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // GL_BGRA with GL_UNSIGNED_INT_8_8_8_8_REV gives each pixel as a 32-bit ARGB value, the
        // layout of D3DCOLOR.
        glReadPixels(x, _drawableHeight - y - height, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
        // GL counts rows from the bottom.
        for (int row = 0; row < height; ++row)
            std::memcpy(out + std::size_t(row) * width, rows.data() + std::size_t(height - 1 - row) * width,
                        sizeof(D3DCOLOR) * width);
        // Fails if any GL error flag is set, including one left by an earlier call.
        return glGetError() == GL_NO_ERROR;
    }

    DWORD MaxClipPlanes() const override { return static_cast<DWORD>(_maxClipPlanes); }
    const char* Description() const override { return _description; }

private:
    // The software rasteriser pays for every filtered and blended pixel; two draws are common in the
    // game and give the same pixels more cheaply: texels landing one to one on pixels need no
    // filtering, and opaque source over "source alpha" blending needs no blending.
    static bool ShortcutsPossible(const PipelineKey& k)
    {
        // Decides whether WithShortcuts has to look at the vertices of each draw at all.
        return Filtered(k) || OverBlend(k);
    }

    static bool Filtered(const PipelineKey& k)
    {
        return k.texture && (k.magFilter >= D3DTEXF_LINEAR || k.minFilter >= D3DTEXF_LINEAR);
    }

    static bool OverBlend(const PipelineKey& k)
    {
        return k.blendEnable && k.srcBlend == D3DBLEND_SRCALPHA && k.destBlend == D3DBLEND_INVSRCALPHA;
    }

    // Returns the state key, possibly with point filtering or blending switched off where the
    // pixels stay the same: texels on pixels read the same texel either way, and with source alpha
    // 255 the blend is source times 1 plus destination times 0.
    PipelineKey WithShortcuts(const PipelineKey& stateKey, const EyeVertex* vertices, UINT count) const
    {
        PipelineKey k = stateKey;
        // TexelsOnPixels measures in back-buffer pixels, which match window pixels only when the
        // drawable is the back buffer's size.
        if (Filtered(k) && SameSizeDrawable() && TexelsOnPixels(k, vertices, count)) {
            k.magFilter = D3DTEXF_POINT;
            k.minFilter = D3DTEXF_POINT;
        }
        if (OverBlend(k) && StageAlphaOpaque(k, vertices, count))
            k.blendEnable = FALSE;
        return k;
    }

    // A stretched back buffer puts texels off the pixels.
    bool SameSizeDrawable() const
    {
        // Compares the drawable size with the back-buffer size that UpdateDrawable recorded.
        return _drawableWidth == static_cast<int>(_backBufferWidth) &&
               _drawableHeight == static_cast<int>(_backBufferHeight);
    }

    // What stays the same for every draw; the pipeline key covers the rest.
    void SetUpContext()
    {
        // Sets state that no pipeline key changes; called when the backend is built and on Reset.
        glDisable(GL_DITHER);
        glDisable(GL_LIGHTING);
        glDisable(GL_SCISSOR_TEST);
        glShadeModel(GL_SMOOTH);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        // Without GL_COMBINE the combiner settings made by SetCombiner would have no effect.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    }

    // Code that binds another texture calls this to return to the applied key's texture, or to 0
    // when no key is applied.
    void RestoreBinding() { glBindTexture(GL_TEXTURE_2D, _keyValid ? _key.textureName : 0); }

    // A change in drawable or back-buffer size changes WindowRect's scale, so the applied key is
    // dropped and the next Apply sets the viewport and everything else again.
    void UpdateDrawable(const DeviceState& state)
    {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(_window, &w, &h);
        if (w != _drawableWidth || h != _drawableHeight || state.backBufferWidth != _backBufferWidth ||
            state.backBufferHeight != _backBufferHeight) {
            _drawableWidth = w;
            _drawableHeight = h;
            _backBufferWidth = state.backBufferWidth;
            _backBufferHeight = state.backBufferHeight;
            _keyValid = false;
        }
    }

    // A Direct3D viewport (y down, back-buffer pixels) as a GL window rectangle; a drawable of
    // another size than the back buffer shows the back buffer stretched, as Present did.
    void WindowRect(const D3DVIEWPORT8& vp, GLint& x, GLint& y, GLsizei& w, GLsizei& h) const
    {
        // Back-buffer 640x480 shown in a 1280x960 drawable with viewport X 10, Y 20, W 100, H 50:
        // bottom = 480 - 20 - 50 = 410, giving x 20, y 820, w 200, h 100; a zero back-buffer size
        // keeps scale 1, and casts drop fractions.
        const double sx = _backBufferWidth ? double(_drawableWidth) / _backBufferWidth : 1.0;
        const double sy = _backBufferHeight ? double(_drawableHeight) / _backBufferHeight : 1.0;
        const LONG vx = static_cast<LONG>(vp.X), vy = static_cast<LONG>(vp.Y);
        const LONG bottom = static_cast<LONG>(_backBufferHeight) - vy - static_cast<LONG>(vp.Height);
        x = static_cast<GLint>(vx * sx);
        y = static_cast<GLint>(bottom * sy);
        w = static_cast<GLsizei>(vp.Width * sx);
        h = static_cast<GLsizei>(vp.Height * sy);
    }

    // GL keeps sampler settings per texture object, so each texture caches its own four values and
    // only changed ones are sent; the texture must be the one bound.
    void SetSampler(IDirect3DTexture8& texture, DWORD u, DWORD v, DWORD mag, DWORD min, bool force)
    {
        DWORD* cache = texture.samplerCache;
        if (force || cache[0] != u)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapMode(u));
        if (force || cache[1] != v)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapMode(v));
        if (force || cache[2] != mag)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterMode(mag));
        if (force || cache[3] != min)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterMode(min));
        cache[0] = u;
        cache[1] = v;
        cache[2] = mag;
        cache[3] = min;
    }

    // Bits 1, 2, 4 and 8 enable red, green, blue and alpha; e.g. 0x7 writes colour and keeps
    // alpha.
    void ApplyColorWrite(DWORD bits)
    {
        glColorMask(bits & 1 ? GL_TRUE : GL_FALSE, bits & 2 ? GL_TRUE : GL_FALSE, bits & 4 ? GL_TRUE : GL_FALSE,
                    bits & 8 ? GL_TRUE : GL_FALSE);
    }

    static void Toggle(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

    // Sets what differs from the pipeline of the last batch (everything after a reset).
    void Apply(const PipelineKey& k)
    {
        // Changes only what differs from the last applied key, so the batch drawn under that key
        // must already be flushed; with no valid key every setting is sent.
        const bool all = !_keyValid;
        const PipelineKey& o = _key;

        if (all || k.textureName != o.textureName) {
            Toggle(GL_TEXTURE_2D, k.textureName != 0);
            glBindTexture(GL_TEXTURE_2D, k.textureName);
        }
        // Called whenever a texture is bound, because the per-texture cache decides what actually
        // reaches GL.
        if (k.texture)
            SetSampler(*k.texture, k.addressU, k.addressV, k.magFilter, k.minFilter, false);
        if (all || k.colorOp != o.colorOp || k.colorArg1 != o.colorArg1 || k.colorArg2 != o.colorArg2)
            SetCombiner(false, k.colorOp, k.colorArg1, k.colorArg2);
        // The alpha half also depends on the colour operation, since a disabled colour operation
        // disables alpha as well.
        if (all || k.alphaOp != o.alphaOp || k.alphaArg1 != o.alphaArg1 || k.alphaArg2 != o.alphaArg2 ||
            k.colorOp != o.colorOp) {
            // A disabled colour operation disables the stage's alpha too.
            SetCombiner(true, k.colorOp == D3DTOP_DISABLE ? D3DTOP_DISABLE : k.alphaOp, k.alphaArg1, k.alphaArg2);
        }
        if (all || k.textureFactor != o.textureFactor) {
            GLfloat c[4];
            ColorToFloats(k.textureFactor, c);
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
        }
        if (all || k.blendEnable != o.blendEnable)
            Toggle(GL_BLEND, k.blendEnable != 0);
        if (all || k.srcBlend != o.srcBlend || k.destBlend != o.destBlend)
            glBlendFunc(BlendFactor(k.srcBlend), BlendFactor(k.destBlend));
        if (all || k.zEnable != o.zEnable)
            Toggle(GL_DEPTH_TEST, k.zEnable != D3DZB_FALSE);
        if (all || k.zWrite != o.zWrite)
            glDepthMask(k.zWrite ? GL_TRUE : GL_FALSE);
        if (all || k.zFunc != o.zFunc)
            glDepthFunc(CompareFunction(k.zFunc));
        if (all || k.alphaTest != o.alphaTest)
            Toggle(GL_ALPHA_TEST, k.alphaTest != 0);
        // Only the low byte of the reference counts, e.g. 128 gives 128/255 (about 0.502).
        if (all || k.alphaFunc != o.alphaFunc || k.alphaRef != o.alphaRef)
            glAlphaFunc(CompareFunction(k.alphaFunc), (k.alphaRef & 0xFF) / 255.0f);
        if (all || k.fogEnable != o.fogEnable)
            Toggle(GL_FOG, k.fogEnable != 0);
        if (all || k.fogColor != o.fogColor || k.fogStart != o.fogStart || k.fogEnd != o.fogEnd ||
            k.fogMode != o.fogMode) {
            GLfloat c[4];
            ColorToFloats(k.fogColor, c);
            glFogfv(GL_FOG_COLOR, c);
            glFogf(GL_FOG_START, AsFloat(k.fogStart));
            glFogf(GL_FOG_END, AsFloat(k.fogEnd));
            // EXP and EXP2 map directly; LINEAR, NONE and any other mode become GL_LINEAR.
            glFogi(GL_FOG_MODE, k.fogMode == D3DFOG_EXP ? GL_EXP : k.fogMode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
        }
        if (all || k.cullMode != o.cullMode) {
            // Direct3D keeps clockwise triangles of a y-down screen: counter-clockwise in GL.
            Toggle(GL_CULL_FACE, k.cullMode == D3DCULL_CW || k.cullMode == D3DCULL_CCW);
            glFrontFace(GL_CCW);
            // CULL_CW culls GL front faces and CULL_CCW the back ones; any other mode has culling
            // disabled above.
            glCullFace(k.cullMode == D3DCULL_CW ? GL_FRONT : GL_BACK);
        }
        if (all || k.colorWrite != o.colorWrite)
            ApplyColorWrite(k.colorWrite);
        if (all || !Same(k.clipPlanes, o.clipPlanes) || !Same(k.view, o.view)) {
            // Planes are given in world space; GL stores them in eye space through the modelview
            // current at the call, and our vertices arrive in eye space with an identity modelview.
            glMatrixMode(GL_MODELVIEW);
            glLoadMatrixf(&k.view._11);
            // Only the planes the driver supports are set.
            for (GLint i = 0; i < _maxClipPlanes; ++i) {
                const GLdouble plane[4] = {k.clipPlanes[i][0], k.clipPlanes[i][1], k.clipPlanes[i][2],
                                           k.clipPlanes[i][3]};
                glClipPlane(GL_CLIP_PLANE0 + i, plane);
            }
            glLoadIdentity();
        }
        if (all || k.clipMask != o.clipMask)
            for (GLint i = 0; i < _maxClipPlanes; ++i)
                Toggle(GL_CLIP_PLANE0 + i, (k.clipMask >> i) & 1);
        if (all || !Same(k.viewport, o.viewport) || !Same(k.projection, o.projection))
            ApplyViewport(k);
        _key = k;
        _keyValid = true;
    }

    // Also called for every Apply with no valid key, since the viewport and projection comparison
    // is skipped then.
    void ApplyViewport(const PipelineKey& k)
    {
        const D3DVIEWPORT8& vp = k.viewport;
        GLint x, y;
        GLsizei w, h;
        WindowRect(vp, x, y, w, h);
        glViewport(x, y, w, h);
        // Direct3D's MinZ and MaxZ map straight onto GL's depth range.
        glDepthRange(vp.MinZ, vp.MaxZ);
        // Projection times the conversion from Direct3D clip space: depth 0..w becomes -w..w, and
        // everything moves half a pixel right and down, since Direct3D 8 puts pixel centres on
        // whole coordinates and GL half-way between them.
        const float dx = vp.Width ? 1.0f / static_cast<float>(vp.Width) : 0.0f;
        // One over the width in normalised coordinates is half a pixel, since those coordinates
        // span 2 over the viewport, e.g. 1/640 for 640 pixels; y is negated because GL's y points
        // up, and a zero size gets no shift.
        const float dy = vp.Height ? -1.0f / static_cast<float>(vp.Height) : 0.0f;
        D3DMATRIX correction{};
        correction._11 = 1.0f;
        correction._22 = 1.0f;
        // With row vectors, z' = 2z - w: z 0 becomes -w and z w becomes w.
        correction._33 = 2.0f;
        correction._41 = dx;
        correction._42 = dy;
        correction._43 = -1.0f;
        correction._44 = 1.0f;
        const D3DMATRIX projection = k.projection * correction;
        glMatrixMode(GL_PROJECTION);
        // A Direct3D matrix for row vectors has the same memory layout as a GL column-major matrix
        // for column vectors, so it loads unchanged.
        glLoadMatrixf(&projection._11);
        glMatrixMode(GL_MODELVIEW);
    }

    // Every vertex in the batch is a triangle-list vertex in eye space, so one GL_TRIANGLES call
    // draws the whole batch.
    void Flush()
    {
        if (_batch.empty())
            return;
        const auto* base = reinterpret_cast<const BYTE*>(_batch.data());
        constexpr GLsizei stride = sizeof(EyeVertex);
        // Without BGRA arrays, red and blue are swapped in each colour so the four bytes read as
        // red, green, blue, alpha.
        if (!_bgraColors) {
            for (EyeVertex& v : _batch)
                v.color = (v.color & 0xFF00FF00u) | ((v.color >> 16) & 0xFF) | ((v.color & 0xFF) << 16);
        }
        // Pointers are set on every flush because the vector's storage may have moved as it grew.
        glVertexPointer(4, GL_FLOAT, stride, base + offsetof(EyeVertex, x));
        glColorPointer(_bgraColors ? GL_BGRA : 4, GL_UNSIGNED_BYTE, stride, base + offsetof(EyeVertex, color));
        glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(EyeVertex, u));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_batch.size()));
        _batch.clear();
    }

    SDL_Window* _window;
    SDL_GLContext _context;
    // Overwritten by the driver's count in the constructor.
    GLint _maxClipPlanes = 6;
    bool _bgraColors = true;
    char _description[256];
    int _drawableWidth = 0, _drawableHeight = 0;
    UINT _backBufferWidth = 0, _backBufferHeight = 0;
    PipelineKey _key{};  // as applied, shortcuts included
    bool _keyValid = false;
    PipelineKey _stateKey{};  // as the device state asks
    bool _stateKeyValid = false;
    bool _shortcutsPossible = false;
    // Starts at all ones so the first Draw never matches the device state's version.
    std::uint64_t _appliedVersion = ~std::uint64_t(0);
    std::vector<EyeVertex> _batch;
};

}  // namespace

// Returns null when the handle has no window, no context can be made, or the context is older than
// OpenGL 2.1; SDL makes a newly created context current, so glGetString reads from it.
std::unique_ptr<Backend> CreateGLBackend(HWND handle)
{
    SDL_Window* window = WindowFromHandle(handle);
    if (!window)
        return nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
        return nullptr;
    if (!System::OpenGlVersionAtLeast(reinterpret_cast<const char*>(glGetString(GL_VERSION)), 2, 1)) {
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    return std::make_unique<GLBackend>(window, context);
}

// The output is sized to width times height, negative sizes counting as 0, and zero-filled even
// when the read fails or there is no device or backend.
bool ReadBackBuffer(IDirect3DDevice8* device, int x, int y, int width, int height, std::vector<D3DCOLOR>& pixels)
{
    pixels.assign(std::size_t(std::max(width, 0)) * std::max(height, 0), 0);
    Backend* backend = device ? device->GetBackend() : nullptr;
    return backend && backend->ReadPixels(x, y, width, height, pixels.data());
}

// Starts SDL's video subsystem if it is not running and reports display 0, always as X8R8G8B8.
bool QueryDesktopMode(D3DDISPLAYMODE& mode)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
        return false;
    mode = D3DDISPLAYMODE{static_cast<UINT>(desktop.w), static_cast<UINT>(desktop.h),
                          static_cast<UINT>(desktop.refresh_rate), D3DFMT_X8R8G8B8};
    return true;
}

void QueryAdapterIdentifier(D3DADAPTER_IDENTIFIER8& identifier)
{
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    std::snprintf(identifier.Driver, sizeof identifier.Driver, "SDL %s", driver ? driver : "(no video)");
    // The renderer name is added only when a GL context is current.
    const char* renderer = SDL_GL_GetCurrentContext() ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr;
    std::snprintf(identifier.Description, sizeof identifier.Description, "OpenGL 2.1%s%s", renderer ? " " : "",
                  renderer ? renderer : "");
    SDL_version linked;
    SDL_GetVersion(&linked);
    // SDL's linked version is packed into 16-bit halves, e.g. major 1, minor 2, patch 3 gives
    // HighPart 0x00010002 and LowPart 0x00030000.
    identifier.DriverVersion.HighPart = static_cast<LONG>((DWORD(linked.major) << 16) | linked.minor);
    identifier.DriverVersion.LowPart = DWORD(linked.patch) << 16;
}

}  // namespace D3D8
