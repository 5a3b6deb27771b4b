/*
 * Checks a smoke strip built from numbered points read from attributes. After an update each point
 * sways sideways by its amplitude. The strip's pairs follow a fixed alpha curve, and the whole
 * strip is drawn in one draw. A single point draws nothing, and too many points are cut to 256 and
 * logged.
 */
#include "game/backgrounds/SmokeStrip.h"

#include "BackgroundFixture.h"

#include <cmath>

namespace {

class SmokeStripTest : public BackgroundTest {};

TEST_F(SmokeStripTest, PointsSwayAndTheTailFades)
{
    AddTexture("Smoke", 32, 32);
    SmokeStrip smoke(Parse(
        R"(<Sprite type="Smoke" texture="Smoke" pointsPathKey="3" x0="100" y0="100" h0="20" amp0="0" x1="110" y1="200" h1="30" amp1="10" x2="120" y2="300" h2="40" amp2="5"/>)"));
    ASSERT_EQ(3u, smoke.PointCount());
    smoke.Update(0.5f);
    // After 0.5 s each point sits at its x plus amp times sin 1; point 0 has amp 0 and stays at
    // 100.
    EXPECT_FLOAT_EQ(100.0f, smoke.GetCurrentX(0));
    EXPECT_NEAR(110.0f + 10.0f * std::sin(1.0f), smoke.GetCurrentX(1), 1e-4f);
    EXPECT_NEAR(120.0f + 5.0f * std::sin(1.0f), smoke.GetCurrentX(2), 1e-4f);

    const struct {
        int pair;
        int alpha;
    } pairs[] = {{0, 0}, {1, 255}, {19, 255}, {20, 100}, {30, 50}, {40, 0}};
    for (const auto& p : pairs)
        EXPECT_EQ(p.alpha, smoke.PairAlpha(p.pair)) << p.pair;

    _recording->draws.clear();
    smoke.Draw();
    ASSERT_EQ(1u, _recording->draws.size());
    const auto& vertices = _recording->draws[0].vertices;
    ASSERT_FALSE(vertices.empty());
    EXPECT_EQ(0, AlphaOf(vertices.front().color)) << "the first pair is always transparent";
    EXPECT_EQ(0, AlphaOf(vertices.back().color));
    EXPECT_EQ(0, _recording->draws[0].stage0[D3DTSS_ADDRESSU] == D3DTADDRESS_CLAMP) << "the texture repeats";
}

TEST_F(SmokeStripTest, TooFewOrTooManyPointsAreHarmless)
{
    AddTexture("Smoke", 32, 32);
    SmokeStrip one(Parse(R"(<Sprite type="Smoke" texture="Smoke" pointsPathKey="1"/>)"));
    _recording->draws.clear();
    one.Update(0.1f);
    one.Draw();
    // One point cannot form a strip, so no draw is made.
    EXPECT_TRUE(_recording->draws.empty());
    SmokeStrip many(Parse(R"(<Sprite type="Smoke" texture="Smoke" pointsPathKey="1000000"/>)"));
    EXPECT_EQ(256u, many.PointCount());
    EXPECT_TRUE(LogHas("bad point count"));
}

} // namespace
