/*
 * Tests a blinking button whose light grid is driven by the seeded game random generator. The
 * tests cover the dark wait before each sweep, the single spark per sweep, which grid nodes light
 * up near the moving spot, and that an inactive button is neither drawn nor clickable. They also
 * check that the button registers under both menu tags. Each test builds the button from element
 * text through the shared button fixture, which records draws and empties the message queue into
 * "name/data" strings.
 */
#include "ButtonFixture.h"

#include "foundation/Random.h"
#include "gui/EffectList.h"
#include "widgets/BlinkButton.h"

namespace {

using buttontest::ButtonTest;

class BlinkButtonTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        // One 100 x 40 texture serves the normal, active and pressed states alike.
        AddTexture("#Shiny", 100, 40);
    }
    std::unique_ptr<BlinkButton> MakeBlink(const char* tag = "BlinkButton")
    {
        // The tag parameter builds the same markup under another element name, so one helper
        // serves both the plain and the menu registrations.
        return Make<BlinkButton>(std::string("<") + tag + R"( name="BRAXButton"><position x="100" y="400"/>)" +
                                 R"(<state normal="#Shiny" active="#Shiny" pressed="#Shiny"/></)" + tag + ">");
    }
};

TEST_F(BlinkButtonTest, LightWaitsThenSweepsWithOneSpark)
{
    // Several seeds keep the range checks from passing on one lucky draw.
    for (const std::uint32_t seed : {1u, 7u, 12345u}) {
        GameSrand(seed);
        auto button = MakeBlink();
        const BlinkGrid& grid = button->GetGrid();
        EXPECT_GE(grid.GetWait(), 5.0f);
        EXPECT_LE(grid.GetWait(), 25.0f);

        const float step = 0.01f;
        float time = 0.0f;
        float darkUntil = 0.0f, sparkAt = -1.0f;
        int sparks = 0;
        while (time < 27.0f) {
            button->Update(step);
            time += step;
            // Before the first spark, this keeps moving forward while the wait is still counting,
            // so it ends up at the first frame of the sweep.
            if (sparks == 0 && grid.GetWait() >= 0.0f)
                darkUntil = time;
            EXPECT_TRUE(grid.GetWait() < 0.0f || grid.alpha < 0.01f) << "no light while waiting: " << grid.alpha << " at " << time;
            if (int(grid.GetSparks()->Size()) > sparks) {
                sparks = int(grid.GetSparks()->Size());
                sparkAt = time;
            }
            // A wait of 14 or more after a spark means the next wait was just drawn, so one cycle
            // is complete; the 27 s bound covers the longest 25 s wait plus the sweep.
            if (grid.GetWait() >= 14.0f && sparks > 0)
                break;
        }
        EXPECT_GE(darkUntil, 5.0f) << seed;
        EXPECT_EQ(sparks, 1) << seed;
        // The spark comes about 0.65 s into the sweep; the 0.04 s tolerance allows for the 0.01 s
        // frame quantisation.
        EXPECT_NEAR(sparkAt - darkUntil, 0.65f, 0.04f) << seed;
        EXPECT_GE(grid.GetWait(), 14.0f) << "the next sweep waits 15 to 25 s";
    }
}

TEST_F(BlinkButtonTest, SweepLightsTheNodesNearTheSpot)
{
    GameSrand(3);
    auto button = MakeBlink();
    const BlinkGrid& grid = button->GetGrid();
    // Coarse steps get past the wait, then fine steps stop the sweep just past a third.
    while (grid.GetWait() >= 0.0f)
        button->Update(0.1f);
    // A third into the sweep the spot rests near (0.33, 0.2) of the picture.
    while (grid.GetSweep() < 0.33f)
        button->Update(0.01f);
    button->Update(0.0f);
    EXPECT_GT(grid.alpha, 0.0f);
    const auto& nodes = grid.nodes;
    ASSERT_EQ(nodes.size(), 21u);
    // With 21 rows, node [7][4] sits at 7/20 = 0.35 and 4/20 = 0.2, next to the spot at (0.33,
    // 0.2).
    EXPECT_GT(nodes[7][4].colour.a, 150) << "near the spot";
    EXPECT_EQ(nodes[20][20].colour.a, 0) << "the far corner stays dark";
}

TEST_F(BlinkButtonTest, DisabledBlinkButtonIsNeitherDrawnNorClickable)
{
    auto button = MakeBlink();
    const GamePoint inside{150, 220};
    button->MouseMove(inside);
    recording->Forget();
    button->Draw();
    EXPECT_FALSE(Quads().empty());
    // While the button is active, a press returns false yet still posts down and press.
    EXPECT_FALSE(button->MouseDown(inside)) << "the press goes on to the widgets below";
    button->MouseUp(inside);
    EXPECT_EQ(Posted(), (std::vector<std::string>{"BRAXButton/UnderMouse", "BRAXButton/down", "BRAXButton/press", "BRAXButton/UnderMouse"}));

    // After "Active" 0 the button stops drawing and posts nothing, not even UnderMouse.
    button->AcceptMessage(Message("Active", 0));
    recording->Forget();
    button->Draw();
    EXPECT_TRUE(Quads().empty());
    EXPECT_FALSE(button->MouseDown(inside));
    button->MouseMove(inside);
    button->MouseUp(inside);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(BlinkButtonTest, MenuBraxButtonRegistersItselfUnderBothTags)
{
    for (const char* tag : {"MenuBraxButton", "MenuBRAXButton"}) {
        auto button = MakeBlink(tag);
        ASSERT_NE(button, nullptr) << tag;
        EXPECT_EQ(GetMenuBraxButton(), button.get());
        button.reset();
        // Destroying the button clears the registration, so the second tag starts from nullptr.
        EXPECT_EQ(GetMenuBraxButton(), nullptr) << "a deleted button is forgotten";
    }
}

} // namespace
