// Text layout and drawing through the render device: glyph quads on the recording device, and one
// line drawn on OpenGL and read back pixel by pixel.

#include "render/TextRenderer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "ImageFixtures.h"
#include "platform/d3d8/D3D8Capture.h"
#include "platform/d3d8/recording/D3D8Recording.h"
#include "render/RectangleTexture.h"
#include "render/RenderFixture.h"
#include "support/OffscreenWindow.h"

using fixtures::Bytes;
using fixtures::MakePng;
using fixtures::LoggedFolder;
using Render::g_RenderDevice;

namespace {

// Characters a and b: A = 1, B = 10, C = 2 with xOffset 3 and tracking 1.5; height 20.
const char* kMetrics = "ascent = 16\ndescent = 4\nheight = 20\nxOffset = 3\nyOffset = 0\nnumChars = 2\n"
                       "char = 97; A = 1; B = 10; C = 2; x = 0; y = 16;\n"
                       "char = 98; A = 1; B = 10; C = 2; x = 20; y = 16;\n";

// g_RenderDevice is global and outlives every fixture, so its font list, current font and cached
// text width and glyph count are cleared both before and after each test.
void ForgetFonts()
{
    g_RenderDevice._fonts.clear();
    g_RenderDevice._currentFont = nullptr;
    g_RenderDevice._textWidth = 0;
    g_RenderDevice._textGlyphCount = 0;
}

// Runs the device on the recording backend at 800 x 600. It registers font "test" from kMetrics
// with tracking 1.5, drawn from a 64 x 32 atlas that the fixture owns.
class RecordedText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetRenderDevice();
        ForgetFonts();
        // The display mode is set before Init, which reads it.
        g_RenderDevice._displayMode = D3DDISPLAYMODE {800, 600, 60, D3DFMT_X8R8G8B8};
        g_RenderDevice.Init(D3D8::RecordingWindow(), true);
        ASSERT_TRUE(g_RenderDevice.IsReady());
        // The recording collects every draw call, so tests can inspect vertices without a real
        // GPU.
        recording = D3D8::GetRecording(g_RenderDevice._device);
        atlas = std::make_unique<RectangleTexture>(64, 32, 0xFF);
        atlas->Upload(true);
        AddFont("test", kMetrics, 1.5f);
    }
    void TearDown() override
    {
        ForgetFonts();
        ResetRenderDevice();
    }

    // Parses the metrics text, then points the font at the fixture's shared atlas with its 64 x 32
    // size before registering it. The font does not own the atlas.
    void AddFont(const std::string& name, const std::string& metrics, float tracking)
    {
        BitmapFontFile file;
        file.ReadMetrics(metrics, name);
        file.name = name;
        file.tracking = tracking;
        file.texture = atlas.get();
        file.textureWidth = 64;
        file.textureHeight = 32;
        g_RenderDevice.AddFont(file);
    }

    // The folder collects the log, which FontNamesKeepTheFirstAndUnknownNamesAreHarmless searches.
    LoggedFolder folder;
    std::unique_ptr<RectangleTexture> atlas;
    D3D8::Recording* recording = nullptr;
};

// Each glyph advances A + B + C (13) plus tracking 1.5 minus xOffset 3, which is 11.5, so "ab" is
// 23 wide.
TEST_F(RecordedText, GlyphQuadsFollowTheSpacing)
{
    g_RenderDevice.SetFont("test");
    // The vertex colour is copied into every glyph vertex. It is set back to white afterwards
    // because the device state carries over to later tests.
    g_RenderDevice.SetVertexColor(0xFF102030);
    EXPECT_EQ(g_RenderDevice.BuildTextVertices("ab", 0), 23);
    g_RenderDevice.SetVertexColor(0xFFFFFFFF);
    ASSERT_EQ(g_RenderDevice._textGlyphCount, 2);
    const Render::Vertex* v = g_RenderDevice._textVertices.data();
    // Two triangles: bottom-left, bottom-right, top-left, then top-left, bottom-right, top-right.
    const float expected[6][2] = {{-2, 0}, {14, 0}, {-2, 20}, {-2, 20}, {14, 0}, {14, 20}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_EQ(v[i].color, 0xFF102030u);
    }
    EXPECT_FLOAT_EQ(v[6].x, 9.5f); // pen 11.5, then A - xOffset
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    // The quad is 16 texels wide on a 64-texel atlas, and v is flipped: the bottom row samples 1 -
    // 20 / 32 and the top row samples 1.
    EXPECT_FLOAT_EQ(v[1].u, 16.0f / 64);
    EXPECT_FLOAT_EQ(v[0].v, 1.0f - 20.0f / 32);
    EXPECT_FLOAT_EQ(v[2].v, 1.0f);
    EXPECT_EQ(g_RenderDevice.GetTextWidth("ab", "test"), 23);
    EXPECT_EQ(g_RenderDevice.GetTextWidthCurrent("ab"), 23);
}

TEST_F(RecordedText, SpacesAndMissingCharacters)
{
    g_RenderDevice.SetFont("test");
    const struct {
        const char* text;
        float extra;
        int width;
        int glyphs;
    } cases[] = {
        {"a b", 0, 28, 2},    // a space is height / 4: 11.5 + 5 + 11.5
        {"a b", 2.5f, 30, 2}, // plus the extra argument
        {"aZb", 0, 23, 2},    // Z draws nothing and does not move the pen
        {"  ", 0, 10, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(g_RenderDevice.BuildTextVertices(c.text, c.extra), c.width) << c.text;
        EXPECT_EQ(g_RenderDevice._textGlyphCount, c.glyphs) << c.text;
    }
    // An empty text leaves the last width alone.
    EXPECT_EQ(g_RenderDevice.BuildTextVertices("", 0), 0);
    EXPECT_EQ(g_RenderDevice._textWidth, 10);
    // Widths still count the missing character's tracking - xOffset.
    EXPECT_EQ(g_RenderDevice.GetTextWidth("aZb", "test"), 21);
    // The registered space width replaces height / 4 when vertices are built, so "a b" becomes
    // 11.5 + 7 + 11.5 = 30.
    g_RenderDevice.SetFontSpaceWidth("test", 7);
    EXPECT_EQ(g_RenderDevice.BuildTextVertices("a b", 0), 30);
    // Widths keep the registered space: 11.5 + (5 - 3 + 1.5) + 11.5, then 4 for the space.
    EXPECT_EQ(g_RenderDevice.GetTextWidthSpaced("a b", "test", 4), 26 + 4);
}

// The first vertex sits at x + (A - xOffset) = x - 2. Align 1 subtracts the whole width of 46,
// align 2 subtracts half of it, and scale 2 doubles both the width and the -2. The centre flag
// lifts the bottom by half the 20-unit height, to 190. Align 3 acts like align 0 in DrawText.
TEST_F(RecordedText, DrawTextAlignsAndCentresOneLine)
{
    // "abab" is 46 wide.
    g_RenderDevice.SetFont("test");
    const struct {
        int align;
        bool centre;
        float scale;
        float firstLeft;
        float bottom;
    } cases[] = {
        {0, false, 1, 100 - 2, 200},
        {1, false, 1, 100 - 46 - 2, 200},
        {2, false, 1, 100 - 23 - 2, 200},
        {2, false, 2, 100 - 46 - 4, 200},
        {0, true, 1, 100 - 2, 190},
        {3, false, 1, 100 - 2, 200},
    };
    for (const auto& c : cases) {
        g_RenderDevice.DrawText(100, 200, "abab", c.scale, c.align, c.centre);
        const auto& draw = recording->draws.back();
        EXPECT_EQ(draw.type, D3DPT_TRIANGLELIST);
        // Four glyphs give 8 triangles in one triangle list.
        EXPECT_EQ(draw.primitiveCount, 8u);
        EXPECT_FLOAT_EQ(draw.vertices[0].eyeX, c.firstLeft) << c.align << " " << c.scale;
        EXPECT_FLOAT_EQ(draw.vertices[0].eyeY, c.bottom) << c.align << " " << c.centre;
    }
    // The built line again, right-aligned; align 3 centres here.
    g_RenderDevice.DrawBuiltText(100, 200, 2, 1, false);
    // At scale 2 the built "abab" is 92 wide and the glyph offset is -4.
    EXPECT_FLOAT_EQ(recording->draws.back().vertices[0].eyeX, 100 - 92 - 4);
    g_RenderDevice.DrawBuiltText(100, 200, 1, 3, true);
    // At scale 1 with align 3 the line is centred, so 100 - 23 - 2. The centre flag gives a bottom
    // of 190.
    EXPECT_FLOAT_EQ(recording->draws.back().vertices[0].eyeX, 100 - 23 - 2);
    EXPECT_FLOAT_EQ(recording->draws.back().vertices[0].eyeY, 190);
}

// 150 glyphs must go out in a single draw of 300 triangles and 900 vertices. The last vertex is at
// the last pen position (149 * 11.5), minus 2, plus the 16-unit quad.
TEST_F(RecordedText, LongLinesDrawWholeInOneCall)
{
    g_RenderDevice.SetFont("test");
    const std::string text(150, 'a');
    g_RenderDevice.DrawText(0, 0, text, 1, 0, false);
    EXPECT_EQ(recording->draws.back().primitiveCount, 300u);
    EXPECT_EQ(recording->draws.back().vertices.size(), 900u);
    EXPECT_FLOAT_EQ(recording->draws.back().vertices.back().eyeX, 149 * 11.5f - 2 + 16);
}

TEST_F(RecordedText, FontNamesKeepTheFirstAndUnknownNamesAreHarmless)
{
    // Registering a second font named "test" with other metrics has no effect, so the width stays
    // 23.
    AddFont("test", "ascent = 1\ndescent = 1\nheight = 99\nxOffset = 0\nyOffset = 0\nnumChars = 0\n", 0);
    EXPECT_EQ(g_RenderDevice.GetTextWidth("ab", "test"), 23);

    // The device reports an unknown name once in the program's life: a name no earlier run of this case used.
    static int runs = 0;
    // The counter gives each repeat of this test a fresh name, so the once-per-name log line
    // appears again.
    const std::string unknown = "nothing" + std::to_string(++runs);
    const size_t draws = recording->draws.size();
    g_RenderDevice.SetFont(unknown);
    g_RenderDevice.DrawText(10, 10, "ab", 1, 0, false);
    // An unknown current font draws nothing and measures 0 wide. It must still be logged only once
    // across SetFont, DrawText, GetTextWidth and SetFontAlpha.
    EXPECT_EQ(recording->draws.size(), draws);
    EXPECT_EQ(g_RenderDevice.GetTextWidth("ab", unknown), 0);
    g_RenderDevice.SetFontAlpha(unknown);
    const std::string log = folder.Log();
    const size_t first = log.find("Font " + unknown + " ");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("Font " + unknown + " ", first + 1), std::string::npos);
}

TEST(FontFiles, MissingFilesGiveAnEmptyFont)
{
    LoggedFolder folder;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The font files are looked up relative to the working directory, so moving into the empty
    // folder makes both font/absent.txt and its image missing.
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    BitmapFontFile file("absent", 1.0f);
    EXPECT_TRUE(file.characters.empty());
    EXPECT_EQ(file.height, 0);
    // The font still allocates a texture, with width 0. The test frees it itself.
    ASSERT_NE(file.texture, nullptr);
    EXPECT_EQ(file.textureWidth, 0);
    delete file.texture;
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_NE(folder.Log().find("font/absent.txt"), std::string::npos);
    EXPECT_NE(folder.Log().find("Image file font/absent not found"), std::string::npos);
}

// Draws into a real offscreen window and reads pixels back. Each test is skipped when the window
// cannot open or no OpenGL 2.1 context is ready.
class PixelText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetRenderDevice();
        ForgetFonts();
        const std::string problem = window.Open(800, 600);
        if (!problem.empty())
            GTEST_SKIP() << "Pixel test skipped: " << problem;
        g_RenderDevice._displayMode = D3DDISPLAYMODE {800, 600, 60, D3DFMT_X8R8G8B8};
        g_RenderDevice.Init(window.Handle(), true);
        if (!g_RenderDevice.IsReady())
            GTEST_SKIP() << "Pixel test skipped: no OpenGL 2.1 context on the offscreen window";
    }
    void TearDown() override
    {
        ForgetFonts();
        ResetRenderDevice();
    }

    // Reads one pixel, flipping y because back-buffer rows count from the bottom of the 600-row
    // surface. It masks off alpha and returns 0 if nothing was read.
    D3DCOLOR At(int x, int y)
    {
        std::vector<D3DCOLOR> pixels;
        EXPECT_TRUE(D3D8::ReadBackBuffer(g_RenderDevice._device, x, 599 - y, 1, 1, pixels));
        return pixels.empty() ? 0 : pixels[0] & 0xFFFFFF;
    }

    OffscreenWindow window;
};

TEST_F(PixelText, ALineOfGlyphsIsDrawnFromTheAtlas)
{
    // A 32 x 16 atlas: glyph A is a solid 8 x 8 cell at x 0, glyph B at x 16 is solid on its left half.
    LoggedFolder folder;
    ASSERT_EQ(mkdir((folder / "font").c_str(), 0700), 0);
    Bytes rows;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            rows.insert(rows.end(), {255, 255, 255, uint8_t(y < 8 && (x < 8 || (x >= 16 && x < 20)) ? 255 : 0)});
    folder.Write("font/boxes.png", MakePng({32, 16, PNG_COLOR_TYPE_RGB_ALPHA, 8, rows, {}, {}}));
    folder.Write("font/boxes.txt",
        std::string("ascent = 8\ndescent = 0\nheight = 8\nxOffset = 0\nyOffset = 0\n"
                    "numChars = 2\nchar = 65; A = 0; B = 8; C = 0; x = 0; y = 8;\n"
                    "char = 66; A = 2; B = 8; C = 0; x = 16; y = 8;\n"));
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // BitmapFontFile reads font/boxes.txt and font/boxes.png relative to the working directory, so
    // the directory is changed only for the load and restored straight after.
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    BitmapFontFile file("boxes", 1.0f);
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_EQ(file.characters.size(), 2u);
    ASSERT_EQ(file.textureWidth, 32);
    ASSERT_NE(file.texture->GetD3DTexture(), nullptr);
    g_RenderDevice.AddFont(file);
    // Repeating the checks shows that AddFont leaves the caller's characters and texture in place.
    ASSERT_EQ(file.characters.size(), 2u);
    ASSERT_EQ(file.textureWidth, 32);
    ASSERT_NE(file.texture->GetD3DTexture(), nullptr);

    g_RenderDevice.BeginFrame();
    g_RenderDevice.SetVirtualScreen();
    g_RenderDevice.SetAlphaBlending(true);
    g_RenderDevice.SetBlendMode(0);
    g_RenderDevice.SetFontAlpha("boxes");
    // The red vertex colour tints the white atlas, so fully covered pixels read pure red.
    // Uncovered pixels keep 0x3C3C3C.
    g_RenderDevice.SetVertexColor(0xFFFF0000);
    g_RenderDevice.DrawText(100, 100, "AB", 1, 0, false);
    g_RenderDevice.SetVertexColor(0xFFFFFFFF);

    // A covers x 100..108 and B's solid half 110..114, both y 100..108.
    const struct {
        int x, y;
        D3DCOLOR colour;
    } expected[] = {{101, 101, 0xFF0000}, {106, 106, 0xFF0000}, {109, 104, 0x3C3C3C}, {111, 104, 0xFF0000},
        {113, 106, 0xFF0000}, {116, 104, 0x3C3C3C}, {104, 110, 0x3C3C3C}, {104, 98, 0x3C3C3C}};
    for (const auto& e : expected)
        EXPECT_EQ(At(e.x, e.y), e.colour) << e.x << "," << e.y;
    g_RenderDevice.PopVirtualScreen();
    g_RenderDevice.EndFrame();
    // The font's texture is freed here, after the frame that drew with it has ended.
    delete file.texture;
}

} // namespace
