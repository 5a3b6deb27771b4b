#pragma once

// What the device hands its back ends: the whole state (one model for both) and vertices already
// moved by the world, view and texture transforms. Back ends see no other part of the device.

#include <cstdint>
#include <memory>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Composition.h"

namespace D3D8 {

constexpr DWORD kMaxClipPlanes = 8;

struct DeviceState {
    DWORD renderStates[D3D8_RENDER_STATE_COUNT];
    DWORD stageStates[D3D8_STAGE_COUNT][D3D8_STAGE_STATE_COUNT];
    IDirect3DTexture8* textures[D3D8_STAGE_COUNT];
    D3DMATRIX world, view, projection, texture0;
    D3DVIEWPORT8 viewport;
    float clipPlanes[kMaxClipPlanes][4];
    IDirect3DVertexBuffer8* stream;
    UINT streamStride;
    DWORD fvf;
    UINT backBufferWidth, backBufferHeight;
    bool windowed;
    bool inScene;
    // Grows with every change a back end draws differently for; world, view and texture matrices
    // are applied before the back end sees the vertices and do not count.
    std::uint64_t version;

    DWORD RenderState(D3DRENDERSTATETYPE state) const { return renderStates[state]; }
    DWORD StageState(D3DTEXTURESTAGESTATETYPE type) const { return stageStates[0][type]; }
};

// A vertex in eye space (world and view applied) with its final texture coordinates.
struct EyeVertex {
    float x, y, z, w;
    D3DCOLOR color;
    float u, v;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Drawable size changes, new presentation parameters; the state has its defaults again.
    virtual void Reset(const DeviceState& state) = 0;
    virtual void Clear(const DeviceState& state, DWORD flags, D3DCOLOR color, float z) = 0;
    // Triangle lists, strips and fans only.
    virtual void Draw(const DeviceState& state, D3DPRIMITIVETYPE type, const EyeVertex* vertices, UINT count) = 0;
    virtual void Present(const DeviceState& state) = 0;

    // Texture objects: a name of 0 means the back end keeps none.
    virtual std::uint32_t CreateTexture(IDirect3DTexture8& texture) = 0;
    virtual void UploadTexture(IDirect3DTexture8& texture, const BYTE* bgra) = 0;
    virtual void DeleteTexture(std::uint32_t name) = 0;

    // Back-buffer pixels as A8R8G8B8, rows from the top; false when the back end has no pixels.
    virtual bool ReadPixels(int x, int y, int width, int height, D3DCOLOR* out)
    {
        (void)x, (void)y, (void)width, (void)height, (void)out;
        return false;
    }

    // Composition and statistics (D3D8Composition.h); back ends that draw nothing ignore them.
    virtual void SetComposition(bool on) { (void)on; }
    virtual bool Composition() const { return false; }
    virtual void SetShortcuts(bool on) { (void)on; }
    virtual void SetStagePrograms(bool on) { (void)on; }
    virtual bool StagePrograms() const { return false; }
    virtual void SetRectangleSpans(bool on) { (void)on; }
    virtual bool RectangleSpans() const { return false; }
    virtual void SetDrawLabel(const char* label) { (void)label; }
    virtual void CollectStatistics(bool on) { (void)on; }
    virtual DrawStatistics TakeStatistics() { return DrawStatistics(); }

    virtual DWORD MaxClipPlanes() const = 0;
    virtual const char* Description() const = 0;
};

std::unique_ptr<Backend> CreateRecordingBackend();
// Null when no OpenGL 2.1 context can be made on the window.
std::unique_ptr<Backend> CreateGLBackend(HWND window);
bool IsRecordingWindow(HWND window);

// The desktop; false (and nothing written) when no display can be asked.
bool QueryDesktopMode(D3DDISPLAYMODE& mode);
void QueryAdapterIdentifier(D3DADAPTER_IDENTIFIER8& identifier);

}  // namespace D3D8
