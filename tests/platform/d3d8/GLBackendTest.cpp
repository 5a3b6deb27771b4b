// The OpenGL back end, read back pixel by pixel.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Capture.h"
#include "platform/d3d8/D3D8Composition.h"
#include "platform/d3d8/GLRenderTarget.h"
#include "platform/d3d8/gl/GLStagePrograms.h"
#include "support/OffscreenWindow.h"

namespace {

struct Vertex {
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};

constexpr DWORD kFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A case's name as a test name: its letters and digits.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
}

class GLDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string problem = window.Open(width, height);
        if (!problem.empty())
            GTEST_SKIP() << "Pixel test skipped: " << problem;
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = width;
        parameters.BackBufferHeight = height;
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

    static D3DMATRIX PixelProjection()
    {
        // Pixel coordinates, y down.
        D3DMATRIX m{};
        m._11 = 2.0f / 64;
        m._22 = -2.0f / 64;
        m._33 = 1.0f;
        m._41 = -1.0f;
        m._42 = 1.0f;
        m._44 = 1.0f;
        return m;
    }

    void Draw(D3DPRIMITIVETYPE type, const std::vector<Vertex>& vertices)
    {
        const UINT triangles = static_cast<UINT>(type == D3DPT_TRIANGLELIST ? vertices.size() / 3 : vertices.size() - 2);
        device->DrawPrimitiveUP(type, triangles, vertices.data(), sizeof(Vertex));
    }

    // A square in perspective (w grows with depth) textured up to the coordinate, then the frame read
    // back whole and presented.
    std::vector<D3DCOLOR> DrawInPerspectiveAndShow(float uv)
    {
        D3DMATRIX perspective{};
        perspective._11 = 1.0f;
        perspective._22 = 1.0f;
        perspective._33 = 0.5f;
        perspective._34 = 1.0f;
        device->SetTransform(D3DTS_PROJECTION, &perspective);
        Draw(D3DPT_TRIANGLESTRIP, {{-0.9f, -0.9f, 1.0f, 0xFFFF0000, 0, 0},
                                   {0.9f, -0.9f, 1.0f, 0xFF00FF00, uv, 0},
                                   {-2.7f, 2.7f, 3.0f, 0x400000FF, 0, uv},
                                   {2.7f, 2.7f, 3.0f, 0xFFFFFFFF, uv, uv}});
        std::vector<D3DCOLOR> picture;
        EXPECT_TRUE(D3D8::ReadBackBuffer(device, 0, 0, 64, 64, picture));
        device->Present(nullptr, nullptr, nullptr, nullptr);
        return picture;
    }

    D3DCOLOR Pixel(int x, int y)
    {
        std::vector<D3DCOLOR> pixels;
        EXPECT_TRUE(D3D8::ReadBackBuffer(device, x, y, 1, 1, pixels));
        return pixels.empty() ? 0 : pixels[0] & 0xFFFFFF;
    }

    int width = 64, height = 64;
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

// The window has no depth buffer of its own: frames that test depth are drawn where one is, composed
// or drawn as they come, and show the same pixels before and after they are presented.
TEST_F(GLDevice, DepthIsTestedWithoutOneInTheWindow)
{
    for (const bool composed : {true, false}) {
        SCOPED_TRACE(composed ? "composed" : "every draw as it comes");
        D3D8::SetFrameComposition(device, composed);
        for (int frame = 0; frame < 2; ++frame) {
            device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            DrawSquare(0.9f, 0xFFFF0000);  // before any depth test: goes wherever the frame starts
            device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
            device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
            device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
            const Vertex left[4] = {{-1, -1, 0.2f, 0xFF0000FF, 0, 0}, {0, -1, 0.2f, 0xFF0000FF, 1, 0},
                                    {-1, 1, 0.2f, 0xFF0000FF, 0, 1}, {0, 1, 0.2f, 0xFF0000FF, 1, 1}};
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, left, sizeof(Vertex));
            DrawSquare(0.5f, 0xFF00FF00);
            EXPECT_EQ(Pixel(8, 32), 0x0000FFu) << "frame " << frame << ", the nearer half";
            EXPECT_EQ(Pixel(56, 32), 0x00FF00u) << "frame " << frame;
            device->Present(nullptr, nullptr, nullptr, nullptr);
            EXPECT_EQ(Pixel(8, 32), 0x0000FFu) << "frame " << frame << " presented";
            EXPECT_EQ(Pixel(56, 32), 0x00FF00u) << "frame " << frame << " presented";
        }
    }
    D3D8::SetFrameComposition(device, true);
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

// A texture without alpha samples as an opaque one of the same colours whatever its unused bytes hold:
// laid over, stretched and filtered, one to one, and with alpha from the texture alone.
TEST_F(GLDevice, TexturesWithoutAlphaSampleOpaque)
{
    constexpr UINT kSide = 8;
    std::vector<D3DCOLOR> texels(kSide * kSide);
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<D3DCOLOR>(i * 0x2F1D0B07u) & 0xFFFFFF;
    const auto make = [&](D3DFORMAT format, D3DCOLOR unused) {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(kSide, kSide, 1, 0, format, D3DPOOL_MANAGED, &texture), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        auto* bits = static_cast<D3DCOLOR*>(locked.pBits);
        for (std::size_t i = 0; i < texels.size(); ++i)
            bits[i] = texels[i] | (i % 3 ? unused : 0xFF000000u);
        texture->UnlockRect(0);
        return texture;
    };
    const auto draw = [&](IDirect3DTexture8* texture) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0);
        const D3DMATRIX pixels = PixelProjection();
        device->SetTransform(D3DTS_PROJECTION, &pixels);
        device->SetTexture(0, texture);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        for (const DWORD filter : {D3DTEXF_LINEAR, D3DTEXF_POINT}) {
            device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
            device->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
            const float y = filter == D3DTEXF_POINT ? 32.0f : 0.0f;
            Draw(D3DPT_TRIANGLESTRIP, {{-0.5f, y - 0.5f, 0.5f, 0xC0FFFFFF, -0.5f, -0.5f},
                                       {29.5f, y - 0.5f, 0.5f, 0xC0FFFFFF, 1.5f, -0.5f},
                                       {-0.5f, y + 29.5f, 0.5f, 0xFFFFFFFF, -0.5f, 1.5f},
                                       {29.5f, y + 29.5f, 0.5f, 0xFFFFFFFF, 1.5f, 1.5f}});
        }
        // One to one in white, opaque and laid over, and with alpha from the texture alone.
        device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
        device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
        for (const bool blend : {false, true}) {
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
            const float x = blend ? 48.0f : 36.0f;
            Draw(D3DPT_TRIANGLESTRIP, {{x, 4.0f, 0.5f, 0xFFFFFFFF, 0, 0}, {x + 8, 4.0f, 0.5f, 0xFFFFFFFF, 1, 0},
                                       {x, 12.0f, 0.5f, 0xFFFFFFFF, 0, 1}, {x + 8, 12.0f, 0.5f, 0xFFFFFFFF, 1, 1}});
        }
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        Draw(D3DPT_TRIANGLESTRIP, {{36.0f, 20.0f, 0.5f, 0x40FFFFFF, 0, 0}, {52.0f, 20.0f, 0.5f, 0x40FFFFFF, 1, 0},
                                   {36.0f, 36.0f, 0.5f, 0x40FFFFFF, 0, 1}, {52.0f, 36.0f, 0.5f, 0x40FFFFFF, 1, 1}});
        std::vector<D3DCOLOR> picture;
        EXPECT_TRUE(D3D8::ReadBackBuffer(device, 0, 0, 64, 64, picture));
        device->Present(nullptr, nullptr, nullptr, nullptr);
        device->SetTexture(0, nullptr);
        texture->Release();
        return picture;
    };
    draw(make(D3DFMT_A8R8G8B8, 0xFF000000u));
    const std::vector<D3DCOLOR> opaque = draw(make(D3DFMT_A8R8G8B8, 0xFF000000u));
    for (const D3DCOLOR unused : {0x00000000u, 0x5A000000u, 0xFF000000u}) {
        const std::vector<D3DCOLOR> without = draw(make(D3DFMT_X8R8G8B8, unused));
        ASSERT_EQ(without.size(), opaque.size());
        int differing = 0;
        for (std::size_t i = 0; i < opaque.size(); ++i)
            differing += without[i] != opaque[i];
        EXPECT_EQ(differing, 0) << "unused bytes " << std::hex << unused;
    }
}

// Draws of the game that the back end may make cheaper (no filtering where texels land one to one on
// pixels, no blending for an opaque source) must give the pixels of the full pipeline; the cases that
// only look alike must still filter and blend.
struct ShortcutCase {
    const char* name;
    D3DCOLOR left, right;  // the two texels of a 2x1 texture
    float x0, x1;          // the quad's span in pixels (pixel centres on whole coordinates)
    float u0, u1;
    D3DCOLOR vertex;
    DWORD alphaOp, alphaArg1, textureFactor;
    int probeX;
    D3DCOLOR expected;  // at (probeX, 10), over a green background
    int tolerance;      // per channel
};

const ShortcutCase kShortcutCases[] = {
    {"one to one gives the texels", 0xFFFF0000, 0xFF0000FF, 9.5f, 11.5f, 0, 1, 0xFFFFFFFF, D3DTOP_MODULATE,
     D3DTA_TEXTURE, 0, 11, 0x0000FF, 0},
    {"one to one mirrored", 0xFFFF0000, 0xFF0000FF, 9.5f, 11.5f, 1, 0, 0xFFFFFFFF, D3DTOP_MODULATE, D3DTA_TEXTURE,
     0, 11, 0xFF0000, 0},
    {"half a pixel off still filters", 0xFFFF0000, 0xFF0000FF, 10.0f, 12.0f, 0, 1, 0xFFFFFFFF, D3DTOP_MODULATE,
     D3DTA_TEXTURE, 0, 11, 0x800080, 2},
    {"scaled still filters", 0xFFFF0000, 0xFF0000FF, 9.5f, 13.5f, 0, 1, 0xFFFFFFFF, D3DTOP_MODULATE,
     D3DTA_TEXTURE, 0, 11, 0xBF0040, 2},
    {"a translucent texel still blends", 0x80FF0000, 0x80FF0000, 9.5f, 11.5f, 0, 1, 0xFFFFFFFF, D3DTOP_MODULATE,
     D3DTA_TEXTURE, 0, 10, 0x807F00, 2},
    {"a translucent vertex still blends", 0xFFFF0000, 0xFFFF0000, 9.5f, 11.5f, 0, 1, 0x80FFFFFF,
     D3DTOP_MODULATE, D3DTA_TEXTURE, 0, 10, 0x807F00, 2},
    {"a translucent texture factor still blends", 0xFFFF0000, 0xFFFF0000, 9.5f, 11.5f, 0, 1, 0xFFFFFFFF,
     D3DTOP_SELECTARG1, D3DTA_TFACTOR, 0x80FFFFFF, 10, 0x807F00, 2},
    {"a complemented opaque texel is transparent", 0xFFFF0000, 0xFFFF0000, 9.5f, 11.5f, 0, 1, 0xFFFFFFFF,
     D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, 0, 10, 0x00FF00, 0},
    {"a vertex of alpha 0 leaves the pixel", 0xFFFF0000, 0xFFFF0000, 9.5f, 11.5f, 0, 1, 0x00FFFFFF,
     D3DTOP_MODULATE, D3DTA_TEXTURE, 0, 10, 0x00FF00, 0},
    {"a vertex of alpha 0 the stage ignores still draws", 0xFFFF0000, 0xFFFF0000, 9.5f, 11.5f, 0, 1, 0x00FFFFFF,
     D3DTOP_SELECTARG1, D3DTA_TEXTURE, 0, 10, 0xFF0000, 0},
};

void PrintTo(const ShortcutCase& c, std::ostream* out) { *out << c.name; }

class GLShortcuts : public GLDevice, public ::testing::WithParamInterface<ShortcutCase> {
protected:
    void SetUp() override
    {
        GLDevice::SetUp();
        if (IsSkipped())
            return;
        const D3DMATRIX projection = PixelProjection();
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }

    void TearDown() override
    {
        if (texture)
            texture->Release();
        GLDevice::TearDown();
    }

    void Fill(D3DCOLOR left, D3DCOLOR right)
    {
        if (!texture) {
            ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        }
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        const D3DCOLOR texels[2] = {left, right};
        std::memcpy(locked.pBits, texels, sizeof texels);
        texture->UnlockRect(0);
    }

    void DrawQuad(float x0, float x1, float u0, float u1, D3DCOLOR color)
    {
        const Vertex strip[4] = {{x0, 9.5f, 0.5f, color, u0, 0}, {x1, 9.5f, 0.5f, color, u1, 0},
                                 {x0, 10.5f, 0.5f, color, u0, 1}, {x1, 10.5f, 0.5f, color, u1, 1}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex));
    }

    static void ExpectNear(D3DCOLOR actual, D3DCOLOR expected, int tolerance, const std::string& what)
    {
        for (int shift : {16, 8, 0}) {
            const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
            EXPECT_LE(std::abs(a - e), tolerance) << what << ": got " << std::hex << actual << ", want " << expected;
        }
    }

    IDirect3DTexture8* texture = nullptr;
};

TEST_P(GLShortcuts, DrawTheFullPipelinesPixels)
{
    const ShortcutCase& c = GetParam();
    Fill(c.left, c.right);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.alphaArg1);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, c.textureFactor);
    DrawQuad(c.x0, c.x1, c.u0, c.u1, c.vertex);
    ExpectNear(Pixel(c.probeX, 10), c.expected, c.tolerance, c.name);
}

INSTANTIATE_TEST_SUITE_P(Cases, GLShortcuts, ::testing::ValuesIn(kShortcutCases),
                         CaseName<ShortcutCase>);

// The opaque flag follows the texture's latest contents, also within one unchanged device state.
TEST_F(GLShortcuts, ATextureMadeTranslucentAgainBlendsAgain)
{
    Fill(0xFFFF0000, 0xFFFF0000);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0);
    device->SetTexture(0, texture);
    DrawQuad(9.5f, 11.5f, 0, 1, 0xFFFFFFFF);
    ExpectNear(Pixel(10, 10), 0xFF0000, 0, "opaque");
    Fill(0x80FF0000, 0x80FF0000);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0);
    DrawQuad(9.5f, 11.5f, 0, 1, 0xFFFFFFFF);
    ExpectNear(Pixel(10, 10), 0x807F00, 2, "translucent after the second upload");
}

// Without a texture the vertex colour is drawn as it is: opaque it paints over, translucent it blends,
// and of alpha 0 it leaves the pixel, added or laid over.
TEST_F(GLShortcuts, UntexturedDrawsShowTheVertexColour)
{
    struct Case {
        D3DCOLOR vertex;
        DWORD destBlend;
        D3DCOLOR expected;
    };
    const Case cases[] = {{0xFF0000FF, D3DBLEND_INVSRCALPHA, 0x0000FF},
                          {0x800000FF, D3DBLEND_INVSRCALPHA, 0x007F80},
                          {0x00FF0000, D3DBLEND_INVSRCALPHA, 0x00FF00},
                          {0x00FF0000, D3DBLEND_ONE, 0x00FF00}};
    for (const Case& c : cases) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0);
        device->SetTexture(0, nullptr);
        device->SetRenderState(D3DRS_DESTBLEND, c.destBlend);
        DrawQuad(9.5f, 11.5f, 0, 1, c.vertex);
        ExpectNear(Pixel(10, 10), c.expected, 2, "vertex colour " + std::to_string(c.vertex));
    }
}

// Frames composed over the last one, drawing only where they differ, give the pixels of drawing every
// draw, whatever changes between them: a draw that moves or goes, new texture contents under a
// translucent layer, an opaque cover that hides what lies under it.
class GLComposition : public GLShortcuts {
protected:
    void Quad(float x0, float y0, float x1, float y1, D3DCOLOR color)
    {
        const Vertex strip[4] = {{x0 - 0.5f, y0 - 0.5f, 0.5f, color, 0, 0}, {x1 - 0.5f, y0 - 0.5f, 0.5f, color, 1, 0},
                                 {x0 - 0.5f, y1 - 0.5f, 0.5f, color, 0, 1}, {x1 - 0.5f, y1 - 0.5f, 0.5f, color, 1, 1}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex));
    }

    // Frames 4 on have an opaque cover; layers stacks the translucent picture under everything.
    void DrawFrame(int frame, int layers = 1)
    {
        if (frame == 2)
            Fill(0xC00000FF, 0x40FFFF00);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0);
        device->SetTexture(0, texture);
        for (int layer = 0; layer < layers; ++layer)
            Quad(0, 0, 64, 64, 0xFFFFFFFF);
        device->SetTexture(0, nullptr);
        if (frame != 3)
            Quad(frame * 5.0f, 10, frame * 5.0f + 12, 22, 0xFF0000FF);
        Quad(30, 30, 50, 50, 0x80FF0000);
        if (frame >= 4) {
            Quad(0, 40, 64, 64, 0xFFFFFF00);
            Quad(5 + frame, 45, 15 + frame, 55, 0x8000FFFF);
        }
    }

    std::vector<std::vector<D3DCOLOR>> DrawFrames(int count)
    {
        Fill(0x80FF0000, 0xFF0000FF);
        std::vector<std::vector<D3DCOLOR>> pictures;
        for (int frame = 0; frame < count; ++frame) {
            DrawFrame(frame);
            std::vector<D3DCOLOR> picture;
            EXPECT_TRUE(D3D8::ReadBackBuffer(device, 0, 0, 64, 64, picture));
            pictures.push_back(picture);
            device->Present(nullptr, nullptr, nullptr, nullptr);
        }
        return pictures;
    }
};

TEST_F(GLComposition, GivesThePixelsOfEveryDraw)
{
    ASSERT_TRUE(D3D8::FrameComposition(device)) << "framebuffer objects are missing";
    const auto composed = DrawFrames(7);
    D3D8::SetFrameComposition(device, false);
    const auto whole = DrawFrames(7);
    for (std::size_t frame = 0; frame < whole.size(); ++frame) {
        int differing = 0;
        for (std::size_t i = 0; i < whole[frame].size(); ++i)
            differing += (composed[frame][i] & 0xFFFFFF) != (whole[frame][i] & 0xFFFFFF);
        EXPECT_EQ(differing, 0) << "frame " << frame;
    }
}

TEST_F(GLComposition, DrawsOnlyWhatChanged)
{
    // Frames that test depth go to the kept picture's depth buffer whatever they cost; these do not.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    Fill(0x80FF0000, 0xFF0000FF);
    // Six layers of a picture under the changes: drawing them whole costs more than the copy.
    const auto drawn = [this](int frame) {
        D3D8::CollectDrawStatistics(device, true);
        DrawFrame(frame, 6);
        device->Present(nullptr, nullptr, nullptr, nullptr);
        return D3D8::TakeDrawStatistics(device);
    };
    // Drawn whole into the window, then whole into the kept picture once frames stop changing.
    const D3D8::DrawStatistics first = drawn(4);
    EXPECT_GT(first.drawn, 64.0 * 64.0);
    EXPECT_EQ(first.drawn, first.asked);
    EXPECT_EQ(first.copied, 0.0);
    const D3D8::DrawStatistics kept = drawn(4);
    EXPECT_EQ(kept.drawn, first.drawn);
    EXPECT_EQ(kept.copied, 64.0 * 64.0);
    const D3D8::DrawStatistics again = drawn(4);
    EXPECT_EQ(again.drawn, 0.0);
    EXPECT_EQ(again.asked, first.asked);
    EXPECT_EQ(again.copied, 64.0 * 64.0);
    // Two squares move: only the tiles around where they were and are get drawn again.
    const D3D8::DrawStatistics moved = drawn(5);
    EXPECT_GT(moved.drawn, 0.0);
    EXPECT_LT(moved.drawn, moved.asked * 0.75);
}

// Frames like the map's: an opaque picture and a translucent one over the whole window, many small
// translucent draws scattered over them, and every frame a dozen of those changing (fading, moving a
// pixel, gone every other frame) far apart, more than the composer draws apart one by one. Composed
// over the kept picture, drawing only the parts around the changes, they give every draw's pixels
// byte for byte.
class GLScatteredChanges : public GLDevice {
protected:
    static constexpr int kWidth = 320, kHeight = 240, kSprites = 60;

    GLScatteredChanges()
    {
        width = kWidth;
        height = kHeight;
    }

    void SetUp() override
    {
        GLDevice::SetUp();
        if (IsSkipped())
            return;
        D3DMATRIX projection{};
        projection._11 = 2.0f / kWidth;
        projection._22 = -2.0f / kHeight;
        projection._33 = 1.0f;
        projection._41 = -1.0f;
        projection._42 = 1.0f;
        projection._44 = 1.0f;
        device->SetTransform(D3DTS_PROJECTION, &projection);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        std::mt19937 random(7);
        ground = MakeTexture(64, 64, 0xFF000000, random);
        haze = MakeTexture(32, 32, 0x60000000, random);
        sprite = MakeTexture(8, 8, 0xA0000000, random);
        for (int i = 0; i < kSprites; ++i)
            places.push_back({float(random() % (kWidth - 20)), float(random() % (kHeight - 20))});
    }

    void TearDown() override
    {
        for (IDirect3DTexture8* texture : {ground, haze, sprite})
            if (texture)
                texture->Release();
        GLDevice::TearDown();
    }

    // Texels of random colours with the given alpha (or a random one where alpha is 0).
    IDirect3DTexture8* MakeTexture(UINT side, UINT sideY, D3DCOLOR alpha, std::mt19937& random)
    {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(side, sideY, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        auto* texels = static_cast<D3DCOLOR*>(locked.pBits);
        for (UINT i = 0; i < side * sideY; ++i)
            texels[i] = (alpha ? alpha : D3DCOLOR(random()) & 0xFF000000) | (random() & 0xFFFFFF);
        texture->UnlockRect(0);
        return texture;
    }

    void Quad(IDirect3DTexture8* texture, float x0, float y0, float x1, float y1, D3DCOLOR color, float uv = 1.0f)
    {
        device->SetTexture(0, texture);
        const float l = x0 - 0.5f, r = x1 - 0.5f, t = y0 - 0.5f, b = y1 - 0.5f;
        const Vertex strip[4] = {{l, t, 0.5f, color, 0, 0}, {r, t, 0.5f, color, uv, 0}, {l, b, 0.5f, color, 0, uv},
                                 {r, b, 0.5f, color, uv, uv}};
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex));
    }

    void DrawFrame(int frame)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        Quad(ground, 0, 0, kWidth, kHeight, 0xFFFFFFFF, 3.0f);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        Quad(haze, 0, 0, kWidth, kHeight, 0xFFFFFFFF, 2.0f);
        for (int i = 0; i < kSprites; ++i) {
            const bool changing = i % 5 == 0;
            if (changing && i % 10 == 0 && frame % 2)
                continue;
            const float shift = changing ? float(frame % 3) : 0.0f;
            const D3DCOLOR color = changing ? D3DCOLOR(0x40 + 0x20 * (frame % 4)) << 24 | 0xFFFFFF : 0xC0FFFFFF;
            Quad(i % 3 ? sprite : nullptr, places[i].x + shift, places[i].y, places[i].x + shift + 12 + i % 7,
                 places[i].y + 10 + i % 5, i % 3 ? color : (color & 0xFF000000) | 0x30C060);
        }
    }

    std::vector<std::vector<D3DCOLOR>> DrawFrames(int count, std::vector<D3D8::DrawStatistics>* statistics)
    {
        std::vector<std::vector<D3DCOLOR>> pictures;
        for (int frame = 0; frame < count; ++frame) {
            D3D8::CollectDrawStatistics(device, statistics != nullptr);
            DrawFrame(frame);
            std::vector<D3DCOLOR> picture;
            EXPECT_TRUE(D3D8::ReadBackBuffer(device, 0, 0, kWidth, kHeight, picture));
            pictures.push_back(picture);
            device->Present(nullptr, nullptr, nullptr, nullptr);
            if (statistics)
                statistics->push_back(D3D8::TakeDrawStatistics(device));
        }
        D3D8::CollectDrawStatistics(device, false);
        return pictures;
    }

    IDirect3DTexture8 *ground = nullptr, *haze = nullptr, *sprite = nullptr;
    struct Place {
        float x, y;
    };
    std::vector<Place> places;
};

TEST_F(GLScatteredChanges, ComposedGiveThePixelsOfEveryDraw)
{
    ASSERT_TRUE(D3D8::FrameComposition(device)) << "framebuffer objects are missing";
    constexpr int kFrames = 8;
    std::vector<D3D8::DrawStatistics> statistics;
    const auto composed = DrawFrames(kFrames, &statistics);
    D3D8::SetFrameComposition(device, false);
    const auto whole = DrawFrames(kFrames, nullptr);
    for (int frame = 0; frame < kFrames; ++frame) {
        int differing = 0;
        for (std::size_t i = 0; i < whole[frame].size(); ++i)
            differing += (composed[frame][i] & 0xFFFFFF) != (whole[frame][i] & 0xFFFFFF);
        EXPECT_EQ(differing, 0) << "frame " << frame;
    }
    // From the third frame on only the parts around the changes are drawn, over the kept picture.
    for (int frame = 2; frame < kFrames; ++frame) {
        EXPECT_EQ(statistics[frame].copied, double(kWidth) * kHeight) << "frame " << frame;
        EXPECT_GT(statistics[frame].drawn, 0.0) << "frame " << frame;
        EXPECT_LT(statistics[frame].drawn, statistics[frame].asked * 0.75) << "frame " << frame;
    }
}

// The kept picture is drawn as the window is: filtered translucent quads on fractional places, turned
// ones, and culling by winding give the window's pixels byte for byte, read from the kept picture and
// once copied into the window.
TEST_F(GLScatteredChanges, TheKeptPictureDrawsAsTheWindowDoes)
{
    ASSERT_TRUE(D3D8::FrameComposition(device)) << "framebuffer objects are missing";
    struct Case {
        const char* name;
        float x[4], y[4];  // a strip's corners in pixels
        float uv;
        D3DCOLOR color;
        D3DCULL cull;
    };
    const Case cases[] = {
        {"fractional", {15.06f, 245.23f, 15.06f, 245.23f}, {69.44f, 69.44f, 177.55f, 177.55f}, 2.35f, 0xA0FFFFFF,
         D3DCULL_NONE},
        {"turned", {60.2f, 250.9f, 20.4f, 210.1f}, {30.3f, 60.8f, 190.6f, 221.1f}, 2.3f, 0x80FFC0FF, D3DCULL_NONE},
        {"clockwise under counter-clockwise culling", {40.5f, 120.25f, 40.5f, 120.25f}, {50.1f, 50.1f, 90.9f, 90.9f},
         1.0f, 0xC0FFFFFF, D3DCULL_CCW},
        {"clockwise culled", {40.5f, 120.25f, 40.5f, 120.25f}, {50.1f, 50.1f, 90.9f, 90.9f}, 1.0f, 0xC0FFFFFF,
         D3DCULL_CW},
        {"counter-clockwise culled", {40.5f, 40.5f, 120.25f, 120.25f}, {50.1f, 90.9f, 50.1f, 90.9f}, 1.0f,
         0xC0FFFFFF, D3DCULL_CCW},
    };
    const auto draw = [this](const Case& c) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        Quad(ground, 0, 0, kWidth, kHeight, 0xFFFFFFFF, 3.0f);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_CULLMODE, c.cull);
        device->SetTexture(0, haze);
        Vertex strip[4];
        for (int i = 0; i < 4; ++i)
            strip[i] = {c.x[i], c.y[i], 0.5f, c.color, i % 2 ? c.uv : 0.0f, i / 2 ? c.uv : 0.0f};
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(Vertex));
        std::vector<D3DCOLOR> picture;
        EXPECT_TRUE(D3D8::ReadBackBuffer(device, 0, 0, kWidth, kHeight, picture));
        return picture;
    };
    for (const Case& c : cases) {
        D3D8::SetFrameComposition(device, false);
        const auto window = draw(c);
        device->Present(nullptr, nullptr, nullptr, nullptr);
        // The first frame after composition is turned on goes into the kept picture.
        D3D8::SetFrameComposition(device, true);
        const std::vector<D3DCOLOR> kept = draw(c);
        D3D8::SetFrameComposition(device, false);
        std::vector<D3DCOLOR> copied;
        EXPECT_TRUE(D3D8::ReadBackBuffer(device, 0, 0, kWidth, kHeight, copied));
        device->Present(nullptr, nullptr, nullptr, nullptr);
        for (const auto& [what, picture] : {std::pair{"kept", &kept}, std::pair{"copied", &std::as_const(copied)}}) {
            int differing = 0;
            for (std::size_t i = 0; i < window.size(); ++i)
                differing += (window[i] & 0xFFFFFF) != ((*picture)[i] & 0xFFFFFF);
            EXPECT_EQ(differing, 0) << c.name << ", " << what;
        }
    }
}

// Blending by the destination's alpha reads the window's, also in the kept picture, whose own alpha holds
// what translucent draws left there: where the window has none, 1. Pixels read back from the kept picture
// and once copied into the window have the window's alpha too.
TEST_F(GLComposition, DestinationAlphaReadsAsTheWindows)
{
    ASSERT_TRUE(D3D8::FrameComposition(device)) << "framebuffer objects are missing";
    // Drawn whole wherever composition is off, not into the kept picture for a depth buffer.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    struct Case {
        const char* name;
        D3DBLEND source, destination;
    };
    const Case cases[] = {{"destination alpha", D3DBLEND_DESTALPHA, D3DBLEND_ZERO},
                          {"its complement", D3DBLEND_SRCALPHA, D3DBLEND_INVDESTALPHA},
                          {"saturated source alpha", D3DBLEND_SRCALPHASAT, D3DBLEND_ONE}};
    Fill(0x80FF0000, 0x40FF8000);
    const auto draw = [this](const Case& c) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x4000FF00, 1.0f, 0);
        device->SetTexture(0, texture);
        Quad(0, 0, 40, 64, 0xC0FFFFFF);
        device->SetTexture(0, nullptr);
        device->SetRenderState(D3DRS_SRCBLEND, c.source);
        device->SetRenderState(D3DRS_DESTBLEND, c.destination);
        Quad(8, 8, 56, 56, 0x8040A0FF);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        std::vector<D3DCOLOR> picture;
        EXPECT_TRUE(D3D8::ReadBackBuffer(device, 0, 0, 64, 64, picture));
        return picture;
    };
    for (const Case& c : cases) {
        D3D8::SetFrameComposition(device, false);
        const std::vector<D3DCOLOR> window = draw(c);
        device->Present(nullptr, nullptr, nullptr, nullptr);
        // The first frame after composition is turned on goes into the kept picture.
        D3D8::SetFrameComposition(device, true);
        const std::vector<D3DCOLOR> kept = draw(c);
        D3D8::SetFrameComposition(device, false);
        std::vector<D3DCOLOR> copied;
        EXPECT_TRUE(D3D8::ReadBackBuffer(device, 0, 0, 64, 64, copied));
        device->Present(nullptr, nullptr, nullptr, nullptr);
        for (const auto& [what, picture] : {std::pair{"kept", &kept}, std::pair{"copied", &std::as_const(copied)}}) {
            int differing = 0;
            for (std::size_t i = 0; i < window.size(); ++i)
                differing += window[i] != (*picture)[i];
            EXPECT_EQ(differing, 0) << c.name << ", " << what;
        }
    }
}

// A texture filled again in the middle of a frame drawn over the kept picture: the draws before it keep
// the contents they were drawn with, where later changes are drawn too.
TEST_F(GLComposition, ATextureFilledMidFrameKeepsWhatWasDrawnWithIt)
{
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    const auto frames = [this](int count) {
        std::vector<std::vector<D3DCOLOR>> pictures;
        for (int frame = 0; frame < count; ++frame) {
            Fill(0x80FF0000, 0xFF0000FF);
            DrawFrame(4, 6);
            Fill(0xFF00FF00, 0x8000FFFF);
            device->SetTexture(0, texture);
            Quad(frame * 3.0f, 20, frame * 3.0f + 10, 30, 0xFFFFFFFF);
            std::vector<D3DCOLOR> picture;
            EXPECT_TRUE(D3D8::ReadBackBuffer(device, 0, 0, 64, 64, picture));
            pictures.push_back(picture);
            device->Present(nullptr, nullptr, nullptr, nullptr);
        }
        return pictures;
    };
    const auto composed = frames(5);
    D3D8::SetFrameComposition(device, false);
    const auto whole = frames(5);
    for (std::size_t frame = 0; frame < whole.size(); ++frame) {
        int differing = 0;
        for (std::size_t i = 0; i < whole[frame].size(); ++i)
            differing += (composed[frame][i] & 0xFFFFFF) != (whole[frame][i] & 0xFFFFFF);
        EXPECT_EQ(differing, 0) << "frame " << frame;
    }
}

// The stage programs give the fixed-function stage's pixels byte for byte in every state they cover,
// and leave the others to fixed-function: each case draws a scene with filtered and unfiltered,
// stretched, rotated, wrapped and perspective draws of a translucent texture with colours varying
// across the vertices, with the programs and without.
struct StageCase {
    const char* name;
    bool textured;
    DWORD colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
    bool blend, alphaTest, fog;
    bool programmed;  // whether the programs draw it
};

const StageCase kStageCases[] = {
    {"modulate blended", true, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE,
     D3DTA_DIFFUSE, true, false, false, true},
    {"modulate opaque", true, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE,
     D3DTA_DIFFUSE, false, false, false, true},
    {"modulate with the arguments swapped", true, D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TEXTURE,
     D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TEXTURE, true, false, false, true},
    {"modulate alpha tested", true, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, true, true, false, true},
    {"texture colour modulated alpha", true, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, true, false, false, true},
    {"vertex colour texture alpha", true, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, true, false, false, true},
    {"texture replaces", true, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, false, false, false, true},
    {"modulated colour vertex alpha", true, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG2,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, true, false, false, true},
    {"stage disabled", true, D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE,
     D3DTA_DIFFUSE, true, false, false, true},
    {"untextured blended", false, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, true, false, false, true},
    {"untextured opaque", false, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, false, false, false, true},
    {"added stays fixed-function", true, D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, true, false, false, false},
    {"complemented texture stays fixed-function", true, D3DTOP_MODULATE, D3DTA_TEXTURE | D3DTA_COMPLEMENT,
     D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, false, false, false},
    {"fog stays fixed-function", true, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE,
     D3DTA_TEXTURE, D3DTA_DIFFUSE, true, false, true, false},
};

void PrintTo(const StageCase& c, std::ostream* out) { *out << c.name; }

// A device whose stage programs draw, with a 16x16 texture of random texels.
class GLProgrammedDevice : public GLDevice {
protected:
    void SetUp() override
    {
        GLDevice::SetUp();
        if (IsSkipped())
            return;
        if (!D3D8::StagePrograms(device))
            GTEST_SKIP() << "Pixel test skipped: the driver builds no GLSL 1.20 programs";
        ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        std::mt19937 random(7);
        auto* texels = static_cast<D3DCOLOR*>(locked.pBits);
        for (int i = 0; i < 16 * 16; ++i)
            texels[i] = static_cast<D3DCOLOR>(random());
        texture->UnlockRect(0);
    }

    void TearDown() override
    {
        if (texture)
            texture->Release();
        GLDevice::TearDown();
    }

    IDirect3DTexture8* texture = nullptr;
};

class GLStagePrograms : public GLProgrammedDevice, public ::testing::WithParamInterface<StageCase> {
protected:

    // The scene, read back whole, drawn into the window or into the kept picture (a framebuffer object
    // rounds some interpolated values otherwise than the window); the statistics count the batches the
    // programs drew.
    std::vector<D3DCOLOR> DrawScene(const StageCase& c, bool canvas, long& programmed)
    {
        // Composition switched on draws the next frame into the kept picture.
        D3D8::SetFrameComposition(device, false);
        D3D8::SetFrameComposition(device, canvas);
        D3D8::CollectDrawStatistics(device, true);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80336699, 1.0f, 0);
        device->SetTexture(0, c.textured ? texture : nullptr);
        device->SetTextureStageState(0, D3DTSS_COLOROP, c.colorOp);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, c.colorArg1);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, c.colorArg2);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.alphaArg1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.alphaArg2);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, c.alphaTest);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        device->SetRenderState(D3DRS_ALPHAREF, 0x70);
        device->SetRenderState(D3DRS_FOGENABLE, c.fog);
        device->SetRenderState(D3DRS_FOGCOLOR, 0xFF20C040);
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        const float fogStart = 0.2f, fogEnd = 0.9f;
        DWORD bits;
        std::memcpy(&bits, &fogStart, sizeof bits);
        device->SetRenderState(D3DRS_FOGSTART, bits);
        std::memcpy(&bits, &fogEnd, sizeof bits);
        device->SetRenderState(D3DRS_FOGEND, bits);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        const D3DMATRIX pixels = PixelProjection();
        device->SetTransform(D3DTS_PROJECTION, &pixels);
        for (const DWORD filter : {D3DTEXF_LINEAR, D3DTEXF_POINT}) {
            device->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
            device->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
            const float shift = filter == D3DTEXF_POINT ? 31.0f : 0.0f;
            // Stretched and shrunk over fractional edges, the colour varying across the corners.
            Draw(D3DPT_TRIANGLESTRIP, {{2.3f + shift, 1.7f, 0.5f, 0xFFFF8040, 0, 0},
                                       {30.6f + shift, 3.1f, 0.5f, 0xC020FF90, 1, 0},
                                       {1.2f + shift, 40.9f, 0.5f, 0x80FFFFFF, 0, 1},
                                       {29.4f + shift, 38.2f, 0.5f, 0x3F0000FF, 1, 1}});
            // Texels one to one on pixels, and wrapped around twice on a rotated triangle.
            Draw(D3DPT_TRIANGLESTRIP, {{3.5f + shift, 43.5f, 0.5f, 0xFFFFFFFF, 0, 0},
                                       {19.5f + shift, 43.5f, 0.5f, 0xFFFFFFFF, 1, 0},
                                       {3.5f + shift, 59.5f, 0.5f, 0xFFFFFFFF, 0, 1},
                                       {19.5f + shift, 59.5f, 0.5f, 0xFFFFFFFF, 1, 1}});
            Draw(D3DPT_TRIANGLELIST, {{20.1f + shift, 42.0f, 0.5f, 0xFF10A0F0, -0.3f, 0.2f},
                                      {31.7f + shift, 50.3f, 0.5f, 0x9000FF00, 1.7f, -0.4f},
                                      {22.8f + shift, 63.2f, 0.5f, 0xE0F0F010, 0.6f, 1.9f}});
        }
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        const std::vector<D3DCOLOR> picture = DrawInPerspectiveAndShow(2.0f);
        programmed = D3D8::TakeDrawStatistics(device).programmed;
        D3D8::CollectDrawStatistics(device, false);
        return picture;
    }
};

TEST_P(GLStagePrograms, GiveTheFixedFunctionPixels)
{
    const StageCase& c = GetParam();
    for (const bool shortcuts : {true, false})
      for (const bool canvas : {false, true}) {
        const std::string where = std::string("shortcuts ") + (shortcuts ? "on" : "off") + ", into the " +
                                  (canvas ? "kept picture" : "window");
        D3D8::SetDrawShortcuts(device, shortcuts);
        D3D8::SetStagePrograms(device, false);
        long programmed = -1;
        const std::vector<D3DCOLOR> fixed = DrawScene(c, canvas, programmed);
        EXPECT_EQ(programmed, 0);
        D3D8::SetStagePrograms(device, true);
        const std::vector<D3DCOLOR> programs = DrawScene(c, canvas, programmed);
        EXPECT_EQ(programmed > 0, c.programmed) << where;
        ASSERT_EQ(fixed.size(), programs.size());
        int differing = 0, first = -1;
        for (std::size_t i = 0; i < fixed.size(); ++i)
            if (fixed[i] != programs[i]) {
                differing += 1;
                first = first < 0 ? static_cast<int>(i) : first;
            }
        EXPECT_EQ(differing, 0) << where << ", first at (" << first % 64 << ", " << first / 64
                                << "): " << std::hex << (first >= 0 ? fixed[first] : 0) << " against "
                                << (first >= 0 ? programs[first] : 0);
        // The scene shows the draws.
        int cleared = 0;
        for (const D3DCOLOR pixel : fixed)
            cleared += (pixel & 0xFFFFFF) == 0x336699;
        EXPECT_LT(cleared, 64 * 64 * 3 / 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GLStagePrograms, ::testing::ValuesIn(kStageCases),
                         CaseName<StageCase>);

// Draws held to the pixels near their texture's visible texels give the pixels of drawing them whole: a
// picture transparent but for a spot and a column on its left edge, drawn in parts as from an atlas,
// turned, stretched, filtered and not, laid over and added, with coordinates far beyond its edges
// (clamped, wrapped, mirrored) and in perspective.
class GLVisibleTexels : public GLDevice {
protected:
    void SetUp() override
    {
        GLDevice::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        auto* texels = static_cast<D3DCOLOR*>(locked.pBits);
        std::mt19937 random(11);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool spot = x >= 41 && x < 47 && y >= 9 && y < 14, edge = x == 0 && y >= 50 && y < 60;
                texels[y * 64 + x] = spot || edge ? static_cast<D3DCOLOR>(random()) | 0x10000000u : 0x00FFFFFFu;
            }
        texture->UnlockRect(0);
    }

    void TearDown() override
    {
        if (texture)
            texture->Release();
        GLDevice::TearDown();
    }

    // A quad from its four corners (x, y, u, v) in pixels, through the strip's order.
    void Quad(const float (&corners)[4][4], D3DCOLOR color)
    {
        std::vector<Vertex> strip;
        for (const auto& c : corners)
            strip.push_back({c[0], c[1], 0.5f, color, c[2], c[3]});
        Draw(D3DPT_TRIANGLESTRIP, strip);
    }

    std::vector<D3DCOLOR> DrawScene(D3D8::DrawStatistics& statistics)
    {
        D3D8::CollectDrawStatistics(device, true);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80336699, 1.0f, 0);
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        const D3DMATRIX pixels = PixelProjection();
        device->SetTransform(D3DTS_PROJECTION, &pixels);
        const struct {
            DWORD destBlend, filter, address;
            float corners[4][4];
        } draws[] = {
            // Turned and stretched over the whole target: only around the spot and the edge column.
            {D3DBLEND_INVSRCALPHA, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP,
             {{10.3f, -8.2f, 0, 0}, {72.1f, 14.6f, 1, 0}, {-12.4f, 53.7f, 0, 1}, {49.4f, 76.5f, 1, 1}}},
            {D3DBLEND_ONE, D3DTEXF_POINT, D3DTADDRESS_CLAMP,
             {{-3.5f, -3.5f, 0, 0}, {60.5f, -3.5f, 1, 0}, {-3.5f, 60.5f, 0, 1}, {60.5f, 60.5f, 1, 1}}},
            // Parts as from an atlas: the spot's quarter, and the quarter with the edge column.
            {D3DBLEND_INVSRCALPHA, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP,
             {{2.2f, 30.1f, 0.5f, 0}, {31.7f, 30.1f, 1, 0}, {2.2f, 61.3f, 0.5f, 0.5f}, {31.7f, 61.3f, 1, 0.5f}}},
            {D3DBLEND_ONE, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP,
             {{33.4f, 2.6f, 0, 0.5f}, {62.9f, 2.6f, 0.5f, 0.5f}, {33.4f, 29.8f, 0, 1}, {62.9f, 29.8f, 0.5f, 1}}},
            // Far left of the picture, clamped: the edge column stretched.
            {D3DBLEND_ONE, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP,
             {{5.1f, 40.2f, -56.4f, 0}, {60.8f, 40.2f, -52.4f, 0}, {5.1f, 63.9f, -56.4f, 1}, {60.8f, 63.9f, -52.4f, 1}}},
            // Wrapped over two periods and inside one; mirrored.
            {D3DBLEND_INVSRCALPHA, D3DTEXF_LINEAR, D3DTADDRESS_WRAP,
             {{1.5f, 1.5f, 1.2f, -0.4f}, {40.5f, 6.5f, 2.8f, -0.4f}, {1.5f, 40.5f, 1.2f, 0.6f}, {40.5f, 45.5f, 2.8f, 0.6f}}},
            {D3DBLEND_INVSRCALPHA, D3DTEXF_LINEAR, D3DTADDRESS_WRAP,
             {{20.5f, 20.5f, 2.55f, 3.05f}, {63.5f, 20.5f, 2.95f, 3.05f}, {20.5f, 63.5f, 2.55f, 3.45f}, {63.5f, 63.5f, 2.95f, 3.45f}}},
            {D3DBLEND_ONE, D3DTEXF_LINEAR, D3DTADDRESS_MIRROR,
             {{0.5f, 30.5f, -1.0f, 0}, {63.5f, 30.5f, 1.0f, 0}, {0.5f, 63.5f, -1.0f, 1}, {63.5f, 63.5f, 1.0f, 1}}},
        };
        for (const auto& draw : draws) {
            device->SetRenderState(D3DRS_DESTBLEND, draw.destBlend);
            device->SetTextureStageState(0, D3DTSS_MAGFILTER, draw.filter);
            device->SetTextureStageState(0, D3DTSS_MINFILTER, draw.filter);
            device->SetTextureStageState(0, D3DTSS_ADDRESSU, draw.address);
            device->SetTextureStageState(0, D3DTSS_ADDRESSV, draw.address);
            Quad(draw.corners, 0xE0FFC080);
        }
        // In perspective: w grows with depth.
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
        device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
        const std::vector<D3DCOLOR> picture = DrawInPerspectiveAndShow(1.0f);
        statistics = D3D8::TakeDrawStatistics(device);
        D3D8::CollectDrawStatistics(device, false);
        return picture;
    }

    IDirect3DTexture8* texture = nullptr;
};

TEST_F(GLVisibleTexels, DrawsHeldToThemGiveThePixelsOfWholeDraws)
{
    ASSERT_TRUE(D3D8::FrameComposition(device)) << "framebuffer objects are missing";
    // Composition switched on afresh draws the whole frame into the kept picture (which rounds some
    // interpolated values otherwise than the window), held or, with the shortcuts off, whole.
    const auto drawn = [this](bool held, D3D8::DrawStatistics& statistics) {
        D3D8::SetDrawShortcuts(device, held);
        D3D8::SetFrameComposition(device, false);
        D3D8::SetFrameComposition(device, true);
        return DrawScene(statistics);
    };
    D3D8::DrawStatistics held, whole;
    const std::vector<D3DCOLOR> near = drawn(true, held);
    const std::vector<D3DCOLOR> all = drawn(false, whole);
    D3D8::SetDrawShortcuts(device, true);
    EXPECT_LT(held.drawn, held.asked * 0.75) << "the draws are held to their visible texels";
    EXPECT_GE(whole.drawn, whole.asked);
    ASSERT_EQ(near.size(), all.size());
    int differing = 0, first = -1, shown = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        shown += (all[i] & 0xFFFFFF) != 0x336699;
        if (near[i] != all[i]) {
            differing += 1;
            first = first < 0 ? static_cast<int>(i) : first;
        }
    }
    EXPECT_EQ(differing, 0) << "first at (" << first % 64 << ", " << first / 64 << "): " << std::hex
                            << (first >= 0 ? near[first] : 0) << " against " << (first >= 0 ? all[first] : 0);
    EXPECT_GT(shown, 64 * 64 / 10) << "the scene shows the draws";
}


// Draws whose texels land one to one on pixels in one colour go in the program form llvmpipe fills
// rectangles of on its 8-bit span path; it must give the pixels drawn without it. Each case draws the
// same scene over a shaded background: such draws (a whole picture, an atlas part, mirrored, reaching
// beyond the edges, translucent, a string of glyphs each at its own place) and their near misses
// (stretched, shaded across the corners, half a pixel off), into the window and into the kept picture, with
// the shortcuts and without; and the shortcuts (filtered draws of such texels sampled unfiltered) give the
// pixels drawn without them.
struct SpanCase {
    const char* name;
    bool blend;
    DWORD destBlend;
    DWORD filter, address;
    bool alphaTest;
};

const SpanCase kSpanCases[] = {
    {"laid over", true, D3DBLEND_INVSRCALPHA, D3DTEXF_POINT, D3DTADDRESS_CLAMP, false},
    {"laid over filtered and wrapped", true, D3DBLEND_INVSRCALPHA, D3DTEXF_LINEAR, D3DTADDRESS_WRAP, false},
    {"added", true, D3DBLEND_ONE, D3DTEXF_POINT, D3DTADDRESS_WRAP, false},
    {"added filtered", true, D3DBLEND_ONE, D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, false},
    {"opaque", false, D3DBLEND_ZERO, D3DTEXF_LINEAR, D3DTADDRESS_MIRROR, false},
    {"opaque unfiltered and wrapped", false, D3DBLEND_ZERO, D3DTEXF_POINT, D3DTADDRESS_WRAP, false},
    {"alpha tested", true, D3DBLEND_INVSRCALPHA, D3DTEXF_POINT, D3DTADDRESS_CLAMP, true},
};

void PrintTo(const SpanCase& c, std::ostream* out) { *out << c.name; }

class GLRectangleSpans : public GLProgrammedDevice, public ::testing::WithParamInterface<SpanCase> {
protected:
    // A rectangle from (x0, y0) to (x1, y1) in pixels, texture coordinates from (u0, v0) to (u1, v1).
    void Rectangle(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                   D3DCOLOR color, D3DCOLOR shade)
    {
        Draw(D3DPT_TRIANGLESTRIP, {{x0, y0, 0.5f, color, u0, v0}, {x1, y0, 0.5f, color, u1, v0},
                                   {x0, y1, 0.5f, shade, u0, v1}, {x1, y1, 0.5f, shade, u1, v1}});
    }

    // Quads of one triangle list, as a string of glyphs from an atlas: each {x0, y0, x1, y1} in pixels with
    // its texels from {u0, v0} on, as many as it has pixels, unless the quad says otherwise.
    struct Glyph {
        float x0, y0, x1, y1, u0, v0;
        float u1 = -1, v1 = -1;
    };
    void Glyphs(const std::vector<Glyph>& glyphs, D3DCOLOR color)
    {
        std::vector<Vertex> list;
        for (const Glyph& g : glyphs) {
            const float u1 = g.u1 >= 0 ? g.u1 : g.u0 + (g.x1 - g.x0) / 16.0f;
            const float v1 = g.v1 >= 0 ? g.v1 : g.v0 + (g.y1 - g.y0) / 16.0f;
            list.insert(list.end(), {{g.x0, g.y0, 0.5f, color, g.u0, g.v0}, {g.x1, g.y0, 0.5f, color, u1, g.v0},
                                     {g.x0, g.y1, 0.5f, color, g.u0, v1}, {g.x0, g.y1, 0.5f, color, g.u0, v1},
                                     {g.x1, g.y0, 0.5f, color, u1, g.v0}, {g.x1, g.y1, 0.5f, color, u1, v1}});
        }
        Draw(D3DPT_TRIANGLELIST, list);
    }

    std::vector<D3DCOLOR> DrawScene(const SpanCase& c, bool canvas)
    {
        // Composition switched on draws the next frame into the kept picture.
        D3D8::SetFrameComposition(device, false);
        D3D8::SetFrameComposition(device, canvas);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80336699, 1.0f, 0);
        const D3DMATRIX pixels = PixelProjection();
        device->SetTransform(D3DTS_PROJECTION, &pixels);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTexture(0, nullptr);
        Rectangle(-0.5f, -0.5f, 63.5f, 63.5f, 0, 0, 1, 1, 0xC0FF8020, 0x6020A0FF);
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, c.filter);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, c.filter);
        device->SetTextureStageState(0, D3DTSS_ADDRESSU, c.address);
        device->SetTextureStageState(0, D3DTSS_ADDRESSV, c.address);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend);
        device->SetRenderState(D3DRS_DESTBLEND, c.destBlend);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, c.alphaTest);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        device->SetRenderState(D3DRS_ALPHAREF, 0x70);
        // One to one: the whole picture, an atlas part, mirrored, beyond the edges, translucent.
        Rectangle(1.5f, 1.5f, 17.5f, 17.5f, 0, 0, 1, 1, 0xFFFFFFFF, 0xFFFFFFFF);
        Rectangle(20.5f, 2.5f, 28.5f, 14.5f, 0.25f, 0.125f, 0.75f, 0.875f, 0xFFFFFFFF, 0xFFFFFFFF);
        Rectangle(47.5f, 1.5f, 31.5f, 17.5f, 0, 0, 1, 1, 0xFFFFFFFF, 0xFFFFFFFF);
        Rectangle(9.5f, 19.5f, 57.5f, 43.5f, -1, -0.25f, 2, 1.25f, 0xFFFFFFFF, 0xFFFFFFFF);
        Rectangle(40.5f, 10.5f, 56.5f, 26.5f, 0, 0, 1, 1, 0x9FC06030, 0x9FC06030);
        // Near misses: stretched, shaded across the corners, half a pixel off.
        Rectangle(0.5f, 27.5f, 43.5f, 63.5f, 0.05f, 0.1f, 0.93f, 0.97f, 0xFFFFFFFF, 0xFFFFFFFF);
        Rectangle(30.5f, 44.5f, 46.5f, 60.5f, 0, 0, 1, 1, 0xF0E0D0C0, 0x30FF20F0);
        Rectangle(47.0f, 46.0f, 63.0f, 62.0f, 0, 0, 1, 1, 0xE0FFFFFF, 0xE0FFFFFF);
        // A string of glyphs, each one to one at a place of its own, one mirrored; and near misses: the same
        // with its second glyph half a pixel off, or stretched.
        Glyphs({{2.5f, 45.5f, 8.5f, 53.5f, 0.5f, 0}, {9.5f, 46.5f, 17.5f, 52.5f, 0, 0.25f},
                {25.5f, 44.5f, 18.5f, 50.5f, 0.125f, 0.5f, 0.5625f, 0.875f}}, 0xFFFFFFFF);
        Glyphs({{2.5f, 54.5f, 8.5f, 62.5f, 0.5f, 0}, {9.0f, 55.0f, 17.0f, 61.0f, 0, 0.25f}}, 0xFFFFFFFF);
        Glyphs({{20.5f, 54.5f, 26.5f, 62.5f, 0.5f, 0}, {27.5f, 55.5f, 37.5f, 61.5f, 0, 0.25f, 0.5f, 0.625f}},
               0xC0FFFFFF);
        std::vector<D3DCOLOR> picture;
        EXPECT_TRUE(D3D8::ReadBackBuffer(device, 0, 0, 64, 64, picture));
        device->Present(nullptr, nullptr, nullptr, nullptr);
        return picture;
    }
};

// Differing pixels of two pictures, and where the first is, for a message.
std::string Difference(const std::vector<D3DCOLOR>& a, const std::vector<D3DCOLOR>& b, int& differing)
{
    differing = 0;
    int first = -1;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) {
            differing += 1;
            first = first < 0 ? static_cast<int>(i) : first;
        }
    std::ostringstream text;
    text << "first at (" << first % 64 << ", " << first / 64 << "): " << std::hex << (first >= 0 ? a[first] : 0)
         << " against " << (first >= 0 ? b[first] : 0);
    return text.str();
}

TEST_P(GLRectangleSpans, GiveThePixelsDrawnWithoutThem)
{
    const SpanCase& c = GetParam();
    ASSERT_TRUE(D3D8::RectangleSpans(device)) << "drawn without the span form by default";
    // Per target, the picture with the shortcuts on (filtered draws of texels on pixels sampled unfiltered
    // among them): the same as with every stage as it was asked.
    std::vector<D3DCOLOR> shortcutsOn[2];
    for (const bool shortcuts : {true, false}) {
        for (const bool canvas : {false, true}) {
            const std::string where = std::string("shortcuts ") + (shortcuts ? "on" : "off") + ", into the " +
                                      (canvas ? "kept picture" : "window");
            D3D8::SetDrawShortcuts(device, shortcuts);
            D3D8::SetRectangleSpans(device, false);
            // The first frame of a device rounds a pixel or two otherwise.
            DrawScene(c, canvas);
            const std::vector<D3DCOLOR> without = DrawScene(c, canvas);
            D3D8::SetRectangleSpans(device, !std::getenv("SAMESAME"));
            const std::vector<D3DCOLOR> with = DrawScene(c, canvas);
            ASSERT_EQ(without.size(), with.size());
            int differing = 0;
            const std::string difference = Difference(with, without, differing);
            EXPECT_EQ(differing, 0) << where << ", " << difference;
            if (shortcuts) {
                shortcutsOn[canvas] = with;
            } else {
                const std::string fromShortcuts = Difference(shortcutsOn[canvas], with, differing);
                EXPECT_EQ(differing, 0) << "shortcuts on and off, into the " << (canvas ? "kept picture" : "window")
                                        << ", " << fromShortcuts;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GLRectangleSpans, ::testing::ValuesIn(kSpanCases), CaseName<SpanCase>);

// Composed frames hold a one-to-one draw in one colour (or without texels) to the part that shows by moving
// its rectangles' sides instead of by the scissor; it must give the pixels of the draw drawn whole. Each
// case draws such a draw over a background (in one colour: a shaded one rounds otherwise where the draws that
// share its tiles differ, which trimming changes with or without the scissor), trimmed to its picture's visible texels or to what a later
// opaque rectangle leaves of it, in the kept picture and (the background changing every frame) in the window.
enum class CutPicture { kMargins, kOpaque, kNone };

struct CutCase {
    const char* name;
    CutPicture picture;
    DWORD filter, address;
    bool blend;
    float x0, y0, x1, y1, u0, v0, u1, v1;
    D3DCOLOR color;
    bool oppositeWindings;
    bool covered;
};

const CutCase kCutCases[] = {
    {"trimmed to its visible texels", CutPicture::kMargins, D3DTEXF_POINT, D3DTADDRESS_CLAMP, true, 9.5f, 29.5f, 73.5f, 93.5f, 0, 0, 1, 1, 0xFFFFFFFF, false, false},
    {"filtered one to one", CutPicture::kMargins, D3DTEXF_LINEAR, D3DTADDRESS_WRAP, true, 40.5f, 7.5f, 104.5f, 71.5f, 0, 0, 1, 1, 0xFFFFFFFF, false, false},
    {"sides on pixel centres", CutPicture::kMargins, D3DTEXF_POINT, D3DTADDRESS_CLAMP, true, 30, 41, 94, 105, 0.5f / 64, 0.5f / 64, 64.5f / 64, 64.5f / 64, 0xFFFFFFFF, false, false},
    {"mirrored", CutPicture::kMargins, D3DTEXF_POINT, D3DTADDRESS_CLAMP, true, 100.5f, 20.5f, 36.5f, 84.5f, 0, 0, 1, 1, 0xFFFFFFFF, false, false},
    {"translucent in one colour", CutPicture::kMargins, D3DTEXF_POINT, D3DTADDRESS_CLAMP, true, 13.5f, 50.5f, 77.5f, 114.5f, 0, 0, 1, 1, 0x9FC06030, false, false},
    {"wound opposite ways", CutPicture::kMargins, D3DTEXF_POINT, D3DTADDRESS_CLAMP, true, 21.5f, 9.5f, 85.5f, 73.5f, 0, 0, 1, 1, 0xFFFFFFFF, true, false},
    {"opaque, wrapped, under a later cover", CutPicture::kOpaque, D3DTEXF_POINT, D3DTADDRESS_WRAP, false, 5.5f, 11.5f, 101.5f, 107.5f, 0.25f, 0, 1.75f, 1.5f, 0xFFFFFFFF, false, true},
    {"without texels under a later cover", CutPicture::kNone, D3DTEXF_POINT, D3DTADDRESS_CLAMP, false, 2.5f, 3.5f, 113.5f, 99.5f, 0, 0, 1, 1, 0xFF40C080, false, true},
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class GLCutRectangles : public GLProgrammedDevice, public ::testing::WithParamInterface<CutCase> {
protected:
    static constexpr int kSide = 128;

    GLCutRectangles()
    {
        width = kSide;
        height = kSide;
    }

    void SetUp() override
    {
        GLProgrammedDevice::SetUp();
        if (IsSkipped())
            return;
        // Visible texels from the left edge, transparent around them elsewhere; and an opaque picture.
        std::mt19937 random(5);
        for (IDirect3DTexture8** made : {&margins, &opaque}) {
            ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, made), D3D_OK);
            D3DLOCKED_RECT locked;
            ASSERT_EQ((*made)->LockRect(0, &locked, nullptr, 0), D3D_OK);
            auto* texels = static_cast<D3DCOLOR*>(locked.pBits);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const bool visible = *made == opaque || (x < 23 && y >= 19 && y < 45);
                    texels[y * 64 + x] = visible ? static_cast<D3DCOLOR>(random()) | (*made == opaque ? 0xFF000000u : 0x20000000u)
                                                 : 0x00FFFFFFu;
                }
            (*made)->UnlockRect(0);
        }
    }

    void TearDown() override
    {
        for (IDirect3DTexture8* made : {margins, opaque})
            if (made)
                made->Release();
        GLProgrammedDevice::TearDown();
    }

    void Rectangle(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, D3DCOLOR color,
                   D3DCOLOR shade, bool oppositeWindings = false)
    {
        const Vertex a{x0, y0, 0.5f, color, u0, v0}, b{x1, y0, 0.5f, color, u1, v0}, c{x0, y1, 0.5f, shade, u0, v1},
            d{x1, y1, 0.5f, shade, u1, v1};
        if (oppositeWindings)
            Draw(D3DPT_TRIANGLELIST, {a, b, c, b, c, d});
        else
            Draw(D3DPT_TRIANGLESTRIP, {a, b, c, d});
    }

    // A frame cleared, in pixel coordinates, laying pictures over by their alpha.
    void StartFrame(D3DCOLOR clear)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
        D3DMATRIX pixels = PixelProjection();
        pixels._11 = 2.0f / kSide;
        pixels._22 = -2.0f / kSide;
        device->SetTransform(D3DTS_PROJECTION, &pixels);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    }

    std::vector<D3DCOLOR> DrawFrame(const CutCase& c, int frame, D3D8::DrawStatistics& statistics)
    {
        D3D8::CollectDrawStatistics(device, true);
        StartFrame(0x80336699);
        device->SetTexture(0, nullptr);
        Rectangle(-0.5f, -0.5f, kSide - 0.5f, kSide - 0.5f, 0, 0, 1, 1, 0xC0FF8020 + D3DCOLOR(frame) * 0x10, 0xC0FF8020 + D3DCOLOR(frame) * 0x10);
        device->SetTexture(0, c.picture == CutPicture::kMargins ? margins : c.picture == CutPicture::kOpaque ? opaque : nullptr);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, c.filter);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, c.filter);
        device->SetTextureStageState(0, D3DTSS_ADDRESSU, c.address);
        device->SetTextureStageState(0, D3DTSS_ADDRESSV, c.address);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend);
        Rectangle(c.x0, c.y0, c.x1, c.y1, c.u0, c.v0, c.u1, c.v1, c.color, c.color, c.oppositeWindings);
        if (c.covered) {
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            device->SetTexture(0, nullptr);
            Rectangle(43.5f, -0.5f, kSide - 0.5f, kSide - 0.5f, 0, 0, 1, 1, 0xFF102030, 0xFF102030);
        }
        std::vector<D3DCOLOR> picture;
        EXPECT_TRUE(D3D8::ReadBackBuffer(device, 0, 0, kSide, kSide, picture));
        device->Present(nullptr, nullptr, nullptr, nullptr);
        statistics = D3D8::TakeDrawStatistics(device);
        D3D8::CollectDrawStatistics(device, false);
        return picture;
    }

    IDirect3DTexture8 *margins = nullptr, *opaque = nullptr;
};

TEST_P(GLCutRectangles, GiveThePixelsOfWholeDraws)
{
    const CutCase& c = GetParam();
    ASSERT_TRUE(D3D8::FrameComposition(device)) << "framebuffer objects are missing";
    constexpr int kFrames = 3;
    D3D8::DrawStatistics statistics;
    // The first frame of a device rounds a pixel or two otherwise.
    D3D8::SetFrameComposition(device, false);
    DrawFrame(c, 0, statistics);
    std::vector<std::vector<D3DCOLOR>> whole;
    for (int frame = 0; frame < kFrames; ++frame)
        whole.push_back(DrawFrame(c, frame, statistics));
    // Switched on afresh, the first frame goes into the kept picture; the next, changed all over, into the window.
    D3D8::SetFrameComposition(device, true);
    for (int frame = 0; frame < kFrames; ++frame) {
        const std::vector<D3DCOLOR> composed = DrawFrame(c, frame, statistics);
        EXPECT_LT(statistics.drawn, statistics.asked - 500) << "frame " << frame << ": the draw is held to a part";
        ASSERT_EQ(composed.size(), whole[frame].size());
        int differing = 0, first = -1;
        for (std::size_t i = 0; i < composed.size(); ++i)
            if ((composed[i] & 0xFFFFFF) != (whole[frame][i] & 0xFFFFFF)) {
                differing += 1;
                first = first < 0 ? static_cast<int>(i) : first;
            }
        EXPECT_EQ(differing, 0) << "frame " << frame << ", first at (" << first % kSide << ", " << first / kSide
                                << "): " << std::hex << (first >= 0 ? composed[first] : 0) << " against "
                                << (first >= 0 ? whole[frame][first] : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GLCutRectangles, ::testing::ValuesIn(kCutCases), CaseName<CutCase>);

// A draw joins the batch of an earlier one with the same pipeline, ahead of the draws between, only where
// none of those may change its pixels: pictures laid over one another and apart, scaled and filtered, over a
// clear of part of the target, composed as above, must give the pixels of the draws drawn whole in order.
class GLDrawingOrder : public GLCutRectangles {};

TEST_F(GLDrawingOrder, GivesThePixelsOfTheDrawsInOrder)
{
    ASSERT_TRUE(D3D8::FrameComposition(device)) << "framebuffer objects are missing";
    struct Draw {
        bool first;  // of the two pictures
        float x0, y0, x1, y1;
    };
    const struct {
        const char* name;
        std::vector<Draw> draws;
    } cases[] = {
        {"apart", {{true, 0, 0, 30, 30}, {false, 40, 0, 70, 30}, {true, 80, 0, 110, 30}, {false, 0, 40, 30, 70}}},
        {"over the draw between", {{true, 0, 0, 40, 40}, {false, 20, 20, 60, 60}, {true, 30, 30, 70, 70}}},
        {"over its own batch only", {{true, 0, 0, 40, 40}, {false, 60, 60, 90, 90}, {true, 20, 20, 50, 50}}},
        {"scaled, beside and over", {{true, 0.3f, 0.6f, 50.2f, 33.9f}, {false, 40.1f, 20.7f, 90.4f, 70.2f},
                                     {true, 60.2f, 80.8f, 120.6f, 125.1f}, {true, 85.5f, 50.5f, 127.5f, 100.5f},
                                     {false, 2.5f, 70.5f, 50.5f, 118.5f}, {true, 10.5f, 90.5f, 40.5f, 120.5f}}},
    };
    for (const auto& c : cases) {
        const auto drawFrame = [&](int frame) {
            StartFrame(0x80336699 + D3DCOLOR(frame));
            device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
            device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
            for (std::size_t i = 0; i < c.draws.size(); ++i) {
                const Draw& d = c.draws[i];
                device->SetTexture(0, d.first ? opaque : margins);
                // The middle draw clears part of the target first: nothing passes over a clear it overlaps.
                if (i == c.draws.size() / 2) {
                    const D3DRECT part{50, 50, 80, 80};
                    device->Clear(1, &part, D3DCLEAR_TARGET, 0xFF804020, 1.0f, 0);
                }
                Rectangle(d.x0 - 0.5f, d.y0 - 0.5f, d.x1 - 0.5f, d.y1 - 0.5f, 0, 0, 1, 1, 0xC0FFFFFF, 0xC0FFFFFF);
            }
            std::vector<D3DCOLOR> picture;
            EXPECT_TRUE(D3D8::ReadBackBuffer(device, 0, 0, kSide, kSide, picture));
            device->Present(nullptr, nullptr, nullptr, nullptr);
            return picture;
        };
        D3D8::SetFrameComposition(device, false);
        drawFrame(0);
        std::vector<std::vector<D3DCOLOR>> whole;
        for (int frame = 0; frame < 2; ++frame)
            whole.push_back(drawFrame(frame));
        D3D8::SetFrameComposition(device, true);
        for (int frame = 0; frame < 2; ++frame) {
            const std::vector<D3DCOLOR> composed = drawFrame(frame);
            int differing = 0;
            for (std::size_t i = 0; i < composed.size() && i < whole[frame].size(); ++i)
                differing += (composed[i] & 0xFFFFFF) != (whole[frame][i] & 0xFFFFFF);
            EXPECT_EQ(differing, 0) << c.name << ", frame " << frame;
        }
    }
}

// The kept picture's copy into the window, drawn as one rectangle, gives the blit's bytes: at odd sizes,
// into a window grown since the picture was made, with alpha in the window, from the picture bound (drawn
// top down) or the window bound; and it puts back the state it changes.
struct CopyCase {
    const char* name;
    int windowWidth, windowHeight;
    int width, height;  // the picture's
    bool alpha;  // asked of the window
    bool pictureBound;
};

const CopyCase kCopyCases[] = {
    {"same size", 64, 48, 64, 48, false, true},
    {"odd size", 61, 37, 61, 37, false, true},
    {"window grown since", 64, 48, 41, 29, false, true},
    {"window with alpha", 64, 48, 64, 48, true, true},
    {"from the window bound", 61, 37, 61, 37, false, false},
};

void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

class GLRenderTargetCopy : public ::testing::TestWithParam<CopyCase> {
protected:
    void SetUp() override
    {
        const CopyCase& c = GetParam();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "Pixel test skipped: SDL video is unavailable";
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, c.alpha ? 8 : 0);
        const std::string problem = window.Open(c.windowWidth, c.windowHeight);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        if (!problem.empty())
            GTEST_SKIP() << "Pixel test skipped: " << problem;
        context = SDL_GL_CreateContext(Window());
        if (!context)
            GTEST_SKIP() << "Pixel test skipped: no OpenGL context on the offscreen window";
        GLint alphaBits = 0;
        glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
        if (c.alpha && alphaBits == 0)
            GTEST_SKIP() << "Pixel test skipped: the offscreen window has no alpha";
    }

    void TearDown() override
    {
        if (context)
            SDL_GL_DeleteContext(context);
    }

    SDL_Window* Window() const { return reinterpret_cast<SDL_Window*>(window.Handle()); }

    // Random bytes, alpha too.
    std::vector<GLuint> Scattered(std::mt19937& random)
    {
        const CopyCase& c = GetParam();
        std::vector<GLuint> pixels(std::size_t(c.windowWidth) * c.windowHeight);
        for (GLuint& pixel : pixels)
            pixel = static_cast<GLuint>(random());
        return pixels;
    }

    // Over the whole window, bound, with its whole viewport and the other state of a fresh context.
    void Put(const std::vector<GLuint>& pixels)
    {
        const CopyCase& c = GetParam();
        glRasterPos2f(-1.0f, -1.0f);
        glDrawPixels(c.windowWidth, c.windowHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    }

    std::vector<GLuint> ReadWindow()
    {
        const CopyCase& c = GetParam();
        std::vector<GLuint> pixels(std::size_t(c.windowWidth) * c.windowHeight);
        glReadPixels(0, 0, c.windowWidth, c.windowHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    OffscreenWindow window;
    SDL_GLContext context = nullptr;
};

TEST_P(GLRenderTargetCopy, DrawnGivesTheBlitsBytes)
{
    const CopyCase& c = GetParam();
    D3D8::GLRenderTarget target;
    if (!target.Available())
        GTEST_SKIP() << "Pixel test skipped: no framebuffer objects";
    D3D8::GLStagePrograms programs;
    const GLuint copy = programs.Copy();
    if (!copy)
        GTEST_SKIP() << "Pixel test skipped: the driver builds no GLSL 1.20 programs";
    ASSERT_TRUE(target.Make(c.width, c.height));
    std::mt19937 random(11);
    const std::vector<GLuint> picture = Scattered(random), under = Scattered(random);
    Put(picture);
    target.CopyFromWindow();

    std::vector<GLuint> copied[2];
    for (int drawn = 0; drawn < 2; ++drawn) {
        Put(under);
        if (c.pictureBound)
            target.Bind();
        // State the copy must leave as it found it.
        glEnable(GL_BLEND);
        glEnable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
        glViewport(3, 5, 17, 11);
        GLint framebuffer = 0, viewport[4];
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_VIEWPORT, viewport);
        target.CopyToWindow(drawn ? copy : 0);
        GLint framebufferAfter = 0, viewportAfter[4];
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebufferAfter);
        glGetIntegerv(GL_VIEWPORT, viewportAfter);
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_EQ(framebufferAfter, framebuffer) << (drawn ? "drawn" : "blitted");
        EXPECT_EQ(std::vector<GLint>(viewportAfter, viewportAfter + 4), std::vector<GLint>(viewport, viewport + 4));
        EXPECT_TRUE(glIsEnabled(GL_BLEND) && glIsEnabled(GL_SCISSOR_TEST) && mask[0] && !mask[1] && mask[2] && !mask[3]);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        target.BindWindow();
        glViewport(0, 0, c.windowWidth, c.windowHeight);
        copied[drawn] = ReadWindow();
    }
    // The picture lands on the window's bottom rows as it was taken from there; the rest stays.
    int differing = 0, misplaced = 0;
    for (int y = 0; y < c.windowHeight; ++y)
        for (int x = 0; x < c.windowWidth; ++x) {
            const std::size_t i = std::size_t(y) * c.windowWidth + x;
            const GLuint alphaMask = c.alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
            differing += (copied[1][i] & alphaMask) != (copied[0][i] & alphaMask);
            const bool inside = x < c.width && y < c.height;
            misplaced += (copied[0][i] & alphaMask) != ((inside ? picture[i] : under[i]) & alphaMask);
        }
    EXPECT_EQ(differing, 0) << "pixels of the drawn copy unlike the blit's";
    EXPECT_EQ(misplaced, 0) << "pixels of the blit not where they were taken from";
    target.Release();
    programs.Release();
}

INSTANTIATE_TEST_SUITE_P(Cases, GLRenderTargetCopy, ::testing::ValuesIn(kCopyCases), CaseName<CopyCase>);

}  // namespace
