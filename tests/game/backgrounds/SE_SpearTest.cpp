/*
 * Tests the spear's two static curves over the cycle, size and alpha, and how the height picks the
 * alpha. A spear below y 50 uses the cycle alpha for its whole quad. At y 50 and above the quad
 * fades from 0 at vertices 0 and 1 to 255 at vertices 2 and 3. Spears start at different random
 * cycles, and the cycle advances at its speed and wraps into [0, 1). A spear with a flag also
 * draws the flag's grid.
 */
#include "game/backgrounds/SE_Spear.h"

#include "BackgroundFixture.h"

#include <cmath>

namespace {

class SE_SpearTest : public BackgroundTest {};

TEST_F(SE_SpearTest, SizeCurveAndCycleAlpha)
{
    const struct {
        float cycle;
        float size;
        int alpha;
    } cases[] = {
        {0.0f, 0.0f, 0}, {0.1f, 0.075f, 127}, {0.2f, 0.15f, 255}, {0.45f, 0.4f, 255},
        {0.5f, 0.5f, 255}, {0.9f, 0.9f, 128}, {0.999f, 0.999f, 1},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.size, SE_Spear::SizeCurve(c.cycle), 1e-5f) << c.cycle;
        EXPECT_NEAR(c.alpha, SE_Spear::CycleAlpha(c.cycle), 1) << c.cycle;
    }
}

TEST_F(SE_SpearTest, LowSpearsUseTheCycleAlphaHigherOnesFadeDownward)
{
    AddTexture("Spear", 8, 64);
    auto low = Make<SE_Spear>(R"(<Sprite type="Spear" texture="Spear" x="100" y="49"/>)");
    // y 49 and y 50 sit on either side of the height where the alpha rule changes.
    auto high = Make<SE_Spear>(R"(<Sprite type="Spear" texture="Spear" x="100" y="50"/>)");
    auto quads = DrawRecorded(*low);
    ASSERT_EQ(1u, quads.size());
    EXPECT_EQ(SE_Spear::CycleAlpha(low->GetCycle()), AlphaOf(quads[0].colors[0]));
    quads = DrawRecorded(*high);
    ASSERT_EQ(1u, quads.size());
    const int expected[] = {0, 0, 255, 255};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], AlphaOf(quads[0].colors[i])) << i;
}

TEST_F(SE_SpearTest, CycleWrapsAndTwoSpearsDiffer)
{
    auto first = Make<SE_Spear>(R"(<Sprite type="Spear" timescale="1"/>)");
    auto second = Make<SE_Spear>(R"(<Sprite type="Spear" timescale="1"/>)");
    // Two spears made alike start at different cycles, and each speed lies in [0.015, 0.03).
    EXPECT_NE(first->GetCycle(), second->GetCycle());
    for (auto* spear : {first.get(), second.get()}) {
        EXPECT_GE(spear->GetCycleSpeed(), 0.015f);
        EXPECT_LT(spear->GetCycleSpeed(), 0.03f);
        const float before = spear->GetCycle();
        spear->Update(100.0f);
        EXPECT_GE(spear->GetCycle(), 0.0f);
        EXPECT_LT(spear->GetCycle(), 1.0f);
        // After 100 s the cycle is its start plus speed times 100, wrapped by fmod into [0, 1).
        EXPECT_NEAR(std::fmod(before + spear->GetCycleSpeed() * 100.0f, 1.0f), spear->GetCycle(), 1e-4f);
    }
}

TEST_F(SE_SpearTest, FlagRidesWithTheSpear)
{
    AddTexture("Spear", 8, 64);
    AddTexture("Banner", 32, 16);
    auto spear = Make<SE_Spear>(
        R"(<Sprite type="Spear" texture="Spear" x="100" y="100" haveFlag="true" xFlag="4" yFlag="40" texFlag="Banner" nX="1" nY="1"/>)");
    ASSERT_TRUE(spear->HasFlag());
    spear->Update(0.1f);
    // nX=1 and nY=1 give a 2 by 2 flag grid, so 4 cells are drawn after the spear.
    EXPECT_EQ(1u + 4u, DrawRecorded(*spear).size()) << "the spear and its 2 x 2 flag";
}

} // namespace
