#include "SceneFixture.h"

#include "menu/MenuScene.h"

namespace {

using namespace MainMenu;
using scenetest::SceneTest;

class MenuSceneTest : public SceneTest {};

TEST_F(MenuSceneTest, BrokenItemsAreLoggedAndTheSceneGoesOn)
{
    Picture("#pic", 32, 32);
    MenuScene scene;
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
    for (const auto& c : cases) {
        EXPECT_EQ(scene.LoadItem(Item(c.xml)), c.taken) << c.xml;
        if (c.logged) {
            EXPECT_GE(LogCount(c.logged), 1) << c.xml;
        }
    }
    EXPECT_EQ(LogCount("edges.xml\" cannot be read"), 1) << "read once for every stone";
    EXPECT_TRUE(scene.sandglass.Streams().empty());

    // Every state of the calendar and every part runs and draws on what it has.
    scene.calendar.ShowStones(8, true, false, StoneProgress{1, 1, 1});
    MoveMouse(100, 100, 5000.0f, 1.0f);
    for (int frame = 0; frame < 60 * 12; ++frame) {
        if (frame == 60 * 10)
            scene.calendar.StartDisappearing();
        scene.Update(1.0f / 60.0f);
        scene.DrawBack();
        scene.DrawFront();
    }
    EXPECT_EQ(scene.calendar.Stones().at(7).state, Shown) << "the default stone appeared as well";
    EXPECT_TRUE(scene.calendar.IsDisappearing());
    scene.Update(0.0f);  // a step of no length changes nothing for the worse
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
}

} // namespace
