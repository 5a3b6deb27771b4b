/*
 * Checks the rays drawn for a light effect. Each ray is two quads: a left half that stays at half
 * the texture width and a right half whose length follows the ray's progress. Alpha peaks at the
 * middle of that progress. A restarted ray gets a random angle, speed and peak alpha within fixed
 * ranges. The count n is logged and bounded when missing, bad or too large.
 */
#include "game/backgrounds/SE_Ray.h"

#include "BackgroundFixture.h"

#include <cmath>

namespace {

class SE_RayTest : public BackgroundTest {
protected:
    // The drawn width of a recorded quad: its bottom edge, whatever the rotation.
    float Width(size_t draw) const
    {
        const auto& v = _recording->draws.at(draw).vertices;
        return std::hypot(v[1].eyeX - v[0].eyeX, v[1].eyeY - v[0].eyeY);
    }
};

TEST_F(SE_RayTest, RaysFadeAndGrowOverTheirProgress)
{
    AddTexture("Ray", 64, 200);
    auto rays = Make<SE_Ray>(R"(<Sprite type="Ray" texture="Ray" n="1" x="400" y="300" aMin="10" aMax="20" renderMode="add"/>)");
    ASSERT_EQ(1u, rays->GetRays().size());
    // Run into the first restart: a ray starts invisible with zero length on its right half.
    int frames = 0;
    // Runs until a ray restarts with its progress back at exactly 0.
    while (rays->GetRays()[0].progress != 0.0f && frames++ < 100)
        rays->Update(0.1f);
    const SE_Ray::Ray ray = rays->GetRays()[0];
    EXPECT_GE(ray.angle, 10.0f);
    EXPECT_LT(ray.angle, 20.0f);
    EXPECT_GE(ray.speed, 0.1f);
    EXPECT_LT(ray.speed, 0.2f);
    EXPECT_GE(ray.peakAlpha, 0.1f);
    EXPECT_LT(ray.peakAlpha, 0.45f);

    auto quads = DrawRecorded(*rays);
    ASSERT_EQ(2u, quads.size());
    EXPECT_EQ(0, AlphaOf(quads[0].colors[0]));
    // The left half is 64 / 2 = 32 px wide whatever the progress; the right half starts at 0.
    EXPECT_NEAR(32.0f, Width(0), 1e-3f);
    EXPECT_NEAR(0.0f, Width(1), 1e-3f);
    EXPECT_EQ(DWORD(D3DBLEND_ONE), _recording->draws[0].renderStates[D3DRS_DESTBLEND]);

    // Half way: peak alpha and full length.
    rays->Update(0.5f / ray.speed);
    EXPECT_NEAR(0.5f, rays->GetRays()[0].progress, 1e-4f);
    quads = DrawRecorded(*rays);
    ASSERT_EQ(2u, quads.size());
    EXPECT_NEAR(int(ray.peakAlpha * 255.0f), AlphaOf(quads[0].colors[0]), 1);
    EXPECT_NEAR(32.0f, Width(0), 1e-3f);
    EXPECT_NEAR(64.0f, Width(1), 1.0f) << "the right half stretched to the full width";
}

TEST_F(SE_RayTest, BadCountsAreLoggedAndBounded)
{
    AddTexture("Ray", 8, 8);
    const struct {
        const char* attributes;
        size_t rays;
    } cases[] = {{"", 0}, {R"(n="-3")", 0}, {R"(n="abc")", 0}, {R"(n="5000000")", 1000}};
    for (const auto& c : cases) {
        auto rays = Make<SE_Ray>(std::string(R"(<Sprite type="Ray" texture="Ray" )") + c.attributes + "/>");
        EXPECT_EQ(c.rays, rays->GetRays().size()) << c.attributes;
    }
    EXPECT_TRUE(LogHas("without \"n\""));
    EXPECT_TRUE(LogHas("bad count"));
}

} // namespace
