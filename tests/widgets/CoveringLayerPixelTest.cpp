// A layer that paints the whole screen hides the layers below it: they are still updated but no longer
// drawn. Drawn through the render device on OpenGL and read back (SDL_VIDEODRIVER=offscreen).
#include "../gui/GuiTestSupport.h"
#include "shell/RegisterGuiTypes.h"

#include "gui/RenderGuiPainter.h"
#include "render/RenderFixture.h"
#include "support/OffscreenWindow.h"
#include "support/PixelTest.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

class CoveringLayerPixelTest : public guitest::PixelTest {
protected:
    void SetUp() override
    {
        PixelTest::SetUp();
        RegisterGuiTypes();
        if (IsSkipped())
            return;
        // A red screen with a probe that counts its draws and updates, and a blue veil pushed over it.
        LoadLayer(R"(<GUI>
            <Layer name="Under"><Controls>
              <SolidRect name="A_Red"><color r="255" g="0" b="0" a="255"/><rectangle/></SolidRect>
              <Probe name="B_Probe"><position x="0" y="0"/></Probe>
            </Controls></Layer>
            <Layer name="Over"><Controls>
              <SolidRect name="A_Veil"><color r="0" g="0" b="255" a="0"/><rectangle/></SolidRect>
            </Controls></Layer></GUI>)",
                  "Under");
        under = g_GUIManager.getLayer("Under");
        over = g_GUIManager.getLayer("Over");
        ASSERT_NE(under, nullptr);
        ASSERT_NE(over, nullptr);
        probe = Find(under, "B_Probe");
        veil = over->getWidget("A_Veil");
        ASSERT_NE(probe, nullptr);
        ASSERT_NE(veil, nullptr);
        g_Screen.pushLayer(under);
        g_Screen.pushLayer(over);
    }

    Layer* under = nullptr;
    Layer* over = nullptr;
    guitest::ProbeWidget* probe = nullptr;
    Widget* veil = nullptr;
};

// While the veil fades in, the red screen shows through it and is drawn every frame; once the veil is
// opaque the red screen is no longer drawn, but it keeps being updated. A hidden veil covers nothing.
TEST_F(CoveringLayerPixelTest, LowerLayerIsDrawnUntilTheLayerOverItIsOpaque)
{
    const struct {
        std::uint8_t alpha;
        bool visible;
        bool underDrawn;
        D3DCOLOR red;  // the red channel seen on the screen
    } cases[] = {{0, true, true, 0xFF}, {128, true, true, 0x7F}, {254, true, true, 0x01},
                 {255, true, false, 0x00}, {255, false, true, 0xFF}};
    for (const auto& c : cases) {
        veil->setColor(Color(0, 0, 255, c.alpha));
        veil->setVisible(c.visible);
        const std::string what = "alpha " + std::to_string(c.alpha) + (c.visible ? "" : ", hidden");
        EXPECT_EQ(g_Screen.LowestVisibleLayer(), c.underDrawn ? under : over) << what;
        const int draws = probe->draws;
        guitest::Calls().clear();
        g_Screen.Update(0.02f);
        DrawScreenFrame();
        EXPECT_EQ(probe->draws - draws, c.underDrawn ? 1 : 0) << what;
        EXPECT_EQ(std::count(guitest::Calls().begin(), guitest::Calls().end(), "B_Probe:Update"), 1) << what;
        const D3DCOLOR pixel = VirtualScreenPixel(400, 300);
        EXPECT_NEAR(int(pixel >> 16), int(c.red), 1) << what << std::hex << ": " << pixel;
    }
}

} // namespace
