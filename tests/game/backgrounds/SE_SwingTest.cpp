/*
 * Checks a swinging sprite in two setups. The first has its angle fixed by equal bounds and is
 * drawn turned about its pivot. The second has an angle that keeps within [aMin, aMax] over many
 * frames.
 */
#include "game/backgrounds/SE_Swing.h"

#include "BackgroundFixture.h"

namespace {

class SE_SwingTest : public BackgroundTest {};

TEST_F(SE_SwingTest, SwingsAboutItsPivotWithinItsAngles)
{
    AddTexture("Lamp", 10, 10);
    // aMin and aMax are both 90, so the angle is 90 whatever time passes.
    auto fixed = Make<SE_Swing>(R"(<Sprite texture="Lamp" x="100" y="100" aMin="90" aMax="90" pivX="100" pivY="100"/>)");
    fixed->Update(0.5f);
    EXPECT_FLOAT_EQ(90.0f, fixed->GetAngle());
    const auto quads = DrawRecorded(*fixed);
    ASSERT_EQ(1u, quads.size());
    // A quarter turn about its lower-left corner puts the picture left of the pivot.
    EXPECT_NEAR(90.0f, quads[0].x0, 1e-3f);
    EXPECT_NEAR(100.0f, quads[0].x1, 1e-3f);
    EXPECT_NEAR(100.0f, quads[0].y0, 1e-3f);
    EXPECT_NEAR(110.0f, quads[0].y1, 1e-3f);

    auto swinging = Make<SE_Swing>(R"(<Sprite texture="Lamp" aMin="-10" aMax="20" v="2"/>)");
    // With v=2, 100 frames of 0.1 s cover several swings, and all of them must stay within -10 to
    // 20.
    for (int frame = 0; frame < 100; ++frame) {
        swinging->Update(0.1f);
        EXPECT_GE(swinging->GetAngle(), -10.0f);
        EXPECT_LE(swinging->GetAngle(), 20.0f);
    }
}

} // namespace
