/*
 * Follows a petal from waiting through falling to lying, and checks that wind starts it moving
 * again. Without wind the petal falls from its start by at most path, lies still and is drawn
 * after a dark shadow. A wind sprite, built with the list of sprites made before it, reaches the
 * petal. Gusts then carry a lying petal past x 800, which sends it back to waiting. A strength of
 * 0 never sets wind, and a missing duration makes the gust flip on each update.
 */
#include "game/backgrounds/SE_Petal.h"
#include "game/backgrounds/SE_Wind.h"

#include "BackgroundFixture.h"

namespace {

class SE_PetalTest : public BackgroundTest {};

TEST_F(SE_PetalTest, FallsLandsAndLiesWithoutWind)
{
    AddTexture("Petal", 8, 8);
    auto petal = Make<SE_Petal>(R"(<Sprite type="Petal" texture="Petal" x="100" y="300" path="100" vy="0.5"/>)");
    EXPECT_EQ(SE_Petal::Phase::Waiting, petal->GetPhase());
    // No wait is given, so the first update starts the fall from (100, 300).
    petal->Update(0.0f);
    EXPECT_EQ(SE_Petal::Phase::Falling, petal->GetPhase()) << "wait 0 falls at the first update";
    EXPECT_FLOAT_EQ(100.0f, petal->GetX());
    EXPECT_FLOAT_EQ(300.0f, petal->GetY());
    float lastY = petal->GetY();
    int frames = 0;
    while (petal->GetPhase() == SE_Petal::Phase::Falling && frames++ < 1000) {
        petal->Update(0.1f);
        if (petal->GetPhase() == SE_Petal::Phase::Falling) {
            EXPECT_LE(petal->GetY(), lastY);
            // With path 100 the petal never drops below 200, checked with a 1 px margin.
            EXPECT_GE(petal->GetY(), 199.0f);
            lastY = petal->GetY();
        }
    }
    ASSERT_EQ(SE_Petal::Phase::Lying, petal->GetPhase());
    const float restX = petal->GetX();
    // Without wind a lying petal keeps its x through 100 s of updates.
    for (int i = 0; i < 100; ++i)
        petal->Update(1.0f);
    EXPECT_EQ(SE_Petal::Phase::Lying, petal->GetPhase());
    EXPECT_FLOAT_EQ(restX, petal->GetX());
    _recording->draws.clear();
    petal->Draw();
    EXPECT_EQ(2u, _recording->draws.size()) << "a shadow near the ground, then the petal";
    // The shadow is black with alpha 0x40.
    EXPECT_EQ(0x40000000u, QuadOf(_recording->draws[0]).colors[0]);
}

TEST_F(SE_PetalTest, GustsCarryALyingPetalOffTheRightEdge)
{
    AddTexture("Petal", 8, 8);
    std::vector<Sprite*> earlier;
    auto petal = Make<SE_Petal>(R"(<Sprite type="Petal" texture="Petal" x="700" y="300" path="10" wait="1000"/>)");
    earlier.push_back(petal.get());
    auto wind = std::make_unique<SE_Wind>(Parse(R"(<Sprite type="Wind" v="5" t="3" durat="1"/>)"), earlier);
    // One 2000 s step outlasts the 1000 s wait; a fall of path 10 then ends within 50 frames.
    petal->Update(2000.0f);
    for (int i = 0; i < 50 && petal->GetPhase() == SE_Petal::Phase::Falling; ++i)
        petal->Update(0.1f);
    ASSERT_EQ(SE_Petal::Phase::Lying, petal->GetPhase());
    int frames = 0;
    while (petal->GetPhase() == SE_Petal::Phase::Lying && frames++ < 1000) {
        // Wind is updated before the petal in each frame, so the petal reads that frame's wind.
        wind->Update(0.05f);
        petal->Update(0.05f);
    }
    EXPECT_EQ(SE_Petal::Phase::Waiting, petal->GetPhase());
    EXPECT_GE(petal->GetX(), 800.0f);
}

TEST_F(SE_PetalTest, WindStrengthZeroNeverBlowsAndZeroDurationAlternates)
{
    auto petal = Make<SE_Petal>(R"(<Sprite type="Petal"/>)");
    std::vector<Sprite*> earlier{petal.get()};
    // With v=0 the wind stays 0 through 10 s even while gusts come and go.
    SE_Wind still(Parse(R"(<Sprite type="Wind" v="0" t="1" durat="2"/>)"), earlier);
    for (int i = 0; i < 100; ++i) {
        still.Update(0.1f);
        EXPECT_FLOAT_EQ(0.0f, petal->GetWind());
    }
    SE_Wind flicker(Parse(R"(<Sprite type="Wind" v="1" t="1"/>)"), earlier);
    const bool gusting[] = {true, false, true, false};
    for (bool expected : gusting) {
        flicker.Update(0.1f);
        EXPECT_EQ(expected, flicker.IsGusting());
    }
}

} // namespace
