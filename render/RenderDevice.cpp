/*
 * Wraps one Direct3D 8 device behind a single global object that the game draws through: Init
 * makes the device and sets its default states, BeginFrame and EndFrame bracket each frame, and
 * between them textures are bound to stage 0 and quads, strips and vertex-buffer meshes are drawn
 * in the shared vertex colour. Transforms follow a stack model: MatrixMode picks the world,
 * projection or texture transform, PushMatrix and PopMatrix save and restore the device's current
 * matrix on that mode's vector, and the other matrix calls change the device's transform directly.
 * An 800x600 virtual screen is placed centred at 4:3 in the back buffer, so the viewport and ortho
 * helpers turn virtual units into pixels, and each of their push calls needs its matching pop, in
 * reverse order. Clip rectangles become up to four user clip planes each; they are counted against
 * the device's limit and undone through a stack of earlier counts.
 */
#include "render/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/MathHelpers.h"
#include "platform/d3d8/D3D8Composition.h"
#include "render/Mesh.h"
#include "log/HtmlLog.h"

namespace Render {

// The single device object that the wrapper functions at the end of the file go through.
RenderDevice g_RenderDevice;

namespace {

constexpr D3DCOLOR kClearColor = 0xFF3C3C3C;
constexpr D3DCOLOR kFogColor = 0xFF012F8D;
// Turns degrees into radians in Rotate.
constexpr float kTwoPi = 6.2831855f;
// The aspect that GetScreenRect fits the game area to.
constexpr double kFourThirds = 1.3333333730697632;

// Pixels of 1, 2, 3 or 4 bytes as B,G,R,A rows into a locked texture of at most `rows` rows.
void CopyPixels(BYTE* target, int pitch, const BYTE* source, int width, int rows, int bytesPerPixel)
{
    // Source rows are packed with no padding (width * bytesPerPixel bytes, e.g. 15 for a 5-pixel
    // row of 3 bytes), while target rows are Pitch bytes apart, which can be more than width * 4.
    for (int y = 0; y < rows; ++y) {
        BYTE* out = target + std::size_t(y) * pitch;
        const BYTE* in = source + std::size_t(y) * width * bytesPerPixel;
        switch (bytesPerPixel) {
        case 4:
            std::memcpy(out, in, std::size_t(width) * 4);
            break;
        case 3:
            for (int x = 0; x < width; ++x, out += 4, in += 3) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 0xFF;
            }
            break;
        case 2:
            for (int x = 0; x < width; ++x, out += 4, in += 2) {
                // Grey fills blue, green and red alike; the second byte becomes alpha.
                out[0] = out[1] = out[2] = in[0];
                out[3] = in[1];
            }
            break;
        case 1:
            for (int x = 0; x < width; ++x, out += 4, ++in) {
                out[0] = out[1] = out[2] = in[0];
                out[3] = 0xFF;
            }
            break;
        default:
            // Other pixel sizes copy nothing; UpdateTexture only passes 1 to 4.
            return;
        }
    }
}

// The plane through P and Q in the xy plane, turned so that `inside` lies on its kept side.
void EdgePlane(const D3DXVECTOR4& p, const D3DXVECTOR4& q, const D3DXVECTOR4& inside, float plane[4])
{
    // The normal (dy, -dx) is perpendicular to P->Q, and the constant makes P and Q evaluate to
    // zero. For P=(0,0), Q=(0,10) and inside (5,5) this gives (10, 0, 0, 0), which evaluates to 50
    // at the inside point, so the plane is not flipped.
    plane[0] = q.y - p.y;
    plane[1] = p.x - q.x;
    plane[2] = 0.0f;
    plane[3] = p.y * q.x - q.y * p.x;
    // A clip plane keeps points where the dot product is non-negative, so the plane is negated
    // whenever `inside` would fall on the rejected side.
    if (plane[0] * inside.x + plane[1] * inside.y + plane[3] < 0.0f)
        for (int i = 0; i < 4; ++i)
            plane[i] = -plane[i];
}

}  // namespace

RenderDevice::RenderDevice()
{
    // The desktop mode is read here, before any window exists, so that the aspect queries and
    // FillPresentParameters have values before Init.
    _d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (_d3d)
        _d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &_displayMode);
    _worldStack.reserve(8);
    _textureStack.reserve(8);
    _projectionStack.reserve(8);
}

// Direct3D objects are left alone: the process is ending and the context may already be gone.
RenderDevice::~RenderDevice() = default;

// ---------------------------------------------------------------- device lifetime

void RenderDevice::FillPresentParameters(int windowed)
{
    // Any field not set below stays zero.
    std::memset(&_presentParams, 0, sizeof _presentParams);
    _presentParams.EnableAutoDepthStencil = TRUE;
    _presentParams.AutoDepthStencilFormat = D3DFMT_D16;
    _presentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    _presentParams.hDeviceWindow = _hwnd;
    // The back buffer takes the desktop's pixel format.
    _presentParams.BackBufferFormat = _displayMode.Format;
    if (windowed) {
        _presentParams.BackBufferWidth = 800;
        _presentParams.BackBufferHeight = 600;
        _presentParams.Windowed = TRUE;
    } else {
        _presentParams.BackBufferWidth = _displayMode.Width;
        _presentParams.BackBufferHeight = _displayMode.Height;
        _presentParams.Windowed = FALSE;
        // Present does not wait for the vertical retrace.
        _presentParams.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    }
}

void RenderDevice::ApplyDefaultStates()
{
    // Reapplied after every device creation and Reset: no culling or lighting, depth tested but
    // never written, alpha test on, and linear fog prepared but left off until SetFog.
    _device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    _device->SetRenderState(D3DRS_LIGHTING, FALSE);
    _device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    _device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    _device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    _device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    _device->SetRenderState(D3DRS_FOGSTART, FloatToDWORD(0.0f));
    _device->SetRenderState(D3DRS_FOGEND, FloatToDWORD(1.0f));
    _device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    _device->SetRenderState(D3DRS_FOGCOLOR, kFogColor);
}

void RenderDevice::ResetTransforms()
{
    const D3DXMATRIX identity = IdentityMatrix();
    _device->SetTransform(D3DTS_WORLD, &identity);
    _device->SetTransform(D3DTS_PROJECTION, &identity);
    _device->SetTransform(D3DTS_TEXTURE0, &identity);
}

void RenderDevice::Init(HWND window, bool windowed)
{
    // A second Init first drops the earlier device and the Direct3D object.
    if (_device)
        Release();
    _hwnd = window;
    _windowed = windowed ? 1 : 0;
    FillPresentParameters(_windowed);
    // Release also frees the Direct3D object, so it is recreated here.
    if (!_d3d)
        _d3d = Direct3DCreate8(D3D_SDK_VERSION);
    const HRESULT result =
        _d3d ? _d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, _hwnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                  &_presentParams, &_device)
             : D3DERR_NOTAVAILABLE;
    // On failure _ready stays false, so RestoreDevice does nothing, and every draw call returns
    // early on the null device.
    if (FAILED(result) || !_device) {
        _device = nullptr;
        g_Log.WriteError("FATAL ERROR", "Can't create the Direct3D device (an OpenGL 2.1 context)");
        return;
    }
    D3DCAPS8 caps;
    _device->GetDeviceCaps(&caps);
    // PushClipRect stops adding planes at this limit.
    _maxClipPlanes = caps.MaxUserClipPlanes;
    ApplyDefaultStates();
    InitParticleMesh();
    InitEffectBatchMesh();
    _ready = true;
    // The baseline is taken after the shared meshes are made; GetUsedTextureMemoryMB measures
    // against it.
    _initialTextureMemory = _device->GetAvailableTextureMem();
}

void RenderDevice::RestoreDevice()
{
    if (!_ready)
        return;
    // The desktop mode is read again because a full-screen back buffer takes its size.
    _d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &_displayMode);
    FillPresentParameters(_windowed);
    // Reset returns the device's states to their defaults, so the game's defaults and identity
    // transforms are applied again afterwards.
    _device->Reset(&_presentParams);
    ApplyDefaultStates();
    ResetTransforms();
}

void RenderDevice::SwitchMode(int windowed)
{
    // With no device, this only records the mode and the parameters for later.
    _windowed = windowed;
    FillPresentParameters(_windowed);
    if (!_device)
        return;
    _device->Reset(&_presentParams);
    ApplyDefaultStates();
    ResetTransforms();
}

void RenderDevice::Release()
{
    _ready = false;
    _currentTexture = nullptr;
    // The last reference: the device is deleted here, and every later call finds none.
    if (_device)
        _device->Release();
    _device = nullptr;
    if (_d3d)
        _d3d->Release();
    _d3d = nullptr;
}

bool RenderDevice::IsDeviceLost()
{
    if (!_device)
        return false;
    // DEVICELOST means the device cannot be reset yet, so the caller should skip drawing.
    // DEVICENOTRESET means it can be reset now, so it is restored at once and reported as usable.
    switch (_device->TestCooperativeLevel()) {
    case D3DERR_DEVICELOST:
    case D3DERR_DRIVERINTERNALERROR:
        return true;
    case D3DERR_DEVICENOTRESET:
        RestoreDevice();
        return false;
    default:
        return false;
    }
}

void RenderDevice::LogAdapterInfo()
{
    if (!_d3d)
        return;
    D3DADAPTER_IDENTIFIER8 id;
    if (FAILED(_d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, D3DENUM_NO_WHQL_LEVEL, &id)))
        return;
    // The four 16-bit halves give the four version parts; a HighPart of 0x00060014 prints as
    // "6.20." before the LowPart's two parts.
    const DWORD high = static_cast<DWORD>(id.DriverVersion.HighPart), low = id.DriverVersion.LowPart;
    g_Log.AppendLine(std::string("D3D Driver: ") + id.Driver);
    g_Log.AppendLine(std::string("Description: ") + id.Description);
    g_Log.AppendLine("Version: " + std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
                     std::to_string(low >> 16) + "." + std::to_string(low & 0xFFFF) + ".");
}

unsigned RenderDevice::GetUsedTextureMemoryMB()
{
    if (!_device)
        return 0;
    // The shift turns bytes into whole MiB: 64 MiB free at Init and 40 MiB free now gives 24.
    return (_initialTextureMemory - _device->GetAvailableTextureMem()) >> 20;
}

// ---------------------------------------------------------------- frame and states

void RenderDevice::BeginFrame()
{
    if (!_device)
        return;
    // The whole back buffer is cleared, including the bars outside the 4:3 game area, before the
    // viewport is narrowed to the game area again.
    const D3DVIEWPORT8 whole{0, 0, _presentParams.BackBufferWidth, _presentParams.BackBufferHeight, 0.0f, 1.0f};
    _device->SetViewport(&whole);
    _device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColor, 1.0f, 0);
    _device->BeginScene();
    ResetViewport();
}

void RenderDevice::EndFrame()
{
    if (!_device)
        return;
    _device->EndScene();
    _device->Present(nullptr, nullptr, nullptr, nullptr);
}

void RenderDevice::SetAlphaBlending(bool on)
{
    if (_device)
        _device->SetRenderState(D3DRS_ALPHABLENDENABLE, on ? TRUE : FALSE);
}

void RenderDevice::SetFog(bool on)
{
    if (_device)
        _device->SetRenderState(D3DRS_FOGENABLE, on ? TRUE : FALSE);
}

void RenderDevice::SetBlendMode(int kind)
{
    if (!_device || kind < 0 || kind > 2)
        return;
    _device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    // Kinds 0 and 1 give source-over blending; kind 2 adds the source colour, weighted by its
    // alpha, onto the target.
    _device->SetRenderState(D3DRS_DESTBLEND, kind == 2 ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
}

// ---------------------------------------------------------------- textures

IDirect3DTexture8* RenderDevice::CreateTexture(int width, int height, bool hasAlpha, const void* pixels,
                                               int bytesPerPixel)
{
    if (!_device || width <= 0 || height <= 0)
        return nullptr;
    IDirect3DTexture8* texture = nullptr;
    // Both formats hold 4 bytes per texel, which is the layout CopyPixels writes. There is one mip
    // level, in the managed pool.
    if (FAILED(_device->CreateTexture(width, height, 1, 0, hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
                                      D3DPOOL_MANAGED, &texture)))
        return nullptr;
    if (pixels)
        UpdateTexture(texture, pixels, width, height, bytesPerPixel);
    return texture;
}

void RenderDevice::UpdateTexture(IDirect3DTexture8* texture, const void* pixels, int width, int height,
                                 int bytesPerPixel)
{
    if (!texture || !pixels || bytesPerPixel < 1 || bytesPerPixel > 4)
        return;
    D3DLOCKED_RECT locked;
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0)))
        return;
    // Never more than the texture holds, whatever size the picture claims.
    const int columns = std::min(width, static_cast<int>(texture->Width()));
    const int rows = std::min(height, static_cast<int>(texture->Height()));
    // The copy runs only when the picture's full width fits, while rows beyond the texture's
    // height are left out, so a 64x128 picture in a 64x64 texture fills it with its first 64 rows.
    if (columns == width)
        CopyPixels(static_cast<BYTE*>(locked.pBits), locked.Pitch, static_cast<const BYTE*>(pixels), width, rows,
                   bytesPerPixel);
    texture->UnlockRect(0);
}

void RenderDevice::UnlockTexture(IDirect3DTexture8* texture)
{
    if (texture)
        texture->UnlockRect(0);
}

void RenderDevice::ReleaseTexture(IDirect3DTexture8* texture)
{
    if (!texture)
        return;
    // Forgets the texture so that _currentTexture never refers to one that has been released.
    if (_currentTexture == texture)
        _currentTexture = nullptr;
    texture->Release();
}

void RenderDevice::Bind(IDirect3DTexture8* texture, int clampMode, int linearFilter, DWORD colorArgument)
{
    // The texture is recorded even without a device.
    _currentTexture = texture;
    if (!_device)
        return;
    const DWORD address = clampMode == 1 ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
    const DWORD filter = linearFilter ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    _device->SetTexture(0, texture);
    _device->SetTextureStageState(0, D3DTSS_ADDRESSU, address);
    _device->SetTextureStageState(0, D3DTSS_ADDRESSV, address);
    _device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
    _device->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
    // The colour argument is either the texture colour or the vertex colour; the alpha operation
    // modulates the texture's alpha by the vertex alpha in both cases.
    _device->SetTextureStageState(0, D3DTSS_COLORARG1, colorArgument);
    _device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    // Lets the texture matrix set by Translate and ScaleUniform act on the two texture
    // coordinates. Mipmaps are not sampled.
    _device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    _device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

void RenderDevice::BindTexture(IDirect3DTexture8* texture, int clampMode, int linearFilter)
{
    Bind(texture, clampMode, linearFilter, D3DTA_TEXTURE);
}

void RenderDevice::BindTextureAlpha(IDirect3DTexture8* texture, int clampMode, int linearFilter)
{
    Bind(texture, clampMode, linearFilter, D3DTA_DIFFUSE);
}

// ---------------------------------------------------------------- quads

void RenderDevice::DrawCorners(const D3DXVECTOR3 c[4], const D3DCOLOR colors[4], const TexRect& uv)
{
    if (!_device)
        return;
    // Four vertices as a strip give two triangles; vertex 0 is bottom-left, 1 bottom-right, 2
    // top-left and 3 top-right of the texture rectangle.
    const Vertex strip[4] = {
        {c[0].x, c[0].y, c[0].z, colors[0], uv.uLeft, uv.vBottom},
        {c[1].x, c[1].y, c[1].z, colors[1], uv.uRight, uv.vBottom},
        {c[2].x, c[2].y, c[2].z, colors[2], uv.uLeft, uv.vTop},
        {c[3].x, c[3].y, c[3].z, colors[3], uv.uRight, uv.vTop},
    };
    _device->SetVertexShader(kVertexFormat);
    _device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex));
}

void RenderDevice::DrawRect(FloatRect rect, TexRect uv, bool hook)
{
    // The hook may rewrite both the destination and the coordinates; both were passed by value, so
    // the caller's copies stay unchanged.
    if (hook && _lastBoundTexture)
        _lastBoundTexture->AdjustUV(rect, uv);
    const D3DXVECTOR3 corners[4] = {
        {rect.x0, rect.y0, 0.0f}, {rect.x1, rect.y0, 0.0f}, {rect.x0, rect.y1, 0.0f}, {rect.x1, rect.y1, 0.0f}};
    const D3DCOLOR colors[4] = {_vertexColor, _vertexColor, _vertexColor, _vertexColor};
    DrawCorners(corners, colors, uv);
}

void RenderDevice::DrawHookedQuad(const D3DXVECTOR3 corners[4], const D3DCOLOR colors[4], TexRect uv)
{
    // A copy, because the hook may move the corners.
    D3DXVECTOR3 adjusted[4] = {corners[0], corners[1], corners[2], corners[3]};
    if (_lastBoundTexture)
        _lastBoundTexture->AdjustQuadUV(adjusted, uv);
    DrawCorners(adjusted, colors, uv);
}

void RenderDevice::DrawTexture(int x, int y, int w, int h, float uLeft, float uRight, float vBottom, float vTop)
{
    // FloatRect takes x0, x1, y0, y1: x=10, w=20 spans x 10 to 30.
    DrawRect(FloatRect{float(x), float(x) + float(w), float(y), float(y) + float(h)}, TexRect{uLeft, uRight, vBottom, vTop},
             true);
}

void RenderDevice::DrawQuad(int x, int y, int w, int h)
{
    DrawTexture(x, y, w, h, 0.0f, 1.0f, 0.0f, 1.0f);
}

void RenderDevice::DrawQuadInset(float x, float y, float w, float h, float e)
{
    // The texture is inset by e on every side: e=0.01 samples u and v from 0.01 to 0.99.
    DrawRect(FloatRect{x, x + w, y, y + h}, TexRect{e, 1.0f - e, e, 1.0f - e}, true);
}

void RenderDevice::DrawQuadScaledUV(int x, int y, int w, int h, float uMax, float vMax)
{
    DrawTexture(x, y, w, h, 0.0f, uMax, 0.0f, vMax);
}

void RenderDevice::DrawTextureRect(const FloatRect& rect, const TexRect& uv)
{
    DrawRect(rect, uv, false);
}

void RenderDevice::DrawTextureQuad(const D3DXVECTOR3 corners[4], float uLeft, float uRight, float vBottom, float vTop)
{
    const D3DCOLOR colors[4] = {_vertexColor, _vertexColor, _vertexColor, _vertexColor};
    DrawHookedQuad(corners, colors, TexRect{uLeft, uRight, vBottom, vTop});
}

void RenderDevice::DrawTextureQuadColors(const D3DXVECTOR3 corners[4], const D3DCOLOR colors[4], float uLeft,
                                         float uRight, float vBottom, float vTop)
{
    DrawCorners(corners, colors, TexRect{uLeft, uRight, vBottom, vTop});
}

void RenderDevice::DrawTextureOriented(int x, int y, int w, int h, float uLeft, float uRight, float vBottom,
                                       float vTop, int orientation)
{
    // Only the unrotated case passes through the texture hook; the turned cases build their strip
    // directly.
    if (orientation == 0) {
        DrawTexture(x, y, w, h, uLeft, uRight, vBottom, vTop);
        return;
    }
    if (orientation < 0 || orientation > 3)
        return;
    // Quarter turns exchange width and height.
    const float x0 = float(x), y0 = float(y);
    // Orientation 1 or 3 with x=0, y=0, w=100, h=50 gives a quad 50 wide (x1=50) and 100 high
    // (y1=100).
    const float x1 = orientation == 2 ? float(x + w) : float(x + h);
    const float y1 = orientation == 2 ? float(y + h) : float(y + w);
    const D3DXVECTOR3 corners[4] = {{x0, y0, 0.0f}, {x1, y0, 0.0f}, {x0, y1, 0.0f}, {x1, y1, 0.0f}};
    struct UV {
        float u, v;
    } uv[4];
    switch (orientation) {
    case 1:
        // For orientation 1, the left edge runs from (uRight, vBottom) at the bottom to (uLeft,
        // vBottom) at the top, so u runs along the height.
        uv[0] = {uRight, vBottom}, uv[1] = {uRight, vTop}, uv[2] = {uLeft, vBottom}, uv[3] = {uLeft, vTop};
        break;
    case 2:
        uv[0] = {uRight, vTop}, uv[1] = {uLeft, vTop}, uv[2] = {uRight, vBottom}, uv[3] = {uLeft, vBottom};
        break;
    default:
        uv[0] = {uLeft, vTop}, uv[1] = {uLeft, vBottom}, uv[2] = {uRight, vTop}, uv[3] = {uRight, vBottom};
        break;
    }
    if (!_device)
        return;
    Vertex strip[4];
    for (int i = 0; i < 4; ++i)
        strip[i] = Vertex{corners[i].x, corners[i].y, 0.0f, _vertexColor, uv[i].u, uv[i].v};
    _device->SetVertexShader(kVertexFormat);
    _device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex));
}

// ---------------------------------------------------------------- meshes

void RenderDevice::CreateVertexBuffer(Mesh& mesh, int vertexCount)
{
    if (!_device || vertexCount <= 0)
        return;
    // The size is vertexCount * 24 bytes in the managed pool; the buffer is stored in the mesh,
    // and a failed call leaves nothing to check here.
    _device->CreateVertexBuffer(UINT(vertexCount) * sizeof(Vertex), 0, kVertexFormat, D3DPOOL_MANAGED,
                                &mesh._vertexBuffer);
}

void RenderDevice::FillVertexBuffer(Mesh& mesh)
{
    IDirect3DVertexBuffer8* buffer = mesh._vertexBuffer;
    if (!buffer)
        return;
    // Only what both the buffer and the vertex array hold.
    const std::size_t count = std::min({std::size_t(std::max(mesh._vertexCount, 0)), mesh._vertices.size(),
                                        std::size_t(buffer->Length() / sizeof(Vertex))});
    // With _vertexCount 30, 24 vertices in the array and a 1200-byte buffer (room for 50
    // vertices), 24 vertices are copied; a negative count copies nothing.
    if (count == 0)
        return;
    BYTE* data = nullptr;
    if (FAILED(buffer->Lock(0, UINT(count * sizeof(Vertex)), &data, 0)))
        return;
    std::memcpy(data, mesh._vertices.data(), count * sizeof(Vertex));
    buffer->Unlock();
}

void RenderDevice::DrawVertexBuffer(const Mesh& mesh)
{
    IDirect3DVertexBuffer8* buffer = mesh._vertexBuffer;
    if (!_device || !buffer)
        return;
    const int capacity = static_cast<int>(buffer->Length() / sizeof(Vertex));
    // The count is capped at the buffer's capacity, and leftover vertices that make no whole
    // triangle are dropped: 10 vertices draw 3 triangles.
    const int triangles = std::min(mesh._vertexCount, capacity) / 3;
    _device->SetVertexShader(kVertexFormat);
    _device->SetStreamSource(0, buffer, sizeof(Vertex));
    if (triangles > 0)
        _device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, UINT(triangles));
}

void RenderDevice::DrawMeshStrip(const Mesh& mesh)
{
    if (!_device)
        return;
    // These depth states stay set for later draws.
    _device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    _device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    // A strip of n vertices holds n-2 triangles: with 6 vertices and _primitiveCount 10, 4
    // triangles are drawn.
    const int available = static_cast<int>(mesh._vertices.size()) - 2;
    const int triangles = std::min(mesh._primitiveCount, available);
    if (triangles <= 0)
        return;
    _device->SetVertexShader(kVertexFormat);
    _device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, UINT(triangles), mesh._vertices.data(), sizeof(Vertex));
}

// ---------------------------------------------------------------- matrix stacks

D3DTRANSFORMSTATETYPE RenderDevice::CurrentTransform() const { return _currentTransform; }

// Any other value is stored as the mode but leaves the stack and the transform target as they
// were.
void RenderDevice::MatrixMode(int mode)
{
    _matrixMode = mode;
    switch (mode) {
    case kWorldMatrix:
        _currentStack = &_worldStack;
        _currentTransform = D3DTS_WORLD;
        break;
    case kProjectionMatrix:
        _currentStack = &_projectionStack;
        _currentTransform = D3DTS_PROJECTION;
        break;
    case kTextureMatrix:
        _currentStack = &_textureStack;
        _currentTransform = D3DTS_TEXTURE0;
        break;
    default:
        break;
    }
}

void RenderDevice::PushMatrix()
{
    // Without a device, identity is saved.
    D3DXMATRIX current = IdentityMatrix();
    if (_device)
        _device->GetTransform(CurrentTransform(), &current);
    _currentStack->push_back(current);
}

void RenderDevice::PopMatrix()
{
    // Logged once only, so an unbalanced caller cannot flood the log.
    if (_currentStack->empty()) {
        if (!_matrixUnderflowLogged)
            LogError("PopMatrix without a matching PushMatrix");
        _matrixUnderflowLogged = true;
        return;
    }
    // Copied before pop_back, which destroys the element.
    const D3DMATRIX top = _currentStack->back();
    _currentStack->pop_back();
    if (_device)
        _device->SetTransform(CurrentTransform(), &top);
}

void RenderDevice::LoadIdentity()
{
    const D3DXMATRIX identity = IdentityMatrix();
    if (_device)
        _device->SetTransform(CurrentTransform(), &identity);
}

// Direct3D puts the given matrix in front of the current transform, so with row vectors it acts on
// vertices before the transforms already there.
void RenderDevice::Multiply(const D3DXMATRIX& matrix)
{
    if (_device)
        _device->MultiplyTransform(CurrentTransform(), &matrix);
}

void RenderDevice::Translate(const float* xyz)
{
    D3DXMATRIX m;
    // Texture translation sets the whole texture matrix; a scale from ScaleUniform is dropped,
    // because the matrix starts from identity.
    if (_matrixMode == kTextureMatrix) {
        // Texture coordinates enter as (u, v, 1, 0): the offset sits in row 3 and replaces any earlier one.
        D3DXMatrixIdentity(&m);
        m._31 = xyz[0];
        m._32 = xyz[1];
        if (_device)
            _device->SetTransform(D3DTS_TEXTURE0, &m);
        return;
    }
    Multiply(*D3DXMatrixTranslation(&m, xyz[0], xyz[1], xyz[2]));
}

void RenderDevice::Rotate(const float* axis, float degrees)
{
    const D3DXVECTOR3 v{axis[0], axis[1], axis[2]};
    D3DXMATRIX m;
    // 90 degrees becomes 0.25 * kTwoPi, a quarter turn about the axis.
    Multiply(*D3DXMatrixRotationAxis(&m, &v, degrees / 360.0f * kTwoPi));
}

void RenderDevice::ScaleUniform(float s)
{
    D3DXMATRIX m;
    if (_matrixMode == kTextureMatrix) {
        // An absolute scale that keeps the offset.
        D3DXMATRIX current = IdentityMatrix();
        if (_device)
            _device->GetTransform(D3DTS_TEXTURE0, &current);
        D3DXMatrixScaling(&m, s, s, s);
        m._44 = s;
        // The earlier offset is carried over unscaled: an offset of 0.25 stays 0.25 under a scale
        // of 2.
        m._31 = current._31;
        m._32 = current._32;
        if (_device)
            _device->SetTransform(D3DTS_TEXTURE0, &m);
        return;
    }
    Multiply(*D3DXMatrixScaling(&m, s, s, s));
}

void RenderDevice::Scale(float sx, float sy, float sz)
{
    D3DXMATRIX m;
    Multiply(*D3DXMatrixScaling(&m, sx, sy, sz));
}

void RenderDevice::SetOrtho(float width, float height)
{
    if (!_device)
        return;
    // Half a unit to the left and up, so that texels land on whole pixels; z within +-1000 stays
    // inside the depth range.
    D3DXMATRIX projection;
    // For width 800: _11 is 0.0025 and _41 is -400.5 * 0.0025 = -1.00125, so x=0 lands at -1.00125
    // instead of -1, half a pixel left. With height 600, y=0 lands at -0.99833, half a pixel up. z
    // of -1000 maps to 0 and 1000 to 1.
    projection._11 = 2.0f / width;
    projection._22 = 2.0f / height;
    projection._33 = 0.0005f;
    projection._41 = -(width / 2.0f + 0.5f) * (2.0f / width);
    projection._42 = -(height / 2.0f - 0.5f) * (2.0f / height);
    projection._43 = 0.5f;
    projection._44 = 1.0f;
    const D3DXMATRIX identity = IdentityMatrix();
    // World and view are reset too, so callers push the world matrix first when they need it back.
    _device->SetTransform(D3DTS_PROJECTION, &projection);
    _device->SetTransform(D3DTS_WORLD, &identity);
    _device->SetTransform(D3DTS_VIEW, &identity);
}

void RenderDevice::SetPerspective(float left, float right, float bottom, float top, float zNear, float zFar)
{
    D3DXMATRIX projection;
    // Right-handed and off-centre; the world matrix is left as it was.
    D3DXMatrixPerspectiveOffCenterRH(&projection, left, right, bottom, top, zNear, zFar);
    if (_device)
        _device->SetTransform(D3DTS_PROJECTION, &projection);
}

// ---------------------------------------------------------------- virtual screen

namespace {

// -1 narrower than 4:3, 0 close enough to use whole, 1 wider; always 0 in a window.
int AspectAgainst4x3(const D3DDISPLAYMODE& mode, int windowed)
{
    // A height of zero counts as 4:3, so there is no division by zero.
    if (windowed || mode.Height == 0)
        return 0;
    const float aspect = float(mode.Width) / float(mode.Height);
    // 1024x768 gives 0, 1280x1024 (1.25) gives -1, and 1920x1080 (1.78) gives 1.
    if (std::fabs(1.3333334f - aspect) < 0.005f)
        return 0;
    return aspect > 1.3333334f ? 1 : -1;
}

}  // namespace

bool RenderDevice::IsWiderThan4x3() const { return AspectAgainst4x3(_displayMode, _windowed) > 0; }

bool RenderDevice::IsNarrowerThan4x3() const { return AspectAgainst4x3(_displayMode, _windowed) < 0; }

void RenderDevice::GetScreenRect(ScreenRect& rect) const
{
    const float w = float(_displayMode.Width), h = float(_displayMode.Height);
    if (_windowed) {
        // A window's back buffer is always 800x600, so the game fills it.
        rect = ScreenRect{0.0f, 800.0f, 0.0f, 600.0f};
    } else if (IsWiderThan4x3()) {
        // 1920x1080 gives a game area 1440 wide, from 240 to 1680.
        const float w43 = float(h * kFourThirds);
        rect.left = (w - w43) * 0.5f;
        rect.right = rect.left + w43;
        rect.top = 0.0f;
        rect.bottom = h;
    } else if (IsNarrowerThan4x3()) {
        // 1280x1024 gives a game area 960 high, from 32 to 992.
        const float h43 = float(w / kFourThirds);
        rect.top = (h - h43) * 0.5f;
        rect.bottom = rect.top + h43;
        rect.left = 0.0f;
        rect.right = w;
    } else {
        rect = ScreenRect{0.0f, w, 0.0f, h};
    }
}

void RenderDevice::GetVisibleScreenRect(ScreenRect& rect) const
{
    // Needs no window check, since both aspect queries are false in a window and the final branch
    // applies.
    const float aspect = _displayMode.Height ? float(_displayMode.Width) / float(_displayMode.Height) : 1.0f;
    if (IsWiderThan4x3()) {
        // 1920x1080: m = (1066.67 - 800) / 2 = 133.33, giving left 133.33 and right 933.33.
        const float m = (600.0f * aspect - 800.0f) * 0.5f;
        rect = ScreenRect{m, 800.0f + m, 0.0f, 600.0f};
    } else if (IsNarrowerThan4x3()) {
        // 1280x1024 (aspect 1.25): m = (640 - 600) / 2 = 20.
        const float m = (800.0f / aspect - 600.0f) * 0.5f;
        rect = ScreenRect{0.0f, 800.0f, m, 600.0f + m};
    } else {
        rect = ScreenRect{0.0f, 800.0f, 0.0f, 600.0f};
    }
}

void RenderDevice::SetViewport(int x, int y, int w, int h)
{
    if (!_device)
        return;
    ScreenRect area;
    GetScreenRect(area);
    const float width = area.right - area.left, height = area.bottom - area.top;
    D3DVIEWPORT8 viewport;
    // Saturated: a rectangle from a data file may lie beyond what an int holds once scaled to the screen.
    viewport.X = static_cast<DWORD>(SaturateToInt(area.left + width * float(x) / 800.0f));
    viewport.Y = static_cast<DWORD>(SaturateToInt(area.top + height * float(y) / 600.0f));
    // A negative size would turn into a huge unsigned one: such a widget has no area to draw in.
    viewport.Width = static_cast<DWORD>(std::max(0, SaturateToInt(width * float(w) / 800.0f)));
    viewport.Height = static_cast<DWORD>(std::max(0, SaturateToInt(height * float(h) / 600.0f)));
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    _device->SetViewport(&viewport);
}

void RenderDevice::ResetViewport() { SetViewport(0, 0, 800, 600); }

void RenderDevice::SetViewportWithOrtho(int x, int y, int w, int h)
{
    // Both matrices are pushed here, and RestoreWholeViewport pops them.
    SetViewport(x, y, w, h);
    MatrixMode(kProjectionMatrix);
    PushMatrix();
    MatrixMode(kWorldMatrix);
    PushMatrix();
    // Keep one virtual unit the size it has on the full screen: the viewport's height lost the
    // fraction of a pixel that truncation cut, so the view shrinks by it and stays centred.
    ScreenRect area;
    GetScreenRect(area);
    const float span = area.bottom - area.top;
    // At 1280x1024 the area is 960 pixels high, so h=101 covers 161.6 pixels. The lost 0.6 pixel
    // is g = 600 * 0.6 / 960 = 0.375 units, giving an ortho height of 100.625 and a shift of
    // -0.1875.
    const float pixels = float(h) * span / 600.0f;
    const float lost = pixels - std::trunc(pixels);
    const float g = 600.0f * lost / span;
    // SetOrtho resets the world matrix, so the shift must come after it; the world mode chosen
    // above makes Translate act on the world matrix.
    SetOrtho(float(w), float(h) - g);
    const float offset[3] = {0.0f, -g / 2.0f, 0.0f};
    Translate(offset);
}

void RenderDevice::RestoreWholeViewport()
{
    // Pops in reverse order of SetViewportWithOrtho, world first, and leaves world mode current.
    ResetViewport();
    MatrixMode(kWorldMatrix);
    PopMatrix();
    MatrixMode(kProjectionMatrix);
    PopMatrix();
    MatrixMode(kWorldMatrix);
    if (_device) {
        const D3DVIEWPORT8 whole{0, 0, _presentParams.BackBufferWidth, _presentParams.BackBufferHeight, 0.0f, 1.0f};
        _device->SetViewport(&whole);
    }
}

void RenderDevice::SetVirtualScreen()
{
    // Pushes both matrices; PopVirtualScreen undoes this.
    MatrixMode(kProjectionMatrix);
    PushMatrix();
    MatrixMode(kWorldMatrix);
    PushMatrix();
    SetOrtho(800.0f, 600.0f);
}

void RenderDevice::PopVirtualScreen()
{
    // Expects world mode to be current, as SetVirtualScreen leaves it.
    PopMatrix();
    MatrixMode(kProjectionMatrix);
    PopMatrix();
    MatrixMode(kWorldMatrix);
}

// ---------------------------------------------------------------- clip rectangles

void RenderDevice::SetDrawLabelling(bool on)
{
    // Turning labelling on or off also drops every open label.
    _labelling = on;
    _drawLabels.clear();
    D3D8::SetDrawLabel(_device, nullptr);
}

void RenderDevice::PushDrawLabel(const std::string& name)
{
    if (!_labelling)
        return;
    // Pushing "menu" and then "button" labels the draws that follow as "menu/button".
    _drawLabels.push_back(_drawLabels.empty() ? name : _drawLabels.back() + "/" + name);
    D3D8::SetDrawLabel(_device, _drawLabels.back().c_str());
}

void RenderDevice::PopDrawLabel()
{
    if (!_labelling || _drawLabels.empty())
        return;
    _drawLabels.pop_back();
    // Back to the outer label, or no label once the stack is empty.
    D3D8::SetDrawLabel(_device, _drawLabels.empty() ? nullptr : _drawLabels.back().c_str());
}

void RenderDevice::PushClipRect(int x, int y, int w, int h, ClipEdges edges)
{
    // The corners go through the current world matrix, so the planes follow the same transform as
    // the draws that come after.
    D3DXMATRIX world = IdentityMatrix();
    if (_device)
        _device->GetTransform(D3DTS_WORLD, &world);
    D3DXVECTOR4 a, b, c, d;
    const D3DXVECTOR3 corners[4] = {{float(x), float(y), 0.0f},
                                    {float(x), float(y + h), 0.0f},
                                    {float(x + w), float(y + h), 0.0f},
                                    {float(x + w), float(y), 0.0f}};
    D3DXVec3Transform(&a, &corners[0], &world);
    D3DXVec3Transform(&b, &corners[1], &world);
    D3DXVec3Transform(&c, &corners[2], &world);
    D3DXVec3Transform(&d, &corners[3], &world);

    float planes[4][4];
    EdgePlane(a, b, c, planes[0]);  // left
    EdgePlane(b, c, d, planes[1]);  // top
    EdgePlane(c, d, a, planes[2]);  // right
    EdgePlane(d, a, b, planes[3]);  // bottom
    const bool wanted[4] = {edges.left, edges.top, edges.right, edges.bottom};

    // The count before this rectangle is saved, so PopClipRect removes exactly the planes added
    // here.
    _clipPlaneStack.push_back(_clipPlaneCount);
    for (int i = 0; i < 4; ++i) {
        if (!wanted[i])
            continue;
        // The device has a fixed number of planes; deeper nesting loses its innermost edges.
        if (DWORD(_clipPlaneCount) >= _maxClipPlanes) {
            if (!_clipLimitLogged)
                LogError("Clip rectangles nested deeper than " + std::to_string(_maxClipPlanes) + " planes");
            _clipLimitLogged = true;
            break;
        }
        if (_device)
            _device->SetClipPlane(DWORD(_clipPlaneCount), planes[i]);
        ++_clipPlaneCount;
    }
    // Enables planes 0 to count-1: a count of 3 gives mask 0b111, and 0 disables them all.
    if (_device)
        _device->SetRenderState(D3DRS_CLIPPLANEENABLE, (1u << _clipPlaneCount) - 1);
}

void RenderDevice::PopClipRect()
{
    if (_clipPlaneStack.empty()) {
        if (!_clipUnderflowLogged)
            LogError("PopClipRect without a matching PushClipRect");
        _clipUnderflowLogged = true;
        return;
    }
    // Planes above the restored count stay set on the device but are masked off.
    _clipPlaneCount = _clipPlaneStack.back();
    _clipPlaneStack.pop_back();
    if (_device)
        _device->SetRenderState(D3DRS_CLIPPLANEENABLE, (1u << _clipPlaneCount) - 1);
}

}  // namespace Render

// Free functions over the global device, for callers that do not use the class.
bool RenderIsWiderThan4x3() { return Render::g_RenderDevice.IsWiderThan4x3(); }

bool RenderIsNarrowerThan4x3() { return Render::g_RenderDevice.IsNarrowerThan4x3(); }

void RenderVisibleScreenRect(Render::ScreenRect& rect) { Render::g_RenderDevice.GetVisibleScreenRect(rect); }
