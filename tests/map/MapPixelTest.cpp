// A country of the map with its ticket, route points and challenge stars drawn through the render device
// on OpenGL and read back (SDL_VIDEODRIVER=offscreen). With ORVANTHE_TEST_SCREENSHOTS set to a folder the
// frame is also saved there as "map-country.png".
#include "gui/GuiTestSupport.h"

#include "gui/ControllerManager.h"
#include "gui/EffectList.h"
#include "gui/RenderGuiPainter.h"
#include "map/MapElements.h"
#include "map/MapLevelStars.h"
#include "map/Map.h"
#include "platform/d3d8/D3D8Capture.h"
#include "profile/GameInfo.h"
#include "render/Image.h"
#include "render/ImageFiles.h"
#include "render/RectangleTexture.h"
#include "render/RenderFixture.h"
#include "shell/RegisterGuiTypes.h"
#include "support/OffscreenWindow.h"
#include "support/PixelTest.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include <unistd.h>

namespace {

using Render::g_RenderDevice;

// Draws a map layer through the render device and reads its pixels back; AddPicture makes the
// textures, and the picture host serves them under their '#' ids.
class MapPixelTest : public guitest::PixelTest {
protected:
    void SetUp() override
    {
        PixelTest::SetUp();
        RegisterGuiTypes();
        // The host is set before the skip check, and TearDown clears its textures whether or not
        // the test was skipped.
        Core::SetGuiHost(&pictures);
        if (IsSkipped())
            return;
        // getcwd with a null buffer allocates the path with malloc, hence std::free once it is
        // copied; TearDown changes back to it.
        char* previous = getcwd(nullptr, 0);
        _previous = previous;
        std::free(previous);
        // Every file below is written relative to the current directory, so the switch must come
        // first.
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // One country of three levels; the light path has no route.
        WriteFile("LevelMap.xml", R"(<LevelMap><Stage name="WildWest" x_t="0" y_t="0">
            <Level name="a" x="200" y="300" size="1"/><Level name="b" x="300" y="320" size="1"/>
            <Level name="c" x="400" y="300" size="1"/></Stage></LevelMap>)");
        WriteFile("Level.xml", "<Levels/>");
        WriteFile("MapLightPath.xml", "<MapLightPath><Route/></MapLightPath>");
        WriteFile("challengeOpening_settings.xml", "<challengeOpening/>");
        // Reads the LevelMap.xml just written; the player is deleted and made anew so no progress
        // from an earlier run is kept.
        g_GameInfo.LoadLevelMap();
        g_GameInfo.DeletePlayer("painter");
        ASSERT_TRUE(g_GameInfo.AddNewPlayer("painter"));
        g_GameInfo.setActivePlayer("painter");
        Map::MapLevelStars::RememberedPlayer().clear();
        g_MapLightTime = 0.0f;
        // Set only when SetUp gets this far; after a skip or a failed assertion TearDown leaves
        // the screen, layers, player and directory alone.
        opened = true;
    }
    void TearDown() override
    {
        if (opened) {
            g_Screen.Clear();
            g_GUIManager.DeleteLayers();
            g_GameInfo.DeletePlayer("painter");
            if (chdir(_previous.c_str()) != 0)
                ADD_FAILURE() << "cannot go back to " << _previous;
        }
        pictures.textures.clear();
        PixelTest::TearDown();
    }

    // A picture of one colour (0xAARRGGBB); a round one leaves its corners clear.
    void AddPicture(const std::string& id, int width, int height, std::uint32_t bgra, bool round)
    {
        // Sizes are multiplied as size_t so the byte count cannot overflow int; the 800 × 600 land
        // needs 1,920,000 bytes.
        PixelBuffer pixels(new uint8_t[size_t(width) * size_t(height) * 4]);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float dx = x + 0.5f - width / 2.0f, dy = y + 0.5f - height / 2.0f;
                // A pixel is inside when its centre lies within half the width of the middle: for
                // a 12 px dot, pixel (0,0) has dx = dy = -5.5, and 60.5 > 36 leaves it clear.
                const bool inside = !round || dx * dx + dy * dy <= width * width / 4.0f;
                const uint32_t value = inside ? bgra : 0;
                std::memcpy(pixels.get() + (size_t(y) * size_t(width) + size_t(x)) * 4, &value, 4);
            }
        Image image;
        image.SetPixels(width, height, 4, kPixel8888, true, pixels);
        // The leading '#' is dropped: "#Land" becomes Land.png in the test folder.
        const std::string path = dir + "/" + id.substr(1) + ".png";
        ASSERT_TRUE(SavePngImage(image, path));
        auto texture = std::make_unique<RectangleTexture>();
        // The texture is loaded back from the saved file and uploaded before the host holds it.
        texture->Load(path);
        texture->Upload(false);
        pictures.textures[id] = std::move(texture);
    }

    void SaveScreenshot(const std::string& name)
    {
        // Saving is optional; without the variable the test only draws and checks pixels.
        const char* folder = std::getenv("ORVANTHE_TEST_SCREENSHOTS");
        if (!folder)
            return;
        std::vector<D3DCOLOR> pixels;
        ASSERT_TRUE(D3D8::ReadBackBuffer(g_RenderDevice._device, 0, 0, 800, 600, pixels));
        PixelBuffer buffer(new uint8_t[800 * 600 * 4]);
        // Back-buffer rows run from the top; the image's rows from the bottom.
        for (int row = 0; row < 600; ++row)
            for (int x = 0; x < 800; ++x) {
                // Alpha is forced to 0xFF so the saved picture is opaque whatever the back buffer
                // holds there.
                const uint32_t value = pixels[size_t(row) * 800 + size_t(x)] | 0xFF000000u;
                // Row 0 of the back buffer goes to row 599 of the image, row 599 to row 0.
                std::memcpy(buffer.get() + (size_t(599 - row) * 800 + size_t(x)) * 4, &value, 4);
            }
        Image image;
        image.SetPixels(800, 600, 4, kPixel8888, true, buffer);
        EXPECT_TRUE(SavePngImage(image, std::string(folder) + "/" + name));
    }

    guitest::PictureHost pictures;
    std::string _previous;
    bool opened = false;
};

TEST_F(MapPixelTest, ACountryShowsItsTicketRoutePointsAndTheStarsOfDoneChallenges)
{
    // Colours are 0xRRGGBB as VirtualScreenPixel returns them; AddPicture receives them with full
    // alpha added.
    constexpr D3DCOLOR kGreen = 0x3C8C50, kRed = 0xE02020, kBlue = 0x2080E0, kYellow = 0xF0E020;
    AddPicture("#Land", 800, 600, 0xFF000000u | kGreen, false);
    AddPicture("#Ticket", 120, 50, 0xFF000000u | kRed, false);
    AddPicture("#Dot", 12, 12, 0xFF000000u | kBlue, true);
    AddPicture("#Star", 28, 28, 0xFF000000u | kYellow, true);
    // Challenges 1 and 3 are done: their stars show and their route points are left out.
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    player.maxStage = 1;
    player.maxLevel = 3;
    // Entries 0 to 2 belong to levels 1 to 3; 2 marks a done challenge and 1 one that is only
    // open.
    player.challenges[0] = 2;
    player.challenges[1] = 1;
    player.challenges[2] = 2;
    // Dots are 12 px and stars 28 px: the dot at (144,284) covers x 144 to 155 and y 284 to 295,
    // and the star at (186,310) covers x 186 to 213 and y 310 to 337. Each probe below lies inside
    // its square.
    Layer* layer = LoadLayer(R"(<GUI><Layer name="Map"><Controls><Map name="Map"><Items>
        <item textureId="#Land"><attributes type="texture"/><pos x="0" y="0"/></item>
        <item textureId="#Ticket"><attributes type="ticket" tag="america" effect="None" sound="none"/>
          <pos x="40" y="450"/><hole x="100" y="25"/></item>
        <item textureId="#Dot"><attributes type="routepoint" country="WildWest" lvl="1"/><pos x="144" y="284"/></item>
        <item textureId="#Dot"><attributes type="routepoint" country="WildWest" lvl="2"/><pos x="244" y="304"/></item>
        <item textureId="#Dot"><attributes type="routepoint" country="WildWest" lvl="3"/><pos x="344" y="304"/></item>
        <item textureId="#Star"><attributes type="star" absLvl="1"/><pos x="186" y="310"/></item>
        <item textureId="#Star"><attributes type="star" absLvl="2"/><pos x="286" y="330"/></item>
        <item textureId="#Star"><attributes type="star" absLvl="3"/><pos x="386" y="310"/></item>
      </Items></Map></Controls></Layer></GUI>)",
                             "Map");
    ASSERT_NE(layer, nullptr);
    auto* map = dynamic_cast<Map::Map*>(layer->getWidget("Map"));
    ASSERT_NE(map, nullptr);
    // The map layer's script brings the map to the player's progress when it opens it.
    map->AcceptMessage(Message("InitAboutText"));
    g_Screen.pushLayer(layer);
    DrawScreenFrame();
    SaveScreenshot("map-country.png");

    struct Probe {
        int x, y;
        D3DCOLOR colour;
        const char* what;
    };
    // Green where an item is expected to be left out, since the land shows through there.
    const Probe probes[] = {
        {600, 100, kGreen, "the land"},
        {60, 475, kRed, "the first country's ticket"},
        {150, 290, kGreen, "level 1's route point, its challenge done"},
        {250, 310, kBlue, "level 2's route point"},
        {350, 310, kGreen, "level 3's route point, its challenge done"},
        {200, 324, kYellow, "level 1's star"},
        {300, 344, kGreen, "no star over level 2, its challenge only open"},
        {400, 324, kYellow, "level 3's star"},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(VirtualScreenPixel(probe.x, probe.y), probe.colour) << probe.what;

    // A new challenge done: its star spins in after the delay and settles where the others stand.
    player.challenges[1] = 2;
    // Refresh takes in the changed challenge; 40 frames of 0.1 s give the star 4 s to spin in and
    // settle before the frame is drawn.
    map->_items._levelStars.Refresh();
    for (int frame = 0; frame < 40; ++frame)
        map->Update(0.1f);
    DrawScreenFrame();
    EXPECT_EQ(VirtualScreenPixel(300, 344), kYellow) << "level 2's star, shown";
    EXPECT_EQ(VirtualScreenPixel(250, 310), kGreen) << "level 2's route point now left out";
}

} // namespace
