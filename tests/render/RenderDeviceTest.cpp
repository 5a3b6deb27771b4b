// The render device on the recording back end: states, quads, matrices, viewports and clipping.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <utility>

#include "platform/d3d8/recording/D3D8Recording.h"
#include "render/RenderFixture.h"
#include "log/HtmlLog.h"
#include "support/TempFolder.h"

namespace {

using Render::g_RenderDevice;

// Fixture for the recording back end. Each test starts a fresh global device through Start, and
// D3D8::GetRecording returns the log of clears, draws, resets and presents that the assertions
// read.
class RecordedDevice : public ::testing::Test {
protected:
    // Resets first, so a test can call Start again with another screen. The display mode is set
    // before Init because a full-screen Init sizes its back buffer by it; a windowed Init keeps an
    // 800x600 back buffer, as InitAppliesTheDefaultStates shows.
    void Start(bool windowed, UINT width, UINT height)
    {
        ResetRenderDevice();
        g_RenderDevice._displayMode = D3DDISPLAYMODE{width, height, 60, D3DFMT_X8R8G8B8};
        g_RenderDevice.Init(D3D8::RecordingWindow(), windowed);
        ASSERT_TRUE(g_RenderDevice.IsReady());
        recording = D3D8::GetRecording(g_RenderDevice._device);
        ASSERT_NE(recording, nullptr);
    }

    // The default is windowed on a 1024x768 desktop, so the game area is the whole 800x600 back
    // buffer and virtual units map one to one onto pixels.
    void SetUp() override { Start(true, 1024, 768); }
    // Uses the same reset as Start, so the global device state of one test does not reach the
    // next.
    void TearDown() override { ResetRenderDevice(); }

    // Most checks call this right after one draw call, so the back entry is the draw just issued.
    const D3D8::RecordedDraw& LastDraw()
    {
        EXPECT_FALSE(recording->draws.empty());
        return recording->draws.back();
    }

    // Reads the state back from the device itself; a failed query leaves the 0 it started with.
    DWORD RenderState(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        g_RenderDevice._device->GetRenderState(state, &value);
        return value;
    }

    D3DMATRIX Transform(D3DTRANSFORMSTATETYPE state)
    {
        D3DMATRIX m;
        g_RenderDevice._device->GetTransform(state, &m);
        return m;
    }

    // Refreshed by every Start from the device that Init just created.
    D3D8::Recording* recording = nullptr;
};

// FOGSTART and FOGEND hold float bit patterns: 0x00000000 is 0.0f and 0x3F800000 is 1.0f. The back
// buffer is 800x600 although the desktop is 1024x768, because the fixture starts windowed.
TEST_F(RecordedDevice, InitAppliesTheDefaultStates)
{
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } expected[] = {
        {D3DRS_CULLMODE, D3DCULL_NONE}, {D3DRS_LIGHTING, FALSE},        {D3DRS_ZENABLE, D3DZB_TRUE},
        {D3DRS_ZWRITEENABLE, FALSE},    {D3DRS_ALPHATESTENABLE, TRUE},  {D3DRS_FOGENABLE, FALSE},
        {D3DRS_FOGSTART, 0x00000000},   {D3DRS_FOGEND, 0x3F800000},     {D3DRS_FOGTABLEMODE, D3DFOG_LINEAR},
        {D3DRS_FOGCOLOR, 0xFF012F8D},
    };
    for (const auto& c : expected)
        EXPECT_EQ(RenderState(c.state), c.value) << "render state " << c.state;
    EXPECT_EQ(g_RenderDevice._presentParams.BackBufferWidth, 800u);
    EXPECT_EQ(g_RenderDevice._presentParams.BackBufferHeight, 600u);
    EXPECT_EQ(g_RenderDevice.GetUsedTextureMemoryMB(), 0u);
    EXPECT_FALSE(g_RenderDevice.IsDeviceLost());
}

// A mode switch resets the device once, yet keeps the pushed world matrix and the four clip planes
// of the pushed rectangle. It takes the desktop size set just before it, with immediate
// presentation, and z-writes read FALSE again after the reset.
TEST_F(RecordedDevice, SwitchModeKeepsStacksAndGivesTheDesktopBackBuffer)
{
    g_RenderDevice.PushMatrix();
    g_RenderDevice.PushClipRect(0, 0, 10, 10);
    g_RenderDevice._displayMode = D3DDISPLAYMODE{1920, 1080, 60, D3DFMT_X8R8G8B8};
    g_RenderDevice.SwitchMode(0);
    EXPECT_EQ(g_RenderDevice._presentParams.BackBufferWidth, 1920u);
    EXPECT_EQ(g_RenderDevice._presentParams.FullScreen_PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_EQ(recording->resets, 1);
    EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), DWORD(FALSE));
    EXPECT_EQ(g_RenderDevice._worldStack.size(), 1u);
    EXPECT_EQ(g_RenderDevice._clipPlaneCount, 4);
}

// At 1920x1080 full screen, the clear spans the whole back buffer, so the side bars are grey too.
// Only then is the viewport narrowed to the 4:3 game area: 1080 * 4 / 3 = 1440 wide, starting
// (1920 - 1440) / 2 = 240 in.
TEST_F(RecordedDevice, BeginFrameClearsTheBackBufferThenAimsAtTheGameArea)
{
    Start(false, 1920, 1080);
    g_RenderDevice.BeginFrame();
    ASSERT_EQ(recording->clears.size(), 1u);
    const D3D8::RecordedClear& clear = recording->clears[0];
    EXPECT_EQ(clear.color, 0xFF3C3C3Cu);
    EXPECT_EQ(clear.flags, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    EXPECT_EQ(clear.viewport.Width, 1920u);
    EXPECT_EQ(clear.viewport.Height, 1080u);
    D3DVIEWPORT8 viewport;
    g_RenderDevice._device->GetViewport(&viewport);
    EXPECT_EQ(viewport.X, 240u);
    EXPECT_EQ(viewport.Width, 1440u);
    g_RenderDevice.EndFrame();
    EXPECT_EQ(recording->presents, 1);
}

// One virtual unit is 2 / 800 = 0.0025 of NDC across and 2 / 600 ≈ 0.003333 up. The half-unit
// offset moves x by -0.00125 and y by +0.001667, so corner (0,0) lands at (-1.00125, -0.998333),
// with y counting up from the bottom. Popping empties both matrix stacks, so SetVirtualScreen had
// pushed both.
TEST_F(RecordedDevice, OrthoMapsTheVirtualScreenWithAHalfUnitOffset)
{
    g_RenderDevice.SetVirtualScreen();
    g_RenderDevice.DrawQuad(0, 0, 800, 600);
    const D3D8::RecordedDraw& draw = LastDraw();
    ASSERT_EQ(draw.vertices.size(), 4u);
    EXPECT_NEAR(draw.vertices[0].ndcX, -1.00125f, 1e-6f);
    EXPECT_NEAR(draw.vertices[0].ndcY, -0.998333f, 1e-6f);
    EXPECT_NEAR(draw.vertices[3].ndcX, 0.99875f, 1e-6f);
    EXPECT_NEAR(draw.vertices[3].ndcY, 1.001667f, 1e-6f);
    EXPECT_NEAR(draw.vertices[0].ndcZ, 0.5f, 1e-6f);
    g_RenderDevice.PopVirtualScreen();
    EXPECT_TRUE(g_RenderDevice._worldStack.empty());
    EXPECT_TRUE(g_RenderDevice._projectionStack.empty());
}

// One display setup: the expected game area in back-buffer pixels, the two aspect flags, and the
// visible rectangle in virtual units.
struct ScreenCase {
    const char* name;
    UINT width, height;
    bool windowed;
    Render::ScreenRect area;
    bool wider, narrower;
    Render::ScreenRect visible;
};

// Lets gtest print a case by its name in failure output.
void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

// Joins the recording fixture with a ScreenCase parameter; each test calls Start itself with the
// case's display.
class ScreenRects : public RecordedDevice, public ::testing::WithParamInterface<ScreenCase> {};

// This Start runs after SetUp and replaces the default 1024x768 device with the case's display.
TEST_P(ScreenRects, GameAreaAndMargins)
{
    const ScreenCase& c = GetParam();
    Start(c.windowed, c.width, c.height);
    Render::ScreenRect area, visible;
    g_RenderDevice.GetScreenRect(area);
    RenderVisibleScreenRect(visible);
    EXPECT_FLOAT_EQ(area.left, c.area.left);
    EXPECT_FLOAT_EQ(area.right, c.area.right);
    EXPECT_FLOAT_EQ(area.top, c.area.top);
    EXPECT_FLOAT_EQ(area.bottom, c.area.bottom);
    EXPECT_EQ(RenderIsWiderThan4x3(), c.wider);
    EXPECT_EQ(RenderIsNarrowerThan4x3(), c.narrower);
    EXPECT_NEAR(visible.left, c.visible.left, 0.01f);
    EXPECT_NEAR(visible.right, c.visible.right, 0.01f);
    EXPECT_NEAR(visible.top, c.visible.top, 0.01f);
    EXPECT_NEAR(visible.bottom, c.visible.bottom, 0.01f);
}

// Pillarbox: 4:3 at height 1080 is 1440 wide, leaving bars of 240, and at 1080 / 600 = 1.8 pixels
// a unit 240 pixels are 133.33 units. Letterbox: width 1280 gives 960 high, leaving bars of 32,
// and at 1.6 pixels a unit that is 20 units. 1024x770 is two rows off 4:3 and still counts as
// neither wider nor narrower. Windowed ignores the desktop and uses the 800x600 back buffer.
INSTANTIATE_TEST_SUITE_P(
    Displays, ScreenRects,
    ::testing::Values(
        ScreenCase{"Pillarbox1920x1080", 1920, 1080, false, {240, 1680, 0, 1080}, true, false, {133.33f, 933.33f, 0, 600}},
        ScreenCase{"Letterbox1280x1024", 1280, 1024, false, {0, 1280, 32, 992}, false, true, {0, 800, 20, 620}},
        ScreenCase{"NearlyFourThirds1024x770", 1024, 770, false, {0, 1024, 0, 770}, false, false, {0, 800, 0, 600}},
        ScreenCase{"Windowed", 1920, 1080, true, {0, 800, 0, 600}, false, false, {0, 800, 0, 600}}),
    [](const auto& info) { return std::string(info.param.name); });

// Virtual units scale by the game area's pixels per unit and shift by its offset. At 1280x1024,
// 1.6 a unit gives x 160, y 50 * 1.6 + 32 = 112 and size 320x160. At 1920x1080, 1.8 a unit gives x
// 100 * 1.8 + 240 = 420, y 90 and size 360x180. Windowed keeps the numbers as given.
TEST_F(RecordedDevice, ViewportsScaleIntoTheGameArea)
{
    const struct {
        bool windowed;
        UINT width, height;
        DWORD x, y, w, h;
    } cases[] = {
        {false, 1280, 1024, 160, 112, 320, 160},
        {false, 1920, 1080, 420, 90, 360, 180},
        {true, 1920, 1080, 100, 50, 200, 100},
    };
    for (const auto& c : cases) {
        Start(c.windowed, c.width, c.height);
        g_RenderDevice.SetViewport(100, 50, 200, 100);
        D3DVIEWPORT8 vp;
        g_RenderDevice._device->GetViewport(&vp);
        EXPECT_EQ(vp.X, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(vp.Y, c.y) << c.width << "x" << c.height;
        EXPECT_EQ(vp.Width, c.w) << c.width << "x" << c.height;
        EXPECT_EQ(vp.Height, c.h) << c.width << "x" << c.height;
    }
}

// A widget with a negative size has no area to draw in; a position off the screen is kept as it is.
TEST_F(RecordedDevice, NegativeViewportSizesAreEmpty)
{
    g_RenderDevice.SetViewport(-100, -50, -200, -1);
    D3DVIEWPORT8 vp;
    g_RenderDevice._device->GetViewport(&vp);
    EXPECT_EQ(LONG(vp.X), -100);
    EXPECT_EQ(LONG(vp.Y), -50);
    EXPECT_EQ(vp.Width, 0u);
    EXPECT_EQ(vp.Height, 0u);
}

// In the default windowed mode the scale is one, so the extreme ints come back as they went in,
// with no wrap-around in the conversion.
TEST_F(RecordedDevice, ViewportsBeyondAnIntSaturate)
{
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    g_RenderDevice.SetViewport(kMax, kMin, kMax, kMax);
    D3DVIEWPORT8 vp;
    g_RenderDevice._device->GetViewport(&vp);
    EXPECT_EQ(LONG(vp.X), kMax);
    EXPECT_EQ(LONG(vp.Y), kMin);
    EXPECT_EQ(vp.Width, DWORD(kMax));
    EXPECT_EQ(vp.Height, DWORD(kMax));
}

TEST_F(RecordedDevice, ViewportWithOrthoKeepsTheUnitSizeOfTheFullScreen)
{
    Start(false, 1280, 1024);
    // 75 virtual units are 120 pixels here: nothing is lost to truncation.
    g_RenderDevice.SetViewportWithOrtho(100, 50, 200, 75);
    g_RenderDevice.DrawQuad(0, 0, 200, 75);
    const D3D8::RecordedDraw& exact = LastDraw();
    EXPECT_NEAR(exact.vertices[3].ndcY - exact.vertices[0].ndcY, 2.0f, 1e-5f);
    // SetViewportWithOrtho pushed both the world and the projection matrices, so both are popped,
    // the projection one in its own mode, and the mode is put back to world.
    g_RenderDevice.PopMatrix();
    g_RenderDevice.MatrixMode(Render::kProjectionMatrix);
    g_RenderDevice.PopMatrix();
    g_RenderDevice.MatrixMode(Render::kWorldMatrix);

    // 77 units are 123.2 pixels, cut to 123: the view shrinks by the lost fifth of a pixel.
    g_RenderDevice.SetViewportWithOrtho(100, 50, 200, 77);
    D3DVIEWPORT8 vp;
    g_RenderDevice._device->GetViewport(&vp);
    EXPECT_EQ(vp.Height, 123u);
    g_RenderDevice.DrawQuad(0, 0, 200, 77);
    const D3D8::RecordedDraw& cut = LastDraw();
    // Screen y runs downward, hence the negative divisor. The result of 1.6 pixels a unit is the
    // full-screen scale, not 123 / 77.
    const float pixelsPerUnit = (cut.vertices[3].screenY - cut.vertices[0].screenY) / -77.0f;
    EXPECT_NEAR(pixelsPerUnit, 1.6f, 1e-4f);
    EXPECT_EQ(g_RenderDevice._matrixMode, Render::kWorldMatrix);
}

// Each full rectangle takes four user clip planes, so the enable mask grows from 0x0F to 0xFF, and
// the nested draw keeps only points inside both rectangles.
TEST_F(RecordedDevice, ClipRectanglesNestAndPopBack)
{
    g_RenderDevice.PushClipRect(100, 100, 200, 100);
    EXPECT_EQ(RenderState(D3DRS_CLIPPLANEENABLE), 0x0Fu);
    g_RenderDevice.PushClipRect(150, 50, 100, 100);
    EXPECT_EQ(RenderState(D3DRS_CLIPPLANEENABLE), 0xFFu);
    g_RenderDevice.DrawQuad(0, 0, 800, 600);
    const D3D8::RecordedDraw& nested = LastDraw();
    EXPECT_TRUE(nested.KeepsPoint(200, 125, 0));
    EXPECT_FALSE(nested.KeepsPoint(120, 125, 0)) << "outside the inner rectangle";
    EXPECT_FALSE(nested.KeepsPoint(200, 75, 0)) << "outside the outer rectangle";
    // No planes are left for a third rectangle: it is reported and clips nothing more.
    g_RenderDevice.PushClipRect(0, 0, 10, 10);
    EXPECT_EQ(g_RenderDevice._clipPlaneCount, 8);
    // The refused push still left a stack entry. The first pop removes that entry and the second
    // removes the inner rectangle, so the outer four planes remain.
    g_RenderDevice.PopClipRect();
    g_RenderDevice.PopClipRect();
    EXPECT_EQ(RenderState(D3DRS_CLIPPLANEENABLE), 0x0Fu);
    // With two of the four edges switched off, the rectangle adds only two planes, giving six
    // bits, 0x3F.
    g_RenderDevice.PushClipRect(0, 0, 800, 300, Render::ClipEdges{false, true, false, true});
    EXPECT_EQ(RenderState(D3DRS_CLIPPLANEENABLE), 0x3Fu);
    g_RenderDevice.PopClipRect();
    g_RenderDevice.PopClipRect();
    EXPECT_EQ(RenderState(D3DRS_CLIPPLANEENABLE), 0u);
    g_RenderDevice.PopClipRect();  // unmatched: ignored
    EXPECT_EQ(g_RenderDevice._clipPlaneCount, 0);
}

// The rectangle is turned 45 degrees about (400,300) by the matrix current at the push; the later
// 1000-unit translation moves the quad but not the clip. The point (430,330) lies 42.4 units along
// the long half-side of 50. The point (450,300) splits into about 35.4 along and 35.4 across, past
// the half-height of 25.
TEST_F(RecordedDevice, ClipRectanglesFollowTheWorldMatrixWhenPushedOnly)
{
    const float centre[3] = {400, 300, 0};
    const float axis[3] = {0, 0, 1};
    g_RenderDevice.PushMatrix();
    g_RenderDevice.Translate(centre);
    g_RenderDevice.Rotate(axis, 45.0f);
    g_RenderDevice.PushClipRect(-50, -25, 100, 50);
    const float away[3] = {1000, 0, 0};
    g_RenderDevice.Translate(away);
    g_RenderDevice.DrawQuad(0, 0, 10, 10);
    const D3D8::RecordedDraw& draw = LastDraw();
    EXPECT_TRUE(draw.KeepsPoint(400, 300, 0));
    EXPECT_TRUE(draw.KeepsPoint(430, 330, 0)) << "along the turned long side";
    EXPECT_FALSE(draw.KeepsPoint(450, 300, 0)) << "inside the unturned rectangle only";
    g_RenderDevice.PopClipRect();
    g_RenderDevice.PopMatrix();
}

// The angle is degrees / 360 times the single-precision 2 pi, in that order: multiplying by a
// premade factor differs in the last bit for many angles.
TEST_F(RecordedDevice, RotateTurnsByDegreesOver360TimesTwoPi)
{
    const float axis[3] = {0, 0, 1};
    const D3DXVECTOR3 z{0, 0, 1};
    for (float degrees : {1.0f, 10.0f, 45.0f, 100.0f, -30.0f, 0.1f}) {
        SCOPED_TRACE(degrees);
        g_RenderDevice.LoadIdentity();
        g_RenderDevice.Rotate(axis, degrees);
        D3DXMATRIX expected;
        D3DXMatrixRotationAxis(&expected, &z, degrees / 360.0f * 6.2831855f);
        const D3DMATRIX turned = Transform(D3DTS_WORLD);
        EXPECT_EQ(std::memcmp(&turned, &expected, sizeof turned), 0);
    }
    g_RenderDevice.LoadIdentity();
}

// In texture mode, Translate replaces the offset instead of adding to it: (0.5, 0.25) then (0.125,
// 0) leaves (0.125, 0) in _31/_32, where two-coordinate texture transforms read it. ScaleUniform
// sets _11 and _44 to the factor and leaves that offset alone.
TEST_F(RecordedDevice, TextureModeTranslateIsAbsoluteAndScaleUniformKeepsTheOffset)
{
    g_RenderDevice.MatrixMode(Render::kTextureMatrix);
    const float first[3] = {0.5f, 0.25f, 0}, second[3] = {0.125f, 0, 0};
    g_RenderDevice.Translate(first);
    g_RenderDevice.Translate(second);
    D3DMATRIX t = Transform(D3DTS_TEXTURE0);
    EXPECT_FLOAT_EQ(t._31, 0.125f);
    EXPECT_FLOAT_EQ(t._32, 0.0f);
    EXPECT_FLOAT_EQ(t._11, 1.0f);
    g_RenderDevice.ScaleUniform(2.0f);
    t = Transform(D3DTS_TEXTURE0);
    EXPECT_FLOAT_EQ(t._11, 2.0f);
    EXPECT_FLOAT_EQ(t._44, 2.0f);
    EXPECT_FLOAT_EQ(t._31, 0.125f);
    EXPECT_FLOAT_EQ(t._32, 0.0f);
    // The mode is still texture here, so LoadIdentity resets the texture matrix; it has to come
    // before the switch back to world.
    g_RenderDevice.LoadIdentity();
    g_RenderDevice.MatrixMode(Render::kWorldMatrix);
    t = Transform(D3DTS_TEXTURE0);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&t));
}

// Clamp 0 binds with wrap addressing, so u may run past 1. The offset is -0.5 * -16 = 8 and the
// scale of 6 applies to u before the offset: u 0 becomes 8 and u 1 becomes 6 + 8 = 14, not (1 + 8)
// * 6.
TEST_F(RecordedDevice, RibbonStyleTextureScrollRepeatsAndShifts)
{
    IDirect3DTexture8* texture = g_RenderDevice.CreateTexture(4, 4, true, nullptr, 4);
    g_RenderDevice.BindTexture(texture, 0, 1);
    g_RenderDevice.MatrixMode(Render::kTextureMatrix);
    const float shift[3] = {-0.5f * -16.0f, 0, 0};  // progress 0.5, scroll -16
    g_RenderDevice.Translate(shift);
    g_RenderDevice.Scale(6.0f, 1.0f, 1.0f);
    g_RenderDevice.MatrixMode(Render::kWorldMatrix);
    g_RenderDevice.DrawQuad(0, 0, 10, 10);
    const D3D8::RecordedDraw& draw = LastDraw();
    EXPECT_FLOAT_EQ(draw.vertices[0].u, 8.0f);
    EXPECT_FLOAT_EQ(draw.vertices[1].u, 14.0f);
    EXPECT_FLOAT_EQ(draw.vertices[2].v, 1.0f);
    g_RenderDevice.ReleaseTexture(texture);
}

// Kinds 0 and 1 both give ordinary alpha blending and kind 2 additive. Kinds 3 and -1 leave the
// factors as kind 2 set them.
TEST_F(RecordedDevice, BlendModes)
{
    const struct {
        int kind;
        DWORD src, dest;
    } cases[] = {
        {0, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {2, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
        {3, D3DBLEND_SRCALPHA, D3DBLEND_ONE},  // unchanged from the case before
        {-1, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
    };
    for (const auto& c : cases) {
        g_RenderDevice.SetBlendMode(c.kind);
        EXPECT_EQ(RenderState(D3DRS_SRCBLEND), c.src) << "kind " << c.kind;
        EXPECT_EQ(RenderState(D3DRS_DESTBLEND), c.dest) << "kind " << c.kind;
    }
    g_RenderDevice.SetAlphaBlending(true);
    g_RenderDevice.DrawQuad(0, 0, 1, 1);
    EXPECT_TRUE(LastDraw().BlendEnabled());
}

// Clamp 1 gives clamp addressing, and 0 or 2 give wrap; linear picks linear or point filtering.
// The alpha binding takes colour from the diffuse instead of the texture. Every bind turns
// mipmapping off, sets a two-coordinate texture transform and modulates alpha. Releasing the bound
// texture clears _currentTexture.
TEST_F(RecordedDevice, BindingSetsTheStageStates)
{
    IDirect3DTexture8* texture = g_RenderDevice.CreateTexture(8, 8, true, nullptr, 4);
    const struct {
        bool alpha;
        int clamp, linear;
        DWORD address, filter, colorArg;
    } cases[] = {
        {false, 1, 1, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR, D3DTA_TEXTURE},
        {false, 0, 0, D3DTADDRESS_WRAP, D3DTEXF_POINT, D3DTA_TEXTURE},
        {true, 2, 1, D3DTADDRESS_WRAP, D3DTEXF_LINEAR, D3DTA_DIFFUSE},
    };
    for (const auto& c : cases) {
        if (c.alpha)
            g_RenderDevice.BindTextureAlpha(texture, c.clamp, c.linear);
        else
            g_RenderDevice.BindTexture(texture, c.clamp, c.linear);
        g_RenderDevice.DrawQuad(0, 0, 1, 1);
        const D3D8::RecordedDraw& draw = LastDraw();
        EXPECT_EQ(draw.texture, texture);
        EXPECT_EQ(draw.stage0[D3DTSS_ADDRESSU], c.address);
        EXPECT_EQ(draw.stage0[D3DTSS_ADDRESSV], c.address);
        EXPECT_EQ(draw.stage0[D3DTSS_MAGFILTER], c.filter);
        EXPECT_EQ(draw.stage0[D3DTSS_MINFILTER], c.filter);
        EXPECT_EQ(draw.stage0[D3DTSS_COLORARG1], c.colorArg);
        EXPECT_EQ(draw.stage0[D3DTSS_MIPFILTER], DWORD(D3DTEXF_NONE));
        EXPECT_EQ(draw.stage0[D3DTSS_TEXTURETRANSFORMFLAGS], DWORD(D3DTTFF_COUNT2));
        EXPECT_EQ(draw.stage0[D3DTSS_ALPHAOP], DWORD(D3DTOP_MODULATE));
    }
    EXPECT_EQ(g_RenderDevice._currentTexture, texture);
    g_RenderDevice.ReleaseTexture(texture);
    EXPECT_EQ(g_RenderDevice._currentTexture, nullptr);
}

// 1024 x 1024 texels at 4 bytes are 4 MiB, counted while the texture lives. A zero width yields no
// texture.
TEST_F(RecordedDevice, TextureMemoryUsedSinceInit)
{
    IDirect3DTexture8* texture = g_RenderDevice.CreateTexture(1024, 1024, true, nullptr, 4);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(g_RenderDevice.GetUsedTextureMemoryMB(), 4u);
    g_RenderDevice.ReleaseTexture(texture);
    EXPECT_EQ(g_RenderDevice.GetUsedTextureMemoryMB(), 0u);
    EXPECT_EQ(g_RenderDevice.CreateTexture(0, 4, true, nullptr, 4), nullptr);
}

// Expected corner positions and uv for one orientation, in the order the draw emits its four
// vertices.
struct OrientedCase {
    int orientation;
    float corners[4][2];
    float uv[4][2];
};

// With y up, the vertices run bottom-left, bottom-right, top-left, top-right. Orientations 1 and 3
// swap the 100x50 size to 50x100, and each quarter turn rotates the uv corners by one place.
// Orientation 4 is out of range and records no draw.
TEST_F(RecordedDevice, DrawTextureOrientedTurnsByQuarterTurns)
{
    const float l = 0.1f, r = 0.9f, b = 0.2f, t = 0.8f;
    const OrientedCase cases[] = {
        {0, {{10, 20}, {110, 20}, {10, 70}, {110, 70}}, {{l, b}, {r, b}, {l, t}, {r, t}}},
        {1, {{10, 20}, {60, 20}, {10, 120}, {60, 120}}, {{r, b}, {r, t}, {l, b}, {l, t}}},
        {2, {{10, 20}, {110, 20}, {10, 70}, {110, 70}}, {{r, t}, {l, t}, {r, b}, {l, b}}},
        {3, {{10, 20}, {60, 20}, {10, 120}, {60, 120}}, {{l, t}, {l, b}, {r, t}, {r, b}}},
    };
    for (const OrientedCase& c : cases) {
        g_RenderDevice.DrawTextureOriented(10, 20, 100, 50, l, r, b, t, c.orientation);
        const D3D8::RecordedDraw& draw = LastDraw();
        ASSERT_EQ(draw.vertices.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(draw.vertices[i].eyeX, c.corners[i][0]) << "orientation " << c.orientation << " corner " << i;
            EXPECT_FLOAT_EQ(draw.vertices[i].eyeY, c.corners[i][1]) << "orientation " << c.orientation << " corner " << i;
            EXPECT_FLOAT_EQ(draw.vertices[i].u, c.uv[i][0]) << "orientation " << c.orientation << " corner " << i;
            EXPECT_FLOAT_EQ(draw.vertices[i].v, c.uv[i][1]) << "orientation " << c.orientation << " corner " << i;
        }
    }
    const std::size_t drawn = recording->draws.size();
    g_RenderDevice.DrawTextureOriented(10, 20, 100, 50, l, r, b, t, 4);
    EXPECT_EQ(recording->draws.size(), drawn);
}

// Halves u and trims the rectangle's right edge by 5, like an atlas frame would.
class TrimmingHook : public Render::TextureCoordinateHook {
public:
    void AdjustUV(Render::FloatRect& rect, Render::TexRect& uv) override
    {
        ++rectCalls;
        rect.x1 -= 5.0f;
        uv.uRight *= 0.5f;
    }
    void AdjustQuadUV(D3DXVECTOR3 corners[4], Render::TexRect& uv) override
    {
        ++quadCalls;
        corners[1].x -= 5.0f;
        uv.uRight *= 0.5f;
    }
    // Count which hook entry point each draw went through.
    int rectCalls = 0, quadCalls = 0;
};

// The hook on _lastBoundTexture is reached through AdjustUV by DrawQuad, DrawTexture,
// DrawQuadInset, DrawQuadScaledUV and orientation 0 (five calls), and through AdjustQuadUV by
// DrawTextureQuad (one call). DrawTextureRect, DrawTextureQuadColors and orientation 2 bypass it.
// Hooked draws end vertex 1 at 20 - 5 = 15 with u 0.5.
TEST_F(RecordedDevice, QuadDrawsPassThroughTheLastBoundTexturesHook)
{
    TrimmingHook hook;
    g_RenderDevice._lastBoundTexture = &hook;
    const D3DXVECTOR3 corners[4] = {{0, 0, 0}, {20, 0, 0}, {0, 20, 0}, {20, 20, 0}};
    const D3DCOLOR colors[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    const struct {
        const char* name;
        void (*draw)(const D3DXVECTOR3*, const D3DCOLOR*);
        bool hooked;
    } cases[] = {
        {"DrawQuad", [](const D3DXVECTOR3*, const D3DCOLOR*) { g_RenderDevice.DrawQuad(0, 0, 20, 20); }, true},
        {"DrawTexture",
         [](const D3DXVECTOR3*, const D3DCOLOR*) { g_RenderDevice.DrawTexture(0, 0, 20, 20, 0, 1, 0, 1); }, true},
        {"DrawQuadInset", [](const D3DXVECTOR3*, const D3DCOLOR*) { g_RenderDevice.DrawQuadInset(0, 0, 20, 20, 0); },
         true},
        {"DrawQuadScaledUV",
         [](const D3DXVECTOR3*, const D3DCOLOR*) { g_RenderDevice.DrawQuadScaledUV(0, 0, 20, 20, 1, 1); }, true},
        {"DrawTextureQuad",
         [](const D3DXVECTOR3* c, const D3DCOLOR*) { g_RenderDevice.DrawTextureQuad(c, 0, 1, 0, 1); }, true},
        {"DrawTextureOriented0",
         [](const D3DXVECTOR3*, const D3DCOLOR*) { g_RenderDevice.DrawTextureOriented(0, 0, 20, 20, 0, 1, 0, 1, 0); },
         true},
        {"DrawTextureRect",
         [](const D3DXVECTOR3*, const D3DCOLOR*) {
             g_RenderDevice.DrawTextureRect(Render::FloatRect{0, 20, 0, 20}, Render::TexRect{0, 1, 0, 1});
         },
         false},
        {"DrawTextureQuadColors",
         [](const D3DXVECTOR3* c, const D3DCOLOR* k) { g_RenderDevice.DrawTextureQuadColors(c, k, 0, 1, 0, 1); },
         false},
        {"DrawTextureOriented2",
         [](const D3DXVECTOR3*, const D3DCOLOR*) { g_RenderDevice.DrawTextureOriented(0, 0, 20, 20, 0, 1, 0, 1, 2); },
         false},
    };
    for (const auto& c : cases) {
        c.draw(corners, colors);
        const D3D8::RecordedDraw& draw = LastDraw();
        const float right = c.hooked ? 15.0f : 20.0f;
        // Orientation 2 turns the uv half way round, so vertex 1 carries the left u, 0, rather
        // than the right.
        const float u = std::string(c.name) == "DrawTextureOriented2" ? 0.0f : (c.hooked ? 0.5f : 1.0f);
        EXPECT_FLOAT_EQ(draw.vertices[1].eyeX, right) << c.name;
        EXPECT_FLOAT_EQ(draw.vertices[1].u, u) << c.name;
    }
    EXPECT_EQ(hook.quadCalls, 1);
    EXPECT_EQ(hook.rectCalls, 5);
}

// Each r, g, b, a byte group becomes a D3DCOLOR with alpha in the top byte: {0x11, 0x22, 0x33,
// 0x80} becomes 0x80112233.
TEST_F(RecordedDevice, ColoredQuadsPackRgbaAsArgb)
{
    struct Color {
        unsigned char r, g, b, a;
    };
    const Color colors[4] = {{0x11, 0x22, 0x33, 0x80}, {0xFF, 0, 0, 0xFF}, {0, 0xFF, 0, 0xFF}, {0, 0, 0xFF, 0}};
    const D3DXVECTOR3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    g_RenderDevice.DrawTextureQuadColored(corners, colors, 0, 1, 0, 1);
    const D3D8::RecordedDraw& draw = LastDraw();
    EXPECT_EQ(draw.vertices[0].color, 0x80112233u);
    EXPECT_EQ(draw.vertices[1].color, 0xFFFF0000u);
    EXPECT_EQ(draw.vertices[3].color, 0x000000FFu);
}

// Each vertex takes 24 bytes; the particle buffer holds 600 vertices and the effect buffer 3000. A
// vertex count of 700 fills only 600 and draws 600 / 3 = 200 triangles. A strip of four vertices
// draws at most 4 - 2 = 2 triangles, whatever primitive count it claims, with less-or-equal depth
// testing.
TEST_F(RecordedDevice, BatchMeshesGetTheirBuffersAndNeverOverflowThem)
{
    ASSERT_NE(g_ParticleMesh._vertexBuffer, nullptr);
    EXPECT_EQ(g_ParticleMesh._vertexBuffer->Length(), 600u * 24u);
    EXPECT_EQ(g_EffectBatchMesh._vertexCount, 3000);
    EXPECT_EQ(g_EffectBatchMesh._vertexBuffer->Length(), 3000u * 24u);

    Mesh mesh = g_ParticleMesh;  // copies share the buffer
    EXPECT_EQ(mesh._vertexBuffer, g_ParticleMesh._vertexBuffer);
    mesh._vertexCount = 700;
    mesh._vertices.assign(700, Render::Vertex{1, 2, 3, 0xFF00FF00, 0, 0});
    g_RenderDevice.FillVertexBuffer(mesh);  // only the 600 vertices that fit
    g_RenderDevice.DrawVertexBuffer(mesh);
    const D3D8::RecordedDraw& all = LastDraw();
    EXPECT_EQ(all.type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(all.primitiveCount, 200u);
    EXPECT_EQ(all.vertices[599].color, 0xFF00FF00u);

    mesh._vertexCount = 6;
    g_RenderDevice.DrawVertexBuffer(mesh);
    EXPECT_EQ(LastDraw().primitiveCount, 2u);

    Mesh strip;
    strip._vertices.assign(4, Render::Vertex{});
    strip._primitiveCount = 10;  // more than the four vertices hold
    g_RenderDevice.DrawMeshStrip(strip);
    EXPECT_EQ(LastDraw().type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(LastDraw().primitiveCount, 2u);
    EXPECT_EQ(LastDraw().renderStates[D3DRS_ZFUNC], DWORD(D3DCMP_LESSEQUAL));
}

// Reads the buffer's reference count through AddRef, which returns the new count. The test's own
// reference plus its probe make two, and each mesh that holds the buffer adds one. A moved-from
// mesh holds none, and both a new vertex count and Clear drop the mesh's reference.
TEST_F(RecordedDevice, MeshesHoldTheirVertexBufferByReference)
{
    Mesh first;
    first.SetVertexCount(6);
    IDirect3DVertexBuffer8* buffer = first._vertexBuffer;
    ASSERT_NE(buffer, nullptr);
    buffer->AddRef();  // the test's own reference, to read the count
    {
        Mesh copy = first;
        Mesh assigned;
        assigned = copy;
        EXPECT_EQ(assigned._vertexBuffer, buffer);
        Mesh moved = std::move(copy);
        EXPECT_EQ(copy._vertexBuffer, nullptr);
        EXPECT_EQ(buffer->AddRef(), 5u) << "first, assigned, moved and the test's two";
        buffer->Release();
    }
    EXPECT_EQ(buffer->AddRef(), 3u) << "the copies gave theirs back";
    buffer->Release();
    first.SetVertexCount(12);
    EXPECT_NE(first._vertexBuffer, buffer);
    EXPECT_EQ(buffer->Release(), 0u) << "a new count replaces the buffer and releases the old one";

    buffer = first._vertexBuffer;
    buffer->AddRef();
    first.Clear();
    EXPECT_EQ(first._vertexBuffer, nullptr);
    EXPECT_EQ(buffer->Release(), 0u);
}

// A pop with nothing pushed leaves the stack alone, so the later push and pop still restore
// identity.
TEST_F(RecordedDevice, UnpairedPopMatrixIsIgnored)
{
    g_RenderDevice.PopMatrix();
    const float move[3] = {5, 0, 0};
    g_RenderDevice.PushMatrix();
    g_RenderDevice.Translate(move);
    g_RenderDevice.PopMatrix();
    const D3DMATRIX world = Transform(D3DTS_WORLD);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&world));
}

// After Release every call below runs with no device. The texture can still be released
// afterwards, a second Release is allowed, and the device does not report itself lost.
TEST_F(RecordedDevice, EverythingIsHarmlessAfterRelease)
{
    IDirect3DTexture8* texture = g_RenderDevice.CreateTexture(4, 4, true, nullptr, 4);
    g_RenderDevice.BindTexture(texture, 1, 1);
    g_RenderDevice.Release();
    EXPECT_FALSE(g_RenderDevice.IsReady());
    g_RenderDevice.BeginFrame();
    g_RenderDevice.SetVirtualScreen();
    g_RenderDevice.DrawQuad(0, 0, 10, 10);
    g_RenderDevice.PushClipRect(0, 0, 10, 10);
    g_RenderDevice.PopClipRect();
    g_RenderDevice.PopVirtualScreen();
    EXPECT_EQ(g_RenderDevice._device, nullptr) << "the released device is gone";
    g_RenderDevice.EndFrame();
    g_RenderDevice.ReleaseTexture(texture);  // the shutdown release comes after the device's
    g_RenderDevice.Release();
    g_RenderDevice.LogAdapterInfo();
    EXPECT_FALSE(g_RenderDevice.IsDeviceLost());
}

// Writes through the global log to a temporary file and reads it back. The version line must carry
// four dot-separated numbers followed by a period.
TEST_F(RecordedDevice, AdapterInfoWritesThreeLogLines)
{
    const TempFolder folder("orvanthe-render-log");
    g_Log.Open(folder / "log.htm", true);
    g_RenderDevice.LogAdapterInfo();
    g_Log.Close();
    const std::string log = folder.Read("log.htm");
    EXPECT_NE(log.find("D3D Driver: "), std::string::npos) << log;
    EXPECT_NE(log.find("Description: "), std::string::npos) << log;
    EXPECT_TRUE(std::regex_search(log, std::regex("Version: [0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+\\."))) << log;
}

}  // namespace
