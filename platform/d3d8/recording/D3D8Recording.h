#pragma once

// The recording back end: a device that draws nothing and keeps every clear, draw and present with
// the state it was made in, for tests that need no pixels.

#include <vector>

#include "platform/d3d8/D3D8.h"

namespace D3D8 {

struct RecordedVertex {
    float eyeX, eyeY, eyeZ;      // after world and view: the space clip planes work in
    float clipX, clipY, clipZ, clipW;  // after the projection
    float ndcX, ndcY, ndcZ;      // clip divided by w
    float screenX, screenY;      // back-buffer pixels from the top-left corner, as Direct3D counts them
    D3DCOLOR color;
    float u, v;                  // after the texture transform
};

struct RecordedDraw {
    D3DPRIMITIVETYPE type;
    UINT primitiveCount;
    std::vector<RecordedVertex> vertices;
    IDirect3DTexture8* texture;  // stage 0; may be released later, compare only
    DWORD renderStates[D3D8_RENDER_STATE_COUNT];
    DWORD stage0[D3D8_STAGE_STATE_COUNT];
    D3DVIEWPORT8 viewport;
    float clipPlanes[8][4];
    D3DMATRIX world, view, projection, texture0;

    bool BlendEnabled() const { return renderStates[D3DRS_ALPHABLENDENABLE] != 0; }
    DWORD SrcBlend() const { return renderStates[D3DRS_SRCBLEND]; }
    DWORD DestBlend() const { return renderStates[D3DRS_DESTBLEND]; }
    DWORD ClipPlaneMask() const { return renderStates[D3DRS_CLIPPLANEENABLE]; }
    // Whether an eye-space point lies on the kept side of every enabled clip plane.
    bool KeepsPoint(float x, float y, float z) const;
};

struct RecordedClear {
    DWORD flags;
    D3DCOLOR color;
    float z;
    D3DVIEWPORT8 viewport;
};

struct Recording {
    std::vector<RecordedClear> clears;
    std::vector<RecordedDraw> draws;
    int presents = 0;
    int resets = 0;

    void Forget() { *this = Recording(); }
};

// A window handle that makes CreateDevice build a recording device; its back buffer takes the size
// of the presentation parameters (800x600 when they give none).
HWND RecordingWindow();
// The recording of a recording device; null for other devices and released ones.
Recording* GetRecording(IDirect3DDevice8* device);

}  // namespace D3D8
