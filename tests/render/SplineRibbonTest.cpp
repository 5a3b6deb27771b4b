/*
 * Tests SplineRibbon, which follows a path of (x, y, half-width) keys and builds a triangle strip
 * of vertex pairs, one either side of the centre line. Each test adds keys, then calls Build(n)
 * for n segments, then optionally UpdateFade(progress) and Draw, in that order. UpdateFade changes
 * only the alpha byte of each pair, and Draw sends the strip with a texture coordinate that
 * scrolls with the progress. The last test checks how GetGlobalGradient maps a 0..1 position onto
 * the sectors of a SplinePath.
 */
#include "render/SplineRibbon.h"

#include "DrawableFixtures.h"

#include <cmath>
#include <limits>

namespace {

class SplineRibbonTest : public DrawableTest {
protected:
    // A band from (0, 0) to (300, 100) through (100, 80), 10 units wide on each side.
    static SplineRibbon Band(int points = 3)
    {
        SplineRibbon ribbon;
        const float keys[][3] = {{0, 0, 10}, {100, 80, 10}, {300, 100, 10}};
        // points limits how many of the three keys are added, so Band(1) gives the single-key path
        // that the degenerate test needs.
        for (int i = 0; i < points; ++i)
            ribbon.AddPoint(keys[i][0], keys[i][1], keys[i][2]);
        return ribbon;
    }

    // Vertices come in pairs at 2 * pair and 2 * pair + 1, and alpha is the top byte of the
    // colour, so this reads the fade of one pair through its first vertex.
    static int PairAlpha(const SplineRibbon& ribbon, int pair)
    {
        return int(ribbon.mesh._vertices[size_t(2 * pair)].color >> 24);
    }
};

// With n = 1 there are 2 pairs, so 4 vertices and 2 triangles. Pair 1, the end of the band, must
// stay at alpha 0 for every progress, including on its second vertex.
TEST_F(SplineRibbonTest, OneSegmentMakesTwoTrianglesAndTheLastPairIsAlwaysDark)
{
    SplineRibbon ribbon = Band(2);
    ribbon.Build(1);
    ASSERT_EQ(ribbon.mesh._vertices.size(), 4u);
    EXPECT_EQ(ribbon.mesh._primitiveCount, 2);
    for (float progress : {0.0f, 0.3f, 0.5f, 1.0f}) {
        ribbon.UpdateFade(progress);
        EXPECT_EQ(PairAlpha(ribbon, 1), 0) << progress;
        EXPECT_EQ(ribbon.mesh._vertices[3].color >> 24, 0u);
    }
}

TEST_F(SplineRibbonTest, BrightSectionTravelsWithTheProgress)
{
    // Each case gives n segments and a progress, then the alpha expected for each of the n + 1
    // pairs, within 1. For example, at n = 3 and progress 0.5 only pair 2 is fully bright.
    const struct {
        int n;
        float progress;
        std::vector<int> alphas;  // per pair
    } cases[] = {
        {1, 0.0f, {0, 0}},
        {3, 0.5f, {0, 0, 255, 0}},
        {3, 0.25f, {127, 127, 0, 0}},
        {4, 0.5f, {0, 0, 153, 153, 0}},
    };
    for (const auto& c : cases) {
        SplineRibbon ribbon = Band();
        ribbon.Build(c.n);
        ribbon.UpdateFade(c.progress);
        for (int i = 0; i <= c.n; ++i)
            EXPECT_NEAR(PairAlpha(ribbon, i), c.alphas[size_t(i)], 1) << "n " << c.n << " pair " << i;
        // The fade must touch only the alpha byte, so the low 24 bits stay white.
        EXPECT_EQ(ribbon.mesh._vertices[0].color & 0xFFFFFFu, 0xFFFFFFu) << "the colour stays";
    }
}

// Two keys 100 apart with half-width 10 and n = 3 give 4 pairs. The test expects pair i at x = 25
// * i with u = 0.25 * i, the first vertex of each pair at y -10 (v 0) and the second at y +10 (v
// 1).
TEST_F(SplineRibbonTest, PairsStraddleTheCentreLine)
{
    SplineRibbon ribbon;
    ribbon.AddPoint(0, 0, 10);
    ribbon.AddPoint(100, 0, 10);
    ribbon.Build(3);
    ASSERT_EQ(ribbon.mesh._vertices.size(), 8u);
    for (int i = 0; i < 4; ++i) {
        const Render::Vertex& a = ribbon.mesh._vertices[size_t(2 * i)];
        const Render::Vertex& b = ribbon.mesh._vertices[size_t(2 * i + 1)];
        EXPECT_FLOAT_EQ(a.x, 25.0f * float(i));
        EXPECT_FLOAT_EQ(a.y, -10.0f);
        EXPECT_FLOAT_EQ(b.y, 10.0f);
        EXPECT_FLOAT_EQ(a.u, 0.25f * float(i));
        EXPECT_FLOAT_EQ(a.v, 0.0f);
        EXPECT_FLOAT_EQ(b.v, 1.0f);
    }
}

// The head is the path point at the current progress, and z becomes 1 only once the end is
// reached. A negative progress stays at the start key, and 1/3 is expected to land exactly on the
// middle key (100, 80).
TEST_F(SplineRibbonTest, HeadPointStopsAtTheEnd)
{
    SplineRibbon ribbon = Band();
    ribbon.Build(8);
    const struct {
        float progress;
        float x, y, ended;
    } cases[] = {{1.0f, 300, 100, 1}, {0.0f, 0, 0, 0}, {-1.0f, 0, 0, 0}, {1.0f / 3.0f, 100, 80, 0}};
    for (const auto& c : cases) {
        ribbon.UpdateFade(c.progress);
        const D3DXVECTOR3 head = ribbon.GetHeadPoint();
        EXPECT_NEAR(head.x, c.x, 1e-3) << c.progress;
        EXPECT_NEAR(head.y, c.y, 1e-3) << c.progress;
        EXPECT_EQ(head.z, c.ended) << c.progress;
    }
}

// Draw must issue one triangle strip of 2n triangles. Its u runs from 0 to 6n / (n + 1), which is
// 5 for n = 5, so the texture must wrap. After the draw the texture matrix is back to identity.
TEST_F(SplineRibbonTest, DrawRepeatsTheTextureAlongTheBand)
{
    const int n = 5;
    RectangleTexture* texture = MakeTexture(32, 32);
    texture->_clampMode = 0;  // ribbons need a wrapping texture
    texture->Bind();
    SplineRibbon ribbon = Band();
    ribbon.Build(n);
    ribbon.Draw();
    ASSERT_EQ(_recording->draws.size(), 1u);
    const D3D8::RecordedDraw& draw = _recording->draws[0];
    EXPECT_EQ(draw.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(draw.primitiveCount, UINT(2 * n));
    const RecordedQuad extent = QuadOf(draw);
    EXPECT_FLOAT_EQ(extent.u0, 0.0f);
    EXPECT_FLOAT_EQ(extent.u1, 6.0f * n / (n + 1));
    D3DMATRIX matrix;
    Render::g_RenderDevice._device->GetTransform(D3DTS_TEXTURE0, &matrix);
    EXPECT_FLOAT_EQ(matrix._11, 1.0f) << "the texture matrix is reset";
    EXPECT_FLOAT_EQ(matrix._31, 0.0f);

    _recording->Forget();
    ribbon.UpdateFade(0.5f);
    ribbon.Draw();
    // After UpdateFade(0.5) the strip starts at u = -0.5 * scroll, so the texture moves along the
    // band as the progress grows.
    EXPECT_FLOAT_EQ(QuadOf(_recording->draws[0]).u0, -0.5f * ribbon.scroll) << "scrolled by the progress";
}

TEST_F(SplineRibbonTest, RebuildReplacesTheStrip)
{
    SplineRibbon ribbon = Band();
    ribbon.Build(3);
    // BuildInRect replaces the strip from Build(3) rather than appending to it, so there are still
    // 8 vertices. Here u starts at 0.5 and v runs from 0.25 to 0.75.
    ribbon.BuildInRect(3, 0.5f, 0.25f, 1.0f, 0.75f);
    ASSERT_EQ(ribbon.mesh._vertices.size(), 8u);
    EXPECT_FLOAT_EQ(ribbon.mesh._vertices[0].u, 0.5f);
    EXPECT_FLOAT_EQ(ribbon.mesh._vertices[0].v, 0.25f);
    EXPECT_FLOAT_EQ(ribbon.mesh._vertices[1].u, 0.625f) << "one step further along the texture";
    EXPECT_FLOAT_EQ(ribbon.mesh._vertices[1].v, 0.75f);
    // Fading the copy must leave the original's vertex colours as they were.
    SplineRibbon copy = ribbon;
    copy.UpdateFade(0.5f);
    EXPECT_NE(copy.mesh._vertices[4].color, ribbon.mesh._vertices[4].color);
}

// A single key gives no vertices, Draw then issues nothing, and a log line names the two-key
// minimum.
TEST_F(SplineRibbonTest, DegeneratePathsGiveFiniteOrNoVertices)
{
    SplineRibbon lone = Band(1);
    lone.Build(4);
    EXPECT_TRUE(lone.mesh._vertices.empty());
    lone.UpdateFade(0.5f);
    lone.Draw();
    EXPECT_TRUE(_recording->draws.empty());
    EXPECT_TRUE(LogHas("two points at least"));

    SplineRibbon still;
    still.AddPoint(50, 50, 4);
    still.AddPoint(50, 50, 4);
    // The NaN key is rejected, so the curve keeps its 2 keys.
    still.AddPoint(std::numeric_limits<float>::quiet_NaN(), 0, 1);
    EXPECT_EQ(still.xCurve.GetKeyCount(), 2);
    // Two identical keys make a path of zero length. With fade 0, n = 4 must still give 5 pairs
    // (10 vertices) with finite positions and an alpha byte of at most 255.
    still.fade = 0.0f;
    still.Build(4);
    ASSERT_EQ(still.mesh._vertices.size(), 10u);
    for (const Render::Vertex& v : still.mesh._vertices) {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        EXPECT_LE(v.color >> 24, 255u);
    }
    SplineRibbon negative = Band();
    // A negative segment count builds nothing.
    negative.Build(-3);
    EXPECT_TRUE(negative.mesh._vertices.empty());
}

// Three keys make two sectors, so global 0.75 is the middle of sector 1. Global 1.0 returns the
// last key's own gradient, and an empty path gives 0.
TEST(SplinePathGradient, FollowsTheSectorsOfThePath)
{
    SplinePath path;
    for (float value : {0.0f, 10.0f, 30.0f})
        path.addKey(value);
    path.CalculateGradient(false);
    EXPECT_FLOAT_EQ(GetGlobalGradient(path, 0.0f), path.getGradient(0, 0.0f));
    EXPECT_FLOAT_EQ(GetGlobalGradient(path, 0.75f), path.getGradient(1, 0.5f));
    EXPECT_FLOAT_EQ(GetGlobalGradient(path, 1.0f), path.Keys().back().gradient);
    EXPECT_FLOAT_EQ(GetGlobalGradient(SplinePath(), 0.5f), 0.0f);
}

} // namespace
