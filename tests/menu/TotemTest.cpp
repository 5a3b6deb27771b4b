/*
 * Drives MenuTotem as the menu would: XML items load its pillar, eyes, eyelids and foreground.
 * Update then moves the eyes towards the mouse, blinks the lids on a random timer and runs a fall.
 * Draw renders through the recording fixture. Nothing is drawn and Loaded stays false while no
 * pillar has been loaded, and blinking needs both eyelids.
 */
#include "SceneFixture.h"

#include "menu/MenuTotem.h"

namespace {

using namespace MainMenu;
using scenetest::SceneTest;

class TotemTest : public SceneTest {
protected:
    // Registers each picture's size before loading the items that name it. The pillar is loaded
    // last, so the other parts do not depend on it coming first.
    void LoadAll(MenuTotem& totem, bool bothLids = true)
    {
        Picture("#pillar", 100, 300);
        Picture("#eye", 10, 10);
        Picture("#lid", 20, 10);
        Picture("#front", 50, 50);
        totem.Load(Item(R"(<item textureId="#eye"><attributes part="eyes"/><lpos x="140" y="300"/><rpos x="160" y="300"/></item>)"));
        totem.Load(Item(R"(<item textureId="#front"><attributes part="foreground"/><pos x="0" y="0"/></item>)"));
        totem.Load(Item(R"(<item textureId="#lid"><attributes part="eyelids" side="left"/><pos x="130" y="295"/></item>)"));
        if (bothLids)
            totem.Load(Item(R"(<item textureId="#lid"><attributes part="eyelids" side="right"/><pos x="150" y="295"/></item>)"));
        totem.Load(Item(R"(<item textureId="#pillar"><attributes part="pillar" cx="150" cy="9"/><pos x="100" y="100"/></item>)"));
    }
};

TEST_F(TotemTest, NothingWithoutAPillar)
{
    MenuTotem totem;
    Picture("#front", 50, 50);
    totem.Load(Item(R"(<item textureId="#front"><attributes part="foreground"/><pos x="0" y="0"/></item>)"));
    totem.Update(1.0f);
    recording->Forget();
    totem.Draw();
    EXPECT_TRUE(recording->draws.empty());
    EXPECT_FALSE(totem.Loaded());
}

TEST_F(TotemTest, EyesFollowTheMouseWithinTheirCircle)
{
    MenuTotem totem;
    LoadAll(totem);
    // The left eye sits at (140, 300), and its offset towards the mouse is kept up to a length of
    // 60. So (200, 0) becomes (60, 0), (30, 20) of length about 36 stays as it is, and (0, −200)
    // becomes (0, −60).
    const struct {
        int mx, my;
        float dx, dy;
    } cases[] = {
        {340, 300, 60.0f, 0.0f},      // 200 to the right on its level: on the circle
        {170, 320, 30.0f, 20.0f},     // near: the offset itself
        {140, 100, 0.0f, -60.0f},     // far below
    };
    for (const auto& c : cases) {
        MenuTotem fresh;
        LoadAll(fresh);
        MoveMouse(c.mx, c.my, 0.0f, 0.0f);
        // 600 steps of 1/60 s make ten seconds, enough for the smoothed sx, sy to reach the target
        // dx, dy.
        for (int i = 0; i < 600; ++i)
            fresh.Update(1.0f / 60.0f);
        EXPECT_NEAR(fresh.LeftEye().dx, c.dx, 1e-3f) << c.mx << "," << c.my;
        EXPECT_NEAR(fresh.LeftEye().dy, c.dy, 1e-3f) << c.mx << "," << c.my;
        EXPECT_NEAR(fresh.LeftEye().sx, c.dx, 0.05f) << "settled";
        EXPECT_NEAR(fresh.LeftEye().sy, c.dy, 0.05f) << "settled";
    }
    // Drawn, the pupil stands 2.7 pixels right of its rest place.
    MenuTotem totemRight;
    LoadAll(totemRight);
    MoveMouse(340, 300, 0.0f, 0.0f);
    for (int i = 0; i < 600; ++i)
        totemRight.Update(1.0f / 60.0f);
    recording->Forget();
    totemRight.Draw();
    ASSERT_GE(recording->draws.size(), 2u);
    const auto [x, y] = widgetstest::LowerLeft(recording->draws[1]);
    // 135, 295 is the left eye's place less half of its 10 by 10 picture.
    EXPECT_NEAR(x, 135.0f + 2.7f, 0.01f);
    EXPECT_NEAR(y, 295.0f, 0.01f);
}

TEST_F(TotemTest, EyelidsBlinkAtOnceThenEvery10To25Seconds)
{
    MenuTotem totem;
    LoadAll(totem);
    // After 0.3 s the opening blink is half done, and it has already drawn the next wait, between
    // 10 and 25 s.
    totem.Update(0.3f);
    EXPECT_NEAR(totem.LeftLid().progress, 0.5f, 1e-5f);
    EXPECT_GE(totem.BlinkTimer(), 10.0f);
    EXPECT_LT(totem.BlinkTimer(), 25.0f);
    // At 0.61 s in all the blink is finished, with done set and progress back at 0.
    totem.Update(0.31f);
    EXPECT_TRUE(totem.LeftLid().done);
    EXPECT_EQ(totem.LeftLid().progress, 0.0f);
    const float wait = totem.BlinkTimer();
    for (float t = 0.0f; t < wait - 0.1f; t += 0.05f)
        totem.Update(0.05f);
    EXPECT_EQ(totem.RightLid().progress, 0.0f) << "no blink before the timer runs out";
    // Six more steps of 0.05 s carry the time past the timer, so the next blink begins.
    for (int i = 0; i < 6; ++i)
        totem.Update(0.05f);
    EXPECT_GT(totem.RightLid().progress, 0.0f);

    // For a lid 20 high at y 200, each strip is 20·p high for p up to 0.5. A p of 0.75 gives the
    // same strips as 0.25, so the lid reopens the way it closed. At 0 both strips are empty, with
    // the second at the lid's bottom, y 220.
    const struct {
        float p;
        MenuTotem::Strip first, second;
    } cases[] = {
        {0.25f, {200, 5, 0.0f, 0.25f}, {215, 5, 0.75f, 1.0f}},
        {0.75f, {200, 5, 0.0f, 0.25f}, {215, 5, 0.75f, 1.0f}},
        {0.5f, {200, 10, 0.0f, 0.5f}, {210, 10, 0.5f, 1.0f}},
        {0.0f, {200, 0, 0.0f, 0.0f}, {220, 0, 1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        MenuTotem::Strip first{}, second{};
        MenuTotem::LidStrips(200, 20, c.p, first, second);
        EXPECT_EQ(first.y, c.first.y) << c.p;
        EXPECT_EQ(first.height, c.first.height) << c.p;
        EXPECT_FLOAT_EQ(first.v1, c.first.v1) << c.p;
        EXPECT_EQ(second.y, c.second.y) << c.p;
        EXPECT_EQ(second.height, c.second.height) << c.p;
        EXPECT_FLOAT_EQ(second.v0, c.second.v0) << c.p;
    }
}

TEST_F(TotemTest, OneEyelidAloneNeitherBlinksNorShows)
{
    MenuTotem totem;
    LoadAll(totem, false);
    // With only the left lid loaded, Update starts no blink and never sets the timer.
    totem.Update(0.3f);
    EXPECT_EQ(totem.LeftLid().progress, 0.0f);
    EXPECT_EQ(totem.BlinkTimer(), 0.0f);
}

TEST_F(TotemTest, TheFallStartsOnlyAboveModeOneAndEndsAtTheThirdHit)
{
    MenuTotem totem;
    LoadAll(totem);
    // Modes 0 and 1 leave the totem standing and its angle at zero.
    for (int mode : {0, 1}) {
        totem.StartFall(mode);
        totem.Update(0.5f);
        EXPECT_EQ(totem.FallState(), 0) << mode;
        EXPECT_EQ(totem.FallAngle(), 0.0f);
    }
    widgetstest::PlayedSamples().clear();
    totem.StartFall(2);
    EXPECT_EQ(totem.FallState(), 1);
    // The loop stops as soon as the fall ends, and it runs for at most ten seconds.
    for (int i = 0; i < 600 && totem.FallState() == 1; ++i)
        totem.Update(1.0f / 60.0f);
    EXPECT_EQ(totem.FallState(), 0);
    // The fall plays the hit sound exactly three times, then goes back to state 0 with the eye's
    // smoothed offset reset.
    EXPECT_EQ(widgetstest::PlayedSamples(), (std::vector<std::string>{"totemHit", "totemHit", "totemHit"}));
    EXPECT_EQ(totem.LeftEye().sx, 0.0f);
}

} // namespace
