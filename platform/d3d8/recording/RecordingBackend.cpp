/*
 * Backs a device that draws nothing and instead records each clear, draw and present into its
 * Recording, for tests that read that record back. Draw copies the device state of the moment and
 * turns each eye-space vertex into the eye, clip, normalised and screen coordinates that
 * RecordedVertex holds. Texture calls do nothing. A device gets this back end when it is created
 * with the window handle from RecordingWindow, and GetRecording finds the record again from the
 * device.
 */
#include <cstring>

#include "platform/d3d8/Backend.h"
#include "platform/d3d8/recording/D3D8Recording.h"

namespace D3D8 {
namespace {

// Only its address is used, as a window handle; its value is never read.
char g_recordingWindow;

class RecordingBackend final : public Backend {
public:
    Recording recording;

    void Reset(const DeviceState&) override {}

    void Clear(const DeviceState& state, DWORD flags, D3DCOLOR color, float z) override
    {
        recording.clears.push_back(RecordedClear{flags, color, z, state.viewport});
    }

    void Draw(const DeviceState& state, D3DPRIMITIVETYPE type, const EyeVertex* vertices, UINT count) override
    {
        RecordedDraw draw;
        draw.type = type;
        // Six vertices make 2 triangles as a list, or 4 as a strip or fan.
        draw.primitiveCount = type == D3DPT_TRIANGLELIST ? count / 3 : count - 2;
        draw.texture = state.textures[0];
        std::memcpy(draw.renderStates, state.renderStates, sizeof draw.renderStates);
        std::memcpy(draw.stage0, state.stageStates[0], sizeof draw.stage0);
        draw.viewport = state.viewport;
        std::memcpy(draw.clipPlanes, state.clipPlanes, sizeof draw.clipPlanes);
        draw.world = state.world;
        draw.view = state.view;
        draw.projection = state.projection;
        draw.texture0 = state.texture0;

        const D3DMATRIX& p = state.projection;
        const D3DVIEWPORT8& vp = state.viewport;
        draw.vertices.reserve(count);
        for (UINT i = 0; i < count; ++i) {
            const EyeVertex& e = vertices[i];
            RecordedVertex r;
            // Eye vertices arrive homogeneous, so dividing by w gives the point clip planes are
            // tested against.
            r.eyeX = e.x / e.w;
            r.eyeY = e.y / e.w;
            r.eyeZ = e.z / e.w;
            // Row vector times matrix, as Direct3D multiplies, so the translation comes from the
            // fourth row.
            r.clipX = e.x * p._11 + e.y * p._21 + e.z * p._31 + e.w * p._41;
            r.clipY = e.x * p._12 + e.y * p._22 + e.z * p._32 + e.w * p._42;
            r.clipZ = e.x * p._13 + e.y * p._23 + e.z * p._33 + e.w * p._43;
            r.clipW = e.x * p._14 + e.y * p._24 + e.z * p._34 + e.w * p._44;
            r.ndcX = r.clipX / r.clipW;
            r.ndcY = r.clipY / r.clipW;
            r.ndcZ = r.clipZ / r.clipW;
            // Y is flipped because Direct3D counts down from the top: with an 800x600 viewport at
            // 0,0, ndc (0, 0.5) lands at (400, 150).
            r.screenX = static_cast<float>(static_cast<LONG>(vp.X)) + (r.ndcX + 1.0f) * 0.5f * vp.Width;
            r.screenY = static_cast<float>(static_cast<LONG>(vp.Y)) + (1.0f - r.ndcY) * 0.5f * vp.Height;
            r.color = e.color;
            r.u = e.u;
            r.v = e.v;
            draw.vertices.push_back(r);
        }
        recording.draws.push_back(std::move(draw));
    }

    void Present(const DeviceState&) override { ++recording.presents; }

    std::uint32_t CreateTexture(IDirect3DTexture8&) override { return 0; }
    void UploadTexture(IDirect3DTexture8&, const BYTE*) override {}
    void DeleteTexture(std::uint32_t) override {}

    DWORD MaxClipPlanes() const override { return kMaxClipPlanes; }
    const char* Description() const override { return "Recording"; }
};

}  // namespace

std::unique_ptr<Backend> CreateRecordingBackend() { return std::make_unique<RecordingBackend>(); }

bool IsRecordingWindow(HWND window) { return window == RecordingWindow(); }

HWND RecordingWindow() { return reinterpret_cast<HWND>(&g_recordingWindow); }

Recording* GetRecording(IDirect3DDevice8* device)
{
    if (!device)
        return nullptr;
    // Any device whose back end is not a recording one yields null here.
    auto* backend = dynamic_cast<RecordingBackend*>(device->GetBackend());
    return backend ? &backend->recording : nullptr;
}

bool RecordedDraw::KeepsPoint(float x, float y, float z) const
{
    const DWORD mask = ClipPlaneMask();
    for (DWORD i = 0; i < kMaxClipPlanes; ++i) {
        const float* plane = clipPlanes[i];
        // Only a negative distance drops the point; a point lying on the plane is kept.
        if ((mask & (1u << i)) && plane[0] * x + plane[1] * y + plane[2] * z + plane[3] < 0.0f)
            return false;
    }
    return true;
}

}  // namespace D3D8
