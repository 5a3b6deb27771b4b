// The credits roll drawn through the render device on OpenGL and read back (SDL_VIDEODRIVER=offscreen).
#include "../gui/GuiTestSupport.h"
#include "shell/RegisterGuiTypes.h"

#include "gui/RenderGuiPainter.h"
#include "render/Image.h"
#include "render/ImageFiles.h"
#include "render/RenderFixture.h"
#include "screens/Credits.h"
#include "support/OffscreenWindow.h"
#include "support/PixelTest.h"

#include <cstring>

namespace {

using Render::g_RenderDevice;

class CreditsPixelTest : public guitest::PixelTest {
protected:
    void SetUp() override
    {
        PixelTest::SetUp();
        RegisterGuiTypes();
    }
    // An opaque white picture of the size, in the test's folder.
    std::string WhitePicture(int width, int height)
    {
        PixelBuffer pixels(new uint8_t[std::size_t(width) * height * 4]);
        std::memset(pixels.get(), 0xFF, std::size_t(width) * height * 4);
        Image image;
        image.SetPixels(width, height, 4, kPixel8888, true, pixels);
        const std::string path = WriteFile("logo.png", "");
        EXPECT_TRUE(SavePngImage(image, path));
        return path;
    }
};

TEST_F(CreditsPixelTest, LogoIsClippedToTheWindowAndTheStateIsPutBack)
{
    const std::string logo = WhitePicture(100, 40);
    // Window x 100..300, y 400..500 (y up); the logo from y -20 to 20 inside it: half of it is cut off.
    Layer* layer = LoadLayer(R"(<GUI><Layer name="L"><Controls>
        <Credits name="Roll" width="200" height="100" time="10" from="0" to="0">
          <position x="100" y="500"/><Logo x="50" y="-20" tex=")" + logo + R"("/></Credits>
        <SolidRect name="Z_After"><color r="0" g="0" b="255" a="128"/><rectangle/></SolidRect>
      </Controls></Layer></GUI>)",
                             "L");
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(dynamic_cast<Credits*>(layer->getWidget("Roll")), nullptr);
    g_Screen.pushLayer(layer);
    DrawScreenFrame();
    const D3DCOLOR clear = VirtualScreenPixel(20, 20);
    const D3DCOLOR logoPixel = VirtualScreenPixel(200, 410);
    const D3DCOLOR cut = VirtualScreenPixel(200, 390);
    EXPECT_NE(logoPixel, cut) << "the logo shows inside the window only";
    EXPECT_EQ(cut, clear) << "below the window nothing of the logo";
    // The blue veil drawn after the credits blends normally: half blue over white, not saturated white.
    EXPECT_EQ(logoPixel & 0xFF0000u, 0x7F0000u) << std::hex << logoPixel;
}

} // namespace
