/*
 * Checks a single drifting cloud and a repeating cloud strip, each moving by v times dt. The cloud
 * jumps back once it passes the right edge. The strip restarts after one texture width and draws a
 * second copy to its left so that no gap shows.
 */
#include "game/backgrounds/SE_Clouds.h"
#include "game/backgrounds/SE_CloudsStrip.h"

#include "BackgroundFixture.h"

namespace {

class SE_CloudsTest : public BackgroundTest {};

TEST_F(SE_CloudsTest, CloudDriftsAndJumpsBackPastTheRightEdge)
{
    AddTexture("Cloud", 64, 32);
    auto cloud = Make<SE_Clouds>(R"(<Sprite type="Clouds" texture="Cloud" x="700" y="400" v="50" alpha="10"/>)");
    // 700 + 50 = 750; the next step reaches 800 and jumps back to 36 (800 - 64 - 700); the third
    // adds 50 to reach 86.
    for (float x : {750.0f, 800.0f - 64.0f - 700.0f, 86.0f}) {
        cloud->Update(1.0f);
        EXPECT_FLOAT_EQ(x, cloud->GetX());
    }
    const auto quads = DrawRecorded(*cloud);
    ASSERT_EQ(1u, quads.size());
    // A 64 by 32 cloud at (86, 400) spans x 86 to 150 and y 400 to 432.
    ExpectExtent(quads[0], 86, 150, 400, 432);
    EXPECT_EQ(0xFFFFFFFFu, quads[0].colors[0]) << "the sprite's alpha is not applied";
}

TEST_F(SE_CloudsTest, StripRestartsAfterOneTextureWidthAndShowsNoGap)
{
    AddTexture("Band", 100, 20);
    auto strip = Make<SE_CloudsStrip>(R"(<Sprite texture="Band" x="10" y="500" v="40" alpha="128"/>)");
    const struct {
        float dt;
        float x;
    } steps[] = {{1.0f, 50}, {1.0f, 90}, {0.5f, 10}, {0.25f, 20}};
    for (const auto& step : steps) {
        strip->Update(step.dt);
        EXPECT_FLOAT_EQ(step.x, strip->GetX());
    }
    const auto quads = DrawRecorded(*strip);
    ASSERT_EQ(2u, quads.size());
    ExpectExtent(quads[0], 20, 120, 500, 520);
    // The copy one texture width to the left, at -80 to 20, covers the space left of x 20.
    ExpectExtent(quads[1], -80, 20, 500, 520);
    EXPECT_EQ(128, AlphaOf(quads[1].colors[2]));
}

} // namespace
