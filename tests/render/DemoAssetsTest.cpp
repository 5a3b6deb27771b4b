// The demo generator's pictures and fonts, read back by the game's own readers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "ImageFixtures.h"
#include "render/Font.h"
#include "render/HitMask.h"
#include "render/Image.h"
#include "render/RectangleTexture.h"

using fixtures::LoggedFolder;

namespace {

class DemoAssets : public ::testing::Test {
protected:
    // The demo generator runs once for the whole suite, with the output folder and the font folder
    // passed as quoted shell arguments.
    static void SetUpTestSuite()
    {
        // The folder lives on the heap so it outlasts single tests; TearDownTestSuite deletes it.
        folder = new LoggedFolder;
        const std::string command =
            std::string("'") + ORV_DEMOGEN + "' '" + folder->Path() + "' '" + ORV_FONT_DIR + "'";
        // The outcome is kept so that each test's SetUp fails at once instead of reading files
        // that were never written.
        generated = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() { delete folder; }
    void SetUp() override { ASSERT_TRUE(generated); }

    static LoggedFolder* folder;
    static bool generated;
};

LoggedFolder* DemoAssets::folder = nullptr;
bool DemoAssets::generated = false;

TEST_F(DemoAssets, PicturesDecodeWithTheirLayouts)
{
    const struct {
        const char* path;
        int width, height;
        uint8_t pixelType;
    } pictures[] = {
        {"screenbranding/splash1.jpg", 800, 600, kPixel888},
        {"fsdata/splash1.jpg", 800, 600, kPixel888},
        {"game/textures/cur_normal.png", 32, 32, kPixel8888},
        {"game/textures/cur_active.png", 32, 32, kPixel8888},
        {"game/textures/cur_press.png", 32, 32, kPixel8888},
        {"game/textures/WidescreenLeft.png", 240, 600, kPixel8888},
        {"game/textures/background.png", 800, 600, kPixel8888}, // the JPEG pair
        {"game/textures/chips.png", 256, 256, kPixel8888},
        {"game/textures/chips/chip6.png", 64, 64, kPixel8888},
        {"game/textures/ui/button.png", 200, 60, kPixel8888},
        {"game/textures/ui/popup_back.png", 128, 128, kPixel8888},
    };
    // Each picture is decoded by Image from the generated folder. After the loop the shared log
    // must hold no ERROR line.
    for (const auto& p : pictures) {
        Image image(*folder / p.path);
        EXPECT_EQ(image.GetWidth(), p.width) << p.path;
        EXPECT_EQ(image.GetHeight(), p.height) << p.path;
        EXPECT_EQ(image.GetPixelType(), p.pixelType) << p.path;
    }
    EXPECT_EQ(folder->Log().find("ERROR"), std::string::npos) << folder->Log();
}

TEST_F(DemoAssets, ButtonMaskMatchesItsPicture)
{
    RectangleTexture button;
    // The hit mask is asked for before Load, and the mask's size is later compared with
    // HitMask::ByteCount for the picture's 200 x 60.
    button.SetHitMask(true, 128);
    button.Load(*folder / "game/textures/ui/button.png");
    EXPECT_TRUE(button.IsTransparent(0, 0)); // the rounded corner
    EXPECT_FALSE(button.IsTransparent(100, 30));
    EXPECT_EQ(button.GetHitMask().GetByteCount(), HitMask::ByteCount(200, 60, 1));
    // The log must not mention AlphaMap after this load.
    EXPECT_EQ(folder->Log().find("AlphaMap"), std::string::npos);
}

TEST_F(DemoAssets, FontsReadWithEveryCharacterInTheAtlas)
{
    // The working folder is saved because BitmapFontFile reads by name from the game folder; it is
    // restored after the loop.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir((*folder / "game").c_str()), 0);
    for (const char* name : {"arial", "Kabel26", "Kabel60", "TitleLight", "Europe11"}) {
        BitmapFontFile font(name, 1.0f);
        EXPECT_GT(font.characters.size(), 250u) << name;
        EXPECT_GT(font.height, 0) << name;
        // Every character cell has to fit the atlas: from x to x + cellWidth across, and from y -
        // height + descent to y + descent down.
        for (const BitmapFontChar& c : font.characters) {
            EXPECT_LE(c.x + c.cellWidth, font.textureWidth) << name << " " << c.code;
            EXPECT_GE(c.y - font.height + font.descent, 0) << name << " " << c.code;
            EXPECT_LE(c.y + font.descent, font.textureHeight) << name << " " << c.code;
        }
        const Render::Font layout(font);
        // The eight letters have to come out wider than 4 * height / 2, that is twice the line
        // height.
        EXPECT_GT(layout.GetTextWidth("Orvanthe"), 4 * font.height / 2) << name;
        // Each font's texture is deleted before the next font is read.
        delete font.texture;
    }
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(folder->Log().find("ERROR"), std::string::npos) << folder->Log();
}

} // namespace
