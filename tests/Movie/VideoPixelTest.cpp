// A video frame drawn on OpenGL, read back (SDL_VIDEODRIVER=offscreen): the picture stands upright.

#include "Movie/VideoPlayer.h"
#include "support/TempFolder.h"
#include "platform/d3d8/D3D8Capture.h"
#include "platform/video/VideoFixtures.h"
#include "render/RectangleTexture.h"
#include "render/RenderFixture.h"
#include "support/OffscreenWindow.h"
#include "support/ScreenPixels.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Render::g_RenderDevice;

TEST(VideoPixelTest, TheTopOfTheVideoIsDrawnAtTheTopOfTheScreen)
{
    // The render device is reset before and after, so the test neither inherits device state nor
    // leaves any; the inner block ends the player's life before the final reset.
    ResetRenderDevice();
    OffscreenWindow window;
    // When no pixel-capable device can be opened, the test is skipped rather than failed, and the
    // reason is reported.
    if (const std::string problem = OpenPixelDevice(window); !problem.empty())
        GTEST_SKIP() << "Pixel test skipped: " << problem;

    TempFolder folder;
    WorkingFolder here(folder.Path());
    const std::vector<unsigned char> clip = videotest::SplitClip(64, 48, 3);
    folder.Write("Movies/Test/Split.ogv", std::string(clip.begin(), clip.end()));
    {
        VideoPlayer player("Movies/Test/Split.ogv", false);
        ASSERT_NE(player.GetClip(), nullptr);
        player.SetPaused(false, "Intro");
        // The player can only copy a frame that the decoding worker has queued, so the first
        // Update waits for at least one ready frame.
        ASSERT_TRUE(videotest::WaitFor([&] { return player.GetClip()->GetNumReadyFrames() > 0; }));
        player.Update(0.0f);

        g_RenderDevice.BeginFrame();
        g_RenderDevice.SetVirtualScreen();
        player.GetTexture()->Bind();
        // The texture is stretched over the whole 800x600 virtual screen with texture coordinates
        // 0 to 1 on both axes, so the frame fills the back buffer.
        g_RenderDevice.DrawTextureRect({0.0f, 800.0f, 0.0f, 600.0f}, {0.0f, 1.0f, 0.0f, 1.0f});
        // Read-back rows count from the top, so a height measured from the bottom becomes 599
        // minus it: 550 from the bottom is row 49. A failed read yields 0, which fails the checks
        // below.
        auto at = [](int x, int yFromBottom) {
            std::vector<D3DCOLOR> pixels;
            EXPECT_TRUE(D3D8::ReadBackBuffer(g_RenderDevice._device, x, 599 - yFromBottom, 1, 1, pixels));
            return pixels.empty() ? D3DCOLOR(0) : pixels[0];
        };
        const D3DCOLOR top = at(400, 550);
        const D3DCOLOR bottom = at(400, 50);
        g_RenderDevice.PopVirtualScreen();
        g_RenderDevice.EndFrame();
        // D3DCOLOR keeps red in bits 16-23 and blue in bits 0-7: the top must be strongly red and
        // the bottom strongly blue, each with little of the other colour.
        EXPECT_GT(int(top >> 16 & 0xFF), 200) << std::hex << top;
        EXPECT_LT(int(top & 0xFF), 60) << std::hex << top;
        EXPECT_GT(int(bottom & 0xFF), 200) << std::hex << bottom;
        EXPECT_LT(int(bottom >> 16 & 0xFF), 60) << std::hex << bottom;
    }
    ResetRenderDevice();
}

} // namespace
