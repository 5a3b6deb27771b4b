/*
 * Steps the rain through dry and rainy spells. It checks the drop count in each spell, where new
 * drops start, how many splash effects appear when drops land, and the limits on the drop count.
 */
#include "game/backgrounds/SE_Rain.h"

#include "BackgroundFixture.h"

namespace {

class SE_RainTest : public BackgroundTest {};

TEST_F(SE_RainTest, DryAndRainySpellsAlternate)
{
    AddTexture("Drop", 2, 8);
    auto rain = Make<SE_Rain>(R"(<Sprite type="Rain" texture="Drop" n="7" tdW="5" tdR="2"/>)");
    const struct {
        float until;
        int state;
        size_t drops;
    } steps[] = {{1.0f, 0, 0}, {4.5f, 0, 0}, {5.0f, 1, 7}, {6.5f, 1, 7}, {7.0f, 0, 0}, {12.0f, 1, 7}};
    float t = 0.0f;
    for (const auto& step : steps) {
        // The 1e-4 margin stops float error from adding an extra half-second step.
        while (t < step.until - 1e-4f) {
            rain->Update(0.5f);
            t += 0.5f;
        }
        EXPECT_EQ(step.state, rain->GetState()) << t;
        EXPECT_EQ(step.drops, rain->GetDrops().size()) << t;
    }
    // Drops that are just spawned start inside x 0 to 800 and y 540 to 660.
    for (const auto& drop : rain->GetDrops()) {
        EXPECT_GE(drop.sx, 0.0f);
        EXPECT_LT(drop.sx, 800.0f);
        EXPECT_GE(drop.sy, 540.0f);
        EXPECT_LT(drop.sy, 660.0f);
    }
    EXPECT_EQ(7u, DrawRecorded(*rain).size());
}

TEST_F(SE_RainTest, LandedDropsSplashUpToTheLimitAndStartAgain)
{
    auto rain = Make<SE_Rain>(R"(<Sprite type="Rain" n="20" state="1" tdR="1000" v="10" peMax="3" pe_name="Splash"/>)");
    ASSERT_EQ(20u, rain->GetDrops().size()) << "raining from the start";
    // With v=10, one second takes every drop past its end; Draw then makes splashes only up to
    // peMax and restarts each drop at progress 0.
    rain->Update(1.0f);  // every drop is past its end
    rain->Draw();
    EXPECT_EQ(3u, rain->GetEffects()->Size());
    for (const auto& drop : rain->GetDrops())
        EXPECT_FLOAT_EQ(0.0f, drop.progress);
}

TEST_F(SE_RainTest, BadDropCountsAreBounded)
{
    // A negative count gives no drops; a huge one is cut to 5000 and logged.
    auto none = Make<SE_Rain>(R"(<Sprite type="Rain" n="-4" state="1"/>)");
    EXPECT_TRUE(none->GetDrops().empty());
    auto many = Make<SE_Rain>(R"(<Sprite type="Rain" n="99999999" state="1"/>)");
    EXPECT_EQ(5000u, many->GetDrops().size());
    EXPECT_TRUE(LogHas("bad drop count"));
}

} // namespace
