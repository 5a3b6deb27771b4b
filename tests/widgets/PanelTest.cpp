/*
 * Tests GUI::Panel built from XML with Make<Panel>: how position, rectPosition and texture
 * elements set its rectangle, how a resizable back is cut into nine drawn pieces, how far-off
 * numbers are held, what MouseDown takes and posts, and how an input mask decides hits. A final
 * test covers SolidRect's full-screen fill. The fixture adds one 120 x 60 texture, "#Back", which
 * the pieces are checked against.
 */
#include "ButtonFixture.h"

#include "widgets/Panel.h"

namespace {

using buttontest::ButtonTest;
using GUI::Panel;

class PanelTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        back = AddTexture("#Back", 120, 60);
    }
    RectangleTexture* back = nullptr;
};

TEST_F(PanelTest, ElementPlacesAndSizesThePanel)
{
    const struct {
        const char* xml;
        IntRect rect;
        bool resize;
    } cases[] = {
        {R"(<Panel name="P"><position x="10" y="100"/><texture name="#Back"/></Panel>)", {10, 500, 120, 60}, false},
        {R"(<Panel name="P" isResizeBack="true"><rectPosition x="5" y="6" width="200" height="100"/></Panel>)",
         {5, 6, 200, 100}, true},
        // A later texture overrides the size of an earlier rectangle.
        {R"(<Panel name="P"><rectPosition x="5" y="6" width="200" height="100"/><texture name="#Back"/></Panel>)",
         {5, 6, 120, 60}, false},
        {R"(<Panel name="P"><texture name="#Missing"/></Panel>)", {0, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        auto panel = Make<Panel>(c.xml);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetRect(), c.rect) << c.xml;
        EXPECT_EQ(panel->IsResizeBack(), c.resize) << c.xml;
    }
    EXPECT_EQ(LogCount("no texture \"#Missing\""), 1);
}

TEST_F(PanelTest, ResizablePanelStretchesOnlyItsMiddle)
{
    // The rectangle is 200 x 100 at (100, 50), while the texture is 120 x 60.
    auto panel = Make<Panel>(R"(<Panel name="Frame" isResizeBack="1"><texture name="#Back"/>)"
                             R"(<rectPosition x="100" y="50" width="200" height="100"/></Panel>)");
    recording->Forget();
    panel->Draw();
    const std::vector<buttontest::Quad> quads = Quads();
    // The corners keep fixed sizes (28 and 30 wide, 34 and 26 high), only the middle 142 x 40
    // stretches; the pieces run round the edge from the bottom left with the middle last.
    const float expected[9][4] = {
        {100, 128, 50, 84},   {100, 128, 84, 124},  {100, 128, 124, 150}, {128, 270, 124, 150}, {270, 300, 124, 150},
        {270, 300, 84, 124},  {270, 300, 50, 84},   {128, 270, 50, 84},   {128, 270, 84, 124},
    };
    ASSERT_EQ(quads.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(quads[i].x0, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(quads[i].x1, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(quads[i].y0, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(quads[i].y1, expected[i][3]) << i;
        EXPECT_EQ(quads[i].texture, back->GetD3DTexture());
    }
}

TEST_F(PanelTest, AFarOffRectangleIsHeldNearTheScreen)
{
    // The largest numbers a file can hold: the frame's pieces are cut from the held rectangle, never from
    // sums that overflow.
    auto panel = Make<Panel>(R"(<Panel name="Far" isResizeBack="1"><texture name="#Back"/>)"
                             R"(<rectPosition x="2147483647" y="-2147483648" width="2147483647" height="99999999999"/>)"
                             R"(</Panel>)");
    // Each of the four numbers is held to within 1000000 of the screen and writes its own log
    // line.
    EXPECT_EQ(panel->GetRect(), IntRect(1000000, -1000000, 1000000, 1000000));
    EXPECT_EQ(LogCount("lies far off the screen"), 4);
    recording->Forget();
    panel->Draw();
    const std::vector<buttontest::Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 9u);
    // Piece 4 ends at 1000000 + 1000000, piece 2 at -1000000 + 1000000.
    EXPECT_FLOAT_EQ(quads[4].x1, 2000000.0f) << "the right column ends at x + width";
    EXPECT_FLOAT_EQ(quads[2].y1, 0.0f) << "the bottom row ends at y + height";
}

TEST_F(PanelTest, EveryOfferedPressPostsPress)
{
    // At position y 600 the panel's rectangle starts at y 0, so (10, 10) lies inside and (700,
    // 500) does not.
    auto panel = Make<Panel>(R"(<Panel name="Back" static="true"><position x="0" y="600"/><texture name="#Back"/></Panel>)");
    EXPECT_FALSE(panel->MouseDown(GamePoint{700, 500})) << "far away: not taken";
    EXPECT_FALSE(panel->MouseDown(GamePoint{10, 10})) << "static: not taken";
    auto movable = Make<Panel>(R"(<Panel name="Drag"><position x="0" y="600"/><texture name="#Back"/></Panel>)");
    EXPECT_TRUE(movable->MouseDown(GamePoint{10, 10}));
    // Both refused presses still post "Back/press"; the movable panel takes its press and posts
    // too.
    EXPECT_EQ(Posted(), (std::vector<std::string>{"Back/press", "Back/press", "Drag/press"}));
}

TEST_F(PanelTest, InputMaskDecidesHits)
{
    // Grey picture: its left half black (no hit), its right half white.
    PixelBuffer pixels(new uint8_t[16 * 8]);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            pixels[size_t(y * 16 + x)] = x < 8 ? 0 : 255;
    Image image;
    image.SetPixels(16, 8, 1, kPixelGray, false, pixels);
    ASSERT_TRUE(SavePngImage(image, dir + "/mask.png"));
    auto panel = Make<Panel>(R"(<Panel name="M"><rectPosition x="0" y="0" width="16" height="8"/><input_mask><texture name=")" +
                             dir + R"(/mask.png"/></input_mask></Panel>)");
    // x 2 falls on the black half and misses; x 12 falls on the white half and hits.
    EXPECT_FALSE(panel->HitTest(GamePoint{2, 2}));
    EXPECT_TRUE(panel->HitTest(GamePoint{12, 2}));

    // An unreadable file and an input_mask without a texture each log once and leave no mask.
    auto broken = Make<Panel>(R"(<Panel name="N"><rectPosition x="0" y="0" width="16" height="8"/>)"
                              R"(<input_mask><texture name="nowhere.png"/></input_mask><input_mask/></Panel>)");
    EXPECT_TRUE(broken->HitTest(GamePoint{2, 2})) << "without a mask the rectangle decides";
    EXPECT_EQ(LogCount("cannot be read"), 1);
    EXPECT_EQ(LogCount("without a texture name"), 1);
}

TEST_F(PanelTest, SolidRectCoversTheVisibleScreenInItsColour)
{
    // An empty rectangle element makes the fill cover the whole 800 x 600 screen.
    auto solid = Make<SolidRect>(R"(<SolidRect name="BlackScreen"><color r="0" g="0" b="0" a="128"/><rectangle/></SolidRect>)");
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->GetRect(), IntRect(0, 0, 800, 600));
    EXPECT_TRUE(solid->IsStatic());
    // Binding "#Back" first lets the test see that drawing the untextured fill rebinds whatever
    // was bound before.
    back->Bind();
    IDirect3DTexture8* bound = Render::g_RenderDevice._currentTexture;
    recording->Forget();
    solid->Draw();
    const std::vector<buttontest::Quad> quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texture, nullptr);
    // Colour bytes A, R, G, B: alpha 128 is 0x80 with black below it.
    EXPECT_EQ(quads[0].color, 0x80000000u);
    EXPECT_FLOAT_EQ(quads[0].x0, 0.0f);
    EXPECT_FLOAT_EQ(quads[0].x1, 800.0f);
    EXPECT_FLOAT_EQ(quads[0].y0, 0.0f);
    EXPECT_FLOAT_EQ(quads[0].y1, 600.0f);
    EXPECT_EQ(Render::g_RenderDevice._currentTexture, bound) << "the texture bound before is bound again";
    EXPECT_EQ(Render::g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
}

} // namespace
