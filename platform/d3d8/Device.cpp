/*
 * Implements the Direct3D 8 factory, device, texture and vertex buffer on top of a Backend, which
 * is a GL back end or a recording one depending on the window. The device keeps a DeviceState for
 * the back end, made up of render and stage states, transforms, bindings and a version counter,
 * plus derived DeviceCaches. Setters write a value only when it differs, and most of them bump the
 * version so the back end can tell that the state changed. A draw is checked against its buffer,
 * turned into eye-space vertices on the CPU and handed to the back end. Textures register with
 * their device, so that Release and the destructor can free their GL objects in the right order.
 */
#include <algorithm>
#include <cstring>

#include "platform/d3d8/Backend.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Composition.h"
#include "platform/d3d8/recording/D3D8Recording.h"

using D3D8::DeviceState;
using D3D8::EyeVertex;

namespace {

// This is the only vertex format Draw accepts: position, diffuse colour and one texture coordinate
// pair.
constexpr DWORD kVertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// The size is three floats, one D3DCOLOR and two floats, 12 + 4 + 8 bytes; smaller strides are
// rejected.
constexpr UINT kVertexSize = 24;
// The budget is 256 MiB and is only reported by GetAvailableTextureMem; CreateTexture does not
// consult it.
constexpr UINT kTextureMemoryBudget = 256u << 20;

// Direct3D's own defaults, which Reset returns to.
void SetDefaults(DeviceState& s, const D3DPRESENT_PARAMETERS& p, UINT width, UINT height)
{
    // Every render state not set below stays 0.
    std::memset(s.renderStates, 0, sizeof s.renderStates);
    DWORD* rs = s.renderStates;
    // Depth testing starts on only when an automatic depth-stencil buffer was requested.
    rs[D3DRS_ZENABLE] = p.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    // Float states are stored as their bit patterns in the DWORD slots.
    rs[D3DRS_FOGSTART] = FloatToDWORD(0.0f);
    rs[D3DRS_FOGEND] = FloatToDWORD(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatToDWORD(1.0f);
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    // 0xF enables writes to all four colour channels.
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;

    std::memset(s.stageStates, 0, sizeof s.stageStates);
    for (DWORD stage = 0; stage < D3D8_STAGE_COUNT; ++stage) {
        DWORD* ts = s.stageStates[stage];
        // Stage 0 modulates the texture by the current colour and the later stages are disabled,
        // so a single-textured draw needs no stage setup.
        ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage reads the coordinate set with its own index.
        ts[D3DTSS_TEXCOORDINDEX] = stage;
        ts[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        ts[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        ts[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        ts[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        ts[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        ts[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        ts[D3DTSS_MAXANISOTROPY] = 1;
        ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
    }

    s.world = s.view = s.projection = s.texture0 = IdentityMatrix();
    // The viewport covers the whole back buffer with depths from 0 to 1.
    s.viewport = D3DVIEWPORT8{0, 0, width, height, 0.0f, 1.0f};
    std::memset(s.clipPlanes, 0, sizeof s.clipPlanes);
    // The pointer is dropped without a Release; callers must release the bound buffer first, as
    // ResetState does.
    s.stream = nullptr;
    s.streamStride = 0;
    s.fvf = 0;
    s.backBufferWidth = width;
    s.backBufferHeight = height;
    s.windowed = p.Windowed != 0;
    s.inScene = false;
    // The version bump tells the back end that the whole state changed.
    ++s.version;
}

// A list needs 3 vertices per triangle, while a strip or fan needs primitives + 2; e.g. a
// 4-triangle strip needs 6. Other primitive types give 0, which Draw rejects unless no primitives
// were asked for.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitives)
{
    switch (type) {
    case D3DPT_TRIANGLELIST:
        return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitives + 2;
    default:
        return 0;
    }
}

}  // namespace

namespace D3D8 {

// The parts of the state that are derived, kept beside the state the back ends see.
struct DeviceCaches {
    // Holds world * view, recomputed whenever either of them changes.
    D3DMATRIX worldView;
    // When true, Draw copies positions instead of multiplying them.
    bool worldViewIdentity = true;
    // True only while stage 0 has transform flags set and texture0 is not the identity.
    bool textureTransform = false;
    // Reused by every draw, so it grows once and is then not reallocated for draws of equal or
    // smaller size.
    std::vector<EyeVertex> vertices;
};

}  // namespace D3D8

// ---------------------------------------------------------------- IDirect3D8

IDirect3D8* Direct3DCreate8(UINT sdkVersion)
{
    // Only the exact SDK version gets an object.
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    return new IDirect3D8();
}

ULONG IDirect3D8::AddRef() { return ++_references; }

ULONG IDirect3D8::Release()
{
    const ULONG left = --_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT IDirect3D8::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    if (adapter != D3DADAPTER_DEFAULT || !mode)
        return D3DERR_INVALIDCALL;
    // Callers get a usable 800x600 X8R8G8B8 mode even when the query fails, but the return code
    // still reports the failure.
    if (!D3D8::QueryDesktopMode(*mode)) {
        *mode = D3DDISPLAYMODE{800, 600, 0, D3DFMT_X8R8G8B8};
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

HRESULT IDirect3D8::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* identifier)
{
    if (adapter != D3DADAPTER_DEFAULT || !identifier)
        return D3DERR_INVALIDCALL;
    // Zeroing first leaves any field the query does not fill empty.
    std::memset(identifier, 0, sizeof *identifier);
    D3D8::QueryAdapterIdentifier(*identifier);
    return D3D_OK;
}

HRESULT IDirect3D8::CreateDevice(UINT adapter, D3DDEVTYPE, HWND focusWindow, DWORD,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != D3DADAPTER_DEFAULT || !parameters)
        return D3DERR_INVALIDCALL;
    // The focus window takes precedence over hDeviceWindow.
    HWND window = focusWindow ? focusWindow : parameters->hDeviceWindow;
    if (!window)
        return D3DERR_INVALIDCALL;
    std::unique_ptr<D3D8::Backend> backend =
        D3D8::IsRecordingWindow(window) ? D3D8::CreateRecordingBackend() : D3D8::CreateGLBackend(window);
    // Without a back end no device is made.
    if (!backend)
        return D3DERR_NOTAVAILABLE;
    *device = new IDirect3DDevice8(std::move(backend), *parameters);
    return D3D_OK;
}

// ---------------------------------------------------------------- IDirect3DDevice8

IDirect3DDevice8::IDirect3DDevice8(std::unique_ptr<D3D8::Backend> backend, const D3DPRESENT_PARAMETERS& parameters)
    : _backend(std::move(backend)), _state(std::make_unique<DeviceState>()), _caches(std::make_unique<D3D8::DeviceCaches>())
{
    // Zeroing the state means ResetState's first pass finds null texture and stream pointers and
    // releases nothing.
    std::memset(_state.get(), 0, sizeof(DeviceState));
    ResetState(parameters);
}

// Textures still held outlive the device: their GL objects go with the back end, they keep only their pixels.
IDirect3DDevice8::~IDirect3DDevice8()
{
    // Bound textures keep a reference; drop the bindings first, but release those references
    // only after the back end is gone, so the textures find no device to talk to.
    std::vector<IDirect3DTexture8*> bound;
    // Every stage slot is emptied, and the textures that were bound are set aside for release
    // after the back end is gone.
    for (IDirect3DTexture8*& texture : _state->textures) {
        if (texture)
            bound.push_back(texture);
        texture = nullptr;
    }
    if (_state->stream) {
        _state->stream->Release();
        _state->stream = nullptr;
    }
    // Each live texture loses its GL object and its device pointer, so its later Release skips
    // Forget and its UnlockRect uploads nothing.
    for (IDirect3DTexture8* texture : _textures) {
        if (_backend && texture->_name)
            _backend->DeleteTexture(texture->_name);
        texture->_name = 0;
        texture->_device = nullptr;
    }
    _textures.clear();
    _backend.reset();
    // These releases may delete textures; with _device now null they do not call back into this
    // device.
    for (IDirect3DTexture8* texture : bound)
        texture->Release();
}

ULONG IDirect3DDevice8::AddRef() { return ++_references; }

ULONG IDirect3DDevice8::Release()
{
    const ULONG left = --_references;
    if (left == 0)
        delete this;
    return left;
}

void IDirect3DDevice8::ResetState(const D3DPRESENT_PARAMETERS& parameters)
{
    // A reset unbinds every texture and the stream, dropping the device's references.
    for (IDirect3DTexture8*& texture : _state->textures) {
        if (texture)
            texture->Release();
        texture = nullptr;
    }
    if (_state->stream)
        _state->stream->Release();
    // A zero back-buffer width or height means 800 or 600 respectively.
    UINT width = parameters.BackBufferWidth ? parameters.BackBufferWidth : 800;
    UINT height = parameters.BackBufferHeight ? parameters.BackBufferHeight : 600;
    SetDefaults(*_state, parameters, width, height);
    // The caches are brought back in line with the identity transforms that SetDefaults wrote.
    _caches->worldView = IdentityMatrix();
    _caches->worldViewIdentity = true;
    _caches->textureTransform = false;
    if (_backend)
        _backend->Reset(*_state);
}

// Always OK: this device never reports a lost state.
HRESULT IDirect3DDevice8::TestCooperativeLevel() { return D3D_OK; }

UINT IDirect3DDevice8::GetAvailableTextureMem()
{
    // Usage is clamped at the budget so the subtraction cannot wrap; e.g. 300 MiB in use reports 0
    // available.
    const std::uint64_t used = std::min<std::uint64_t>(_textureBytes, kTextureMemoryBudget);
    return static_cast<UINT>(kTextureMemoryBudget - used);
}

HRESULT IDirect3DDevice8::GetDeviceCaps(D3DCAPS8* caps)
{
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = D3DCAPS8{D3DDEVTYPE_HAL, 0, 4096, 4096, _backend ? _backend->MaxClipPlanes() : 0, 0xFFFFF, 1, 1, 1};
    return D3D_OK;
}

HRESULT IDirect3DDevice8::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    if (!parameters)
        return D3DERR_INVALIDCALL;
    // Without a back end, Reset is accepted and changes nothing.
    if (!_backend)
        return D3D_OK;
    ResetState(*parameters);
    // A recording device counts its resets.
    if (auto* recording = D3D8::GetRecording(this))
        ++recording->resets;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::Present(const RECT*, const RECT*, HWND, const void*)
{
    if (_backend)
        _backend->Present(*_state);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::CreateTexture(UINT width, UINT height, UINT levels, DWORD, D3DFORMAT format, D3DPOOL,
                                        IDirect3DTexture8** texture)
{
    if (!texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // The checks reject a missing back end, a zero side and a side above 8192. A levels value of 0
    // or 1 is accepted, and the texture always has a single level.
    if (!_backend || width == 0 || height == 0 || width > 8192 || height > 8192 || levels > 1)
        return D3DERR_INVALIDCALL;
    // Only 32-bit formats are allowed, because staging, uploads and byte counts all assume 4 bytes
    // per pixel.
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8)
        return D3DERR_INVALIDCALL;
    auto* created = new IDirect3DTexture8(this, width, height, format);
    // A name of 0 is tolerated: Forget and the destructor skip DeleteTexture for it.
    created->_name = _backend->CreateTexture(*created);
    // Registration lets the destructor and Forget find the texture.
    _textures.push_back(created);
    // e.g. a 256x256 texture adds 262144 bytes.
    _textureBytes += std::uint64_t(width) * height * 4;
    *texture = created;
    return D3D_OK;
}

// Called by a texture's final Release; a texture not in the list is ignored, so a second call does
// nothing.
void IDirect3DDevice8::Forget(IDirect3DTexture8* texture)
{
    auto found = std::find(_textures.begin(), _textures.end(), texture);
    if (found == _textures.end())
        return;
    *found = _textures.back();
    _textures.pop_back();
    // This subtracts exactly what CreateTexture added for the same size.
    _textureBytes -= std::uint64_t(texture->_width) * texture->_height * 4;
    if (_backend && texture->_name)
        _backend->DeleteTexture(texture->_name);
    texture->_name = 0;
    texture->_device = nullptr;
}

HRESULT IDirect3DDevice8::CreateVertexBuffer(UINT length, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer8** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (!_backend || length == 0)
        return D3DERR_INVALIDCALL;
    *buffer = new IDirect3DVertexBuffer8(length);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::BeginScene()
{
    // Nested BeginScene calls are rejected; draws and clears do not check inScene.
    if (_state->inScene)
        return D3DERR_INVALIDCALL;
    _state->inScene = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::EndScene()
{
    if (!_state->inScene)
        return D3DERR_INVALIDCALL;
    _state->inScene = false;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::Clear(DWORD, const D3DRECT*, DWORD flags, D3DCOLOR color, float z, DWORD)
{
    // The rectangle list and the stencil value are not passed on; a stencil-only clear does
    // nothing.
    if (_backend && (flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER)))
        _backend->Clear(*_state, flags, color, z);
    return D3D_OK;
}

D3DMATRIX* IDirect3DDevice8::TransformSlot(D3DTRANSFORMSTATETYPE state)
{
    // Only four transforms are stored, and any other returns null, which the callers turn into
    // D3DERR_INVALIDCALL.
    switch (state) {
    case D3DTS_WORLD:
        return &_state->world;
    case D3DTS_VIEW:
        return &_state->view;
    case D3DTS_PROJECTION:
        return &_state->projection;
    case D3DTS_TEXTURE0:
        return &_state->texture0;
    default:
        return nullptr;
    }
}

void IDirect3DDevice8::TransformChanged(D3DTRANSFORMSTATETYPE state)
{
    if (state == D3DTS_WORLD || state == D3DTS_VIEW) {
        // Row-vector order means world applies before view.
        _caches->worldView = _state->world * _state->view;
        _caches->worldViewIdentity = D3DXMatrixIsIdentity(&_caches->worldView);
    }
    if (state == D3DTS_TEXTURE0)
        UpdateTextureTransform();
    // Projection, and view for the clip planes, change how the back end draws.
    if (state == D3DTS_PROJECTION || state == D3DTS_VIEW)
        ++_state->version;
}

void IDirect3DDevice8::UpdateTextureTransform()
{
    const DWORD flags = _state->stageStates[0][D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF;
    _caches->textureTransform = flags != D3DTTFF_DISABLE && !D3DXMatrixIsIdentity(&_state->texture0);
}

HRESULT IDirect3DDevice8::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(state);
    if (!slot || !matrix)
        return D3DERR_INVALIDCALL;
    if (*slot != *matrix) {
        *slot = *matrix;
        TransformChanged(state);
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(state);
    if (!slot || !matrix)
        return D3DERR_INVALIDCALL;
    *matrix = *slot;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    D3DMATRIX* slot = TransformSlot(state);
    if (!slot || !matrix)
        return D3DERR_INVALIDCALL;
    // matrix * slot applies the new matrix before the current one; e.g. a translation multiplied
    // into view moves points before viewing them.
    const D3DMATRIX product = *matrix * *slot;
    return SetTransform(state, &product);
}

HRESULT IDirect3DDevice8::SetViewport(const D3DVIEWPORT8* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    // Accepted as given, also past the back buffer's edges: the game computes viewports that
    // reach outside it on some screens, and OpenGL draws them as intended.
    if (std::memcmp(&_state->viewport, viewport, sizeof *viewport) != 0) {
        _state->viewport = *viewport;
        ++_state->version;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetViewport(D3DVIEWPORT8* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = _state->viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetClipPlane(DWORD index, const float* plane)
{
    // The bound is kMaxClipPlanes, not the back end's MaxClipPlanes.
    if (!plane || index >= D3D8::kMaxClipPlanes)
        return D3DERR_INVALIDCALL;
    // Comparison is by bytes, so a NaN plane written again counts as unchanged, while -0 against
    // +0 counts as a change.
    if (std::memcmp(_state->clipPlanes[index], plane, sizeof(float) * 4) != 0) {
        std::memcpy(_state->clipPlanes[index], plane, sizeof(float) * 4);
        ++_state->version;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetClipPlane(DWORD index, float* plane)
{
    if (!plane || index >= D3D8::kMaxClipPlanes)
        return D3DERR_INVALIDCALL;
    std::memcpy(plane, _state->clipPlanes[index], sizeof(float) * 4);
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // Only the index is checked, not the value.
    if (state >= D3D8_RENDER_STATE_COUNT)
        return D3DERR_INVALIDCALL;
    if (_state->renderStates[state] != value) {
        _state->renderStates[state] = value;
        ++_state->version;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (state >= D3D8_RENDER_STATE_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = _state->renderStates[state];
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTexture(DWORD stage, IDirect3DTexture8* texture)
{
    if (stage >= D3D8_STAGE_COUNT)
        return D3DERR_INVALIDCALL;
    // Without a back end, nothing is bound and no reference is taken.
    if (!_backend)
        return D3D_OK;
    IDirect3DTexture8*& slot = _state->textures[stage];
    // Rebinding the same texture changes neither the references nor the version.
    if (slot == texture)
        return D3D_OK;
    if (texture)
        texture->AddRef();
    if (slot)
        slot->Release();
    slot = texture;
    ++_state->version;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTexture(DWORD stage, IDirect3DTexture8** texture)
{
    if (stage >= D3D8_STAGE_COUNT || !texture)
        return D3DERR_INVALIDCALL;
    *texture = _state->textures[stage];
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= D3D8_STAGE_COUNT || type >= D3D8_STAGE_STATE_COUNT)
        return D3DERR_INVALIDCALL;
    DWORD& slot = _state->stageStates[stage][type];
    if (slot != value) {
        slot = value;
        ++_state->version;
        // Stage 0's transform flags feed the cached texture-transform decision.
        if (stage == 0 && type == D3DTSS_TEXTURETRANSFORMFLAGS)
            UpdateTextureTransform();
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (stage >= D3D8_STAGE_COUNT || type >= D3D8_STAGE_STATE_COUNT || !value)
        return D3DERR_INVALIDCALL;
    *value = _state->stageStates[stage][type];
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetVertexShader(DWORD fvf)
{
    // Any value is stored here; Draw rejects formats other than kVertexFormat.
    _state->fvf = fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::GetVertexShader(DWORD* fvf)
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = _state->fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride)
{
    if (stream != 0)
        return D3DERR_INVALIDCALL;
    if (!_backend)
        return D3D_OK;
    // The stride is stored unchecked, and the draws validate it.
    if (buffer)
        buffer->AddRef();
    if (_state->stream)
        _state->stream->Release();
    _state->stream = buffer;
    _state->streamStride = stride;
    return D3D_OK;
}

HRESULT IDirect3DDevice8::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    if (!_backend)
        return D3D_OK;
    const IDirect3DVertexBuffer8* buffer = _state->stream;
    const UINT stride = _state->streamStride;
    // A stride above 24 skips the bytes after each vertex's fields.
    if (!buffer || stride < kVertexSize)
        return D3DERR_INVALIDCALL;
    // The end is computed in 64 bits so it cannot wrap; e.g. start 10, two list triangles and
    // stride 24 give (10 + 6) * 24 = 384 bytes, which must fit in Length().
    const std::uint64_t end = (std::uint64_t(startVertex) + VertexCount(type, primitiveCount)) * stride;
    if (end > buffer->Length())
        return D3DERR_INVALIDCALL;
    return Draw(type, primitiveCount, buffer->Data() + std::size_t(startVertex) * stride, stride);
}

HRESULT IDirect3DDevice8::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    if (!_backend)
        return D3D_OK;
    // The user pointer has no length to check against; it must hold count * stride bytes.
    if (!vertices || stride < kVertexSize)
        return D3DERR_INVALIDCALL;
    return Draw(type, primitiveCount, static_cast<const BYTE*>(vertices), stride);
}

// Vertices of format 0x142 move through world, view and texture transforms here, once for both
// back ends; the projection stays with the back end.
HRESULT IDirect3DDevice8::Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, const BYTE* source, UINT stride)
{
    if (_state->fvf != kVertexFormat)
        return D3DERR_INVALIDCALL;
    const UINT count = VertexCount(type, primitiveCount);
    // Zero primitives is a successful no-op, while an unsupported type with primitives is
    // rejected.
    if (count == 0)
        return primitiveCount == 0 ? D3D_OK : D3DERR_INVALIDCALL;

    std::vector<EyeVertex>& out = _caches->vertices;
    out.resize(count);
    const D3DMATRIX& m = _caches->worldView;
    const D3DMATRIX& t = _state->texture0;
    const bool identity = _caches->worldViewIdentity;
    const bool textured = _caches->textureTransform;
    for (UINT i = 0; i < count; ++i) {
        struct Input {
            float x, y, z;
            D3DCOLOR color;
            float u, v;
        } in;
        // memcpy reads each vertex without any alignment assumption about source or stride.
        std::memcpy(&in, source + std::size_t(i) * stride, sizeof in);
        EyeVertex& e = out[i];
        // With an identity world-view the position is copied unchanged with w = 1.
        if (identity) {
            e.x = in.x;
            e.y = in.y;
            e.z = in.z;
            e.w = 1.0f;
        } else {
            // The point is multiplied as a row vector by world-view, including the fourth column,
            // so w is kept for the back end.
            e.x = in.x * m._11 + in.y * m._21 + in.z * m._31 + m._41;
            e.y = in.x * m._12 + in.y * m._22 + in.z * m._32 + m._42;
            e.z = in.x * m._13 + in.y * m._23 + in.z * m._33 + m._43;
            e.w = in.x * m._14 + in.y * m._24 + in.z * m._34 + m._44;
        }
        e.color = in.color;
        if (textured) {
            // Two coordinates enter the texture matrix as (u, v, 1, 0): the offset sits in row 3.
            e.u = in.u * t._11 + in.v * t._21 + t._31;
            e.v = in.u * t._12 + in.v * t._22 + t._32;
        } else {
            e.u = in.u;
            e.v = in.v;
        }
    }
    // The back end receives eye-space vertices and applies the projection itself.
    _backend->Draw(*_state, type, out.data(), count);
    return D3D_OK;
}

// ---------------------------------------------------------------- IDirect3DTexture8

IDirect3DTexture8::IDirect3DTexture8(IDirect3DDevice8* device, UINT width, UINT height, D3DFORMAT format)
    : _device(device), _width(width), _height(height), _format(format)
{
}

IDirect3DTexture8::~IDirect3DTexture8() = default;

ULONG IDirect3DTexture8::AddRef() { return ++_references; }

ULONG IDirect3DTexture8::Release()
{
    // Releasing at zero returns 0 without deleting a second time.
    if (_references == 0)
        return 0;
    const ULONG left = --_references;
    if (left == 0) {
        // Forget frees the GL object and the byte count before the object goes.
        if (_device)
            _device->Forget(this);
        delete this;
    }
    return left;
}

HRESULT IDirect3DTexture8::GetLevelDesc(UINT level, D3DSURFACE_DESC* description)
{
    if (level != 0 || !description)
        return D3DERR_INVALIDCALL;
    *description = D3DSURFACE_DESC{_format, D3DPOOL_MANAGED, _width * _height * 4, _width, _height};
    return D3D_OK;
}

HRESULT IDirect3DTexture8::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD)
{
    // Only whole-level locks are allowed: a rectangle, a second lock or a level other than 0 is
    // rejected.
    if (level != 0 || !lockedRect || rect || _locked)
        return D3DERR_INVALIDCALL;
    // Textures locked again and again (video frames) keep their buffer; the others free it on unlock.
    ++_lockCount;
    // The buffer is zero-filled whenever it has to be allocated; e.g. after a first lock and
    // unlock free it, the second lock starts from zeros.
    if (_staging.empty())
        _staging.assign(std::size_t(_width) * _height * 4, 0);
    _locked = true;
    // Rows are tightly packed at 4 bytes per pixel.
    lockedRect->Pitch = static_cast<INT>(_width * 4);
    lockedRect->pBits = _staging.data();
    return D3D_OK;
}

HRESULT IDirect3DTexture8::UnlockRect(UINT level)
{
    if (level != 0 || !_locked)
        return D3DERR_INVALIDCALL;
    _locked = false;
    // The whole buffer is uploaded, and only while the device and its back end still exist.
    if (_device && _device->_backend)
        _device->_backend->UploadTexture(*this, _staging.data());
    // The first unlock frees the buffer; from the second lock on it is kept and reused with its
    // contents.
    if (_lockCount < 2) {
        _staging.clear();
        _staging.shrink_to_fit();
    }
    return D3D_OK;
}

// ---------------------------------------------------------------- IDirect3DVertexBuffer8

ULONG IDirect3DVertexBuffer8::AddRef() { return ++_references; }

ULONG IDirect3DVertexBuffer8::Release()
{
    if (_references == 0)
        return 0;
    const ULONG left = --_references;
    // The buffer is deleted when the last reference goes.
    if (left == 0)
        delete this;
    return left;
}

HRESULT IDirect3DVertexBuffer8::Lock(UINT offset, UINT size, BYTE** data, DWORD)
{
    if (!data)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    // A size of 0 means the rest of the buffer from offset; e.g. 100 bytes with offset 40 gives
    // 60. An offset past the end gives 0 and then fails the check below.
    if (size == 0)
        size = offset <= _bytes.size() ? static_cast<UINT>(_bytes.size()) - offset : 0;
    // The 64-bit sum keeps offset + size from wrapping.
    if (std::uint64_t(offset) + size > _bytes.size())
        return D3DERR_INVALIDCALL;
    *data = _bytes.data() + offset;
    return D3D_OK;
}

// Lock returns a direct pointer into the buffer, so there is nothing to flush and writes show at
// the next draw.
HRESULT IDirect3DVertexBuffer8::Unlock() { return D3D_OK; }

// ---------------------------------------------------------------- composition and statistics

namespace D3D8 {

void SetFrameComposition(IDirect3DDevice8* device, bool on)
{
    // Each of these wrappers does nothing, or answers false, for a null device or one without a
    // back end.
    if (Backend* backend = device ? device->GetBackend() : nullptr)
        backend->SetComposition(on);
}

bool FrameComposition(IDirect3DDevice8* device)
{
    const Backend* backend = device ? device->GetBackend() : nullptr;
    return backend && backend->Composition();
}

void SetDrawShortcuts(IDirect3DDevice8* device, bool on)
{
    if (Backend* backend = device ? device->GetBackend() : nullptr)
        backend->SetShortcuts(on);
}

void SetStagePrograms(IDirect3DDevice8* device, bool on)
{
    if (Backend* backend = device ? device->GetBackend() : nullptr)
        backend->SetStagePrograms(on);
}

bool StagePrograms(IDirect3DDevice8* device)
{
    const Backend* backend = device ? device->GetBackend() : nullptr;
    return backend && backend->StagePrograms();
}

void SetRectangleSpans(IDirect3DDevice8* device, bool on)
{
    if (Backend* backend = device ? device->GetBackend() : nullptr)
        backend->SetRectangleSpans(on);
}

bool RectangleSpans(IDirect3DDevice8* device)
{
    const Backend* backend = device ? device->GetBackend() : nullptr;
    return backend && backend->RectangleSpans();
}

void SetDrawLabel(IDirect3DDevice8* device, const char* label)
{
    if (Backend* backend = device ? device->GetBackend() : nullptr)
        backend->SetDrawLabel(label);
}

void CollectDrawStatistics(IDirect3DDevice8* device, bool on)
{
    if (Backend* backend = device ? device->GetBackend() : nullptr)
        backend->CollectStatistics(on);
}

DrawStatistics TakeDrawStatistics(IDirect3DDevice8* device)
{
    Backend* backend = device ? device->GetBackend() : nullptr;
    // Without a back end the result is an empty, all-zero DrawStatistics.
    return backend ? backend->TakeStatistics() : DrawStatistics();
}

}  // namespace D3D8
