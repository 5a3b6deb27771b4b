/*
 * Checks the Credits widget against ScreensTest's recording render device: how the roll offset
 * moves and loops over time, where logos and the clip viewport land, that drawing restores the
 * device state, how bad or far-off data is logged and held back, and that each widget's controller
 * lives and dies with it. SetUp loads the text "Credits" and a logo picture, which MakeCredits
 * puts into its markup.
 */
#include "ScreensFixture.h"

#include "screens/Credits.h"

namespace {

using Render::g_RenderDevice;
using screenstest::ScreensTest;

class CreditsTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        // The widget reads its lines from the text with id "Credits"; the bad-data test clears the
        // texts to check the error line that follows.
        LoadTexts(R"(<text id="Credits"><string font="test">MADE BY</string><string font="test">US</string></text>)");
        logo = screenstest::WriteLogo(dir, "logo.png", 16, 8);
    }
    std::unique_ptr<Credits> MakeCredits(const std::string& logos = "")
    {
        // Rolling from -600 to 900 over 20 seconds covers 1500 units, which is 75 per second.
        return Make<Credits>(R"(<Credits name="Roll" width="400" height="300" time="20" from="-600" to="900">)"
                             R"(<position x="200" y="450"/><textPosition x="200" y="0"/>)" +
                             logos + "</Credits>");
    }
    // The lower-left corners of the quads drawn with the logo picture.
    std::vector<std::pair<float, float>> LogoCorners() const
    {
        std::vector<std::pair<float, float>> corners;
        for (const auto& draw : recording->draws)
            if (draw.texture && draw.primitiveCount == 2 && draw.vertices.size() == 4)
                corners.push_back(widgetstest::LowerLeft(draw));
        return corners;
    }
    std::string logo;
};

TEST_F(CreditsTest, RollMovesFromStartToEndOffsetAndLoops)
{
    auto credits = MakeCredits();
    // Traced: 5 s gives -600 + 5 * 75 = -225, 10 s gives 150, 19.5 s gives 862.5, which becomes
    // 862, 20 s wraps back to -600, and 30 s is 10 s into the second loop, so 150.
    const struct {
        float seconds;  // total since construction
        int offset;
    } cases[] = {{0.0f, -600}, {5.0f, -225}, {10.0f, 150}, {19.5f, 862}, {20.0f, -600}, {30.0f, 150}};
    float elapsed = 0.0f;
    for (const auto& c : cases) {
        // The loop steps in half seconds up to each row's time, and the 1e-4 margin keeps float
        // sums from taking one step too many.
        while (elapsed < c.seconds - 1e-4f) {
            Step(0.5f);
            elapsed += 0.5f;
        }
        EXPECT_EQ(credits->GetOffset(), c.offset) << c.seconds;
    }
    credits->AcceptMessage(Message("Reset"));
    EXPECT_EQ(credits->GetOffset(), -600) << "Reset rewinds the roll";
}

TEST_F(CreditsTest, LogosRollWithTheTextInsideTheWindow)
{
    auto credits = MakeCredits(R"(<Logo tex=")" + logo + R"("/><Logo x="30" y="-40" tex=")" + logo + R"("/>)");
    // Twenty steps of half a second come to 10 s, which is offset 150.
    Run(20, 0.5f);  // 10 s: offset 150
    ASSERT_EQ(credits->GetOffset(), 150);
    recording->Forget();
    credits->Draw();
    const auto corners = LogoCorners();
    ASSERT_EQ(corners.size(), 2u);
    // The second logo sits at x 30 and 150 - 40 = 110.
    EXPECT_NEAR(corners[0].first, 0.0f, 0.01f) << "a logo without x and y sits at (0, offset)";
    EXPECT_NEAR(corners[0].second, 150.0f, 0.01f);
    EXPECT_NEAR(corners[1].first, 30.0f, 0.01f);
    EXPECT_NEAR(corners[1].second, 110.0f, 0.01f);
    ASSERT_FALSE(recording->draws.empty());
    const auto& first = recording->draws.front();
    // The window sits at y 450 counted upward with a height of 300 on a 600-high screen, so its
    // top row from above is 600 - 450 = 150.
    EXPECT_EQ(first.viewport.X, 200u);
    EXPECT_EQ(first.viewport.Y, 150u) << "the window's top edge is y counted from the bottom";
    EXPECT_EQ(first.viewport.Width, 400u);
    EXPECT_EQ(first.viewport.Height, 300u);
}

TEST_F(CreditsTest, DrawingPutsTheDeviceStateBack)
{
    auto credits = MakeCredits(R"(<Logo tex=")" + logo + R"("/>)");
    // An alpha of 0 must carry into every vertex the widget draws.
    credits->SetColorBytes(255, 255, 255, 0);
    recording->Forget();
    credits->Draw();
    ASSERT_FALSE(recording->draws.empty());
    for (const auto& draw : recording->draws)
        for (const auto& vertex : draw.vertices)
            EXPECT_EQ(widgetstest::Alpha(vertex.color), 0) << "alpha 0 hides text and logos alike";
    // After drawing the vertex color is back to opaque white.
    EXPECT_EQ(g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
    // Whatever is drawn next blends normally and fills the whole screen.
    g_RenderDevice.DrawQuad(0, 0, 10, 10);
    const auto& after = recording->draws.back();
    EXPECT_EQ(after.DestBlend(), DWORD(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(after.viewport.Width, 800u);
    EXPECT_EQ(after.viewport.Height, 600u);
    EXPECT_NEAR(widgetstest::LowerLeft(after).first, 0.0f, 0.01f) << "the matrices are popped";
}

TEST_F(CreditsTest, BadDataGivesErrorLinesAndAHarmlessRoll)
{
    g_GUIManager.ClearTextResources();
    // There is no time, no "Credits" text and no logo file, so three separate error lines appear,
    // and the offset then stays at from.
    auto credits = Make<Credits>(R"(<Credits name="Roll" width="400" height="300" from="5" to="10">)"
                                 R"(<Logo tex="missing.png"/></Credits>)");
    EXPECT_EQ(LogCount("no logo picture"), 1);
    EXPECT_EQ(LogCount("no text \"Credits\""), 1);
    EXPECT_EQ(LogCount("no positive \"time\""), 1);
    Run(5, 1.0f);
    EXPECT_EQ(credits->GetOffset(), 5) << "no time: the roll stands at from";
    credits->Draw();
}

TEST_F(CreditsTest, AWindowAndRollFarBeyondTheScreenAreHeldNearIt)
{
    // Seven values lie beyond the screen and each is logged. From the expected offset, from and to
    // are held at -1000000 and 1000000: after 9 s the roll is at -1000000 + 9 / 20 * 2000000.
    auto credits = Make<Credits>(R"(<Credits name="Roll" width="99999999999" height="2147483647" time="20" )"
                                 R"(from="-2147483648" to="2147483647"><position x="2147483647" y="-2147483648"/>)"
                                 R"(<textPosition x="0" y="2147483647"/></Credits>)");
    EXPECT_EQ(LogCount("lies far off the screen"), 7);
    Run(3, 3.0f);
    EXPECT_EQ(credits->GetOffset(), -1000000 + int(9.0f / 20.0f * 2000000.0f));
    recording->Forget();
    credits->Draw();
    ASSERT_FALSE(recording->draws.empty());
    // The clamped window still starts right of the origin and is wider than the screen.
    EXPECT_GT(LONG(recording->draws[0].viewport.X), 0) << "far right stays right";
    EXPECT_GT(recording->draws[0].viewport.Width, 800u);
}

TEST_F(CreditsTest, ControllerGoesWithItsWidget)
{
    // Each widget has its own roll time. Destroying the second clears g_CreditsController, the
    // first keeps counting to 2 s, and once both are gone no controller is left active.
    auto first = MakeCredits();
    auto second = MakeCredits();
    Step(1.0f);
    EXPECT_NE(g_CreditsController, nullptr);
    second->AcceptMessage(Message("Reset"));
    EXPECT_EQ(second->GetRollTime(), 0.0f);
    EXPECT_EQ(first->GetRollTime(), 1.0f) << "each widget rewinds its own roll";
    second.reset();
    Step(1.0f);
    EXPECT_EQ(g_CreditsController, nullptr) << "the global forgets the controller of a destroyed widget";
    EXPECT_EQ(first->GetRollTime(), 2.0f);
    first.reset();
    Run(3, 1.0f);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
}

} // namespace
