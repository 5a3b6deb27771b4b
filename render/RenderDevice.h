#pragma once

// The game's only way to the screen: frame bracket, render and texture-stage states, textured quads
// in the current vertex colour, vertex buffers, the matrix stacks, viewports, clip rectangles and
// the 800x600 virtual screen (origin bottom-left, y up) placed in the back buffer.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/d3d8/D3D8.h"
#include "render/TextRenderer.h"

class Mesh;

namespace Render {

// The one vertex layout of the device (format 0x142, 24 bytes).
struct Vertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};
static_assert(sizeof(Vertex) == 24, "the device's vertex is 24 bytes");

constexpr DWORD kVertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A destination rectangle by its edges, y up.
struct FloatRect {
    float x0, x1, y0, y1;
};

// A texture rectangle; v = 0 is the picture's bottom row.
struct TexRect {
    float uLeft, uRight, vBottom, vTop;
};

// The game area in back-buffer pixels, y down as viewports count.
struct ScreenRect {
    float left, right, top, bottom;
};

// Which edges of a clip rectangle clip. Callers pass all four as the constant 0x01010101.
struct ClipEdges {
    bool left, top, right, bottom;

    static constexpr ClipEdges FromBits(std::uint32_t bits)
    {
        return ClipEdges{(bits & 0xFF) != 0, (bits >> 8 & 0xFF) != 0, (bits >> 16 & 0xFF) != 0, (bits >> 24) != 0};
    }
};
constexpr std::uint32_t kAllClipEdges = 0x01010101;

// The coordinate hook of the texture bound last: a padded texture scales its coordinates, an atlas
// frame maps them into the atlas and trims the destination. Textures implement it.
class TextureCoordinateHook {
public:
    virtual void AdjustQuadUV(D3DXVECTOR3 corners[4], TexRect& uv) = 0;
    virtual void AdjustUV(FloatRect& rect, TexRect& uv) = 0;

protected:
    ~TextureCoordinateHook() = default;
};

enum MatrixModeKind { kWorldMatrix = 1, kProjectionMatrix = 2, kTextureMatrix = 3 };

// The text part (fonts, layout, text drawing) lives in TextRenderer.
class RenderDevice : public TextRenderer {
public:
    RenderDevice();
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Device lifetime. Init makes the device for the window (windowed: an 800x600 back buffer,
    // else the desktop's size); it logs "FATAL ERROR" and leaves the device not ready when no
    // device can be made. Release deletes the device (release the textures first); every later call does
    // nothing.
    void Init(HWND window, bool windowed);
    void FillPresentParameters(int windowed);
    void RestoreDevice();
    void SwitchMode(int windowed);
    void Release();
    bool IsDeviceLost();
    bool IsReady() const { return _ready; }
    void LogAdapterInfo();
    unsigned GetUsedTextureMemoryMB();

    void BeginFrame();
    void EndFrame();

    void SetAlphaBlending(bool on);
    void SetFog(bool on);
    // 0 and 1: normal blending, 2: additive; other kinds change nothing.
    void SetBlendMode(int kind);

    // Textures. Pixels are rows bottom first, 4 bytes B,G,R,A, or 3 (B,G,R), 2 (grey, alpha) or
    // 1 (grey) bytes, which are widened to 4. CreateTexture gives null when no texture can be made.
    IDirect3DTexture8* CreateTexture(int width, int height, bool hasAlpha, const void* pixels, int bytesPerPixel);
    void UpdateTexture(IDirect3DTexture8* texture, const void* pixels, int width, int height, int bytesPerPixel);
    void UnlockTexture(IDirect3DTexture8* texture);
    void ReleaseTexture(IDirect3DTexture8* texture);
    // Stage 0 samples the texture (clamp 1: clamp, else wrap; linear filter or point), modulated by
    // the vertex colour; the alpha form takes only the texture's alpha.
    void BindTexture(IDirect3DTexture8* texture, int clampMode, int linearFilter);
    void BindTextureAlpha(IDirect3DTexture8* texture, int clampMode, int linearFilter);

    // Quads in _vertexColor; those marked "hook" pass through the last bound texture's hook first.
    void DrawTexture(int x, int y, int w, int h, float uLeft, float uRight, float vBottom, float vTop);  // hook
    void DrawQuad(int x, int y, int w, int h);                                                         // hook
    void DrawQuadInset(float x, float y, float w, float h, float e);                                   // hook
    void DrawQuadScaledUV(int x, int y, int w, int h, float uMax, float vMax);                         // hook
    void DrawTextureRect(const FloatRect& rect, const TexRect& uv);
    // Corners in strip order: bottom-left, bottom-right, top-left, top-right of the texture.
    void DrawTextureQuad(const D3DXVECTOR3 corners[4], float uLeft, float uRight, float vBottom, float vTop);  // hook
    // Colours with bytes r, g, b, a (the GUI's Color).
    template <class Color>
    void DrawTextureQuadColored(const D3DXVECTOR3 corners[4], const Color colors[4], float uLeft, float uRight,
                                float vBottom, float vTop);  // hook
    void DrawTextureQuadColors(const D3DXVECTOR3 corners[4], const D3DCOLOR colors[4], float uLeft, float uRight,
                               float vBottom, float vTop);
    // Orientation 0..3 quarter turns; 1 and 3 fill h wide and w high; others draw nothing.
    void DrawTextureOriented(int x, int y, int w, int h, float uLeft, float uRight, float vBottom, float vTop,
                             int orientation);

    // Meshes.
    void CreateVertexBuffer(Mesh& mesh, int vertexCount);
    void FillVertexBuffer(Mesh& mesh);
    void DrawVertexBuffer(const Mesh& mesh);
    void DrawMeshStrip(const Mesh& mesh);

    // Matrix stacks: the current matrix of a mode is the device's transform; the stacks save it.
    void MatrixMode(int mode);
    void PushMatrix();
    void PopMatrix();
    void LoadIdentity();
    void Translate(const float* xyz);
    void Rotate(const float* axis, float degrees);
    void ScaleUniform(float s);
    void Scale(float sx, float sy, float sz);
    void SetOrtho(float width, float height);
    void SetPerspective(float left, float right, float bottom, float top, float zNear, float zFar);

    // The virtual screen in the back buffer.
    void GetScreenRect(ScreenRect& rect) const;
    bool IsWiderThan4x3() const;
    bool IsNarrowerThan4x3() const;
    void GetVisibleScreenRect(ScreenRect& rect) const;
    // Virtual units, y from the top of the game area.
    void SetViewport(int x, int y, int w, int h);
    void ResetViewport();
    void SetViewportWithOrtho(int x, int y, int w, int h);
    // Ends a SetViewportWithOrtho: the screen viewport, its two matrices popped, the whole back buffer.
    void RestoreWholeViewport();
    void SetVirtualScreen();
    void PopVirtualScreen();

    // Names the draws that follow in the device's statistics (D3D8Composition.h), nested names as
    // "outer/inner"; only while labelling is on.
    void SetDrawLabelling(bool on);
    void PushDrawLabel(const std::string& name);
    void PopDrawLabel();

    // Clip rectangles in current drawing coordinates; nested ones clip to their intersection.
    void PushClipRect(int x, int y, int w, int h, ClipEdges edges = ClipEdges::FromBits(kAllClipEdges));
    void PopClipRect();

    IDirect3D8* _d3d = nullptr;
    D3DDISPLAYMODE _displayMode{};
    int _windowed = 1;
    D3DPRESENT_PARAMETERS _presentParams{};
    // Null before Init and after Release.
    IDirect3DDevice8* _device = nullptr;
    bool _ready = false;
    HWND _hwnd = nullptr;
    std::vector<D3DMATRIX> _worldStack, _textureStack, _projectionStack;
    std::vector<D3DMATRIX>* _currentStack = &_worldStack;
    int _matrixMode = kWorldMatrix;
    // Written into every vertex; callers that change it set it back to 0xFFFFFFFF.
    D3DCOLOR _vertexColor = 0xFFFFFFFF;
    IDirect3DTexture8* _currentTexture = nullptr;
    unsigned _initialTextureMemory = 0;
    int _clipPlaneCount = 0;
    std::deque<int> _clipPlaneStack;
    TextureCoordinateHook* _lastBoundTexture = nullptr;
    bool _bindingAtlas = false;

private:
    void ApplyDefaultStates();
    void ResetTransforms();
    void Bind(IDirect3DTexture8* texture, int clampMode, int linearFilter, DWORD colorArgument);
    D3DTRANSFORMSTATETYPE CurrentTransform() const;
    void Multiply(const D3DXMATRIX& matrix);
    void DrawRect(FloatRect rect, TexRect uv, bool hook);
    void DrawCorners(const D3DXVECTOR3 corners[4], const D3DCOLOR colors[4], const TexRect& uv);
    void DrawHookedQuad(const D3DXVECTOR3 corners[4], const D3DCOLOR colors[4], TexRect uv);

    D3DTRANSFORMSTATETYPE _currentTransform = D3DTS_WORLD;
    DWORD _maxClipPlanes = 0;
    bool _clipLimitLogged = false;
    bool _matrixUnderflowLogged = false;
    bool _clipUnderflowLogged = false;
    bool _labelling = false;
    std::vector<std::string> _drawLabels;
};

extern RenderDevice g_RenderDevice;

template <class Color>
void RenderDevice::DrawTextureQuadColored(const D3DXVECTOR3 corners[4], const Color colors[4], float uLeft,
                                          float uRight, float vBottom, float vTop)
{
    D3DCOLOR argb[4];
    for (int i = 0; i < 4; ++i)
        argb[i] = D3DCOLOR(colors[i].a) << 24 | D3DCOLOR(colors[i].r) << 16 | D3DCOLOR(colors[i].g) << 8 |
                  D3DCOLOR(colors[i].b);
    DrawHookedQuad(corners, argb, TexRect{uLeft, uRight, vBottom, vTop});
}

}  // namespace Render

// Whether a full-screen back buffer is wider or narrower than 4:3 (by 0.005 or more); false in a window.
bool RenderIsWiderThan4x3();
bool RenderIsNarrowerThan4x3();
// The visible part of the virtual screen as margins around the 800x600 game.
void RenderVisibleScreenRect(Render::ScreenRect& rect);
