/*
 * Checks the menu's animated sprites on the recording device. Branches sway by sine and cosine
 * formulas of accumulated time, chosen by even or odd index in the list. Spears swing only when a
 * fast mouse is inside their hit box, then settle back to rest about their right end. Torch lights
 * and shadow flicker within alpha ranges, and the lights draw additively. Only the tower's
 * embrasure item starts the above and under effects listed in it.
 */
#include "SceneFixture.h"

#include "menu/SceneSprites.h"

#include <cmath>

namespace {

using namespace MainMenu;
using scenetest::SceneTest;
using scenetest::Started;

class SceneSpritesTest : public SceneTest {};

TEST_F(SceneSpritesTest, BranchesSwayByTheirPlaceInTheList)
{
    Picture("#branch", 40, 20);
    MenuBranches branches;
    branches.Load(Item(R"(<item textureId="#branch"><pos x="10.5" y="20.25"/></item>)"));
    branches.Load(Item(R"(<item textureId="#branch"><pos x="100" y="200"/></item>)"));
    ASSERT_EQ(branches.Branches().size(), 2u);
    EXPECT_FLOAT_EQ(branches.Branches()[0].x, 10.5f);
    EXPECT_FLOAT_EQ(branches.Branches()[0].y, 20.25f);

    // These are total times; each update passes the difference from the time before.
    const struct {
        float t;
    } cases[] = {{0.0f}, {1.0f}, {2.5f}};
    float elapsed = 0.0f;
    for (const auto& c : cases) {
        branches.Update(c.t - elapsed);
        elapsed = c.t;
        const auto& even = branches.Branches()[0];
        const auto& odd = branches.Branches()[1];
        EXPECT_NEAR(even.dx, 5 * std::sin(1.5f * c.t), 1e-4f) << c.t;
        EXPECT_NEAR(even.dy, 5 * std::sin(c.t / 3), 1e-4f) << c.t;
        // At t = 0 the odd branch sits at 6 - 7 = -1 across and 6 down, which is why it never
        // stands at its own position.
        EXPECT_NEAR(odd.dx, 6 - 7 * std::cos(c.t), 1e-4f) << c.t;
        EXPECT_NEAR(odd.dy, 6 * std::cos(c.t / 5), 1e-4f) << c.t;
    }
    // A negative step winds the accumulated time back to 0.
    branches.Update(-2.5f);  // back to t = 0: the second branch stands displaced by (-1, 6)
    EXPECT_NEAR(branches.Branches()[1].dx, -1.0f, 1e-5f);
    EXPECT_NEAR(branches.Branches()[1].dy, 6.0f, 1e-5f);

    recording->Forget();
    branches.Draw();
    ASSERT_EQ(recording->draws.size(), 2u);
    // The second branch's lower-left corner is its position plus the displacement: 100 - 1 = 99
    // and 200 + 6 = 206.
    const auto [x, y] = widgetstest::LowerLeft(recording->draws[1]);
    EXPECT_NEAR(x, 99.0f, 1e-3f);
    EXPECT_NEAR(y, 206.0f, 1e-3f);
}

TEST_F(SceneSpritesTest, SpearsSwingOnlyForAFastSweepAndComeToRest)
{
    Picture("#spear", 100, 10);
    MenuSpears spears;
    spears.Load(Item(R"(<item textureId="#spear"><pos x="300" y="200"/></item>)"));
    auto& spear = spears.Spears()[0];

    const struct {
        // The speed is given in pixels per second and the angle in radians, and the expected
        // velocity is in radians per second.
        float speed, angle, velocity;
    } cases[] = {
        {100.0f, 0.0f, 0.0f},          // under 200 pixels per second: no push
        // One degree per unit, damped once in the same update (the square of so small a speed is below 0.001).
        {4000.0f, 0.0f, 0.017453f * 0.99f},
        {4000.0f, 1.0f, -0.017453f * 0.99f},  // moving up pushes the other way
    };
    for (const auto& c : cases) {
        // Each case starts from a spear at rest at (300, 200), with the mouse inside its hit box.
        spear = MenuSpears::Spear{spear.texture, 300, 200};
        MoveMouse(250, 205, c.speed, c.angle);
        spears.Update(0.0f);
        EXPECT_NEAR(spear.velocity, c.velocity, 1e-6f) << c.speed;
    }
    // Outside the hit box a fast mouse does nothing.
    spear = MenuSpears::Spear{spear.texture, 300, 200};
    // The same fast sweep 150 pixels left of the pivot is outside the hit box.
    MoveMouse(150, 205, 4000.0f, 0.0f);
    spears.Update(0.0f);
    EXPECT_EQ(spear.velocity, 0.0f);

    // A push swings it both ways and it settles.
    MoveMouse(250, 205, 4000.0f, 0.0f);
    // A single push; the mouse is then moved away and two minutes of frames let the swing die out.
    spears.Update(0.016f);
    MoveMouse(-1000, -1000, 0.0f, 0.0f);
    bool wentNegative = false, wentPositive = false;
    for (int i = 0; i < 60 * 120; ++i) {
        spears.Update(1.0f / 60.0f);
        wentNegative |= spear.angle < -1e-3f;
        wentPositive |= spear.angle > 1e-3f;
    }
    EXPECT_TRUE(wentNegative && wentPositive);
    EXPECT_NEAR(spear.angle, 0.0f, 1e-3f);

    // The right end stays at the turning point whatever the angle.
    spear.angle = 0.05f;
    recording->Forget();
    spears.Draw();
    ASSERT_EQ(recording->draws.size(), 1u);
    const auto& corner = recording->draws[0].vertices;
    bool found = false;
    for (const auto& v : corner)
        found |= std::fabs(v.eyeX - 300.0f) < 0.01f && std::fabs(v.eyeY - 200.0f) < 0.01f;
    EXPECT_TRUE(found);
}

TEST_F(SceneSpritesTest, TorchAlphasStayInTheirRanges)
{
    Picture("#light", 16, 16);
    Picture("#shadow", 16, 16);
    MenuTorches torches;
    for (const char* part : {"light1", "light2", "light3", "light4"})
        torches.Load(Item(std::string(R"(<item textureId="#light"><attributes part=")") + part +
                          R"("/><pos x="10" y="10"/></item>)"));
    torches.Load(Item(R"(<item textureId="#shadow"><attributes part="shadow"/><rect x="1" y="2" w="300" h="40"/></item>)"));
    // 200 seconds of frames sample the random flicker widely enough to see its whole range.
    int shadowLow = 255, shadowHigh = 0, lightLow = 255, lightHigh = 0;
    for (int frame = 0; frame < 60 * 200; ++frame) {
        torches.Update(1.0f / 60.0f);
        shadowLow = std::min(shadowLow, torches.ShadowAlpha());
        shadowHigh = std::max(shadowHigh, torches.ShadowAlpha());
        for (int i = 0; i < 4; ++i) {
            lightLow = std::min(lightLow, torches.LightAlpha(i));
            lightHigh = std::max(lightHigh, torches.LightAlpha(i));
        }
    }
    // The shadow stays within 1..80 and each light within 17..95.
    EXPECT_GE(shadowLow, 1);
    EXPECT_LE(shadowHigh, 80);
    EXPECT_GE(lightLow, 17);
    EXPECT_LE(lightHigh, 95);
    EXPECT_GT(shadowHigh - shadowLow, 40) << "the lights flicker";

    recording->Forget();
    torches.DrawShadow();
    torches.DrawLights();
    ASSERT_EQ(recording->draws.size(), 5u);
    EXPECT_EQ(widgetstest::Alpha(recording->draws[0].vertices[0].color), torches.ShadowAlpha());
    // The shadow is drawn first, at its rect's x of 1.
    EXPECT_EQ(recording->draws[0].vertices[0].eyeX, 1.0f);
    for (int i = 1; i < 5; ++i) {
        // The four lights follow the shadow, each with additive blending and its own alpha.
        EXPECT_EQ(recording->draws[i].DestBlend(), DWORD(D3DBLEND_ONE)) << i;
        EXPECT_EQ(widgetstest::Alpha(recording->draws[i].vertices[0].color), torches.LightAlpha(i - 1)) << i;
    }
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
}

TEST_F(SceneSpritesTest, OnlyTheEmbrasureReadsTowerEffects)
{
    Picture("#tower", 50, 100);
    MenuTower tower;
    // Three effects are listed; only "above" and "under" are started, and "side" is ignored.
    const std::string effects = R"(<effect effname="Smoke" effx="5" effy="6" type="above"/>
        <effect effname="Glow" effx="7" effy="8" type="under"/><effect effname="Odd" effx="0" effy="0" type="side"/>)";
    tower.Load(Item(R"(<item textureId="#tower"><attributes part="main"/><pos x="1" y="2"/>)" + effects + "</item>"));
    // The main part ignores the effects it lists.
    EXPECT_TRUE(Started().empty());
    tower.Load(Item(R"(<item textureId="#tower"><attributes part="embrasure"/><pos x="1" y="2"/>)" + effects +
                    "</item>"));
    ASSERT_EQ(Started().size(), 2u);
    EXPECT_EQ(Started()[0].name, "Smoke");
    EXPECT_EQ(Started()[0].x, 5.0f);
    EXPECT_EQ(Started()[1].name, "Glow");
    EXPECT_EQ(tower.Above().Size(), 1u);
    EXPECT_EQ(tower.Under().Size(), 1u);
}

} // namespace
