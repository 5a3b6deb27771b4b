/*
 * Checks the Water widget. Its rectangle and colour come from the element, with defaults for
 * whatever is left out. Its phase grows with time and wraps past 1. Draw lays three additive,
 * wrapping copies of a texture, fetched by name from the GUI host, and afterwards puts the blend,
 * vertex colour and texture matrix back. The widget owns a mover that leaves the controller
 * manager with it.
 */
#include "screens/ScreensFixture.h"

#include "gui/GuiHost.h"
#include "menu/Water.h"

namespace {

using Render::g_RenderDevice;

// Serves the one water texture, as the resource manager would.
class WaterHost : public Core::GuiHost {
public:
    // Any other name gets nullptr, which the missing-texture test relies on.
    RectangleTexture* GetTexture(const std::string& name) override { return name == "#WaterTest" ? texture : nullptr; }
    RectangleTexture* texture = nullptr;
};

class WaterTest : public screenstest::ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        texture = std::make_unique<RectangleTexture>(32, 32, uint8_t(255));
        texture->Upload(true);
        host.texture = texture.get();
        Core::SetGuiHost(&host);
    }
    void TearDown() override
    {
        // Cleared before the base tear-down, so that the global host pointer does not outlive this
        // fixture's host member.
        Core::SetGuiHost(nullptr);
        ScreensTest::TearDown();
    }
    std::vector<const D3D8::RecordedDraw*> WaterDraws() const { return DrawsWith(texture.get()); }
    std::unique_ptr<RectangleTexture> texture;
    WaterHost host;
};

TEST_F(WaterTest, RectangleAndColourComeFromTheElement)
{
    // Without a rectangle element the rect is (40, 0, 600, 600); with one, any field it leaves out
    // is 0. Colour channels that are left out stay 255.
    const struct {
        const char* xml;
        IntRect rect;
        Color color;
    } cases[] = {
        {R"(<Water name="W"/>)", {40, 0, 600, 600}, {255, 255, 255, 255}},
        {R"(<Water name="W"><rectangle width="100"/></Water>)", {0, 0, 100, 0}, {255, 255, 255, 255}},
        {R"(<Water name="W"><color r="10" a="128"/><rectangle x="5" y="500" width="20" height="30"/></Water>)",
         {5, 500, 20, 30}, {10, 255, 255, 128}},
    };
    for (const auto& c : cases) {
        auto water = Make<Water>(c.xml);
        EXPECT_EQ(water->GetRect(), c.rect) << c.xml;
        EXPECT_EQ(water->GetColor(), c.color) << c.xml;
        EXPECT_TRUE(water->IsStatic());
        water->MouseDown(GamePoint{50, 50});
        EXPECT_FALSE(water->IsPressed()) << "takes no input";
    }
}

TEST_F(WaterTest, PhaseDriftsAndWraps)
{
    auto water = Make<Water>(R"(<Water name="W"/>)");
    // Each 0.5 s frame adds 0.01, so 50 frames make 0.5. Reaching exactly 1.0 does not wrap; only
    // the next frame brings the phase to 0.01.
    const struct {
        int frames;  // of 0.5 s, added up
        float phase;
    } cases[] = {{0, 0.0f}, {50, 0.5f}, {49, 0.99f}, {1, 1.0f}, {1, 0.01f}};
    for (const auto& c : cases) {
        Run(c.frames, 0.5f);
        EXPECT_NEAR(water->GetPhase(), c.phase, 1e-4f) << c.frames;
    }
}

TEST_F(WaterTest, DrawsThreeAdditiveLayersAndPutsTheStateBack)
{
    auto water = Make<Water>(R"(<Water name="W" texture="#WaterTest"><color a="100"/></Water>)");
    Run(50, 0.5f);  // phase 0.5
    recording->Forget();
    water->Draw();
    const auto draws = WaterDraws();
    ASSERT_EQ(draws.size(), 3u);
    // At phase 0.5 the three layers are shifted by these amounts. Each adds onto what lies below
    // with the element's alpha of 100 and scales the texture by 3.6.
    const float offsets[3][2] = {{0.5f, 0.5f}, {0.8f, -0.5f}, {-0.5f, 0.1f}};
    for (int i = 0; i < 3; ++i) {
        const auto& draw = *draws[i];
        EXPECT_EQ(draw.DestBlend(), DWORD(D3DBLEND_ONE)) << i;
        EXPECT_EQ(widgetstest::Alpha(draw.vertices[0].color), 100) << i;
        EXPECT_NEAR(draw.texture0._11, 3.6f, 1e-4f) << i;
        // The repeated picture wraps instead of smearing its edge pixels.
        EXPECT_EQ(draw.stage0[D3DTSS_ADDRESSU], DWORD(D3DTADDRESS_WRAP)) << i;
        EXPECT_EQ(draw.stage0[D3DTSS_ADDRESSV], DWORD(D3DTADDRESS_WRAP)) << i;
        EXPECT_NEAR(draw.texture0._31, offsets[i][0], 1e-3f) << i;
        EXPECT_NEAR(draw.texture0._32, offsets[i][1], 1e-3f) << i;
        EXPECT_EQ(widgetstest::LowerLeft(draw), std::make_pair(40.0f, 0.0f)) << i;
    }
    // After the draw the vertex colour is white again. A later quad gets the usual INVSRCALPHA
    // blend and an unscaled, unshifted texture matrix.
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
    g_RenderDevice.DrawQuad(0, 0, 4, 4);
    const auto& after = recording->draws.back();
    EXPECT_EQ(after.DestBlend(), DWORD(D3DBLEND_INVSRCALPHA));
    EXPECT_FLOAT_EQ(after.texture0._11, 1.0f);
    EXPECT_FLOAT_EQ(after.texture0._31, 0.0f);
}

TEST_F(WaterTest, WithoutTextureNothingIsDrawn)
{
    auto plain = Make<Water>(R"(<Water name="W"/>)");
    auto missing = Make<Water>(R"(<Water name="W2" texture="#NoSuchWater"/>)");
    recording->Forget();
    plain->Draw();
    missing->Draw();
    EXPECT_TRUE(recording->draws.empty());
    // The missing texture is logged exactly once, and neither widget draws.
    EXPECT_EQ(LogCount("#NoSuchWater"), 1);
}

TEST_F(WaterTest, MoverGoesWithItsWidget)
{
    auto water = Make<Water>(R"(<Water name="W"/>)");
    Step(1.0f);
    // One step registers the widget's mover with the controller manager; once the widget is
    // destroyed, the mover is gone within the following frames.
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 1u);
    water.reset();
    Run(10, 1.0f);
    EXPECT_EQ(g_ControllerManager.ActiveCount(), 0u);
}

} // namespace
