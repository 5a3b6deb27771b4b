/*
 * Checks the menu scene's moving ornaments: the trapezoid weight function, the waving cloth of the
 * easel veil and ship sails, leaves that flick under a fast mouse, and a liana that swings. Each
 * test builds items from XML snippets through the SceneTest fixture's Item and Picture helpers. It
 * then drives Update with fixed time steps and mouse positions from MoveMouse, and reads positions
 * back from the objects. Draw calls are counted in the fixture's recording after calling Forget,
 * so only the draws of the object under test are seen.
 */
#include "SceneFixture.h"

#include "menu/MenuLeaf.h"
#include "menu/WavingCloth.h"
#include "render/TrapezoidWeight.h"

#include <cmath>

namespace {

using namespace MainMenu;
using scenetest::SceneTest;

// Adds nothing; Picture, Item, MoveMouse and recording all come from SceneTest.
class ClothLeafTest : public SceneTest {};

// Which vertices of a cloth move away from their grid place at any phase, and along which axes.
struct Motion {
    bool x = false;
    bool y = false;
};

// Takes the cloth by value, so setting its phase leaves the caller's cloth untouched. Vertex (i,
// j) rests at x + i * w / columns; for a 60-wide texture with 3 columns, column 2 rests at x + 40.
std::vector<std::vector<Motion>> Moves(WavingCloth cloth)
{
    // One entry per vertex, so each dimension is one more than the cell count.
    std::vector<std::vector<Motion>> moves(cloth.columns + 1, std::vector<Motion>(cloth.rows + 1));
    const float w = float(cloth.texture->GetWidth()), h = float(cloth.texture->GetHeight());
    // Forty phases 0.37 apart sample the wave from 0 to about 14.4, so any vertex that moves at
    // all should show it at some sample.
    for (int step = 0; step < 40; ++step) {
        cloth.phase = 0.37f * step;
        for (int i = 0; i <= cloth.columns; ++i) {
            for (int j = 0; j <= cloth.rows; ++j) {
                float sx = 0.0f, sy = 0.0f;
                cloth.VertexPosition(i, j, sx, sy);
                // The OR keeps a vertex marked as moving once any sampled phase displaced it; 1e-3
                // absorbs float rounding.
                moves[i][j].x |= std::fabs(sx - (cloth.x + i * w / cloth.columns)) > 1e-3f;
                moves[i][j].y |= std::fabs(sy - (cloth.y + j * h / cloth.rows)) > 1e-3f;
            }
        }
    }
    return moves;
}

TEST_F(ClothLeafTest, TrapezoidWeightTakesTheFirstEdgeThatApplies)
{
    // All cases use the limits 0, 10, 90, 100 on both axes; for example x 50, y 5 sits halfway up
    // the 0..10 edge and gives 0.5, and x 95 sits halfway down the 90..100 edge.
    const struct {
        float x, y, weight;
    } cases[] = {
        {0.0f, 50.0f, 0.0f},    // the lower limits are outside
        {100.0f, 50.0f, 1.0f},  // the upper ones inside, past the falling edge
        {50.0f, 5.0f, 0.5f},   {95.0f, 50.0f, 0.5f}, {50.0f, 50.0f, 1.0f},
        {5.0f, 95.0f, 0.5f},    // x decides before y
        {101.0f, 50.0f, 0.0f},  {50.0f, -1.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(TrapezoidWeight(c.x, c.y, 0, 10, 90, 100, 0, 10, 90, 100), c.weight) << c.x << "," << c.y;
}

TEST_F(ClothLeafTest, VeilAndSailsMoveOnlyTheirInnerVertexRows)
{
    Picture("#cloth", 60, 60);
    MenuEasel easel;
    MenuShip ship;
    easel.Load(Item(R"(<item textureId="#cloth"><attributes part="veil"/><pos x="10" y="20"/></item>)"));
    ship.Load(Item(R"(<item textureId="#cloth"><attributes part="sail1"/><pos x="10" y="20"/></item>)"));
    // Only part "sail1" was loaded, so the ship's second sail stays inactive.
    EXPECT_EQ(easel.Veil().columns, 3);
    EXPECT_EQ(ship.Sail(0).columns, 5);
    EXPECT_FALSE(ship.Sail(1).active);

    const struct {
        const WavingCloth* cloth;
        std::vector<int> movingRows;
        bool movesY;
    } cases[] = {{&easel.Veil(), {1}, false}, {&ship.Sail(0), {1, 2, 3}, true}};
    for (const auto& c : cases) {
        const auto moves = Moves(*c.cloth);
        for (int i = 0; i <= c.cloth->columns; ++i) {
            for (int j = 0; j <= c.cloth->rows; ++j) {
                // Column 0 is expected never to move, so the cloth stays fixed along that edge.
                const bool expected =
                    i > 0 && std::find(c.movingRows.begin(), c.movingRows.end(), j) != c.movingRows.end();
                EXPECT_EQ(moves[i][j].x, expected) << i << "," << j;
                EXPECT_EQ(moves[i][j].y, expected && c.movesY) << i << "," << j;
            }
        }
    }
    // Speed 3, period 0: the amplitude stays 1.
    WavingCloth sail = ship.Sail(0);
    const float phase = sail.phase;
    // The phase advances by speed times the step: 3 * 0.5 = 1.5.
    sail.Update(0.5f);
    EXPECT_FLOAT_EQ(sail.phase, phase + 1.5f);
    EXPECT_EQ(sail.amplitude, 1.0f);

    recording->Forget();
    ship.Draw();
    // 25 draws match the sail's 5 columns by 5 rows of cells.
    EXPECT_EQ(recording->draws.size(), 25u) << "one quad per cell; no boat, no second sail";
}

TEST_F(ClothLeafTest, LeavesFlickOnlyForAFastMouseAndBendByTheirAxis)
{
    Picture("#leaf", 64, 32);
    MenuLeaf leaves;
    // Both leaves share one texture, position and pivot and differ only in the axis they bend
    // along.
    leaves.Load(Item(R"(<item textureId="#leaf"><attributes reactOffset="x"/><pos x="100" y="100"/><pivot x="90" y="110"/></item>)"));
    leaves.Load(Item(R"(<item textureId="#leaf"><attributes reactOffset="y"/><pos x="100" y="100"/><pivot x="90" y="110"/></item>)"));
    auto& leaf = leaves.Leaves()[0];
    // Rest points follow the 64 x 32 picture at (100, 100): the tip is at 100 + 64 = 164, the
    // middle at 100 + 32 / 2 = 116, and the half width is 16.
    EXPECT_EQ(leaf.spine[2].restX, 164.0f);
    EXPECT_EQ(leaf.spine[1].restY, 116.0f);
    EXPECT_EQ(leaf.spine[1].halfWidth, 16.0f);
    EXPECT_EQ(leaves.Leaves()[1].bendAxis, 1);

    const struct {
        float speed, angle;
        bool kicks;
        float amplitude;
    } cases[] = {
        {150.0f, 1.0f, false, 0.0f},
        {300.0f, 1.0f, true, 3.0f},     // clamped up to 4
        // From amplitude 4 on the leaf may be flicked again at once, while the offset still fades.
        {6000.0f, -1.0f, false, -4.5f},
        {20000.0f, 1.0f, false, 6.0f},  // clamped down to 8
    };
    for (const auto& c : cases) {
        // Clearing the flick state makes every case start from a resting leaf, so the cases do not
        // depend on one another.
        leaf.kicking = false;
        leaf.kickAmplitude = leaf.kickTime = leaf.kickOffset = 0.0f;
        // The point (120, 110) lies on the first leaf's picture, which covers 100..164 by
        // 100..132.
        MoveMouse(120, 110, c.speed, c.angle);
        leaves.Update(0.0f);
        EXPECT_EQ(leaf.kicking, c.kicks) << c.speed;
        EXPECT_FLOAT_EQ(leaf.kickAmplitude, c.amplitude) << c.speed;
    }
    // The flick fades out and the leaf can be flicked again.
    MoveMouse(-1000, -1000, 0.0f, 0.0f);
    // Six hundred steps of 1/60 s give the flick ten seconds to fade with the mouse far away.
    for (int i = 0; i < 600; ++i)
        leaves.Update(1.0f / 60.0f);
    EXPECT_FALSE(leaf.kicking);
    EXPECT_EQ(leaf.kickOffset, 0.0f);

    // Axis "x": the middle turns against the ends; axis "y": all three turn together.
    for (auto& l : leaves.Leaves())
        l.phase = 1.0f;
    leaves.Update(0.5f);
    // The turn about the pivot (90, 110) from a spine point's rest position to its current one.
    const auto turnFrom = [](float restX, float restY, const MenuLeaf::SpinePoint& p) {
        return std::atan2(p.y - 110.0f, p.x - 90.0f) - std::atan2(restY - 110.0f, restX - 90.0f);
    };
    const auto& x = leaves.Leaves()[0];
    const auto& y = leaves.Leaves()[1];
    const float ends = turnFrom(x.spine[2].restX, x.spine[2].restY, x.spine[2]);
    // The middle point is also displaced by this amount along its bend axis, so the rest point is
    // shifted by it before the turn is compared.
    const float bend = -2.0f * std::sin(1.5f);
    // 0.052359879 is 3 degrees in radians, the largest turn of the tips.
    EXPECT_NEAR(ends, std::sin(1.5f) * 0.052359879f, 1e-4f);
    EXPECT_NEAR(turnFrom(y.spine[0].restX, y.spine[0].restY, y.spine[0]), ends, 1e-4f);
    EXPECT_NEAR(turnFrom(x.spine[1].restX + bend, x.spine[1].restY, x.spine[1]), -ends, 1e-4f);
    EXPECT_NEAR(turnFrom(y.spine[1].restX, y.spine[1].restY + bend, y.spine[1]), ends, 1e-4f);

    recording->Forget();
    leaves.Draw();
    EXPECT_EQ(recording->draws.size(), 4u) << "each leaf twice";
}

TEST_F(ClothLeafTest, LianaSwingsItsInnerNodesAndSwaysTheEnds)
{
    Picture("#liana", 256, 16);
    MenuLiana liana;
    // Update and Draw before Load must do nothing harmful.
    liana.Update(0.1f);
    liana.Draw();
    EXPECT_FALSE(liana.Loaded());
    // The nodes run from the bottom (y 600) to the top (y 300).
    liana.Load(Item(R"(<item textureId="#liana"><pos x="300" y="300"/>
        <node x="310" y="600" h="8"/><node x="312.5" y="500" h="8"/><node x="311" y="400" h="8"/><node x="309" y="300" h="6"/></item>)"));
    ASSERT_EQ(liana.Nodes().size(), 4u);

    // A sideways sweep through the hit box (300..316 across, 300..556 down) swings it.
    MoveMouse(308, 450, 0.0f, 0.0f, 300);
    liana.Update(1.0f / 60.0f);
    EXPECT_GT(liana.SwingVelocity(), 0.0f);
    MoveMouse(-1000, -1000, 0.0f, 0.0f, -1000);
    float time = 1.0f / 60.0f;
    float widest = 0.0f;
    for (int i = 0; i < 300; ++i) {
        liana.Update(1.0f / 60.0f);
        time += 1.0f / 60.0f;
        widest = std::max(widest, std::fabs(liana.Swing()));
        // The expected sway at this time: the ends move by o in opposite directions, and the inner
        // nodes add the swing on top of the same sway.
        const float o = std::cos(time / 1.2f) * std::sin(time) + std::sin(0.9f * time + 4.0f) / 3.0f;
        const auto& nodes = liana.Nodes();
        ASSERT_NEAR(nodes[0].x, 310.0f - o, 1e-3f);
        ASSERT_NEAR(nodes[3].x, 309.0f + o, 1e-3f);
        ASSERT_NEAR(nodes[1].x, 312.5f + o + liana.Swing(), 1e-3f);
        ASSERT_NEAR(nodes[2].x, 311.0f - o + liana.Swing(), 1e-3f);
    }
    // The sweep must have given a swing wider than one unit at some point.
    EXPECT_GT(widest, 1.0f);

    // A step of no length gives no push and no infinities.
    MoveMouse(308, 450, 0.0f, 0.0f, 290);
    // A zero time step must not divide the mouse movement into an infinite velocity.
    liana.Update(0.0f);
    EXPECT_TRUE(std::isfinite(liana.SwingVelocity()));

    recording->Forget();
    liana.Draw();
    EXPECT_EQ(recording->draws.size(), 3u);
    // Wrap addressing along U lets the texture repeat along the liana instead of being stretched.
    EXPECT_EQ(recording->draws[0].stage0[D3DTSS_ADDRESSU], DWORD(D3DTADDRESS_WRAP));
}

} // namespace
