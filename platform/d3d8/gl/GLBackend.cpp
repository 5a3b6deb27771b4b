// The OpenGL 2.1 fixed-function back end; GLSL programs stand in for the common texture stage states
// where they give the same pixels (GLStagePrograms). Draws with the same picture as Direct3D 8 would make:
// pixel centres shifted by half a pixel, clip-space depth 0..w, stage-0 sampler states applied to
// the bound texture object, and clears that ignore the depth-write state. Consecutive draws made
// with the same state are collected and drawn together. Where framebuffer objects exist, frames are
// composed (FrameComposer): drawn into a kept picture only where they differ from the last one, then
// copied to the window.

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/d3d8/Backend.h"
#include "platform/d3d8/D3D8Capture.h"
#include "platform/d3d8/D3D8Window.h"
#include "platform/d3d8/FrameComposer.h"
#include "platform/d3d8/GLRenderTarget.h"
#include "platform/d3d8/PipelineKey.h"
#include "platform/d3d8/RectangleCut.h"
#include "platform/d3d8/TexelReach.h"
#include "platform/d3d8/TileScenes.h"
#include "platform/d3d8/gl/GLFrameFence.h"
#include "platform/d3d8/gl/GLStagePrograms.h"
#include "platform/system/GlProbe.h"

namespace D3D8 {
namespace {

float AsFloat(DWORD bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Without alpha in the window its destination alpha is 1, as llvmpipe blends with it there: the kept
// picture, which has alpha, then blends as the window would.
GLenum BlendFactor(DWORD blend, bool destinationAlpha)
{
    if (!destinationAlpha) {
        switch (blend) {
        case D3DBLEND_DESTALPHA: return GL_ONE;
        case D3DBLEND_INVDESTALPHA:
        case D3DBLEND_SRCALPHASAT: return GL_ZERO;
        default: break;
        }
    }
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

GLint WrapMode(DWORD address)
{
    switch (address) {
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    default: return GL_REPEAT;
    }
}

GLint FilterMode(DWORD filter) { return filter >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST; }

// One argument of a texture stage as a combiner source and operand. At stage 0 "current" is the
// diffuse colour.
void CombinerArgument(DWORD argument, bool alpha, GLenum& source, GLenum& operand)
{
    switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_TEXTURE: source = GL_TEXTURE; break;
    case D3DTA_TFACTOR: source = GL_CONSTANT; break;
    default: source = GL_PRIMARY_COLOR; break;
    }
    const bool complement = argument & D3DTA_COMPLEMENT;
    if (alpha || (argument & D3DTA_ALPHAREPLICATE))
        operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    else
        operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

void SetCombiner(bool alpha, DWORD op, DWORD arg1, DWORD arg2)
{
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum src0 = alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB, src1 = alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB;
    const GLenum operand0 = alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB;
    const GLenum operand1 = alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB;
    GLenum mode = GL_MODULATE;
    GLfloat scale = 1.0f;
    switch (op) {
    case D3DTOP_DISABLE: mode = GL_REPLACE; arg1 = D3DTA_DIFFUSE; break;
    case D3DTOP_SELECTARG1: mode = GL_REPLACE; break;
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
    glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
}

bool AllOpaque(const BYTE* bgra, const IDirect3DTexture8& texture)
{
    const std::size_t texels = std::size_t(texture.Width()) * texture.Height();
    for (std::size_t i = 0; i < texels; ++i)
        if (bgra[i * 4 + 3] != 0xFF)
            return false;
    return true;
}

// Alpha 1 in every texel of blue-green-red-alpha bytes.
void OpaqueTexels(BYTE* bgra, std::size_t bytes)
{
    for (std::size_t i = 3; i < bytes; i += 4)
        bgra[i] = 0xFF;
}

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
    if (argument & D3DTA_COMPLEMENT)
        return false;
    switch (argument & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
    case D3DTA_CURRENT: return diffuseOpaque;
    case D3DTA_TEXTURE: return k.texture && k.texture->backendOpaque;
    case D3DTA_TFACTOR: return (k.textureFactor >> 24) == 0xFF;
    default: return false;
    }
}

// Whether the stage puts out alpha 255 everywhere, so that blending by source alpha leaves the source.
bool StageAlphaOpaque(const PipelineKey& k, const EyeVertex* vertices, UINT count)
{
    bool diffuseOpaque = true;
    for (UINT i = 0; i < count && diffuseOpaque; ++i)
        diffuseOpaque = (vertices[i].color >> 24) == 0xFF;
    // Without a texture GL skips the stage: the diffuse colour goes through as it is.
    if (k.colorOp == D3DTOP_DISABLE || !k.textureName)
        return diffuseOpaque;
    switch (k.alphaOp) {
    case D3DTOP_SELECTARG1: return ArgumentOpaque(k.alphaArg1, k, diffuseOpaque);
    case D3DTOP_SELECTARG2: return ArgumentOpaque(k.alphaArg2, k, diffuseOpaque);
    case D3DTOP_MODULATE:
        return ArgumentOpaque(k.alphaArg1, k, diffuseOpaque) && ArgumentOpaque(k.alphaArg2, k, diffuseOpaque);
    default: return false;
    }
}

bool IsDiffuse(DWORD argument)
{
    const DWORD select = argument & D3DTA_SELECTMASK;
    return !(argument & D3DTA_COMPLEMENT) && (select == D3DTA_DIFFUSE || select == D3DTA_CURRENT);
}

// Whether the draw leaves every pixel as it was: the stage puts out alpha 0 everywhere (the diffuse
// alpha of every vertex, alone or as a factor) and blending by source alpha keeps the destination,
// with no depth written.
bool LeavesPixels(const PipelineKey& k, const EyeVertex* vertices, UINT count)
{
    if (!k.blendEnable || k.srcBlend != D3DBLEND_SRCALPHA ||
        (k.destBlend != D3DBLEND_INVSRCALPHA && k.destBlend != D3DBLEND_ONE))
        return false;
    if (k.zEnable != D3DZB_FALSE && k.zWrite)
        return false;
    for (UINT i = 0; i < count; ++i)
        if (vertices[i].color >> 24)
            return false;
    if (k.colorOp == D3DTOP_DISABLE || !k.textureName)
        return true;
    switch (k.alphaOp) {
    case D3DTOP_SELECTARG1: return IsDiffuse(k.alphaArg1);
    case D3DTOP_SELECTARG2: return IsDiffuse(k.alphaArg2);
    case D3DTOP_MODULATE: return IsDiffuse(k.alphaArg1) || IsDiffuse(k.alphaArg2);
    default: return false;
    }
}

// Whether every texel centre of the draw lands on a pixel centre (Direct3D puts those on whole
// coordinates), unscaled and unrotated, possibly mirrored: filtering then cannot change a texel.
bool TexelsOnPixels(const PipelineKey& k, const EyeVertex* vertices, UINT count)
{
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
        const double w = e.x * p._14 + e.y * p._24 + e.z * p._34 + e.w * p._44;
        if (std::abs(w - 1.0) > 1e-6)
            return false;
        const double x = (e.x * p._11 + e.y * p._21 + e.z * p._31 + e.w * p._41 + 1.0) * 0.5 * width;
        const double y = (1.0 - (e.x * p._12 + e.y * p._22 + e.z * p._32 + e.w * p._42)) * 0.5 * height;
        for (int mirrored = 0; mirrored < 2; ++mirrored) {
            const double sign = mirrored ? -1.0 : 1.0;
            const double dx = x - sign * e.u * textureWidth, dy = y - sign * e.v * textureHeight;
            if (i == 0) {
                offsetX[mirrored] = dx;
                offsetY[mirrored] = dy;
            }
            alignedX[mirrored] = alignedX[mirrored] && std::abs(dx - offsetX[mirrored]) < kTolerance;
            alignedY[mirrored] = alignedY[mirrored] && std::abs(dy - offsetY[mirrored]) < kTolerance;
        }
        // Scaled or turned draws are told apart within their first vertices.
        if (!(alignedX[0] || alignedX[1]) || !(alignedY[0] || alignedY[1]))
            return false;
    }
    // Pixel centre k samples at k - offset: a texel centre when the offset is a half.
    const auto halfway = [](double offset) { return std::abs(offset - std::floor(offset) - 0.5) < kTolerance; };
    const int mx = alignedX[0] ? 0 : alignedX[1] ? 1 : -1;
    const int my = alignedY[0] ? 0 : alignedY[1] ? 1 : -1;
    return mx >= 0 && my >= 0 && halfway(offsetX[mx]) && halfway(offsetY[my]);
}

// Whether some vertex lands with a clip-space w other than exactly 1.
bool Projective(const PipelineKey& k, const EyeVertex* vertices, UINT count)
{
    const D3DMATRIX& p = k.projection;
    if (p._14 != 0.0f || p._24 != 0.0f || p._34 != 0.0f || p._44 != 1.0f)
        return true;
    for (UINT i = 0; i < count; ++i)
        if (vertices[i].w != 1.0f)
            return true;
    return false;
}

// Draws of a strip or a fan as a triangle list; every other triangle of a strip is stored reversed
// to keep one winding.
void AppendTriangles(std::vector<EyeVertex>& out, D3DPRIMITIVETYPE type, const EyeVertex* vertices, UINT count)
{
    switch (type) {
    case D3DPT_TRIANGLELIST:
        out.insert(out.end(), vertices, vertices + count);
        break;
    case D3DPT_TRIANGLESTRIP:
        for (UINT i = 0; i + 2 < count; ++i) {
            const bool odd = i & 1;
            out.push_back(vertices[odd ? i + 1 : i]);
            out.push_back(vertices[odd ? i : i + 1]);
            out.push_back(vertices[i + 2]);
        }
        break;
    case D3DPT_TRIANGLEFAN:
        for (UINT i = 1; i + 1 < count; ++i) {
            out.push_back(vertices[0]);
            out.push_back(vertices[i]);
            out.push_back(vertices[i + 1]);
        }
        break;
    default:
        break;
    }
}

// Whether whatever the draw puts on a pixel replaces what was there: no blending, no fragment
// dropped by the alpha, depth or cull tests or a clip plane, every channel written.
bool PaintsOpaquely(const PipelineKey& k)
{
    const bool replaces = !k.blendEnable || (k.srcBlend == D3DBLEND_ONE && k.destBlend == D3DBLEND_ZERO);
    return replaces && !k.alphaTest && k.zEnable == D3DZB_FALSE && k.clipMask == 0 &&
           k.cullMode == D3DCULL_NONE && (k.colorWrite & 0xF) == 0xF;
}

void Bounds(const WindowPoint* p, UINT count, float& x0, float& y0, float& x1, float& y1)
{
    x0 = x1 = p[0].x;
    y0 = y1 = p[0].y;
    for (UINT i = 1; i < count; ++i) {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
}

// A pixel is drawn when its centre is inside: a pixel beyond the extremes on each side is plenty.
PixelBox PointsBox(const WindowPoint* points, UINT count)
{
    float x0, y0, x1, y1;
    Bounds(points, count, x0, y0, x1, y1);
    return PixelBox{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                    static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
}

// The pixels an axis-aligned rectangle of two triangles covers for certain: those whose centres lie
// inside it by a margin. Empty for any other shape.
PixelBox RectangleInterior(const WindowPoint* p, UINT count)
{
    if (count != 6)
        return PixelBox{};
    float x0, y0, x1, y1;
    Bounds(p, count, x0, y0, x1, y1);
    constexpr float kTolerance = 1e-3f;
    const auto near = [](float a, float b) { return std::abs(a - b) < kTolerance; };
    for (UINT i = 0; i < count; ++i)
        if (!(near(p[i].x, x0) || near(p[i].x, x1)) || !(near(p[i].y, y0) || near(p[i].y, y1)))
            return PixelBox{};
    // Two triangles on the rectangle's corners cover it when each takes half of it.
    const double half = 0.5 * double(x1 - x0) * double(y1 - y0);
    for (UINT t = 0; t < count; t += 3) {
        const double area = 0.5 * std::abs(double(p[t + 1].x - p[t].x) * (p[t + 2].y - p[t].y) -
                                           double(p[t + 2].x - p[t].x) * (p[t + 1].y - p[t].y));
        if (std::abs(area - half) > 1e-3 * std::max(1.0, half))
            return PixelBox{};
    }
    // Pixel i has its centre at i + 0.5.
    const auto first = [](float edge) { return static_cast<int>(std::floor(edge - 0.5f + kTolerance)) + 1; };
    const auto end = [](float edge) { return static_cast<int>(std::ceil(edge - 0.5f - kTolerance)); };
    return PixelBox{first(x0), first(y0), end(x1), end(y1)};
}

enum class FrameTarget { Undecided, Canvas, Window };

// What drawing a frame costs is weighed in pixels of a translucent textured draw, as the software
// rasteriser spends them (frame_bench, --texels): the copy of the canvas to the window (span by span)
// costs about a tenth of such a layer of the same size, a textured draw without blending about two
// thirds of a pixel, an untextured one a quarter blended and far less opaque (its fast path for plain
// rectangles), and each draw (a change of pipeline or of the part drawn) about 0.4 % of a layer of the
// game's 800x600.
// A canvas out of date is drawn whole again only when composing would cost well under drawing frames
// whole.
constexpr double kCopyCost = 0.1;
constexpr double kDrawCost = 0.004;
constexpr double kCanvasAgain = 0.8;
constexpr float kTexturedOpaqueCost = 0.7f;
constexpr float kUntexturedBlendedCost = 0.25f;
constexpr float kUntexturedOpaqueCost = 0.1f;

// What a pixel of the draw costs, against one of a translucent textured draw.
float PixelCost(const PipelineKey& k)
{
    if (!k.textureName || k.colorOp == D3DTOP_DISABLE)
        return k.blendEnable ? kUntexturedBlendedCost : kUntexturedOpaqueCost;
    return k.blendEnable ? 1.0f : kTexturedOpaqueCost;
}

// Pixels a draw must lose to a later opaque draw before it is cut to what shows.
constexpr long long kWorthCutting = 64 * 64;
// Draws a later one with the same pipeline may move ahead of to join a batch.
constexpr std::size_t kPassedOver = 12;

class GLBackend final : public Backend {
public:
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
        _batch.reserve(6 * 4096);
        _compose = _canvas.Available();
        GLint depthBits = 0;
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        _windowDepth = depthBits > 0;
        GLint alphaBits = 0;
        glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
        _windowAlpha = alphaBits > 0;
    }

    ~GLBackend() override
    {
        _canvas.Release();
        _stagePrograms.Release();
        _frameFence.Release();
        SDL_GL_DeleteContext(_context);
    }

    void Reset(const DeviceState& state) override
    {
        Flush();
        if (_detour) {
            _canvas.BindWindow();
            _detour = false;
        }
        _composer.Forget();
        _canvasValid = false;
        _frameTarget = FrameTarget::Undecided;
        SetUpContext();
        UpdateDrawable(state);
        _keyValid = false;
        _stateKeyValid = false;
        _depthUniform = false;
    }

    void Clear(const DeviceState& state, DWORD flags, D3DCOLOR color, float z) override
    {
        Flush();
        UpdateDrawable(state);
        GLint x, y;
        GLsizei w, h;
        WindowRect(state.viewport, x, y, w, h);
        const PixelBox target = Target();
        const PixelBox box = PixelBox{x, y, x + w, y + h}.Intersect(target);
        if (flags & D3DCLEAR_ZBUFFER) {
            // A depth buffer cleared whole to the far end passes every "less or equal" test until written.
            _depthUniform = box == target && z >= 1.0f;
        }
        if (_compose) {
            _composer.AddClear(box, box == target, flags, color, z);
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        _canvas.Scissor(x, y, w, h);
        if ((flags & D3DCLEAR_ZBUFFER) && !_windowDepth && !_detour && EnsureCanvas()) {
            // The depth buffer is the canvas's, for the draws that test it.
            _canvas.AttachDepth(true);
            _canvas.Bind();
            ClearBox(D3DCLEAR_ZBUFFER, color, z);
            _canvas.BindWindow();
        }
        ClearBox(flags, color, z);
        glDisable(GL_SCISSOR_TEST);
    }

    // Clears inside the scissor box.
    void ClearBox(DWORD flags, D3DCOLOR color, float z)
    {
        // Direct3D clears whatever the write masks say.
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        GLfloat c[4];
        ColorToFloats(color, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        glClearDepth(z);
        GLbitfield mask = 0;
        if (flags & D3DCLEAR_TARGET)
            mask |= GL_COLOR_BUFFER_BIT;
        if (flags & D3DCLEAR_ZBUFFER)
            mask |= GL_DEPTH_BUFFER_BIT;
        glClear(mask);
        if (_keyValid) {
            glDepthMask(_key.zWrite ? GL_TRUE : GL_FALSE);
            ApplyColorWrite(_key.colorWrite);
        }
    }

    void Draw(const DeviceState& state, D3DPRIMITIVETYPE type, const EyeVertex* vertices, UINT count) override
    {
        if (state.version != _appliedVersion || !_stateKeyValid) {
            _stateKey = MakeKey(state);
            _stateKeyValid = true;
            _appliedVersion = state.version;
        }
        PipelineKey key = WithShortcuts(_stateKey, vertices, count);
        key.projective = Projective(key, vertices, count);
        key.spans = _spans && OnSpanPath(key, vertices, count);
        if (key.spans)
            TakeTexelAlone(key, vertices, count);
        if (_shortcuts && LeavesPixels(key, vertices, count))
            return;
        if (key.zEnable != D3DZB_FALSE && key.zWrite)
            _depthUniform = false;
        if (_compose || _statistics) {
            _triangles.clear();
            AppendTriangles(_triangles, type, vertices, count);
            Place(key, _triangles.data(), static_cast<UINT>(_triangles.size()));
        }
        if (_compose) {
            _composer.AddDraw(key, _triangles.data(), _points.data(), static_cast<UINT>(_triangles.size()), _flat,
                              VisibleReach(key), _flat && PaintsOpaquely(key) ? RectangleInterior(_points.data(), static_cast<UINT>(_points.size())).Intersect(_box) : PixelBox{},
                              _label, PixelCost(key));
            if (_statistics)
                Count(_label, CoveredAreaOf(_points.data(), static_cast<UINT>(_points.size()), _flat, _box), 0.0);
            return;
        }
        if (_statistics) {
            const double area = CoveredAreaOf(_points.data(), static_cast<UINT>(_points.size()), _flat, _box);
            Count(_label, area, area);
        }
        if (key.zEnable != D3DZB_FALSE && !_windowDepth && !_detour && EnsureCanvas()) {
            // The rest of the frame goes to the canvas, where the depth buffer is.
            Flush();
            _canvas.CopyFromWindow();
            _canvas.AttachDepth(true);
            _canvas.Bind();
            _detour = true;
        }
        if (!_keyValid || !Same(key, _key)) {
            Flush();
            Apply(key);
        }
        AppendTriangles(_batch, type, vertices, count);
        if (_batch.size() >= 6 * 16384)
            Flush();
    }

    void Present(const DeviceState& state) override
    {
        if (_compose) {
            if (_statistics)
                CountChanges();
            Realize(true);
            if (_frameTarget == FrameTarget::Canvas) {
                _canvas.CopyToWindow(_stagePrograms.Copy());
                if (_statistics)
                    _counts.copied += double(_canvas.Width()) * _canvas.Height();
            }
            _frameTarget = FrameTarget::Undecided;
        }
        Flush();
        EndDetour();
        if (_statistics)
            ++_counts.frames;
        SDL_GL_SwapWindow(_window);
        // Offscreen drivers swap nothing, and without a flush llvmpipe queues every frame in memory.
        glFlush();
        _frameFence.FrameHandedOver();
        UpdateDrawable(state);
    }

    std::uint32_t CreateTexture(IDirect3DTexture8& texture) override
    {
        Flush();
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Zero bytes: a texture nobody fills shows transparent black (opaque black without alpha).
        const bool opaque = texture.Format() == D3DFMT_X8R8G8B8;
        std::vector<BYTE> zeros(std::size_t(texture.Width()) * texture.Height() * 4, 0);
        if (opaque)
            OpaqueTexels(zeros.data(), zeros.size());
        // Unsized with alpha: the texels keep the uploads' blue-green-red-alpha order, which llvmpipe's
        // rectangle path samples and copies; the values are the same. Textures without alpha get alpha 1
        // (in their texels and their border), as they sample where kept without it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(texture.Width()),
                     static_cast<GLsizei>(texture.Height()), 0, GL_BGRA, GL_UNSIGNED_BYTE, zeros.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        if (opaque) {
            const GLfloat border[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        }
        texture.backendOpaque = opaque;
        _visible[name].Fill(int(texture.Width()), int(texture.Height()), texture.backendOpaque);
        texture.backendContent = ++_contents;
        SetSampler(texture, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, D3DTEXF_POINT, D3DTEXF_POINT, true);
        RestoreBinding();
        return name;
    }

    void UploadTexture(IDirect3DTexture8& texture, const BYTE* bgra) override
    {
        if (!texture.BackendName())
            return;
        RealizeUsesOf(texture.BackendName());
        Flush();
        glBindTexture(GL_TEXTURE_2D, texture.BackendName());
        const std::size_t bytes = std::size_t(texture.Width()) * texture.Height() * 4;
        if (texture.Format() == D3DFMT_X8R8G8B8 && !AllOpaque(bgra, texture)) {
            _opaqueTexels.assign(bgra, bgra + bytes);
            OpaqueTexels(_opaqueTexels.data(), bytes);
            bgra = _opaqueTexels.data();
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(texture.Width()),
                        static_cast<GLsizei>(texture.Height()), GL_BGRA, GL_UNSIGNED_BYTE, bgra);
        texture.backendOpaque = texture.Format() == D3DFMT_X8R8G8B8 || AllOpaque(bgra, texture);
        VisibleCells& visible = _visible[texture.BackendName()];
        if (texture.backendOpaque)
            visible.Fill(int(texture.Width()), int(texture.Height()), true);
        else
            visible.Scan(bgra, int(texture.Width()), int(texture.Height()));
        texture.backendContent = ++_contents;
        RestoreBinding();
    }

    void DeleteTexture(std::uint32_t name) override
    {
        RealizeUsesOf(name);
        Flush();
        GLuint glName = name;
        glDeleteTextures(1, &glName);
        _visible.erase(name);
        if (_keyValid && _key.textureName == glName)
            _keyValid = false;
        if (_stateKeyValid && _stateKey.textureName == glName)
            _stateKeyValid = false;
    }

    bool ReadPixels(int x, int y, int width, int height, D3DCOLOR* out) override
    {
        // With composition the canvas is bound, and holds the picture once realised.
        Realize(false);
        Flush();
        if (width <= 0 || height <= 0)
            return false;
        std::vector<D3DCOLOR> rows(std::size_t(width) * height);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // GL counts rows from the bottom, but for the canvas drawn top down.
        const bool topDown = _canvas.TopDown();
        glReadPixels(x, topDown ? y : _drawableHeight - y - height, width, height, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
        for (int row = 0; row < height; ++row)
            std::memcpy(out + std::size_t(row) * width,
                        rows.data() + std::size_t(topDown ? row : height - 1 - row) * width, sizeof(D3DCOLOR) * width);
        if (!_windowAlpha)
            for (std::size_t i = 0; i < rows.size(); ++i)
                out[i] |= 0xFF000000u;
        return glGetError() == GL_NO_ERROR;
    }

    void SetComposition(bool on) override
    {
        if (on == _compose || (on && !_canvas.Available()))
            return;
        Realize(false);
        Flush();
        EndDetour();
        if (on) {
            if (!EnsureCanvas())
                return;
            _canvas.CopyFromWindow();
            _canvas.Bind();
        } else {
            if (_frameTarget != FrameTarget::Window)
                _canvas.CopyToWindow(_stagePrograms.Copy());
            _canvas.BindWindow();
        }
        // The picture carries over, but no frame's items describe it.
        _composer.Forget();
        _canvasValid = false;
        _pictureInCanvas = on;
        _frameTarget = on ? FrameTarget::Canvas : FrameTarget::Undecided;
        _compose = on;
    }

    bool Composition() const override { return _compose; }

    void SetShortcuts(bool on) override { _shortcuts = on; }

    void SetStagePrograms(bool on) override
    {
        Flush();
        _stagePrograms.SetEnabled(on);
        _keyValid = false;
    }

    bool StagePrograms() const override { return _stagePrograms.Usable(); }

    void SetRectangleSpans(bool on) override
    {
        Flush();
        _spans = on;
        _keyValid = false;
    }

    bool RectangleSpans() const override { return _spans; }

    void SetDrawLabel(const char* label) override
    {
        if (_statistics)
            _label = label ? _labelNames.insert(label).first->c_str() : nullptr;
    }

    void CollectStatistics(bool on) override
    {
        _statistics = on;
        _counts = Counts();
        _label = nullptr;
    }

    DrawStatistics TakeStatistics() override
    {
        DrawStatistics taken;
        taken.frames = _counts.frames;
        taken.asked = _counts.asked;
        taken.drawn = _counts.drawn;
        taken.copied = _counts.copied;
        taken.changed = _counts.changed;
        taken.steady = _counts.steady;
        taken.programmed = _counts.programmed;
        taken.batches = _counts.batches;
        for (const auto& [name, label] : _counts.labels) {
            DrawStatistics::Label entry;
            entry.name = name ? name : "";
            entry.asked = label.first;
            entry.drawn = label.second;
            entry.changed = _counts.changedByLabel[name];
            taken.labels.push_back(entry);
        }
        std::sort(taken.labels.begin(), taken.labels.end(),
                  [](const DrawStatistics::Label& a, const DrawStatistics::Label& b) { return a.drawn > b.drawn; });
        _counts = Counts();
        return taken;
    }

    DWORD MaxClipPlanes() const override { return static_cast<DWORD>(_maxClipPlanes); }
    const char* Description() const override { return _description; }

private:
    // The software rasteriser pays for every filtered and blended pixel; two draws are common in the
    // game and give the same pixels more cheaply: texels landing one to one on pixels need no
    // filtering, and opaque source over "source alpha" blending needs no blending.
    static bool Filtered(const PipelineKey& k)
    {
        return k.texture && (k.magFilter >= D3DTEXF_LINEAR || k.minFilter >= D3DTEXF_LINEAR);
    }

    static bool OverBlend(const PipelineKey& k)
    {
        return k.blendEnable && k.srcBlend == D3DBLEND_SRCALPHA && k.destBlend == D3DBLEND_INVSRCALPHA;
    }

    PipelineKey WithShortcuts(const PipelineKey& stateKey, const EyeVertex* vertices, UINT count) const
    {
        PipelineKey k = stateKey;
        if (!_shortcuts) {
            // With no depth buffer in the window, a depth test that passes every fragment is left out
            // even so: the frame stays in the window, drawn as it would be with that test.
            if (!_windowDepth && DepthPassesAll(k))
                WithoutDepth(k);
            return k;
        }
        if (Filtered(k) && SameSizeDrawable() && TexelsOnPixels(k, vertices, count)) {
            k.magFilter = D3DTEXF_POINT;
            k.minFilter = D3DTEXF_POINT;
        }
        if (OverBlend(k) && StageAlphaOpaque(k, vertices, count))
            k.blendEnable = FALSE;
        // Tests that pass every fragment: an alpha test by "always", and a depth test against a
        // buffer cleared to the far end and not written since.
        if (k.alphaTest && k.alphaFunc == D3DCMP_ALWAYS)
            k.alphaTest = FALSE;
        if (DepthPassesAll(k))
            k.zEnable = D3DZB_FALSE;
        if (k.zEnable == D3DZB_FALSE)
            WithoutDepth(k);
        return k;
    }

    // Whether llvmpipe's span path fills the draw's rectangles with the general path's pixels: an
    // unfiltered fetch of texels that land one to one on pixels (the span path filters and steps through
    // scaled texels in fixed point), times one colour for every vertex (it interpolates colours in fixed
    // point too), without an alpha test (it compares the rounded alpha).
    bool OnSpanPath(const PipelineKey& k, const EyeVertex* vertices, UINT count) const
    {
        if (!k.texture || Filtered(k) || k.alphaTest || k.projective || count == 0)
            return false;
        for (UINT i = 1; i < count; ++i)
            if (vertices[i].color != vertices[0].color)
                return false;
        return SameSizeDrawable() && TexelsOnPixels(k, vertices, count);
    }

    // An opaque span-form draw in white of texels inside its texture gives the texels themselves: drawn as
    // the texel alone, clamped (the same texels), llvmpipe copies its rectangle row by row.
    static void TakeTexelAlone(PipelineKey& k, const EyeVertex* vertices, UINT count)
    {
        const auto diffuse = [](DWORD arg) { return arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT; };
        const auto texelOrProduct = [&](DWORD op, DWORD arg1, DWORD arg2) {
            return (op == D3DTOP_SELECTARG1 && arg1 == D3DTA_TEXTURE) ||
                   (op == D3DTOP_SELECTARG2 && arg2 == D3DTA_TEXTURE) ||
                   (op == D3DTOP_MODULATE && ((arg1 == D3DTA_TEXTURE && diffuse(arg2)) ||
                                              (arg2 == D3DTA_TEXTURE && diffuse(arg1))));
        };
        if (k.blendEnable || vertices[0].color != 0xFFFFFFFFu ||
            !texelOrProduct(k.colorOp, k.colorArg1, k.colorArg2) ||
            !texelOrProduct(k.alphaOp, k.alphaArg1, k.alphaArg2))
            return;
        for (UINT i = 0; i < count; ++i)
            if (!(vertices[i].u >= 0.0f && vertices[i].u <= 1.0f && vertices[i].v >= 0.0f && vertices[i].v <= 1.0f))
                return;
        k.colorOp = k.alphaOp = D3DTOP_SELECTARG1;
        k.colorArg1 = k.alphaArg1 = D3DTA_TEXTURE;
        k.colorArg2 = k.alphaArg2 = 0;
        k.addressU = k.addressV = D3DTADDRESS_CLAMP;
    }

    // Whether the draw's rectangles give the same pixels cut by their sides to whole pixels: each pixel
    // takes one texel unfiltered, or no texel, and nothing reads the depth or eye position between the
    // vertices.
    static bool CutsBySides(const PipelineKey& k)
    {
        const bool untextured = !k.textureName || k.colorOp == D3DTOP_DISABLE;
        return (k.spans || untextured) && !k.projective && k.zEnable == D3DZB_FALSE && !k.fogEnable &&
               k.clipMask == 0;
    }

    static bool TexelAlone(const PipelineKey& k)
    {
        return k.spans && !k.blendEnable && k.colorOp == D3DTOP_SELECTARG1 && k.colorArg1 == D3DTA_TEXTURE &&
               k.alphaOp == D3DTOP_SELECTARG1 && k.alphaArg1 == D3DTA_TEXTURE;
    }

    bool DepthPassesAll(const PipelineKey& k) const
    {
        return k.zEnable != D3DZB_FALSE && !k.zWrite &&
               (k.zFunc == D3DCMP_ALWAYS || (k.zFunc == D3DCMP_LESSEQUAL && _depthUniform));
    }

    // Without a depth test the function and writes do nothing: one key for all.
    static void WithoutDepth(PipelineKey& k)
    {
        k.zEnable = D3DZB_FALSE;
        k.zWrite = FALSE;
        k.zFunc = 0;
    }

    // A stretched back buffer puts texels off the pixels.
    bool SameSizeDrawable() const
    {
        return _drawableWidth == static_cast<int>(_backBufferWidth) &&
               _drawableHeight == static_cast<int>(_backBufferHeight);
    }

    // What stays the same for every draw; the pipeline key covers the rest.
    void SetUpContext()
    {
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
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        _stagePrograms.Forget();
    }

    void RestoreBinding() { glBindTexture(GL_TEXTURE_2D, _keyValid ? _key.textureName : 0); }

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
            if (_compose)
                EnsureCanvas();
        }
    }

    PixelBox Target() const { return PixelBox{0, 0, _drawableWidth, _drawableHeight}; }

    // A frame drawn whole into the canvas for its depth buffer is shown in the window.
    void EndDetour()
    {
        if (!_detour)
            return;
        _canvas.CopyToWindow(_stagePrograms.Copy());
        _canvas.BindWindow();
        _detour = false;
    }

    // The canvas, of the drawable's size, bound for drawing; false (and composition off) when it
    // cannot be made.
    bool EnsureCanvas()
    {
        if (_canvas.Made() && _canvas.Width() == _drawableWidth && _canvas.Height() == _drawableHeight)
            return true;
        _canvas.BindWindow();
        _canvasValid = false;
        if (!_canvas.Make(_drawableWidth, _drawableHeight)) {
            _compose = false;
            _composer.Forget();
            return false;
        }
        _canvas.Bind();
        // A fresh canvas shows what a fresh window would.
        _canvas.AttachDepth(true);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        _canvas.AttachDepth(_detour);
        if (_detour || (_compose && _frameTarget == FrameTarget::Canvas))
            _canvas.Bind();
        else
            _canvas.BindWindow();
        return true;
    }

    // The box around the item's triangles inside its viewport, as Place makes it.
    PixelBox Extent(const FrameComposer::Item& item) const
    {
        if (!item.flat || item.count == 0)
            return item.box;
        const FrameComposer::Frame& frame = _composer.Current();
        return PointsBox(&frame.points[item.first], item.count).Intersect(ViewportBox(frame.keys[item.key].viewport));
    }

    PixelBox ViewportBox(const D3DVIEWPORT8& vp) const
    {
        GLint x, y;
        GLsizei w, h;
        WindowRect(vp, x, y, w, h);
        return PixelBox{x, y, x + w, y + h}.Intersect(Target());
    }

    // Where the draw lands: window points of its triangles, whether they all lie in front of the
    // eye, and the box of pixels it may change.
    void Place(const PipelineKey& k, const EyeVertex* vertices, UINT count)
    {
        GLint vx, vy;
        GLsizei vw, vh;
        WindowRect(k.viewport, vx, vy, vw, vh);
        const PixelBox viewport = ViewportBox(k.viewport);
        const D3DMATRIX m = GLProjection(k);
        _points.resize(count);
        _flat = true;
        for (UINT i = 0; i < count; ++i) {
            const EyeVertex& e = vertices[i];
            const float cx = e.x * m._11 + e.y * m._21 + e.z * m._31 + e.w * m._41;
            const float cy = e.x * m._12 + e.y * m._22 + e.z * m._32 + e.w * m._42;
            const float cw = e.x * m._14 + e.y * m._24 + e.z * m._34 + e.w * m._44;
            if (!(cw > 1e-6f)) {
                _flat = false;
                break;
            }
            WindowPoint& p = _points[i];
            p.x = vx + (cx / cw + 1.0f) * 0.5f * vw;
            p.y = vy + (cy / cw + 1.0f) * 0.5f * vh;
        }
        if (!_flat || count == 0) {
            _box = count ? viewport : PixelBox{};
            return;
        }
        _box = PointsBox(_points.data(), count).Intersect(viewport);
    }

    // The placed draw's box, held to the pixels near its texture's visible texels where transparent ones
    // draw nothing.
    PixelBox VisibleReach(const PipelineKey& k) const
    {
        if (!_shortcuts || !_flat || !TransparentSamplesLeavePixels(k))
            return _box;
        const auto visible = _visible.find(k.textureName);
        if (visible == _visible.end())
            return _box;
        GLint vx, vy;
        GLsizei vw, vh;
        WindowRect(k.viewport, vx, vy, vw, vh);
        return ReachOfTexels(k, visible->second, GLProjection(k), vx, vy, vw, vh, _triangles.data(),
                             static_cast<UINT>(_triangles.size()), _box);
    }

    static double CoveredAreaOf(const WindowPoint* points, UINT count, bool flat, const PixelBox& box)
    {
        return flat ? CoveredArea(points, count, box) : double(box.Area());
    }

    void Count(const char* label, double asked, double drawn)
    {
        _counts.asked += asked;
        _counts.drawn += drawn;
        auto& entry = _counts.labels[label];
        entry.first += asked;
        entry.second += drawn;
    }

    // The pixels of the frame's draws that differ from the last frame's, and of those before the first.
    void CountChanges()
    {
        const FrameComposer::Frame& frame = _composer.Current();
        const std::vector<char> changed = _composer.ChangedItems();
        bool steady = true;
        for (std::size_t i = 0; i < frame.items.size(); ++i) {
            const FrameComposer::Item& item = frame.items[i];
            steady = steady && !changed[i];
            if (item.clear)
                continue;
            const double area = CoveredAreaOf(&frame.points[item.first], item.count, item.flat, item.box);
            if (steady)
                _counts.steady += area;
            if (changed[i]) {
                _counts.changed += area;
                _counts.changedByLabel[item.label] += area;
            }
        }
    }

    // Draws what the composer holds and the canvas does not show yet. At the end of a frame the frame
    // becomes the shown one; in the middle of one the items so far do.
    void Realize(bool endOfFrame)
    {
        if (!_compose)
            return;
        Flush();
        if (_frameTarget == FrameTarget::Undecided)
            _frameTarget = ChooseTarget();
        const bool testsDepth = _composer.Current().testsDepth;
        if (_frameTarget == FrameTarget::Window && testsDepth && !_windowDepth) {
            // The depth buffer is the canvas's: the picture so far goes there, and the frame after it.
            _canvas.BindWindow();
            _canvas.CopyFromWindow();
            _frameTarget = FrameTarget::Canvas;
            _canvasValid = false;
        }
        const bool canvas = _frameTarget == FrameTarget::Canvas;
        _canvas.AttachDepth(canvas && testsDepth);
        canvas ? _canvas.Bind() : _canvas.BindWindow();
        const bool kept = canvas && _canvasValid;
        if (!_composer.SelfContained()) {
            // A frame that does not start afresh draws over whatever picture there is, which no items
            // describe any more.
            if (_composer.Pending())
                Replay({FrameComposer::Pass{Target(), _composer.FirstPending()}});
            _canvasValid = false;
        } else if (_composer.FirstPending() > 0) {
            // Drawn already up to here (whole, or over the kept picture, which then holds just these
            // items): the rest follows in order. Drawing parts again from further back would draw earlier
            // items with textures changed since.
            if (_composer.Pending())
                Replay({FrameComposer::Pass{Target(), _composer.FirstPending()}});
        } else if (_composer.Pending() || !kept) {
            // The plan made when the target was chosen, or one over what the canvas holds now.
            Replay(!kept ? _composer.Plan(Target(), false) : _planReady ? _plan : _composer.Plan(Target(), true));
            _canvasValid = canvas;
        }
        _plan.clear();
        _planReady = false;
        if (endOfFrame) {
            _composer.NextFrame();
            _pictureInCanvas = canvas;
        } else if (_composer.Pending()) {
            _composer.MarkDrawn();
        }
    }

    // Where this frame is drawn: into the canvas, to be copied to the window, when the changed parts and
    // the copy cost less than drawing the frame whole; else straight into the window. Once frames change
    // little again the canvas is drawn whole, and kept.
    FrameTarget ChooseTarget()
    {
        if (!_composer.SelfContained())
            return _pictureInCanvas ? FrameTarget::Canvas : FrameTarget::Window;
        _plan = _composer.Plan(Target(), true);
        _planReady = true;
        const double layer = double(Target().Area());
        const double whole = _composer.Fill(_composer.Plan(Target(), false), kDrawCost * layer);
        const double composed = _composer.Fill(_plan, kDrawCost * layer) + kCopyCost * layer;
        return composed <= (_canvasValid ? 1.0 : kCanvasAgain) * whole ? FrameTarget::Canvas : FrameTarget::Window;
    }

    void RealizeUsesOf(std::uint32_t textureName)
    {
        if (_compose && _composer.PendingUses(textureName))
            Realize(false);
    }

    // Each pass's items from its start on, drawn inside its box. The boxes do not overlap, so the items
    // go once through the pipeline in order, each drawn in the passes it touches: the pipeline state
    // changes no more often than in one pass (each change costs the rasteriser a copy of its state).
    // A draw that later opaque draws hide is left out, and one they mostly hide is cut to what shows.
    void Replay(const std::vector<FrameComposer::Pass>& passes)
    {
        const FrameComposer::Frame& frame = _composer.Current();
        std::size_t first = frame.items.size();
        for (const FrameComposer::Pass& pass : passes)
            if (!pass.box.Empty())
                first = std::min(first, pass.start);
        glEnable(GL_SCISSOR_TEST);
        _tileScenes.Start(_spans && _frameTarget == FrameTarget::Window && !_windowDepth ? Target() : PixelBox{});
        PixelBox scissor;
        bool scissorSet = false;
        const auto setScissor = [&](const PixelBox& box) {
            if (scissorSet && scissor == box)
                return;
            Flush();
            _canvas.Scissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
            scissor = box;
            scissorSet = true;
        };
        // Whether only clears came before in the pass.
        bool onlyClears = true;
        DrawingOrder(first);
        for (const std::size_t i : _order) {
            const FrameComposer::Item& item = frame.items[i];
            for (const FrameComposer::Pass& pass : passes) {
                if (i < pass.start)
                    continue;
                const PixelBox inside = item.box.Intersect(pass.box);
                if (inside.Empty())
                    continue;
                if (item.clear) {
                    // Depth nothing tests needs no clearing: a partial clear of it costs the rasteriser dearly.
                    const DWORD flags = frame.testsDepth ? item.clearFlags : item.clearFlags & ~D3DCLEAR_ZBUFFER;
                    if (!(flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)))
                        continue;
                    setScissor(inside);
                    ClearBox(flags, item.clearColor, item.clearZ);
                    continue;
                }
                const PixelBox shows = _composer.Uncovered(i, inside);
                if (shows.Empty())
                    continue;
                // Cutting by the scissor costs a batch of its own: only worth it for a good part of the draw (whose
                // triangles may reach beyond its box, held to its visible texels), counted in the pixels its
                // triangles cover.
                const PixelBox reach = Extent(item).Intersect(pass.box);
                // A draw is cut to its visible texels where they leave out more than a draw costs: on the menu,
                // by turns, its game thread and the whole process took less than when cut from 512 pixels on
                // (fewer batches for 0.08 of a layer more drawn).
                const long long worth = item.box.Contains(reach) ? kWorthCutting
                                                                 : static_cast<long long>(kDrawCost * Target().Area());
                const bool cut = reach.Area() - shows.Area() >= worth &&
                                 (!item.flat || PixelsLeftOut(item, reach, shows) >= double(worth));
                if (_statistics)
                    Count(item.label, 0.0,
                          CoveredAreaOf(&frame.points[item.first], item.count, item.flat, cut ? shows : reach));
                const PipelineKey& key = frame.keys[item.key];
                const bool rectangles = item.flat && AxisAlignedQuads(&frame.points[item.first], item.count);
                if (_tileScenes.BreakBefore(cut ? shows : reach, rectangles, key.spans))
                    EndScene();
                if (!_keyValid || !Same(key, _key)) {
                    Flush();
                    Apply(key);
                }
                _cut.clear();
                if (item.flat && CutsBySides(key) &&
                    CutRectangles(&frame.vertices[item.first], &frame.points[item.first], item.count,
                                  cut ? shows : inside, _cut)) {
                    // Held to its part by its sides, the draw keeps any scissor around that part.
                    if (!(scissorSet && scissor.Contains(cut ? shows : inside)))
                        setScissor(Target());
                    _batch.insert(_batch.end(), _cut.begin(), _cut.end());
                } else {
                    setScissor(cut ? shows
                                   : scissorSet && pass.box.Contains(scissor) && scissor.Contains(shows) ? scissor
                                                                                                           : pass.box);
                    _batch.insert(_batch.end(), frame.vertices.begin() + item.first,
                                  frame.vertices.begin() + item.first + item.count);
                }
                if (_batch.size() >= 6 * 16384)
                    Flush();
                if (onlyClears && TexelAlone(key) && 2 * inside.Area() >= Target().Area()) {
                    // llvmpipe copies a tile's rectangles only where nothing else in the tile is a
                    // triangle: the picture under the rest goes to it on its own, copied whole.
                    EndScene();
                    _tileScenes.Ended();
                }
                onlyClears = false;
            }
        }
        Flush();
        glDisable(GL_SCISSOR_TEST);
    }

    // The items from the first on in the order they are drawn: each draw followed by the next few with the
    // same pipeline that change no pixel the draws they pass over may change, so that they share its batch.
    // Draws whose pixels lie apart give the same picture in either order.
    void DrawingOrder(std::size_t first)
    {
        const FrameComposer::Frame& frame = _composer.Current();
        const std::vector<FrameComposer::Item>& items = frame.items;
        _order.clear();
        _taken.assign(items.size() - first, 0);
        for (std::size_t i = first; i < items.size(); ++i) {
            if (_taken[i - first])
                continue;
            _order.push_back(i);
            if (items[i].clear)
                continue;
            const std::uint32_t key = items[i].key;
            _passed.clear();
            for (std::size_t j = i + 1; j < items.size() && _passed.size() < kPassedOver; ++j) {
                if (_taken[j - first])
                    continue;
                const FrameComposer::Item& later = items[j];
                const bool sameKey = later.key == key || (frame.keyHashes[later.key] == frame.keyHashes[key] &&
                                                          Same(frame.keys[later.key], frame.keys[key]));
                const bool joins = !later.clear && sameKey &&
                                   std::none_of(_passed.begin(), _passed.end(),
                                                [&](const PixelBox& box) { return box.Overlaps(later.box); });
                if (joins) {
                    _order.push_back(j);
                    _taken[j - first] = 1;
                } else {
                    _passed.push_back(later.box);
                }
            }
        }
    }

    // The pixels of a placed draw's triangles inside the reach but outside the box: those a scissor around
    // the box saves (the corners of a turned picture's box cost nothing either way).
    double PixelsLeftOut(const FrameComposer::Item& item, const PixelBox& reach, const PixelBox& box) const
    {
        const WindowPoint* points = &_composer.Current().points[item.first];
        return CoveredArea(points, item.count, reach) - CoveredArea(points, item.count, box);
    }

    // A Direct3D viewport (y down, back-buffer pixels) as a GL window rectangle; a drawable of
    // another size than the back buffer shows the back buffer stretched, as Present did.
    void WindowRect(const D3DVIEWPORT8& vp, GLint& x, GLint& y, GLsizei& w, GLsizei& h) const
    {
        const double sx = _backBufferWidth ? double(_drawableWidth) / _backBufferWidth : 1.0;
        const double sy = _backBufferHeight ? double(_drawableHeight) / _backBufferHeight : 1.0;
        const LONG vx = static_cast<LONG>(vp.X), vy = static_cast<LONG>(vp.Y);
        const LONG bottom = static_cast<LONG>(_backBufferHeight) - vy - static_cast<LONG>(vp.Height);
        x = static_cast<GLint>(vx * sx);
        y = static_cast<GLint>(bottom * sy);
        w = static_cast<GLsizei>(vp.Width * sx);
        h = static_cast<GLsizei>(vp.Height * sy);
    }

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

    void ApplyColorWrite(DWORD bits)
    {
        glColorMask(bits & 1 ? GL_TRUE : GL_FALSE, bits & 2 ? GL_TRUE : GL_FALSE, bits & 4 ? GL_TRUE : GL_FALSE,
                    bits & 8 ? GL_TRUE : GL_FALSE);
    }

    static void Toggle(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

    // Sets what differs from the pipeline of the last batch (everything after a reset).
    void Apply(const PipelineKey& k)
    {
        const bool all = !_keyValid;
        const PipelineKey& o = _key;

        if (all || k.textureName != o.textureName) {
            Toggle(GL_TEXTURE_2D, k.textureName != 0);
            glBindTexture(GL_TEXTURE_2D, k.textureName);
        }
        if (k.texture)
            SetSampler(*k.texture, k.addressU, k.addressV, k.magFilter, k.minFilter, false);
        if (all || k.colorOp != o.colorOp || k.colorArg1 != o.colorArg1 || k.colorArg2 != o.colorArg2)
            SetCombiner(false, k.colorOp, k.colorArg1, k.colorArg2);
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
            glBlendFunc(BlendFactor(k.srcBlend, _windowAlpha), BlendFactor(k.destBlend, _windowAlpha));
        if (all || k.zEnable != o.zEnable)
            Toggle(GL_DEPTH_TEST, k.zEnable != D3DZB_FALSE);
        if (all || k.zWrite != o.zWrite)
            glDepthMask(k.zWrite ? GL_TRUE : GL_FALSE);
        if (all || k.zFunc != o.zFunc)
            glDepthFunc(CompareFunction(k.zFunc));
        if (all || k.alphaTest != o.alphaTest)
            Toggle(GL_ALPHA_TEST, k.alphaTest != 0);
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
            glFogi(GL_FOG_MODE, k.fogMode == D3DFOG_EXP ? GL_EXP : k.fogMode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
        }
        if (all || k.cullMode != o.cullMode) {
            // Direct3D keeps clockwise triangles of a y-down screen: counter-clockwise in GL.
            Toggle(GL_CULL_FACE, k.cullMode == D3DCULL_CW || k.cullMode == D3DCULL_CCW);
            glFrontFace(GL_CCW);
            glCullFace(k.cullMode == D3DCULL_CW ? GL_FRONT : GL_BACK);
        }
        if (all || k.colorWrite != o.colorWrite)
            ApplyColorWrite(k.colorWrite);
        if (all || !Same(k.clipPlanes, o.clipPlanes) || !Same(k.view, o.view)) {
            // Planes are given in world space; GL stores them in eye space through the modelview
            // current at the call, and our vertices arrive in eye space with an identity modelview.
            glMatrixMode(GL_MODELVIEW);
            glLoadMatrixf(&k.view._11);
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
        _stagePrograms.Use(_stagePrograms.For(k, k.spans ? GLStagePrograms::kSpans : GLStagePrograms::kPlain));
        _key = k;
        _keyValid = true;
    }

    void ApplyViewport(const PipelineKey& k)
    {
        const D3DVIEWPORT8& vp = k.viewport;
        GLint x, y;
        GLsizei w, h;
        WindowRect(vp, x, y, w, h);
        _canvas.Viewport(x, y, w, h);
        glDepthRange(vp.MinZ, vp.MaxZ);
        const D3DMATRIX projection = GLProjection(k);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&projection._11);
        glMatrixMode(GL_MODELVIEW);
    }

    // Projection times the conversion from Direct3D clip space: depth 0..w becomes -w..w, and
    // everything moves half a pixel right and down, since Direct3D 8 puts pixel centres on whole
    // coordinates and GL half-way between them.
    static D3DMATRIX GLProjection(const PipelineKey& k)
    {
        const D3DVIEWPORT8& vp = k.viewport;
        const float dx = vp.Width ? 1.0f / static_cast<float>(vp.Width) : 0.0f;
        const float dy = vp.Height ? -1.0f / static_cast<float>(vp.Height) : 0.0f;
        D3DMATRIX correction{};
        correction._11 = 1.0f;
        correction._22 = 1.0f;
        correction._33 = 2.0f;
        correction._41 = dx;
        correction._42 = dy;
        correction._43 = -1.0f;
        correction._44 = 1.0f;
        return k.projection * correction;
    }

    // The rasteriser starts a new scene with the next draw; pixels stay as they are.
    void EndScene()
    {
        Flush();
        _frameFence.HandOver();
    }

    void Flush()
    {
        if (_batch.empty())
            return;
        const auto* base = reinterpret_cast<const BYTE*>(_batch.data());
        constexpr GLsizei stride = sizeof(EyeVertex);
        if (!_bgraColors) {
            for (EyeVertex& v : _batch)
                v.color = (v.color & 0xFF00FF00u) | ((v.color >> 16) & 0xFF) | ((v.color & 0xFF) << 16);
        }
        glVertexPointer(4, GL_FLOAT, stride, base + offsetof(EyeVertex, x));
        glColorPointer(_bgraColors ? GL_BGRA : 4, GL_UNSIGNED_BYTE, stride, base + offsetof(EyeVertex, color));
        glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(EyeVertex, u));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_batch.size()));
        if (_statistics) {
            _counts.programmed += _stagePrograms.Bound() ? 1 : 0;
            ++_counts.batches;
        }
        _batch.clear();
    }

    SDL_Window* _window;
    SDL_GLContext _context;
    // An upload of a texture without alpha, with alpha 1 put in.
    std::vector<BYTE> _opaqueTexels;
    GLint _maxClipPlanes = 6;
    bool _bgraColors = true;
    // The window has no depth buffer where the canvas can lend its own: frames drawn straight into the
    // window are drawn into the canvas instead from the first draw that tests depth (the detour).
    bool _windowDepth = true;
    // The kept picture has alpha whether or not the window has: where it has none, what the picture holds
    // there is never read (blending takes the window's 1, reads take 255, the copy leaves it).
    bool _windowAlpha = true;
    // Draws whose texels land one to one on pixels go in the program form llvmpipe fills rectangles of
    // on its 8-bit span path.
    bool _spans = true;
    bool _detour = false;
    char _description[256];
    int _drawableWidth = 0, _drawableHeight = 0;
    UINT _backBufferWidth = 0, _backBufferHeight = 0;
    PipelineKey _key{};  // as applied, shortcuts included
    bool _keyValid = false;
    PipelineKey _stateKey{};  // as the device state asks
    bool _stateKeyValid = false;
    std::uint64_t _appliedVersion = ~std::uint64_t(0);
    std::vector<EyeVertex> _batch;
    // A draw's rectangles cut by their sides, on their way into the batch.
    std::vector<EyeVertex> _cut;
    // The order a replay draws the items in, and on the way what is taken and what passed over.
    std::vector<std::size_t> _order;
    std::vector<char> _taken;
    std::vector<PixelBox> _passed;
    // Per texture object, where its last upload has visible texels.
    std::unordered_map<std::uint32_t, VisibleCells> _visible;
    TileScenes _tileScenes;
    bool _shortcuts = true;
    // A depth buffer holding its far-end clear everywhere.
    bool _depthUniform = false;
    std::uint64_t _contents = 0;

    // Composition: the frames' items and the kept picture of the shown one.
    GLRenderTarget _canvas;
    GLStagePrograms _stagePrograms;
    GLFrameFence _frameFence;
    FrameComposer _composer;
    bool _compose = false;
    bool _canvasValid = false;  // the canvas holds the picture of the composer's shown frame
    bool _pictureInCanvas = false;  // the last frame was drawn into the canvas
    FrameTarget _frameTarget = FrameTarget::Undecided;
    std::vector<FrameComposer::Pass> _plan;  // the frame's passes over the kept picture, when chosen
    bool _planReady = false;
    // The draw being recorded, as a triangle list placed in the window.
    std::vector<EyeVertex> _triangles;
    std::vector<WindowPoint> _points;
    bool _flat = false;
    PixelBox _box;

    struct Counts {
        long frames = 0;
        double asked = 0.0, drawn = 0.0, copied = 0.0;
        std::map<const char*, std::pair<double, double>> labels;  // asked, drawn by interned label
        double changed = 0.0, steady = 0.0;
        long programmed = 0;
        long batches = 0;
        std::map<const char*, double> changedByLabel;
    };
    bool _statistics = false;
    Counts _counts;
    std::set<std::string> _labelNames;
    const char* _label = nullptr;
};

}  // namespace

std::unique_ptr<Backend> CreateGLBackend(HWND handle)
{
    SDL_Window* window = WindowFromHandle(handle);
    if (!window)
        return nullptr;
    // The software rasteriser takes each scene's memory (some megabytes a frame, mostly copies of its
    // state) from malloc and frees it when the scene is done. Left to its defaults, malloc hands the top
    // of the heap back to the system again and again and the next scene faults every page in anew,
    // which cost the game's thread up to half its time on the menu; kept, the same pages serve every frame.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
        return nullptr;
    if (!System::OpenGlVersionAtLeast(reinterpret_cast<const char*>(glGetString(GL_VERSION)), 2, 1)) {
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    return std::make_unique<GLBackend>(window, context);
}

bool ReadBackBuffer(IDirect3DDevice8* device, int x, int y, int width, int height, std::vector<D3DCOLOR>& pixels)
{
    pixels.assign(std::size_t(std::max(width, 0)) * std::max(height, 0), 0);
    Backend* backend = device ? device->GetBackend() : nullptr;
    return backend && backend->ReadPixels(x, y, width, height, pixels.data());
}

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
    const char* renderer = SDL_GL_GetCurrentContext() ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr;
    std::snprintf(identifier.Description, sizeof identifier.Description, "OpenGL 2.1%s%s", renderer ? " " : "",
                  renderer ? renderer : "");
    SDL_version linked;
    SDL_GetVersion(&linked);
    identifier.DriverVersion.HighPart = static_cast<LONG>((DWORD(linked.major) << 16) | linked.minor);
    identifier.DriverVersion.LowPart = DWORD(linked.patch) << 16;
}

}  // namespace D3D8
