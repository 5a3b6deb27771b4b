/*
 * Tests how a trimmed animation frame, stored as a smaller rectangle inside an atlas, maps drawn
 * rectangles and quads onto that stored part. FrameLayout's clip methods cut the destination and
 * the texture ranges down to the stored pixels and convert them to atlas coordinates counted from
 * the atlas's bottom row. When nothing is left, they return false and collapse everything.
 * PartialTexture is then checked on a recording render device: its reported size, the vertices it
 * draws, its hit tests, and that releasing or deleting one frame leaves the shared atlas texture
 * alive.
 */
#include "render/FrameLayout.h"

#include <gtest/gtest.h>

namespace {

using Render::FrameLayout;

// A frame stored at (10, 20) with size 30 x 40 inside a 50 x 60 logical frame at offset (5, 6), in a
// 256 x 256 atlas.
FrameLayout TrimmedFrame()
{
    // Stored rows 20-59 from the atlas top are rows 196-236 from its bottom. The inner offset of 6
    // from the frame top, with height 40, covers rows 14-54 from the bottom of the 60-high frame.
    FrameLayout frame;
    frame._x = 10;
    frame._y = 20;
    frame._storedWidth = 30;
    frame._storedHeight = 40;
    frame._innerX = 5;
    frame._innerY = 6;
    frame._frameWidth = 50;
    frame._frameHeight = 60;
    frame._atlasWidth = 256;
    frame._atlasHeight = 256;
    return frame;
}

struct Rect {
    float x0, x1, y0, y1;
    float uLeft, uRight, vBottom, vTop;
};

struct ClipCase {
    const char* name;
    Rect in;
    Rect out;
    bool visible;
};

class FrameClipTest : public testing::TestWithParam<ClipCase> {};

TEST_P(FrameClipTest, TrimsTheDestinationAndMapsToTheAtlas)
{
    const ClipCase& c = GetParam();
    Rect r = c.in;
    // ClipRect changes all eight values in place and returns whether any part remains.
    EXPECT_EQ(c.visible, TrimmedFrame().ClipRect(r.x0, r.x1, r.y0, r.y1, r.uLeft, r.uRight, r.vBottom, r.vTop));
    const float got[] = {r.x0, r.x1, r.y0, r.y1, r.uLeft, r.uRight, r.vBottom, r.vTop};
    const float want[] = {c.out.x0, c.out.x1, c.out.y0, c.out.y1, c.out.uLeft, c.out.uRight, c.out.vBottom, c.out.vTop};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(want[i], got[i], 1e-4f) << "value " << i;
}

constexpr float A = 256.0f;

// Worked example, WholeFrame: 50 destination units for a 50-pixel frame is one unit per pixel, so
// x becomes 100+5 to 100+35 and y 200+14 to 200+54. LeftHalf covers columns 0-25, trimmed to 5-25
// at two units per pixel, so x0 = 100+5*2 = 110 and u ends at (10+20)/256. WhollyInTheCutBorder
// asks for columns 40-45, right of the stored 5-35, and collapses onto x0, y0, uLeft and vBottom.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameClipTest,
    testing::Values(
        ClipCase{"WholeFrame", {100, 150, 200, 260, 0, 1, 0, 1},
                 {105, 135, 214, 254, 10 / A, 40 / A, 196 / A, 236 / A}, true},
        ClipCase{"LeftHalf", {100, 150, 200, 260, 0, 0.5f, 0, 1},
                 {110, 150, 214, 254, 10 / A, 30 / A, 196 / A, 236 / A}, true},
        ClipCase{"InsideTheStoredPart", {100, 150, 200, 260, 0.2f, 0.6f, 0.3f, 0.8f},
                 {100, 150, 200, 260, 15 / A, 35 / A, 200 / A, 230 / A}, true},
        ClipCase{"WhollyInTheCutBorder", {100, 150, 200, 260, 0.8f, 0.9f, 0, 1},
                 {100, 100, 200, 200, 0.8f, 0.8f, 0, 0}, false},
        // Twice the frame's size: every trimmed pixel takes two destination units.
        ClipCase{"ScaledDrawing", {0, 100, 0, 120, 0, 1, 0, 1},
                 {10, 70, 28, 108, 10 / A, 40 / A, 196 / A, 236 / A}, true}),
    [](const testing::TestParamInfo<ClipCase>& info) { return info.param.name; });

struct Point {
    float x, y, z;
};

TEST(FrameClipQuadTest, QuarterTurnedQuadIsTrimmedAlongItsOwnEdges)
{
    // From p0 to p1 is 50 units along y, the frame's width, and from p0 to p2 is 60 units along x,
    // its height. So u is trimmed along y to 205-235, and v along x inward from p0 by 14 and 54
    // units, giving 86 and 46.
    Point p0{100, 200, 0}, p1{100, 250, 0}, p2{40, 200, 0}, p3{40, 250, 0};
    float uLeft = 0, uRight = 1, vBottom = 0, vTop = 1;
    EXPECT_TRUE(TrimmedFrame().ClipQuad(p0, p1, p2, p3, uLeft, uRight, vBottom, vTop));
    const Point want[] = {{86, 205, 0}, {86, 235, 0}, {46, 205, 0}, {46, 235, 0}};
    const Point got[] = {p0, p1, p2, p3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(want[i].x, got[i].x, 1e-3f) << "corner " << i;
        EXPECT_NEAR(want[i].y, got[i].y, 1e-3f) << "corner " << i;
    }
    EXPECT_NEAR(10 / A, uLeft, 1e-6f);
    EXPECT_NEAR(40 / A, uRight, 1e-6f);
    EXPECT_NEAR(196 / A, vBottom, 1e-6f);
    EXPECT_NEAR(236 / A, vTop, 1e-6f);
}

TEST(FrameClipQuadTest, QuadOutsideTheStoredPartCollapsesOntoItsFirstCorner)
{
    Point p0{1, 2, 3}, p1{10, 2, 3}, p2{1, 20, 3}, p3{10, 20, 3};
    float uLeft = 0.8f, uRight = 0.9f, vBottom = 0, vTop = 1;
    // With nothing visible, p1, p2 and p3 are moved onto p0 and each texture range collapses to a
    // single value.
    EXPECT_FALSE(TrimmedFrame().ClipQuad(p0, p1, p2, p3, uLeft, uRight, vBottom, vTop));
    for (const Point& p : {p1, p2, p3})
        EXPECT_TRUE(p.x == 1 && p.y == 2 && p.z == 3);
    EXPECT_EQ(uLeft, uRight);
    EXPECT_EQ(vBottom, vTop);
}

TEST(FrameLayoutTest, SolidExactlyInsideTheStoredRectangle)
{
    const FrameLayout frame = TrimmedFrame();
    // Hit tests count y from the bottom of the frame: a point is solid for x in [5, 35) and y in
    // [14, 54), the same rows ClipRect keeps.
    EXPECT_FALSE(frame.IsTransparent(5, 14));
    EXPECT_FALSE(frame.IsTransparent(34, 53));
    EXPECT_TRUE(frame.IsTransparent(4, 14));
    EXPECT_TRUE(frame.IsTransparent(5, 54));
    EXPECT_TRUE(frame.IsTransparent(35, 20));
    EXPECT_TRUE(frame.IsTransparent(5, 13));
}

TEST(FrameLayoutTest, PointsMapToTheAtlasCountingFromItsBottomRow)
{
    const FrameLayout frame = TrimmedFrame();
    // Logical u and v extend linearly past the stored part: u 0 is atlas column 10-5 = 5, v 0 is
    // row 196-14 = 182 from the bottom, and v 1 is 182+60 = 242.
    EXPECT_NEAR(5 / A, frame.AtlasU(0), 1e-6f);
    EXPECT_NEAR(182 / A, frame.AtlasV(0), 1e-6f);
    EXPECT_NEAR(242 / A, frame.AtlasV(1), 1e-6f);
}

TEST(FrameLayoutTest, FrameWithoutSizeDrawsNothingInsteadOfDividingByZero)
{
    FrameLayout frame = TrimmedFrame();
    // A zero frame or atlas size makes ClipRect report nothing drawn and collapse x instead of
    // dividing by that size.
    frame._frameWidth = 0;
    float x0 = 0, x1 = 10, y0 = 0, y1 = 10, uLeft = 0, uRight = 1, vBottom = 0, vTop = 1;
    EXPECT_FALSE(frame.ClipRect(x0, x1, y0, y1, uLeft, uRight, vBottom, vTop));
    EXPECT_EQ(x0, x1);
    FrameLayout noAtlas = TrimmedFrame();
    noAtlas._atlasWidth = 0;
    // The first call collapsed these values, so they are reset before the second case.
    x1 = 10;
    uRight = 1;
    EXPECT_FALSE(noAtlas.ClipRect(x0, x1, y0, y1, uLeft, uRight, vBottom, vTop));
}

} // namespace

#include "ResourceFixtures.h"
#include "render/PartialTexture.h"

namespace {

using Render::g_RenderDevice;
using Render::PartialTexture;

// The trimmed frame of the tables above, cut from a real 256 x 256 atlas on the recording device.
class PartialTextureDrawTest : public RecordedResourceTest {
protected:
    // Each test gets a real 256 x 256 atlas uploaded on the recording device; the assertion stops
    // SetUp if the upload produced no texture.
    void SetUp() override
    {
        RecordedResourceTest::SetUp();
        WritePng("atlas.png", 256, 256);
        _atlas = std::make_unique<RectangleTexture>("atlas.png");
        _atlas->Upload(true);
        ASSERT_NE(nullptr, _atlas->GetD3DTexture());
    }
    void TearDown() override
    {
        // The atlas is destroyed before the base class tears down.
        _atlas.reset();
        RecordedResourceTest::TearDown();
    }
    // Builds the trimmed frame above on the atlas. The two declared sizes are the atlas size the
    // frame data was written for, with 0 meaning no rescaling.
    std::unique_ptr<PartialTexture> Frame(int declaredWidth = 0, int declaredHeight = 0)
    {
        return std::make_unique<PartialTexture>(_atlas.get(), 10, 20, 30, 40, 5, 6, 50, 60, declaredWidth,
                                                declaredHeight);
    }

    std::unique_ptr<RectangleTexture> _atlas;
};

TEST_F(PartialTextureDrawTest, ReportsTheLogicalSizeScaledToTheLoadedAtlas)
{
    EXPECT_EQ(50, Frame()->GetWidth());
    EXPECT_EQ(60, Frame()->GetHeight());
    // A frames file written for an atlas twice as wide halves the frame's width.
    EXPECT_EQ(25, Frame(512, 0)->GetWidth());
    EXPECT_EQ(60, Frame(512, 0)->GetHeight());
    // A declared height of 128 against the loaded 256 doubles the height: 60*256/128 = 120.
    EXPECT_EQ(120, Frame(0, 128)->GetHeight());
}

TEST_F(PartialTextureDrawTest, DrawingTheWholeFrameDrawsOnlyTheStoredPicture)
{
    std::unique_ptr<PartialTexture> frame = Frame();
    // Binding the frame makes it the device's last bound texture, while the draw itself uses the
    // atlas's texture.
    frame->Bind();
    EXPECT_EQ(frame.get(), g_RenderDevice._lastBoundTexture);
    EXPECT_EQ(_atlas->GetD3DTexture(), frame->GetD3DTexture());
    EXPECT_EQ("atlas.png", frame->GetImage().GetPath());

    // These are the WholeFrame numbers of the clip table, now read from the recorded vertices.
    g_RenderDevice.DrawTexture(100, 200, 50, 60, 0, 1, 0, 1);
    ASSERT_FALSE(_recording->draws.empty());
    const D3D8::RecordedDraw& draw = _recording->draws.back();
    EXPECT_EQ(_atlas->GetD3DTexture(), draw.texture);
    ASSERT_EQ(4u, draw.vertices.size());
    // Strip order: bottom-left, bottom-right, top-left, top-right.
    EXPECT_NEAR(105, draw.vertices[0].eyeX, 1e-3f);
    EXPECT_NEAR(214, draw.vertices[0].eyeY, 1e-3f);
    EXPECT_NEAR(135, draw.vertices[3].eyeX, 1e-3f);
    EXPECT_NEAR(254, draw.vertices[3].eyeY, 1e-3f);
    EXPECT_NEAR(10 / A, draw.vertices[0].u, 1e-5f);
    EXPECT_NEAR(196 / A, draw.vertices[0].v, 1e-5f);
    EXPECT_NEAR(40 / A, draw.vertices[3].u, 1e-5f);
    EXPECT_NEAR(236 / A, draw.vertices[3].v, 1e-5f);
}

TEST_F(PartialTextureDrawTest, QuadsAreTrimmedAlongTheirOwnEdges)
{
    std::unique_ptr<PartialTexture> frame = Frame();
    frame->Bind();
    const D3DXVECTOR3 corners[4] = {{100, 200, 0}, {100, 250, 0}, {40, 200, 0}, {40, 250, 0}};
    // Same corners and expected values as the ClipQuad test, taken this time from what the device
    // recorded.
    g_RenderDevice.DrawTextureQuad(corners, 0, 1, 0, 1);
    const D3D8::RecordedDraw& draw = _recording->draws.back();
    const float want[4][2] = {{86, 205}, {86, 235}, {46, 205}, {46, 235}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(want[i][0], draw.vertices[i].eyeX, 1e-3f) << "corner " << i;
        EXPECT_NEAR(want[i][1], draw.vertices[i].eyeY, 1e-3f) << "corner " << i;
    }
}

TEST_F(PartialTextureDrawTest, ReleasingOrDeletingAFrameLeavesTheAtlasToTheOtherFrames)
{
    std::unique_ptr<PartialTexture> first = Frame();
    std::unique_ptr<PartialTexture> second = Frame();
    first->Bind();
    // Release drops only this frame's hold on the atlas texture and unbinds it; the atlas keeps
    // its texture for the other frame.
    first->Release();
    EXPECT_EQ(nullptr, first->GetD3DTexture());
    EXPECT_EQ(nullptr, g_RenderDevice._lastBoundTexture);
    EXPECT_NE(nullptr, _atlas->GetD3DTexture());

    second->Bind();
    // Deleting a bound frame also clears the device's last bound texture.
    second.reset();
    EXPECT_EQ(nullptr, g_RenderDevice._lastBoundTexture);
    EXPECT_NE(nullptr, _atlas->GetD3DTexture());
    // An untextured quad after that meets no dead hook.
    g_RenderDevice.DrawQuad(0, 0, 10, 10);
}

TEST_F(PartialTextureDrawTest, HitTestsAnswerForTheStoredRectangle)
{
    std::unique_ptr<PartialTexture> frame = Frame();
    EXPECT_FALSE(frame->IsTransparent(5, 14));
    EXPECT_TRUE(frame->IsTransparent(4, 14));
    EXPECT_TRUE(frame->IsTransparent(5, 54));
}

} // namespace
