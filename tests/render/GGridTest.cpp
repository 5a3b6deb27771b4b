/*
 * Tests GGrid drawing through a recording device fixture. Each test builds a small grid over a
 * made-up texture, moves or tints its nodes, then calls Draw and inspects the recorded quads.
 * Nodes are addressed as GetNode(column, row), and a grid of c x r cells holds c + 1 by r + 1
 * nodes.
 */
#include "render/GGrid.h"

#include "DrawableFixtures.h"

#include <limits>

namespace {

// The smallest grid: nodes as built, nothing animated.
class StillGrid : public GGrid {
public:
    using GGrid::GGrid;
    // Does nothing, so node offsets and colours stay exactly as the test set them until Draw.
    void Update(float) override {}
};

using GGridTest = DrawableTest;

TEST_F(GGridTest, UntouchedGridDrawsThePictureOverItsSize)
{
    RectangleTexture* texture = MakeTexture(64, 32);
    StillGrid grid(texture, 1, 1);
    grid.Draw(10, 20);
    ASSERT_EQ(Quads().size(), 1u);
    const RecordedQuad q = Quads()[0];
    // A 64 x 32 texture drawn at (10, 20) covers x 10 to 74 and y 20 to 52.
    ExpectExtent(q, 10.0f, 74.0f, 20.0f, 52.0f);
    EXPECT_FLOAT_EQ(q.u0, 0.0f);
    EXPECT_FLOAT_EQ(q.u1, 1.0f);
    EXPECT_FLOAT_EQ(q.v1, 1.0f);
    for (D3DCOLOR colour : q.colors)
        EXPECT_EQ(colour, 0xFFFFFFFFu);
    EXPECT_EQ(_recording->draws[0].texture, texture->GetD3DTexture());
    // Drawing is expected to leave the device's world stack empty, so any transform Draw pushes is
    // popped again.
    EXPECT_TRUE(Render::g_RenderDevice._worldStack.empty());
}

TEST_F(GGridTest, MovedNodesBendThePictureWhileItsCoordinatesStay)
{
    StillGrid grid(MakeTexture(64, 32), 2, 1);
    // Column 1 sits at x 32 of the 64-wide picture; shifting both of its nodes by 8 moves the
    // shared edge to 40 while u stays 0.5.
    grid.GetNode(1, 0).dx = 8;
    grid.GetNode(1, 1).dx = 8;
    grid.Draw(0, 0);
    const std::vector<RecordedQuad> quads = Quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].x1, 40.0f);
    EXPECT_FLOAT_EQ(quads[0].u1, 0.5f);
    EXPECT_FLOAT_EQ(quads[1].x0, 40.0f);
    EXPECT_FLOAT_EQ(quads[1].x1, 64.0f);
    EXPECT_FLOAT_EQ(quads[1].u0, 0.5f);
}

TEST_F(GGridTest, NodeColoursAreScaledByTheGridColour)
{
    StillGrid grid(MakeTexture(16, 16), 1, 1);
    grid.GetNode(0, 0).colour.a = 128;
    grid.GetNode(1, 1).colour.r = 100;
    // Arguments run alpha, red, green, blue: 1.7 clamps to 1, and -1 and NaN both become 0;
    // GetColor turns 0.5 x 255 = 127.5 into 127.
    grid.SetColor(0.5f, 1.7f, -1.0f, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(grid.alpha, 0.5f);
    EXPECT_FLOAT_EQ(grid.red, 1.0f);
    EXPECT_FLOAT_EQ(grid.green, 0.0f);
    EXPECT_FLOAT_EQ(grid.blue, 0.0f);
    EXPECT_EQ(grid.GetColor(), Color(255, 0, 0, 127));
    grid.Draw(0, 0);
    ASSERT_EQ(Quads().size(), 1u);
    const RecordedQuad q = Quads()[0];
    EXPECT_EQ(q.colors[0], 0x40FF0000u) << "alpha 128 x 0.5";
    // Node (1, 1) keeps full alpha, so 255 x 0.5 gives 0x7F, and its red of 100 is 0x64.
    EXPECT_EQ(q.colors[3], 0x7F640000u);
}

TEST_F(GGridTest, GridsWithoutCellsTextureOrVisibilityDrawNothing)
{
    RectangleTexture* texture = MakeTexture(16, 16);
    StillGrid noColumns(texture, 0, 3);
    StillGrid noTexture(nullptr, 2, 2);
    StillGrid hidden(texture, 2, 2);
    hidden.visible = false;
    StillGrid unset;
    for (GGrid* grid : std::initializer_list<GGrid*>{&noColumns, &noTexture, &hidden, &unset})
        grid->Draw(0, 0);
    EXPECT_TRUE(_recording->draws.empty());
    // Zero columns still yield one column of nodes, and the node in the last row has v 1.
    EXPECT_EQ(noColumns.GetNodes().size(), 1u);
    EXPECT_FLOAT_EQ(noColumns.GetNode(0, 3).u, 0.0f);
    EXPECT_FLOAT_EQ(noColumns.GetNode(0, 3).v, 1.0f);
}

TEST_F(GGridTest, NodesOutsideTheGridGiveAScratchNode)
{
    StillGrid grid(MakeTexture(16, 16), 2, 2);
    // Both indices fall outside the 3 x 3 nodes of a 2 x 2 grid, so the writes land on a scratch
    // node and every real node keeps zero offsets.
    grid.GetNode(3, 0).dx = 99;
    grid.GetNode(0, 7).dy = 99;
    EXPECT_TRUE(LogHas("Grid node (3, 0) lies outside the 2 x 2 grid"));
    for (const auto& column : grid.GetNodes())
        for (const GridNode& node : column)
            EXPECT_EQ(node.dx + node.dy, 0.0f);
}

TEST_F(GGridTest, NewTextureKeepsTheNodesAndCopiesAreIndependent)
{
    StillGrid grid(MakeTexture(16, 16), 2, 2);
    grid.GetNode(2, 2).dy = 5;
    grid.SetTexture(MakeTexture(64, 32));
    EXPECT_EQ(grid.width, 64);
    EXPECT_FLOAT_EQ(grid.GetNode(2, 2).dy, 5.0f);
    StillGrid copy(grid);
    copy.GetNode(2, 2).dy = 0;
    EXPECT_FLOAT_EQ(grid.GetNode(2, 2).dy, 5.0f);
    grid.Draw(0, 0);
    ASSERT_EQ(Quads().size(), 4u);
    EXPECT_FLOAT_EQ(Quads()[3].x1, 64.0f);
    // The 32-high picture plus the dy of 5 on node (2, 2) puts the bottom of the last quad at 37.
    EXPECT_FLOAT_EQ(Quads()[3].y1, 37.0f);
    grid.SetSize(1, 1);
    EXPECT_EQ(grid.GetNodes().size(), 2u);
    EXPECT_FLOAT_EQ(grid.GetNode(1, 1).dy, 0.0f) << "a new size rebuilds the nodes";
}

} // namespace
