// The OpenGL back end, read back pixel by pixel.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Capture.h"
#include "support/OffscreenWindow.h"

namespace {

struct Vertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};

constexpr DWORD kFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class GLDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string problem = window.Open(64, 64);
        if (!problem.empty())
            GTEST_SKIP() << "Pixel test skipped: " << problem;
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = 64;
        parameters.BackBufferHeight = 64;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        if (d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window.Handle(), 0, &parameters, &device) != D3D_OK)
            GTEST_SKIP() << "Pixel test skipped: no OpenGL 2.1 context on the offscreen window";
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetVertexShader(kFormat);
    }

    void TearDown() override
    {
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
    }

    // A square over the whole viewport at depth z, in clip space (identity transforms).
    void DrawSquare(float z, D3DCOLOR color)
    {
        const Vertex strip[4] = {{-1, -1, z, color, 0, 0}, {1, -1, z, color, 1, 0}, {-1, 1, z, color, 0, 1},
                                 {1, 1, z, color, 1, 1}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex));
    }

    D3DCOLOR Pixel(int x, int y)
    {
        std::vector<D3DCOLOR> pixels;
        EXPECT_TRUE(D3D8::ReadBackBuffer(device, x, y, 1, 1, pixels));
        return pixels.empty() ? 0 : pixels[0] & 0xFFFFFF;
    }

    OffscreenWindow window;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
};

TEST_F(GLDevice, ClearResetsDepthEvenWithDepthWritesOff)
{
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawSquare(0.0f, 0xFF0000FF);  // leaves depth 0 everywhere
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawSquare(0.5f, 0xFF00FF00);
    EXPECT_EQ(Pixel(32, 32), 0x00FF00u) << "the second clear must have reset the depth buffer";
}

TEST_F(GLDevice, ViewportsCountFromTheTopLeft)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    const D3DVIEWPORT8 topLeft{0, 0, 32, 16, 0.0f, 1.0f};
    device->SetViewport(&topLeft);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    DrawSquare(0.5f, 0xFF00FF00);
    // Pixels on the square's own edges depend on the fill rule; look beside them.
    EXPECT_EQ(Pixel(1, 1), 0x00FF00u);
    EXPECT_EQ(Pixel(30, 14), 0x00FF00u);
    EXPECT_EQ(Pixel(33, 8), 0x000000u);
    EXPECT_EQ(Pixel(8, 17), 0x000000u);
    EXPECT_EQ(Pixel(8, 62), 0x000000u);
}

TEST_F(GLDevice, TexturesSampledWithTheStageStatesAndReleasedAfterTheDevice)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const D3DCOLOR texels[2] = {0x00FF0000, 0x000000FF};  // the alpha byte is ignored by X8R8G8B8
    std::memcpy(locked.pBits, texels, sizeof texels);
    texture->UnlockRect(0);

    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    DrawSquare(0.5f, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(10, 32), 0xFF0000u);
    EXPECT_EQ(Pixel(50, 32), 0x0000FFu);

    // A texture released after the device (its GL object went with the context) is deleted quietly.
    EXPECT_EQ(device->Release(), 0u);
    device = nullptr;
    EXPECT_EQ(texture->Release(), 0u);
}

}  // namespace
