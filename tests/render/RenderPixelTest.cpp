// The render device on OpenGL, read back pixel by pixel (SDL_VIDEODRIVER=offscreen).

#include <cstdlib>
#include <vector>

#include "ResourceFixtures.h"
#include "platform/d3d8/D3D8Capture.h"
#include "render/ChunkedTexture.h"
#include "render/RenderFixture.h"
#include "support/OffscreenWindow.h"

namespace {

using Render::g_RenderDevice;

// The clear colour 0xFF3C3C3C without its alpha byte, since At masks alpha away; 0x3C is 60 in
// each channel.
constexpr D3DCOLOR kGrey = 0x3C3C3C;

// Draws through the OpenGL back end on an offscreen window and reads single pixels back. A test is
// skipped, not failed, when no window or context can be had.
class PixelDevice : public ::testing::Test {
protected:
    // A window of the given size; full screen makes it the desktop the device sizes its back buffer by.
    void Start(int width, int height, bool windowed)
    {
        ResetRenderDevice();
        const std::string problem = window.Open(width, height);
        if (!problem.empty())
            GTEST_SKIP() << "Pixel test skipped: " << problem;
        g_RenderDevice._displayMode = D3DDISPLAYMODE{UINT(width), UINT(height), 60, D3DFMT_X8R8G8B8};
        g_RenderDevice.Init(window.Handle(), windowed);
        if (!g_RenderDevice.IsReady())
            GTEST_SKIP() << "Pixel test skipped: no OpenGL 2.1 context on the offscreen window";
        // Kept so that At can turn bottom-up rows into the back buffer's top-down rows.
        _height = height;
    }

    void SetUp() override { Start(800, 600, true); }
    void TearDown() override { ResetRenderDevice(); }

    // The pixel at window column x, row y counted from the bottom (as virtual units count).
    D3DCOLOR At(int x, int y)
    {
        std::vector<D3DCOLOR> pixels;
        // Row y counted from the bottom is row _height - 1 - y from the top, so y 0 on 600 rows
        // reads row 599. Alpha is masked off so results compare directly with kGrey.
        EXPECT_TRUE(D3D8::ReadBackBuffer(g_RenderDevice._device, x, _height - 1 - y, 1, 1, pixels));
        return pixels.empty() ? 0 : pixels[0] & 0xFFFFFF;
    }

    // Compares the three low bytes, each within the tolerance, and ignores alpha.
    static bool Near(D3DCOLOR a, D3DCOLOR b, int tolerance = 1)
    {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
                return false;
        return true;
    }

    void WhiteQuad(int x, int y, int w, int h)
    {
        // Unbinding the texture leaves the quad coloured by the vertex colour alone.
        g_RenderDevice._device->SetTexture(0, nullptr);
        g_RenderDevice.DrawQuad(x, y, w, h);
    }

    OffscreenWindow window;
    int _height = 0;
};

TEST_F(PixelDevice, FrameStartsCleared)
{
    g_RenderDevice.BeginFrame();
    EXPECT_EQ(At(0, 0), kGrey);
    EXPECT_EQ(At(799, 599), kGrey);
    EXPECT_EQ(At(400, 300), kGrey);
    g_RenderDevice.EndFrame();
}

// Over grey 60, half black gives 60 * 0.5 = 30 (0x1E). Additive red gives 60 + 128 = 188 (0xBC),
// with green and blue still 60. With blending off, the half alpha has no effect.
TEST_F(PixelDevice, QuadColourAndBlending)
{
    const struct {
        bool blend;
        int mode;
        D3DCOLOR color, expected;
    } cases[] = {
        {true, 0, 0x80000000, 0x1E1E1E},  // half black over the grey
        {true, 2, 0x80FF0000, 0xBC3C3C},  // additive: 60 + 128 red
        {false, 0, 0x80FF0000, 0xFF0000},
        {true, 1, 0xFF00FF00, 0x00FF00},
    };
    for (const auto& c : cases) {
        g_RenderDevice.BeginFrame();
        g_RenderDevice.SetVirtualScreen();
        g_RenderDevice.SetAlphaBlending(c.blend);
        g_RenderDevice.SetBlendMode(c.mode);
        g_RenderDevice.SetVertexColor(c.color);
        WhiteQuad(0, 0, 800, 600);
        // The vertex colour persists across draws, so it is set back to white.
        g_RenderDevice.SetVertexColor(0xFFFFFFFF);
        EXPECT_PRED3(Near, At(400, 300), c.expected, 1) << std::hex << "colour " << c.color << " mode " << c.mode;
        g_RenderDevice.PopVirtualScreen();
        g_RenderDevice.EndFrame();
    }
}

// Edges include the low side and exclude the high one: x 100 to 299 and y 100 to 199 are white,
// while 99 and 300 are grey. A nested push intersects, so the inner-only point stays grey, and
// after both pops the blue quad covers everything.
TEST_F(PixelDevice, ClipRectanglesCutQuads)
{
    g_RenderDevice.BeginFrame();
    g_RenderDevice.SetVirtualScreen();
    g_RenderDevice.PushClipRect(100, 100, 200, 100);
    WhiteQuad(0, 0, 800, 600);
    EXPECT_EQ(At(100, 100), 0xFFFFFFu);
    EXPECT_EQ(At(299, 199), 0xFFFFFFu);
    EXPECT_EQ(At(99, 150), kGrey);
    EXPECT_EQ(At(300, 150), kGrey);
    EXPECT_EQ(At(150, 99), kGrey);
    EXPECT_EQ(At(150, 200), kGrey);

    g_RenderDevice.PushClipRect(150, 50, 100, 100);
    g_RenderDevice.SetVertexColor(0xFFFF0000);
    WhiteQuad(0, 0, 800, 600);
    EXPECT_EQ(At(200, 125), 0xFF0000u) << "inside both";
    EXPECT_EQ(At(120, 125), 0xFFFFFFu) << "inside the outer only";
    EXPECT_EQ(At(200, 75), kGrey) << "inside the inner only";
    g_RenderDevice.PopClipRect();
    g_RenderDevice.PopClipRect();
    g_RenderDevice.SetVertexColor(0xFF0000FF);
    WhiteQuad(0, 0, 800, 600);
    g_RenderDevice.SetVertexColor(0xFFFFFFFF);
    EXPECT_EQ(At(10, 10), 0x0000FFu);
    EXPECT_EQ(At(200, 125), 0x0000FFu);
    g_RenderDevice.PopVirtualScreen();
    g_RenderDevice.EndFrame();
}

struct BoxCase {
    const char* name;
    int width, height;
    int areaX, areaY;  // the game area's bottom-left pixel
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

// SetUp does nothing here, so the case's own Start opens the only window.
class Boxing : public PixelDevice, public ::testing::WithParamInterface<BoxCase> {
protected:
    void SetUp() override {}
};

// The 800x600 game area is located by its corner pixels and by the bars beside it. A 1000x600
// screen leaves (1000 - 800) / 2 = 100 on each side; an 800x700 screen leaves (700 - 600) / 2 = 50
// above and below.
TEST_P(Boxing, GameAreaSitsBetweenBars)
{
    const BoxCase& c = GetParam();
    Start(c.width, c.height, false);
    g_RenderDevice.BeginFrame();
    g_RenderDevice.SetVirtualScreen();
    WhiteQuad(0, 0, 800, 600);
    EXPECT_EQ(At(c.areaX, c.areaY), 0xFFFFFFu);
    EXPECT_EQ(At(c.areaX + 799, c.areaY + 599), 0xFFFFFFu);
    if (c.areaX > 0) {
        EXPECT_EQ(At(c.areaX - 1, c.height / 2), kGrey);
        EXPECT_EQ(At(c.areaX + 800, c.height / 2), kGrey);
    } else {
        EXPECT_EQ(At(c.width / 2, c.areaY - 1), kGrey);
        EXPECT_EQ(At(c.width / 2, c.areaY + 600), kGrey);
    }
    g_RenderDevice.PopVirtualScreen();
    g_RenderDevice.EndFrame();
}

INSTANTIATE_TEST_SUITE_P(Screens, Boxing,
                         ::testing::Values(BoxCase{"Pillarbox", 1000, 600, 100, 0},
                                           BoxCase{"Letterbox", 800, 700, 0, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

// In the 800x600 windowed default, a virtual unit is one pixel. Texel i gets red i * 16, green 255
// - i * 16 and blue i * 5, so no two texels match. Both point and linear filtering must reproduce
// them exactly, which needs texel centres on pixel centres, and the pixels just past the quad stay
// grey.
TEST_F(PixelDevice, TexelsLandOnPixelsOneToOneWithTheFirstRowAtTheBottom)
{
    D3DCOLOR texels[16];
    for (int i = 0; i < 16; ++i)
        texels[i] = 0xFF000000 | D3DCOLOR(i * 16) << 16 | D3DCOLOR(255 - i * 16) << 8 | D3DCOLOR(i * 5);
    IDirect3DTexture8* texture = g_RenderDevice.CreateTexture(4, 4, true, texels, 4);
    ASSERT_NE(texture, nullptr);
    for (int linear = 0; linear <= 1; ++linear) {
        g_RenderDevice.BeginFrame();
        g_RenderDevice.SetVirtualScreen();
        g_RenderDevice.SetAlphaBlending(true);
        g_RenderDevice.SetBlendMode(0);
        g_RenderDevice.BindTexture(texture, 1, linear);
        g_RenderDevice.DrawQuad(0, 0, 4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(At(x, y), texels[y * 4 + x] & 0xFFFFFF)
                    << "pixel " << x << "," << y << (linear ? " linear" : " point");
        EXPECT_EQ(At(4, 0), kGrey);
        EXPECT_EQ(At(0, 4), kGrey);
        g_RenderDevice.PopVirtualScreen();
        g_RenderDevice.EndFrame();
    }
    g_RenderDevice.ReleaseTexture(texture);
}

// Drawing only the cells of a chunked picture near its visible texels gives the pixels of drawing every
// chunk whole, also scaled and turned (filtering reads a texel beyond a cell), normal and additive.
TEST_F(PixelDevice, AChunkedPictureDrawnByItsVisibleCellsLooksAsDrawnWhole)
{
    TempFolder folder;
    WorkingFolder working(folder.Path());
    // The buffer starts zeroed, so texels outside the drawn shapes stay fully transparent.
    PixelBuffer pixels(new uint8_t[64 * 64 * 4]());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* texel = pixels.get() + (size_t(y) * 64 + x) * 4;
            // A disc of radius 10 around (20,40), its alpha falling from 255 at the centre to 55
            // at the rim, crosses the chunk border at row 32. The two opaque spots lie alone in
            // the chunk to the right of the disc's top part.
            const int dx = x - 20, dy = y - 40;
            const bool spot = (x == 50 && y == 16) || (x == 48 && y == 5);
            if (dx * dx + dy * dy > 100 && !spot)
                continue;
            texel[0] = uint8_t(x * 4), texel[1] = uint8_t(y * 4), texel[2] = 200;
            texel[3] = spot ? 0xFF : uint8_t(255 - (dx * dx + dy * dy) * 2);
        }
    Image image;
    image.SetPixels(64, 64, 4, kPixel8888, true, pixels);
    ASSERT_TRUE(SavePngImage(image, "spots.png"));
    ChunkedTexture texture;
    texture.chunkWidth = texture.chunkHeight = 32;
    texture.Load("spots.png");
    texture.Upload();
    ASSERT_EQ(texture.chunks.size(), 4u);

    // The fractional translation, the 17-degree turn and the 3.3 scale put texel edges between
    // pixels, where filtering reads across cell borders. Returns the whole 800x600 frame.
    const auto draw = [&](int mode) {
        g_RenderDevice.BeginFrame();
        g_RenderDevice.SetVirtualScreen();
        g_RenderDevice.SetAlphaBlending(true);
        g_RenderDevice.SetBlendMode(mode);
        g_RenderDevice.PushMatrix();
        const float at[3] = {150.3f, 40.7f, 0.0f}, axis[3] = {0.0f, 0.0f, 1.0f};
        g_RenderDevice.Translate(at);
        g_RenderDevice.Rotate(axis, 17.0f);
        g_RenderDevice.ScaleUniform(3.3f);
        texture.Draw(0, 0);
        g_RenderDevice.PopMatrix();
        g_RenderDevice.PopVirtualScreen();
        std::vector<D3DCOLOR> frame;
        EXPECT_TRUE(D3D8::ReadBackBuffer(g_RenderDevice._device, 0, 0, 800, 600, frame));
        g_RenderDevice.EndFrame();
        return frame;
    };
    for (int mode : {0, 2}) {
        const std::vector<D3DCOLOR> byCells = draw(mode);
        std::vector<std::vector<ChunkedTexture::Part>> kept;
        for (ChunkedTexture::Chunk& chunk : texture.chunks) {
            kept.push_back(chunk.visible);
            // Marking each chunk's whole 32x32 area visible makes the reference draw every chunk
            // whole; the saved cell lists are put back afterwards.
            chunk.visible = {ChunkedTexture::Part{0, 0, 32, 32}};
        }
        const std::vector<D3DCOLOR> whole = draw(mode);
        for (size_t i = 0; i < texture.chunks.size(); ++i)
            texture.chunks[i].visible = kept[i];
        ASSERT_EQ(byCells.size(), whole.size());
        int differing = 0, changed = 0;
        for (size_t i = 0; i < whole.size(); ++i) {
            differing += !Near(byCells[i] & 0xFFFFFF, whole[i] & 0xFFFFFF, 1);
            changed += (whole[i] & 0xFFFFFF) != kGrey;
        }
        EXPECT_EQ(differing, 0) << "mode " << mode;
        // Guards against passing with nothing drawn on either side.
        EXPECT_GT(changed, 1000) << "mode " << mode << ": the picture is drawn";
    }
    texture.Release();
}

TEST_F(PixelDevice, PerspectiveSceneFillsTheViewportInsideTheDepthRange)
{
    // The main menu's fish scene: a 800x600 plane 400 units in front of a frustum 8x6 wide at 4.
    g_RenderDevice.BeginFrame();
    g_RenderDevice.MatrixMode(Render::kProjectionMatrix);
    g_RenderDevice.PushMatrix();
    // The frustum is 8x6 at distance 4, so at distance 400 it spans 800x600. The quad is moved to
    // x -400..0 and y -300..0 at z -400, which fills exactly the lower-left quarter, pixels 0..399
    // by 0..299.
    g_RenderDevice.SetPerspective(-4, 4, -3, 3, 4, 1000);
    g_RenderDevice.MatrixMode(Render::kWorldMatrix);
    g_RenderDevice.PushMatrix();
    g_RenderDevice.LoadIdentity();
    const float back[3] = {-400, -300, -400};
    g_RenderDevice.Translate(back);
    g_RenderDevice.SetVertexColor(0xFF00FF00);
    WhiteQuad(0, 0, 400, 300);
    g_RenderDevice.SetVertexColor(0xFFFFFFFF);
    EXPECT_EQ(At(2, 2), 0x00FF00u);
    EXPECT_EQ(At(397, 297), 0x00FF00u);
    EXPECT_EQ(At(403, 303), kGrey);
    g_RenderDevice.PopMatrix();
    g_RenderDevice.MatrixMode(Render::kProjectionMatrix);
    g_RenderDevice.PopMatrix();
    g_RenderDevice.MatrixMode(Render::kWorldMatrix);
    g_RenderDevice.EndFrame();
}

TEST_F(PixelDevice, AlphaBindingTakesOnlyTheTexturesAlpha)
{
    const D3DCOLOR texel = 0x80FF0000;  // red, half transparent
    IDirect3DTexture8* texture = g_RenderDevice.CreateTexture(1, 1, true, &texel, 4);
    const struct {
        bool alphaOnly;
        D3DCOLOR expected;
    } cases[] = {
        // Stage 0 modulates its colour argument by the diffuse colour: with the diffuse colour as the
        // argument that is the diffuse colour squared, as Direct3D computes it.
        {true, 0x1E3E1E},   // green (128/255)^2 * 255 / 2 + 30; not 0x1E5E1E, which a plain diffuse would give
        {false, 0x5E1E1E},  // red 255 * 0.5 / 2 + 30
    };
    for (const auto& c : cases) {
        g_RenderDevice.BeginFrame();
        g_RenderDevice.SetVirtualScreen();
        g_RenderDevice.SetAlphaBlending(true);
        g_RenderDevice.SetBlendMode(0);
        if (c.alphaOnly)
            g_RenderDevice.BindTextureAlpha(texture, 1, 0);
        else
            g_RenderDevice.BindTexture(texture, 1, 0);
        // Green diffuse in the alpha case shows that the colour comes from the diffuse; grey
        // diffuse in the other case halves the texture's red.
        g_RenderDevice.SetVertexColor(c.alphaOnly ? 0xFF008000 : 0xFF808080);
        g_RenderDevice.DrawQuad(0, 0, 8, 8);
        g_RenderDevice.SetVertexColor(0xFFFFFFFF);
        EXPECT_PRED3(Near, At(4, 4), c.expected, 2) << std::hex << At(4, 4) << (c.alphaOnly ? " alpha" : " colour");
        g_RenderDevice.PopVirtualScreen();
        g_RenderDevice.EndFrame();
    }
    g_RenderDevice.ReleaseTexture(texture);
}

// TearDown and Close drop the default 800x600 window first. A windowed 800x600 back buffer shown
// in a 400x300 window halves everything, so the 400x300-unit quad covers only the lower-left
// 200x150 pixels.
TEST_F(PixelDevice, WindowedBackBufferIsStretchedOverTheWindow)
{
    TearDown();
    window.Close();
    Start(400, 300, true);
    g_RenderDevice.BeginFrame();
    g_RenderDevice.SetVirtualScreen();
    WhiteQuad(0, 0, 400, 300);
    EXPECT_EQ(At(100, 75), 0xFFFFFFu);
    EXPECT_EQ(At(300, 225), kGrey);
    EXPECT_EQ(At(210, 50), kGrey);
    g_RenderDevice.PopVirtualScreen();
    g_RenderDevice.EndFrame();
}

// Bytes come in blue, green, red, alpha order, as in a little-endian D3DCOLOR, so {0x10, 0x20,
// 0x30} reads as 0x302010. Two bytes widen to a grey from the first byte, and one byte widens to a
// grey from its only byte.
TEST_F(PixelDevice, NarrowPixelsAreWidenedToFourBytes)
{
    const struct {
        int bytesPerPixel;
        unsigned char pixel[4];
        D3DCOLOR expected;
    } cases[] = {
        {4, {0x10, 0x20, 0x30, 0xFF}, 0x302010},
        {3, {0x10, 0x20, 0x30}, 0x302010},
        {2, {0x50, 0xFF}, 0x505050},
        {1, {0x40}, 0x404040},
    };
    for (const auto& c : cases) {
        IDirect3DTexture8* texture = g_RenderDevice.CreateTexture(1, 1, true, c.pixel, c.bytesPerPixel);
        g_RenderDevice.BeginFrame();
        g_RenderDevice.SetVirtualScreen();
        g_RenderDevice.SetAlphaBlending(false);
        g_RenderDevice.BindTexture(texture, 1, 0);
        g_RenderDevice.DrawQuad(0, 0, 8, 8);
        EXPECT_EQ(At(4, 4), c.expected) << c.bytesPerPixel << " bytes per pixel";
        g_RenderDevice.PopVirtualScreen();
        g_RenderDevice.EndFrame();
        g_RenderDevice.ReleaseTexture(texture);
    }
}

}  // namespace
