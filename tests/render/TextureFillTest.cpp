/*
 * Tests TextureFill, which cuts a texture into border and middle pieces and draws one quad per
 * cell of the target rectangle. Border pieces keep their texel size, while middle pieces either
 * stretch or, in tile mode, repeat at natural size. Tests draw through the recording device and
 * read back quads, texture coordinates and render state. They also cover option flags, loading
 * from XML, blending for opaque textures, and what happens with reversed, too small or invalid
 * rectangles.
 */
#include "render/TextureFill.h"

#include "DrawableFixtures.h"

#include <tinyxml.h>

namespace {

class TextureFillTest : public DrawableTest {
protected:
    // The pop-up frame: a 128 x 128 texture with borders 38 left and right, 36 top and bottom.
    TextureFill PopUpFrame() { return TextureFill(MakeTexture(128, 128), 38, 38, 36, 36, false, false); }
};

// Quads come column by column, index i * 3 + j. On a 300 x 100 target the middle column spans
// 38..262 on screen but only texels 38..90, and the middle row spans 36..64 from texels 36..92.
TEST_F(TextureFillTest, BordersKeepTheirSizeAndTheMiddleStretches)
{
    TextureFill fill = PopUpFrame();
    fill.Draw(0, 300, 0, 100);
    const std::vector<RecordedQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 9u);
    const float columns[][4] = {{0, 38, 0, 38}, {38, 262, 38, 90}, {262, 300, 90, 128}};  // screen x, texture x
    const float rows[][4] = {{0, 36, 0, 36}, {36, 64, 36, 92}, {64, 100, 92, 128}};        // screen y, texture y
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const RecordedQuad& q = quads[size_t(i * 3 + j)];
            SCOPED_TRACE("column " + std::to_string(i) + " row " + std::to_string(j));
            ExpectExtent(q, columns[i][0], columns[i][1], rows[j][0], rows[j][1]);
            EXPECT_FLOAT_EQ(q.u0 * 128, columns[i][2]);
            EXPECT_FLOAT_EQ(q.u1 * 128, columns[i][3]);
            EXPECT_FLOAT_EQ(q.v0 * 128, rows[j][2]);
            EXPECT_FLOAT_EQ(q.v1 * 128, rows[j][3]);
        }
    }
    int vertical = 0, horizontal = 0;
    // The fixed sizes are the border sums: 36 + 36 = 72 vertically and 38 + 38 = 76 horizontally.
    fill.GetFixedSize(vertical, horizontal);
    EXPECT_EQ(vertical, 72);
    EXPECT_EQ(horizontal, 76);
    IntRect rect;
    ASSERT_TRUE(fill.GetTextureRect(rect));
    EXPECT_EQ(rect.w, 128);
}

// A 50 x 50 rectangle is narrower than the 76 units of border, so the middle column and row shrink
// to zero. The far borders keep full size and run past the rectangle, to 76 across and 72 down.
TEST_F(TextureFillTest, RectangleSmallerThanItsBordersCollapsesTheMiddle)
{
    PopUpFrame().DrawRect(0, 0, 50, 50);
    const std::vector<RecordedQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 9u);
    EXPECT_FLOAT_EQ(quads[0].x1, 38.0f);
    EXPECT_FLOAT_EQ(quads[3].x0, 38.0f);
    EXPECT_FLOAT_EQ(quads[3].x1, 38.0f) << "the stretched column has no width";
    EXPECT_FLOAT_EQ(quads[6].x1, 76.0f) << "the right border keeps its 38 pixels and overflows";
    EXPECT_FLOAT_EQ(quads[1].y1, 36.0f);
    EXPECT_FLOAT_EQ(quads[2].y1, 72.0f);
}

// A left edge greater than the right still covers 20..100, but u is mirrored so the left side
// samples u = 1. The world matrix pushed for the mirror must be popped afterwards.
TEST_F(TextureFillTest, ReversedEdgesMirrorTheFill)
{
    TextureFill fill(MakeTexture(64, 64), 0, 0, 0, 0, false, false);
    fill.Draw(100, 20, 0, 10);
    ASSERT_EQ(Quads().size(), 1u);
    const RecordedQuad q = Quads()[0];
    EXPECT_FLOAT_EQ(q.x0, 20.0f);
    EXPECT_FLOAT_EQ(q.x1, 100.0f);
    EXPECT_FLOAT_EQ(q.uAtLeft, 1.0f) << "flipped left to right";
    EXPECT_TRUE(Render::g_RenderDevice._worldStack.empty()) << "the matrix is popped again";
}

// In tile mode, 100 units of a 32-texel piece give three whole tiles plus a 4-unit tile with u1 =
// 4 / 32. A height of 16 uses half the texture (v1 0.5).
TEST_F(TextureFillTest, TileModeRepeatsEachPieceAtItsNaturalSize)
{
    TextureFill fill(MakeTexture(32, 32), 0, 0, 0, 0, true, false);
    fill.Draw(0, 100, 0, 16);
    const std::vector<RecordedQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 4u);
    const float starts[] = {0, 32, 64, 96};
    const float widths[] = {32, 32, 32, 4};
    for (size_t a = 0; a < 4; ++a) {
        EXPECT_FLOAT_EQ(quads[a].x0, starts[a]);
        EXPECT_FLOAT_EQ(quads[a].x1 - quads[a].x0, widths[a]);
        EXPECT_FLOAT_EQ(quads[a].u0, 0.0f) << "every tile starts at the piece's start";
        EXPECT_FLOAT_EQ(quads[a].u1 * 32, widths[a]);
        EXPECT_FLOAT_EQ(quads[a].v1, 0.5f);
    }

    _recording->Forget();
    // With width 96 the three tiles fill the cell exactly, and a fourth tile of zero width is
    // still emitted.
    fill.Draw(0, 96, 0, 16);
    ASSERT_EQ(Quads().size(), 4u);
    EXPECT_FLOAT_EQ(Quads()[3].x1 - Quads()[3].x0, 0.0f) << "a cell of whole tiles ends with an empty one";
}

// With no_centre, 38 / 38 borders skip only the middle cell (8 quads). Removing the right border
// gives 6 quads, and removing both gives one column of 3 quads.
TEST_F(TextureFillTest, NoCentreSkipsOnlyInnerCells)
{
    const struct {
        int left, right;
        size_t quads;
    } cases[] = {{38, 38, 8}, {38, 0, 6}, {0, 0, 3}};
    for (const auto& c : cases) {
        _recording->Forget();
        TextureFill(MakeTexture(128, 128), c.left, c.right, 36, 36, false, true).Draw(0, 300, 0, 100);
        EXPECT_EQ(Quads().size(), c.quads) << c.left << " " << c.right;
    }
}

// With a texture that has no alpha, the centre cell (draw 4) is drawn without blending for an
// opaque vertex colour and with blending for alpha 0x80. In both cases blending is left enabled
// after the draw.
TEST_F(TextureFillTest, OpaqueFillsDrawWithoutBlending)
{
    RectangleTexture* opaque = MakeTexture(16, 16);
    opaque->GetImage().SetHasAlpha(false);
    TextureFill fill(opaque, 4, 4, 4, 4, false, false);
    const struct {
        D3DCOLOR colour;
        bool blended;
    } cases[] = {{0xFFFFFFFF, false}, {0x80FFFFFF, true}};
    for (const auto& c : cases) {
        _recording->Forget();
        Render::g_RenderDevice.SetVertexColor(c.colour);
        fill.Draw(0, 50, 0, 50);
        ASSERT_EQ(_recording->draws.size(), 9u);
        EXPECT_EQ(_recording->draws[4].BlendEnabled(), c.blended) << std::hex << c.colour;
        DWORD after = 0;
        Render::g_RenderDevice._device->GetRenderState(D3DRS_ALPHABLENDENABLE, &after);
        EXPECT_EQ(after, DWORD(TRUE));
    }
    Render::g_RenderDevice.SetVertexColor(0xFFFFFFFF);
}

TEST_F(TextureFillTest, XmlStripesAndBordersFillTheLists)
{
    TextureFill fill;
    fill._texture = MakeTexture(128, 64);
    TiXmlDocument document;
    document.Parse(R"(<fill mode="tiled" no_center="" left="10" right="20" top="3">
        <verticalStripes><stripe size="5" type="stretched"/><stripe size="7"/><stripe type="odd"/></verticalStripes>
    </fill>)");
    // An empty no_center value still sets the flag. The stripe without a size gets length 0, and
    // the stripes are stretched only when their type is "stretched".
    fill.Load(document.RootElement());
    EXPECT_TRUE(fill._tile);
    EXPECT_TRUE(fill._noCentre);
    ASSERT_EQ(fill._vertical.size(), 3u);
    EXPECT_EQ(fill._vertical[0].length, 5);
    EXPECT_EQ(fill._vertical[0].stretched, 1);
    EXPECT_EQ(fill._vertical[1].stretched, 0);
    EXPECT_EQ(fill._vertical[2].length, 0);
    // The columns come from left and right: 10, then 128 - 10 - 20 = 98 stretched, then 20.
    ASSERT_EQ(fill._horizontal.size(), 3u) << "columns from left and right";
    EXPECT_EQ(fill._horizontal[0].length, 10);
    EXPECT_EQ(fill._horizontal[1].length, 98);
    EXPECT_EQ(fill._horizontal[1].stretched, 1);
    EXPECT_EQ(fill._horizontal[2].length, 20);

    // A stripe of no length in tile mode draws nothing for its cells.
    fill._noCentre = false;
    fill.Draw(0, 200, 0, 100);
    for (const RecordedQuad& q : Quads())
        EXPECT_NE(q.v0 * 64, 12.0f) << "no tile of the empty top row";
}

TEST_F(TextureFillTest, WithoutTextureNothingIsDrawn)
{
    // Without a texture no columns are built, Draw is a no-op, and GetTextureRect returns false,
    // leaving rect unchanged.
    TextureFill fill(nullptr, 4, 4, 4, 4, false, false);
    EXPECT_TRUE(fill._horizontal.empty());
    fill.Draw(0, 100, 0, 100);
    IntRect rect{1, 2, 3, 4};
    EXPECT_FALSE(fill.GetTextureRect(rect));
    EXPECT_EQ(rect.x, 1);
    TextureFill broken(MakeTexture(8, 8), 0, 0, 0, 0, false, false);
    // A NaN right edge must produce no draw calls.
    broken.Draw(0, std::numeric_limits<float>::quiet_NaN(), 0, 10);
    EXPECT_TRUE(_recording->draws.empty());
}

} // namespace
