/*
 * Runs the demo game's real background settings and textures through Background. One fixture draws
 * on the recording device, checking the sprite and smoke-strip counts, that each non-wind sprite
 * found its texture, and that no ERROR reaches the log over 600 frames. The other draws with
 * OpenGL on an offscreen window, reads the frame back and checks that the sky is blue and the
 * hills are green, optionally saving a PNG. Both skip when the demo generator's output is absent,
 * switch into the ORV_DEMO_GAME folder, and empty the global texture pool in TearDown so later
 * tests start clean.
 */
#include "game/backgrounds/Background.h"
#include "game/backgrounds/Sprite.h"

#include "platform/d3d8/D3D8Capture.h"
#include "render/DrawableFixtures.h"
#include "render/ResourceManagerImpl.h"

#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>

#include "support/OffscreenWindow.h"

namespace {

// The demo's stage background on the pictures the demo generator draws.
class DemoBackgroundsTest : public RecordedResourceTest {
protected:
    void SetUp() override
    {
        // The skip comes before the base SetUp, so nothing is set up when the demo files are
        // absent.
        if (!std::filesystem::exists(std::string(ORV_DEMO_GAME) + "/textures/backgrounds/sky.png"))
            GTEST_SKIP() << "the demo generator has not run";
        RecordedResourceTest::SetUp();
        std::filesystem::current_path(ORV_DEMO_GAME);
    }
    void TearDown() override
    {
        // Textures are released first, then the pool is replaced by an empty one.
        g_ResourceManager.ReleaseAllTextures();
        g_ResourceManager._textures = ResourcePool<RectangleTexture>();
        RecordedResourceTest::TearDown();
    }
};

TEST_F(DemoBackgroundsTest, LoadsWithoutErrorsAndAnimates)
{
    g_ResourceManager.LoadResource(std::string(ORV_DEMO_SOURCE) + "/res/backgrounds.xml");
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(std::string(ORV_DEMO_SOURCE) + "/BackgroundsSettings.xml"));
    const TiXmlElement* element = document.RootElement()->FirstChildElement("Background");
    ASSERT_NE(nullptr, element);
    Background background(*element);
    EXPECT_EQ("StageLayer_1", background.GetName());
    // The demo settings yield 13 sprites and one smoke strip.
    EXPECT_EQ(13u, background.GetSprites().size());
    EXPECT_EQ(1u, background.GetSmokeStrips().size());
    for (const auto& sprite : background.GetSprites()) {
        // Wind sprites draw no texture, so they are excluded from the texture check.
        if (sprite->GetType() != "Wind") {
            EXPECT_NE(nullptr, sprite->GetTexture()) << sprite->GetType();
        }
    }
    // 600 steps of 0.05 simulate 30 seconds; drawing every 60th frame gives 10 draws.
    for (int frame = 0; frame < 600; ++frame) {
        background.Update(0.05f);
        if (frame % 60 == 0)
            background.Draw();
    }
    EXPECT_EQ(0, LogCount("ERROR")) << LogText();
    EXPECT_FALSE(_recording->draws.empty());
}

} // namespace

namespace {

// The same background drawn by OpenGL on an offscreen window and read back. With ORV_BACKGROUNDS_SHOT
// set to a file name the frame is also saved there as a PNG, to look at.
class DemoBackgroundsPixelTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(std::string(ORV_DEMO_GAME) + "/textures/backgrounds/sky.png"))
            GTEST_SKIP() << "the demo generator has not run";
        ResetRenderDevice();
        // Open reports a problem as text; an empty string means the window is ready.
        const std::string problem = _window.Open(800, 600);
        if (!problem.empty())
            GTEST_SKIP() << problem;
        Render::g_RenderDevice.Init(_window.Handle(), true);
        if (!Render::g_RenderDevice.IsReady())
            GTEST_SKIP() << "no OpenGL 2.1 context on the offscreen window";
        // The path stays empty if SetUp skipped earlier, and TearDown then leaves the working
        // directory alone.
        _working = std::filesystem::current_path();
        std::filesystem::current_path(ORV_DEMO_GAME);
    }
    void TearDown() override
    {
        g_ResourceManager.ReleaseAllTextures();
        g_ResourceManager._textures = ResourcePool<RectangleTexture>();
        ResetRenderDevice();
        if (!_working.empty())
            std::filesystem::current_path(_working);
    }

    OffscreenWindow _window;
    std::filesystem::path _working;
};

TEST_F(DemoBackgroundsPixelTest, ShowsSkyAboveHills)
{
    g_ResourceManager.LoadResource(std::string(ORV_DEMO_SOURCE) + "/res/backgrounds.xml");
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(std::string(ORV_DEMO_SOURCE) + "/BackgroundsSettings.xml"));
    Background background(*document.RootElement()->FirstChildElement("Background"));
    // 200 steps of 0.05 advance the animation by 10 seconds before the single frame is drawn.
    for (int frame = 0; frame < 200; ++frame)
        background.Update(0.05f);

    Render::RenderDevice& device = Render::g_RenderDevice;
    device.BeginFrame();
    device.SetVirtualScreen();
    device.SetAlphaBlending(true);
    device.SetBlendMode(1);
    background.Draw();
    std::vector<D3DCOLOR> pixels;
    // The back buffer is read before EndFrame closes the frame.
    ASSERT_TRUE(D3D8::ReadBackBuffer(device._device, 0, 0, 800, 600, pixels));
    device.EndFrame();
    ASSERT_EQ(800u * 600u, pixels.size());
    // Rows from the top of the window.
    const auto at = [&](int x, int yFromTop) { return pixels[size_t(yFromTop) * 800 + size_t(x)]; };
    // In a D3DCOLOR, shift 16 gives red, 8 green and 0 blue.
    const auto channel = [](D3DCOLOR c, int shift) { return int(c >> shift & 0xFF); };
    // A pixel near the bottom-left corner must be mostly green, and one near the top must be bluer
    // than red.
    const D3DCOLOR hill = at(20, 590);
    EXPECT_GT(channel(hill, 8), channel(hill, 16)) << std::hex << hill << " green over red";
    EXPECT_GT(channel(hill, 8), channel(hill, 0)) << std::hex << hill << " green over blue";
    const D3DCOLOR sky = at(20, 20);
    EXPECT_GT(channel(sky, 0), channel(sky, 16)) << std::hex << sky << " blue over red";

    if (const char* shot = std::getenv("ORV_BACKGROUNDS_SHOT")) {
        PixelBuffer bytes(new uint8_t[pixels.size() * 4]);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                // Row y of the image takes window row 599 - y, flipping the picture vertically.
                const D3DCOLOR c = at(x, 599 - y);  // the image holds rows from the bottom
                uint8_t* out = bytes.get() + (size_t(y) * 800 + size_t(x)) * 4;
                // The alpha byte is forced to 255 so the saved picture is opaque whatever the back
                // buffer held.
                out[0] = uint8_t(c), out[1] = uint8_t(c >> 8), out[2] = uint8_t(c >> 16), out[3] = 255;
            }
        Image image;
        image.SetPixels(800, 600, 4, kPixel8888, true, bytes);
        EXPECT_TRUE(SavePngImage(image, shot));
    }
}

} // namespace
