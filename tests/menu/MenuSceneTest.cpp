/*
 * Drives MenuScene and the MainMenu widget inside the scene fixture, which supplies pictures,
 * written files, log counts and a recording render device. One test feeds broken and odd items to
 * LoadItem and checks which are taken and what is logged. It then runs and draws every calendar
 * state for twelve simulated seconds. The other checks that the scene's own pictures draw in a
 * fixed order at their places and sizes, with the collector's ribbon only for chosen settings.
 */
#include "SceneFixture.h"

#include "menu/MenuScene.h"
#include "profile/GameInfo.h"

#include <algorithm>
#include <vector>

namespace {

using namespace MainMenu;
using scenetest::SceneTest;

// An empty subclass that only gives these tests their own fixture name.
class MenuSceneTest : public SceneTest {};

TEST_F(MenuSceneTest, BrokenItemsAreLoggedAndTheSceneGoesOn)
{
    // One 32 by 32 picture, so every item naming "#pic" finds a texture.
    Picture("#pic", 32, 32);
    MenuScene scene;
    // The edge file is cut off mid-tag, so reading it fails. The failure must be logged once even
    // though several stones could ask for it.
    scene.calendar.SetEdgeFile(WriteFile("edges.xml", "<Stones><stone name="));
    const struct {
        const char* xml;
        bool taken;
        const char* logged;
    } cases[] = {
        {R"(<item textureId="#nothing"><attributes type="branches"/><pos x="1" y="2"/></item>)", true, "#nothing"},
        {R"(<item textureId="#pic"><attributes type="spears"/></item>)", true, "without \"pos\""},
        {R"(<item><attributes type="totem" part="pillar"/><pos x="0" y="0"/></item>)", true, "without \"textureId\""},
        {R"(<item textureId="#pic"><attributes type="calendar" part="stone1"/><pos x="1" y="1"/></item>)", true,
         "without \"effects\" \"appear\""},
        {R"(<item textureId="#pic"><attributes type="torch" part="shadow"/></item>)", true, "without \"rect\" \"x\""},
        {R"(<item textureId="#pic"><attributes type="liana"/><pos x="1" y="1"/><node x="1" y="1" h="1"/></item>)",
         true, nullptr},
        {R"(<item textureId="#pic"><attributes type="sandglass" part="stream" count="-3"/><pos x="0" y="0"/><rect w="5" h="5"/></item>)",
         true, nullptr},
        {R"(<item textureId="#pic"><attributes type="leaf"/><pos x="1" y="1"/></item>)", true, "without \"pivot\""},
        {R"(<item textureId="#pic"><attributes type="dragon"/><pos x="1" y="1"/></item>)", false, nullptr},
        {R"(<item textureId="#pic"/>)", false, nullptr},
    };
    // Unknown types and items without attributes are refused. A refusal in the other cases means
    // the item was taken despite its faults, with the given fragment logged at least once; a null
    // fragment means no log is checked.
    for (const auto& c : cases) {
        EXPECT_EQ(scene.LoadItem(Item(c.xml)), c.taken) << c.xml;
        if (c.logged) {
            EXPECT_GE(LogCount(c.logged), 1) << c.xml;
        }
    }
    EXPECT_EQ(LogCount("edges.xml\" cannot be read"), 1) << "read once for every stone";
    // The stream item with count -3 leaves no streams behind.
    EXPECT_TRUE(scene.sandglass.Streams().empty());

    // Every state of the calendar and every part runs and draws on what it has.
    scene.calendar.ShowStones(8, true, false, StoneProgress{1, 1, 1});
    MoveMouse(100, 100, 5000.0f, 1.0f);
    // 720 frames of 1/60 second make twelve seconds. Disappearing starts at frame 600, so the last
    // two seconds run the disappearance.
    for (int frame = 0; frame < 60 * 12; ++frame) {
        if (frame == 60 * 10)
            scene.calendar.StartDisappearing();
        scene.Update(1.0f / 60.0f);
        scene.DrawBack();
        scene.DrawFront();
    }
    // Stone 7 was not asked for by ShowStones, yet it is shown too.
    EXPECT_EQ(scene.calendar.Stones().at(7).state, Shown) << "the default stone appeared as well";
    EXPECT_TRUE(scene.calendar.IsDisappearing());
    scene.Update(0.0f);  // a step of no length changes nothing for the worse
    // After all that drawing, the device's vertex colour is back to opaque white.
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
}

// The six pictures of the scene without parts: each drawn at its place in its own size, in the scene's order
// (background, root, calendar backing, the three borders), and nothing else; the collector's ribbon last,
// only for the collector's edition of any publisher but one.
TEST_F(MenuSceneTest, TheSixPicturesAloneAreDrawnInTheirOrder)
{
    // "#old" serves both as the replaced background and as the right border, and neither may be
    // drawn.
    const struct {
        const char* id;
        int width, height;
    } pictures[] = {{"#back", 800, 200}, {"#root", 40, 30}, {"#disc", 60, 50}, {"#left", 18, 600},
                    {"#top", 800, 14},   {"#bottom", 800, 16}, {"#ribbon", 90, 30}, {"#old", 10, 10}};
    for (const auto& picture : pictures)
        Picture(picture.id, picture.width, picture.height);
    // In file order the scene's own order is turned round; a border of another part and a replaced
    // background draw nothing.
    auto scene = Make<MainMenu::MainMenu>(R"(<MainMenu name="1_MainMenu"><Items>
        <item textureId="#ribbon"><attributes type="collectorsEdition"/><pos x="576" y="376"/></item>
        <item textureId="#bottom"><attributes type="border" part="bottom"/><pos x="0" y="0"/></item>
        <item textureId="#top"><attributes type="border" part="top"/><pos x="0" y="586"/></item>
        <item textureId="#old"><attributes type="border" part="right"/><pos x="790" y="0"/></item>
        <item textureId="#left"><attributes type="border" part="left"/><pos x="0" y="0"/></item>
        <item textureId="#disc"><attributes type="bgcalendar"/><pos x="550" y="310"/></item>
        <item textureId="#root"><attributes type="bgroot"/><pos x="542" y="282"/></item>
        <item textureId="#old"><attributes type="background"/><pos x="5" y="5"/></item>
        <item textureId="#back"><attributes type="background"/><pos x="0" y="400"/></item>
        </Items></MainMenu>)");
    ASSERT_NE(scene, nullptr);

    struct Drawn {
        const char* id;
        int x, y;
    };
    // The expected draws in the scene's order, with positions as given in the items.
    const std::vector<Drawn> sixPictures = {{"#back", 0, 400},  {"#root", 542, 282}, {"#disc", 550, 310},
                                            {"#left", 0, 0},    {"#top", 0, 586},    {"#bottom", 0, 0}};
    std::vector<Drawn> withRibbon = sixPictures;
    withRibbon.push_back({"#ribbon", 576, 376});
    GameSettings& settings = g_GameInfo.Settings();
    // Kept by value and restored at the end, so the changed edition settings do not reach later
    // tests.
    const GameSettings kept = settings;
    const struct {
        bool collectors;
        const char* publisher;
        const std::vector<Drawn>& drawn;
    } editions[] = {{false, "tamberlo", sixPictures}, {true, "tamberlo", withRibbon}, {true, "vorsk", sixPictures}};
    for (const auto& edition : editions) {
        settings.collectors = edition.collectors;
        settings.publisher = edition.publisher;
        // Clears the previous edition's draws, so the count below covers a single Draw.
        recording->Forget();
        scene->Draw();
        ASSERT_EQ(recording->draws.size(), edition.drawn.size()) << edition.collectors << " " << edition.publisher;
        for (std::size_t i = 0; i < edition.drawn.size(); ++i) {
            const D3D8::RecordedDraw& draw = recording->draws[i];
            const RectangleTexture* texture = host.GetTexture(edition.drawn[i].id);
            EXPECT_EQ(draw.texture, texture->GetD3DTexture()) << edition.drawn[i].id;
            // LowerLeft gives the draw's lower-left corner. The largest vertex coordinates, minus
            // that corner, must equal the texture's width and height.
            const auto [x, y] = widgetstest::LowerLeft(draw);
            EXPECT_FLOAT_EQ(x, float(edition.drawn[i].x)) << edition.drawn[i].id;
            EXPECT_FLOAT_EQ(y, float(edition.drawn[i].y)) << edition.drawn[i].id;
            float right = x, top = y;
            for (const auto& vertex : draw.vertices) {
                right = std::max(right, vertex.eyeX);
                top = std::max(top, vertex.eyeY);
            }
            EXPECT_FLOAT_EQ(right - x, float(texture->GetWidth())) << edition.drawn[i].id;
            EXPECT_FLOAT_EQ(top - y, float(texture->GetHeight())) << edition.drawn[i].id;
        }
    }
    // Restores the kept settings.
    settings = kept;
}

} // namespace
