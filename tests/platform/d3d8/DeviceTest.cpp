// The device's state model, seen through the recording back end.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/recording/D3D8Recording.h"

namespace {

// Layout matching kFormat: position, diffuse colour, then one texture coordinate pair.
struct Vertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};

constexpr DWORD kFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class RecordingDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test gets a new device over the recording back end, 800 by 600, windowed, with a
        // depth buffer.
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = 800;
        parameters.BackBufferHeight = 600;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3D8::RecordingWindow(),
                                    D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device),
                  D3D_OK);
        // The recording holds each accepted draw with its transformed vertices, which the tests
        // read back.
        recording = D3D8::GetRecording(device);
        ASSERT_NE(recording, nullptr);
    }

    void TearDown() override
    {
        // The device is released before the object that created it.
        device->Release();
        d3d->Release();
    }

    // A unit square as a triangle strip; vertex 1 sits at (1, 0, 0) with u = u1.
    void DrawQuad(float u0 = 0.0f, float u1 = 1.0f)
    {
        const Vertex strip[4] = {{0, 0, 0, 0xFFFFFFFF, u0, 0},
                                 {1, 0, 0, 0xFFFFFFFF, u1, 0},
                                 {0, 1, 0, 0xFFFFFFFF, u0, 1},
                                 {1, 1, 0, 0xFFFFFFFF, u1, 1}};
        // The format is set before each draw, since tests may leave another one set.
        device->SetVertexShader(kFormat);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex)), D3D_OK);
    }

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    D3D8::Recording* recording = nullptr;
};

TEST_F(RecordingDevice, StartsAndResetsWithDirect3DDefaults)
{
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    const Case defaults[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},       {D3DRS_ZWRITEENABLE, TRUE},          {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_LIGHTING, TRUE},            {D3DRS_ALPHABLENDENABLE, FALSE},     {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},  {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_CLIPPLANEENABLE, 0},
    };
    // Changes to a few states give Reset something to restore.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 3);
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    ASSERT_EQ(device->Reset(&parameters), D3D_OK);
    for (const Case& c : defaults) {
        // 0xDEAD shows up if GetRenderState leaves the value unwritten.
        DWORD value = 0xDEAD;
        device->GetRenderState(c.state, &value);
        EXPECT_EQ(value, c.value) << "render state " << c.state;
    }
    DWORD address = 0, colorOp = 0, alphaOp = 0;
    device->GetTextureStageState(0, D3DTSS_ADDRESSU, &address);
    device->GetTextureStageState(0, D3DTSS_COLOROP, &colorOp);
    device->GetTextureStageState(0, D3DTSS_ALPHAOP, &alphaOp);
    EXPECT_EQ(address, DWORD(D3DTADDRESS_WRAP));
    EXPECT_EQ(colorOp, DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(alphaOp, DWORD(D3DTOP_SELECTARG1));
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
}

TEST_F(RecordingDevice, MultiplyTransformAppliesTheNewMatrixFirst)
{
    D3DXMATRIX move, scale;
    D3DXMatrixTranslation(&move, 10.0f, 0.0f, 0.0f);
    D3DXMatrixScaling(&scale, 2.0f, 2.0f, 2.0f);
    device->SetTransform(D3DTS_WORLD, &move);
    // The product keeps the new matrix on the left, so the world is scale then move.
    device->MultiplyTransform(D3DTS_WORLD, &scale);
    DrawQuad();
    // Scaled first, then moved: x 1 -> 2 -> 12.
    EXPECT_FLOAT_EQ(recording->draws.back().vertices[1].eyeX, 12.0f);
}

TEST_F(RecordingDevice, TextureMatrixTakesTwoCoordinatesWithItsOffsetInRowThree)
{
    D3DXMATRIX t;
    D3DXMatrixScaling(&t, 6.0f, 1.0f, 1.0f);
    // Row three holds the offsets added to (u, v) when only two coordinates are transformed.
    t._31 = 0.25f;
    t._32 = 0.5f;
    device->SetTransform(D3DTS_TEXTURE0, &t);
    DrawQuad();
    EXPECT_FLOAT_EQ(recording->draws.back().vertices[1].u, 1.0f) << "no effect before the flags ask for it";

    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    DrawQuad();
    const D3D8::RecordedDraw& draw = recording->draws.back();
    // Vertex 0 at (0, 0) takes only the offsets; vertex 1's u is 6 * 1 + 0.25 = 6.25; vertex 3's v
    // is 1 + 0.5 = 1.5.
    EXPECT_FLOAT_EQ(draw.vertices[0].u, 0.25f);
    EXPECT_FLOAT_EQ(draw.vertices[0].v, 0.5f);
    EXPECT_FLOAT_EQ(draw.vertices[1].u, 6.25f);
    EXPECT_FLOAT_EQ(draw.vertices[3].v, 1.5f);
}

TEST_F(RecordingDevice, RejectsWhatItCannotDrawWithoutReadingPastTheData)
{
    Vertex strip[4] = {};
    // A format other than kFormat is refused before any vertex is read.
    device->SetVertexShader(0x152);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex)), D3DERR_INVALIDCALL);
    device->SetVertexShader(kFormat);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_LINELIST, 1, strip, sizeof(Vertex)), D3DERR_INVALIDCALL);

    IDirect3DVertexBuffer8* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(6 * sizeof(Vertex), 0, kFormat, D3DPOOL_MANAGED, &buffer), D3D_OK);
    BYTE* data = nullptr;
    // Locking seven vertices of a six-vertex buffer fails and leaves the pointer null.
    EXPECT_EQ(buffer->Lock(0, 7 * sizeof(Vertex), &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(data, nullptr);
    device->SetStreamSource(0, buffer, sizeof(Vertex));
    // Three triangles from vertex 0 need nine vertices of six; one triangle from vertex 3 uses
    // vertices 3 to 5.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 3), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 1), D3D_OK);
    // Only the draw that fit was recorded.
    EXPECT_EQ(recording->draws.size(), 1u);
    buffer->Release();
}

TEST_F(RecordingDevice, BoundTexturesStayAliveAndTextureMemoryIsCounted)
{
    const UINT before = device->GetAvailableTextureMem();
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    // 512 by 512 pixels of 4 bytes each come off the available texture memory.
    EXPECT_EQ(before - device->GetAvailableTextureMem(), 512u * 512u * 4u);
    device->SetTexture(0, texture);
    // After the caller's release, the binding's reference keeps the texture alive.
    EXPECT_EQ(texture->Release(), 1u) << "the binding holds a reference";
    DrawQuad();
    EXPECT_EQ(recording->draws.back().texture, texture);
    // Unbinding drops the last reference, so the texture's memory comes back.
    device->SetTexture(0, nullptr);
    EXPECT_EQ(device->GetAvailableTextureMem(), before);

    IDirect3DTexture8* empty = nullptr;
    // A zero width fails and leaves the out pointer null.
    EXPECT_EQ(device->CreateTexture(0, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &empty), D3DERR_INVALIDCALL);
    EXPECT_EQ(empty, nullptr);
}

TEST(RecordingDeviceLifetime, TexturesAndBuffersOutliveTheDeviceTheyCameFrom)
{
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    IDirect3DDevice8* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3D8::RecordingWindow(), 0, &parameters, &device),
              D3D_OK);
    // Releasing the creator early must not stop the device from working.
    d3d->Release();
    IDirect3DTexture8* bound = nullptr;
    IDirect3DTexture8* loose = nullptr;
    IDirect3DVertexBuffer8* buffer = nullptr;
    device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &bound);
    device->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &loose);
    device->CreateVertexBuffer(6 * sizeof(Vertex), 0, kFormat, D3DPOOL_MANAGED, &buffer);
    device->SetTexture(0, bound);
    device->SetStreamSource(0, buffer, sizeof(Vertex));
    bound->Release();
    // Three references: the creator's, the stream binding's and this AddRef.
    EXPECT_EQ(buffer->AddRef(), 3u) << "the stream holds a reference";
    buffer->Release();

    // The test's reference is the device's only one, so AddRef gives 2.
    EXPECT_EQ(device->AddRef(), 2u);
    EXPECT_EQ(device->Release(), 1u);
    // The last release deletes the device and drops its bindings; the sanitizer suite sees any leak or
    // later use of it.
    EXPECT_EQ(device->Release(), 0u);
    device = nullptr;
    // Two references: the creator's and this AddRef.
    EXPECT_EQ(buffer->AddRef(), 2u) << "the stream's reference went with the device";
    buffer->Release();
    D3DLOCKED_RECT locked;
    // The texture that was never bound still locks and takes writes after the device is gone: 4 by
    // 4 pixels of 4 bytes.
    ASSERT_EQ(loose->LockRect(0, &locked, nullptr, 0), D3D_OK);
    std::memset(locked.pBits, 0xFF, 4 * 4 * 4);
    EXPECT_EQ(loose->UnlockRect(0), D3D_OK);
    // The last releases bring both objects to zero.
    EXPECT_EQ(loose->Release(), 0u);
    EXPECT_EQ(buffer->Release(), 0u);
}

}  // namespace
