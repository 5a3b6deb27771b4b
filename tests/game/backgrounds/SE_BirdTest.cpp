/*
 * Covers three things: the bird's flapping states, the way it faces, and its tint. With no
 * durations the state flips on each update and resting wings sit at their minimum angles. The
 * facing sign follows the direction of each frame's x change, and the drawn body is mirrored in u
 * when the bird flies left. A colour attribute darkens every part that is drawn.
 */
#include "game/backgrounds/SE_Bird.h"

#include "BackgroundFixture.h"

namespace {

class SE_BirdTest : public BackgroundTest {};

TEST_F(SE_BirdTest, ZeroDurationsSwitchEveryFrameAndRestingWingsStayAtTheirMinimum)
{
    // No durations are given, so each 0.1 s update switches the state; the wing angles come back
    // to raMin and laMin when a flap ends.
    auto bird = Make<SE_Bird>(R"(<Sprite type="Bird" raMin="-20" raMax="30" laMin="15" laMax="40"/>)");
    const int states[] = {1, 0, 1, 0};
    for (int expected : states) {
        bird->Update(0.1f);
        EXPECT_EQ(expected, bird->GetState());
        if (expected == 0) {  // a flapping frame has just ended
            EXPECT_FLOAT_EQ(-20.0f, bird->GetRightAngle());
            EXPECT_FLOAT_EQ(15.0f, bird->GetLeftAngle());
        }
    }
}

TEST_F(SE_BirdTest, FacesTheWayItFliesAndMirrorsItsPicture)
{
    AddTexture("Body", 16, 8);
    auto bird = Make<SE_Bird>(R"(<Sprite type="Bird" texture="Body" x="400" y="300" fx="600" fy="400" vt="1"/>)");
    // x = 400 + 200 cos(time) + 10 sin(0.75 time): moving left first, right after time pi.
    float previous = 0.0f;
    for (int frame = 1; frame <= 60; ++frame) {
        bird->Update(0.1f);
        if (frame > 1) {
            // Facing is checked against the move made in this frame only, so frame 1 is skipped
            // because it has no earlier x.
            const bool right = bird->GetX() > previous;
            EXPECT_EQ(right ? 1.0f : -1.0f, bird->GetFacing()) << frame;
        }
        previous = bird->GetX();
    }
    const auto quads = DrawRecorded(*bird);
    ASSERT_EQ(1u, quads.size());
    EXPECT_NEAR(16.0f, quads[0].x1 - quads[0].x0, 1e-3f);
    // A mirrored quad samples u near 1 at its left edge.
    EXPECT_EQ(bird->GetFacing() < 0.0f, quads[0].uAtLeft > 0.5f) << "mirrored when flying left";
}

TEST_F(SE_BirdTest, DarkeningAppliesToAllParts)
{
    AddTexture("Body", 16, 8);
    AddTexture("Wing", 8, 8);
    // color 100 gives 255 - 100 = 155 (0x9B) in each channel, on the body and on both wings, for
    // three quads in all.
    auto bird = Make<SE_Bird>(R"(<Sprite type="Bird" texture="Body" ltex="Wing" rtex="Wing" color="100"/>)");
    bird->Update(0.1f);
    const auto quads = DrawRecorded(*bird);
    ASSERT_EQ(3u, quads.size());
    for (const auto& quad : quads)
        EXPECT_EQ(0xFF9B9B9Bu, quad.colors[0]);
}

} // namespace
