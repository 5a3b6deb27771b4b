#pragma once

// Everything a back end sets its pipeline up from for a draw, as one flat value: draws whose keys
// are byte for byte the same are drawn the same way, and keys compare and hash as plain bytes.

#include <cstdint>
#include <cstring>

#include "platform/d3d8/Backend.h"

namespace D3D8 {

struct PipelineKey {
    IDirect3DTexture8* texture;
    // What the texture held when the draw was made: every upload gives it a new number.
    std::uint64_t textureContent;
    std::uint32_t textureName;
    DWORD addressU, addressV, magFilter, minFilter;
    DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2, textureFactor;
    DWORD blendEnable, srcBlend, destBlend;
    DWORD zEnable, zWrite, zFunc;
    DWORD alphaTest, alphaFunc, alphaRef;
    DWORD fogEnable, fogColor, fogStart, fogEnd, fogMode;
    DWORD cullMode, colorWrite;
    DWORD clipMask;
    float clipPlanes[kMaxClipPlanes][4];
    D3DMATRIX view;
    D3DVIEWPORT8 viewport;
    D3DMATRIX projection;
    // Some vertex of the draw has a clip-space w other than 1, where the texture fetch divides by an
    // interpolated q of about 1 (set by the OpenGL back end). With spans, the draw's texels land one to
    // one on pixels in one colour, which the OpenGL back end may fill on llvmpipe's span path. Together
    // they keep the size free of tail padding, so that byte comparisons hold.
    std::uint16_t projective;
    std::uint16_t spans;
};
static_assert(sizeof(PipelineKey) % alignof(PipelineKey) == 0 && sizeof(PipelineKey) == 416,
              "a pipeline key has no padding");

inline PipelineKey MakeKey(const DeviceState& s)
{
    PipelineKey k;
    std::memset(&k, 0, sizeof k);
    const DWORD* rs = s.renderStates;
    const DWORD* ts = s.stageStates[0];
    k.texture = s.textures[0];
    k.textureName = k.texture ? k.texture->BackendName() : 0;
    if (k.textureName == 0)
        k.texture = nullptr;
    else
        k.textureContent = k.texture->backendContent;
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

template <class T>
bool Same(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace D3D8
