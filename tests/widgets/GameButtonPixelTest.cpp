// A game button drawn through the render device on OpenGL and read back (SDL_VIDEODRIVER=offscreen).
#include "../gui/GuiTestSupport.h"
#include "shell/RegisterGuiTypes.h"

#include "gui/RenderGuiPainter.h"
#include "render/RectangleTexture.h"
#include "render/RenderFixture.h"
#include "support/PixelTest.h"
#include "support/OffscreenWindow.h"
#include "widgets/GameButton.h"

#include <map>
#include <memory>

namespace {

using Render::g_RenderDevice;

class GameButtonPixelTest : public guitest::PixelTest {
protected:
    void SetUp() override
    {
        PixelTest::SetUp();
        RegisterGuiTypes();
        Core::SetGuiHost(&pictures);
        if (IsSkipped())
            return;
        // Pictures of one byte value in every channel: opaque white normal, half-transparent grey hover.
        for (const auto& [id, grey] : {std::pair{"#Normal", 255}, {"#Over", 128}}) {
            auto texture = std::make_unique<RectangleTexture>(100, 40, std::uint8_t(grey));
            texture->Upload(true);
            pictures.textures[id] = std::move(texture);
        }
    }
    void TearDown() override
    {
        pictures.textures.clear();
        PixelTest::TearDown();
    }

    guitest::PictureHost pictures;
};

TEST_F(GameButtonPixelTest, ButtonShowsItsStatePictures)
{
    Layer* layer = LoadLayer(R"(<GUI><Layer name="L"><Controls>
        <GameButton name="Play" alphaDeactive="0.5"><position x="100" y="400"/>
          <state normal="#Normal" active="#Over" pressed="#Over"/></GameButton>
      </Controls></Layer></GUI>)",
                             "L");
    ASSERT_NE(layer, nullptr);
    g_Screen.pushLayer(layer);
    auto* button = dynamic_cast<GUI::GameButton*>(layer->getWidget("Play"));
    ASSERT_NE(button, nullptr);

    DrawFrame();
    EXPECT_EQ(At(150, 220), 0xFFFFFFu) << "normal";
    EXPECT_EQ(At(50, 50), 0x3C3C3Cu) << "the clear colour around it";
    InputBroadcastMouseMove(GamePoint{150, 220});
    DrawFrame();
    // 128 grey at alpha 128 over the grey clear colour.
    EXPECT_NEAR(int(At(150, 220) & 0xFF), (128 * 128 + 0x3C * 127) / 255, 2) << "hover";
    button->AcceptMessage(Message("Active", 0));
    InputBroadcastMouseMove(GamePoint{10, 10});
    DrawFrame();
    // Half of white over the grey clear colour.
    const D3DCOLOR faded = At(150, 220) & 0xFF;
    EXPECT_NEAR(int(faded), (255 + 0x3C) / 2, 2) << "disabled, at half alpha";
}

} // namespace
