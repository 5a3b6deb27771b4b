/*
 * Checks the Extras screen and its link buttons. SetUp lays the fixture's textures out, hands the
 * GUI a host that looks textures up in the resource manager, and swaps the shell opener for a
 * lambda that records each target. The tests then drive mouse events one at a time and check each
 * button's state, glow target and the links that reached the opener. They also cover glow steps,
 * refused links, shadow sizes and the glow grid's light spots.
 */
#include "ScreensFixture.h"

#include "foundation/OpenWithShell.h"
#include "gui/GuiHost.h"
#include "screens/Extras.h"

namespace {

// Serves textures from the resource manager, as the game's host does.
class ResourceHost : public Core::GuiHost {
public:
    // Every texture the screen asks the GUI for comes straight from the resource manager, so the
    // names in the XML resolve to the textures made in SetUp.
    RectangleTexture* GetTexture(const std::string& name) override { return g_ResourceManager.GetTexture(name); }
};

class ExtrasTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Core::SetGuiHost(&host);
        SharedTexture("XNormal", 100, 40);
        SharedTexture("XOver", 100, 40);
        SharedTexture("XPressed", 90, 30);  // smaller than the over picture
        SharedTexture("XGlow", 100, 40);
        SharedTexture("XGlowPressed", 100, 40);
        // Returning true reports success, and each call is recorded, so opened.size() counts the
        // links that got past the screen's own checks.
        SetShellOpener([this](const std::string& target) {
            opened.push_back(target);
            return true;
        });
    }
    void TearDown() override
    {
        // Both hooks are cleared before the base fixture tears down, so no later test reaches this
        // fixture's lambda or host.
        SetShellOpener(nullptr);
        Core::SetGuiHost(nullptr);
        ScreensTest::TearDown();
    }
    std::unique_ptr<Extras> MakeExtras(const std::string& link)
    {
        // The unknown item must not become a button; the first test asserts there is exactly one.
        // The button sits at (100, 200), so the over picture covers x 100..200 and y 200..240.
        return Make<Extras>(R"(<Extras name="X"><item type="unknown"/>
            <ExtrasButton name="Site">
              <textures lowerNormal="#XNormal" lowerOver="#XOver" lowerPressed="#XPressed" upperNormal="#XGlow"
                        upperOver="#XGlow" upperPressed="#XGlowPressed"/>
              <pos x="100" y="200"/><link url=")" + link + R"("/>
            </ExtrasButton></Extras>)");
    }

    ResourceHost host;
    std::vector<std::string> opened;
};

TEST_F(ExtrasTest, ButtonStatesOpenTheLinkOnceOnAReleaseInside)
{
    auto extras = MakeExtras("https://example.com/more");
    ASSERT_EQ(extras->Buttons().size(), 1u);
    ExtrasButton& button = extras->Buttons()[0];
    EXPECT_EQ(button.link, "https://example.com/more");

    // Each step names a mouse event and the expected state, glow target and count of opened links
    // after it.
    const struct {
        const char* event;
        GamePoint point;
        int state;
        int glowTarget;
        std::size_t opened;
    } steps[] = {
        {"move", {200, 240}, ExtrasButton::Over, 255, 0},  // the top-right corner of the picture counts
        {"down", {150, 220}, ExtrasButton::Pressed, 255, 0},
        {"up", {150, 220}, ExtrasButton::Over, 255, 1},
        {"down", {150, 220}, ExtrasButton::Pressed, 255, 1},
        {"up", {195, 235}, ExtrasButton::Pressed, 255, 1},  // inside the over picture, outside the pressed one
        {"move", {400, 400}, ExtrasButton::Normal, 0, 1},
        {"up", {150, 220}, ExtrasButton::Normal, 0, 1},
        {"down", {150, 220}, ExtrasButton::Pressed, 0, 1},
        {"move", {10, 10}, ExtrasButton::Normal, 0, 1},
        {"move", {150, 220}, ExtrasButton::Over, 255, 1},
        {"up", {150, 220}, ExtrasButton::Over, 255, 1},  // pressed, left and came back: nothing opens
        {"down", {201, 220}, ExtrasButton::Over, 255, 1},
    };
    int index = 0;
    for (const auto& step : steps) {
        const std::string event = step.event;
        if (event == "move")
            extras->MouseMove(step.point);
        else if (event == "down")
            EXPECT_FALSE(extras->MouseDown(step.point)) << "the screen never takes a press";
        else
            extras->MouseUp(step.point);
        EXPECT_EQ(button.state, step.state) << "step " << index;
        EXPECT_EQ(button.glowTarget, step.glowTarget) << "step " << index;
        EXPECT_EQ(opened.size(), step.opened) << "step " << index;
        ++index;
    }
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/more"});
}

TEST_F(ExtrasTest, GlowStepsInWholeUnitsAndRefusedLinksOpenNothing)
{
    const struct {
        std::vector<float> steps;
        std::vector<int> alphas;
    } cases[] = {
        {{0.15f, 0.15f, 0.15f}, {127, 254, 255}},
        {{0.1f}, {84}},  // single precision: 0.1 * 255 / 0.3 is just under 85
        {{0.001f, 0.001f}, {0, 0}},
    };
    for (const auto& c : cases) {
        auto extras = MakeExtras("https://example.com");
        ExtrasButton& button = extras->Buttons()[0];
        extras->MouseMove(GamePoint{150, 220});
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            extras->Update(c.steps[i]);
            EXPECT_EQ(button.glowAlpha, c.alphas[i]) << i;
        }
        // Draws with the glow part-way, exercising the alpha path.
        extras->Draw();
    }

    // A path, a file URL, a relative executable and an empty string. Each release still leaves the
    // button Over, but none reaches the opener.
    for (const char* link : {"/bin/sh", "file:///etc/passwd", "..\\x.exe", ""}) {
        auto extras = MakeExtras(link);
        extras->MouseDown(GamePoint{150, 220});
        extras->MouseUp(GamePoint{150, 220});
        EXPECT_EQ(extras->Buttons()[0].state, ExtrasButton::Over) << link;
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(LogCount("OpenWithShell: refused"), 4);

    // 2000 samples of 0.01 s, each size checked between 819 and 1228.
    for (float t = 0.0f; t < 20.0f; t += 0.01f) {
        const int size = Extras::ShadowSize(t);
        ASSERT_GE(size, 819) << t;
        ASSERT_LE(size, 1228) << t;
    }
}

TEST_F(ExtrasTest, LightSpotsLightTheGlowGrid)
{
    XtrBtnGrid grid(g_ResourceManager.GetTexture("#XGlow"), 20, 20);
    ASSERT_EQ(grid.Spots().size(), 13u);
    int lit = 0;
    for (int frame = 0; frame < 200; ++frame) {
        grid.Update(0.02f);
        for (auto& column : grid.GetNodes())
            for (GridNode& node : column)
                lit += node.colour.a > 0;
    }
    EXPECT_GT(lit, 0);
    EXPECT_LT(grid.time, 2.0f + 1.5f * 0.02f) << "the clock wraps every 2 s of grid time";
    // After a renewal the centres stay within the middle half of the picture.
    for (const auto& spot : grid.Spots())
        for (const auto* track : {&spot.x, &spot.y})
            for (const auto& key : track->Keys())
                if (key.time > 0.0f) {
                    // Keys at time 0 are skipped; only renewed keys must fall in [0.25, 0.75).
                    EXPECT_GE(key.value, 0.25f);
                    EXPECT_LT(key.value, 0.75f);
                }
}

} // namespace
