/*
 * Drives the eyes through one full cycle in fixed 1/8 s steps. Alpha stays 0 through a random wait
 * of 10 to 15 s, then fades in and is held at 255 for 5 s. It then fades out to 0, and a new wait
 * of at least 10 s begins. The drawn quad is checked once the eyes are open.
 */
#include "game/backgrounds/IndianEyes.h"

#include "BackgroundFixture.h"

namespace {

class IndianEyesTest : public BackgroundTest {};

TEST_F(IndianEyesTest, WaitFadeInStayOpenFadeOut)
{
    AddTexture("Eyes", 16, 8);
    auto eyes = Make<IndianEyes>(R"(<Sprite type="IndianEyes" texture="Eyes" x="5" y="6"/>)");
    const float firstWait = eyes->GetWait();
    EXPECT_GE(firstWait, 10.0f);
    EXPECT_LT(firstWait, 15.0f);

    // Steps of 1/8 s (exact in binary): through the wait, the 0.3 s fade in, 5 s open, the fade out.
    const float dt = 0.125f;
    int frames = 0;
    while (eyes->GetWait() > 0.0f && frames < 1000) {
        EXPECT_EQ(0, eyes->GetAlpha());
        eyes->Update(dt);
        ++frames;
    }
    // The wait is rounded up to whole steps: a 12.3 s wait is 98.4 steps, and adding 0.999 before
    // truncating gives 99 frames.
    EXPECT_EQ(int(firstWait / dt + 0.999f), frames);
    // The fade in takes three frames to reach 255, and the fourth frame stays at full alpha.
    for (int expected : {106, 212, 255, 255}) {
        eyes->Update(dt);
        EXPECT_EQ(expected, eyes->GetAlpha());
    }
    EXPECT_TRUE(eyes->IsOpen());
    EXPECT_FLOAT_EQ(5.0f, eyes->GetWait());
    const auto quads = DrawRecorded(*eyes);
    ASSERT_EQ(1u, quads.size());
    // A 16 by 8 texture placed at (5, 6) covers x 5 to 21 and y 6 to 14.
    ExpectExtent(quads[0], 5, 21, 6, 14);

    // Forty steps of 1/8 s use up the whole 5 s open period at full alpha.
    for (int i = 0; i < 40; ++i) {
        eyes->Update(dt);
        EXPECT_EQ(255, eyes->GetAlpha());
    }
    for (int expected : {148, 42, 0, 0}) {
        eyes->Update(dt);
        EXPECT_EQ(expected, eyes->GetAlpha());
    }
    EXPECT_FALSE(eyes->IsOpen());
    EXPECT_GE(eyes->GetWait(), 10.0f);
}

} // namespace
