/*
 * Tests GamefieldBorder, which reads border frames and one button substrate from XML and draws
 * them. Alpha starts at 255 and is clamped to 0..255; it applies only to the substrate, while
 * frames stay opaque and the device colour is reset afterwards. Parts with a missing txID, an
 * unknown texture or an absent substrate are logged and skipped. The last test loads a GUI file
 * and checks that FindGamefieldBorder returns the border in a named layer and nullptr for a layer
 * without one or an unknown layer.
 */
#include "game/backgrounds/GamefieldBorder.h"
#include "shell/RegisterGuiTypes.h"

#include "BackgroundFixture.h"

namespace {

class GamefieldBorderTest : public BackgroundTest {};

TEST_F(GamefieldBorderTest, AlphaIsClamped)
{
    GamefieldBorder border("Y_border", Parse("<GamefieldBorder/>"));
    EXPECT_EQ(255, border.GetAlpha());
    const struct {
        int value, alpha;
    } cases[] = {{300, 255}, {-4, 0}, {0, 0}, {128, 128}, {255, 255}, {256, 255}};
    for (const auto& c : cases) {
        border.SetAlphaClamped(c.value);
        EXPECT_EQ(c.alpha, border.GetAlpha()) << c.value;
    }
}

TEST_F(GamefieldBorderTest, FramesStayOpaqueWhileTheSubstrateFades)
{
    AddTexture("Left", 20, 100);
    AddTexture("Right", 30, 100);
    AddTexture("Sub", 64, 16);
    // txID carries a leading '#', while the textures are registered under the bare id.
    GamefieldBorder border("Y_border", Parse(R"(<GamefieldBorder name="Y_border">
        <border txID="#Left" x="10" y="50"/>
        <border txID="#Right" x="700" y="50"/>
        <buttonSubstrate txID="#Sub" x="300" y="5"/>
    </GamefieldBorder>)"));
    border.SetAlphaClamped(100);
    _recording->draws.clear();
    border.Draw();
    const auto quads = Quads();
    ASSERT_EQ(3u, quads.size());
    // Quads come in element order, frames first, each at its x, y with the texture's size: 10 + 20
    // = 30, 50 + 100 = 150.
    ExpectExtent(quads[0], 10, 30, 50, 150);
    ExpectExtent(quads[1], 700, 730, 50, 150);
    ExpectExtent(quads[2], 300, 364, 5, 21);
    EXPECT_EQ(0xFFFFFFFFu, quads[0].colors[0]);
    // Alpha 100 is 0x64 in the top byte of the substrate's colour.
    EXPECT_EQ(0x64FFFFFFu, quads[2].colors[0]);
    EXPECT_EQ(0xFFFFFFFFu, Render::g_RenderDevice.VertexColor());
}

TEST_F(GamefieldBorderTest, MissingPartsAreLoggedAndSkipped)
{
    AddTexture("Left", 20, 100);
    GamefieldBorder border("Y_border", Parse(R"(<GamefieldBorder>
        <border txID="#Left" x="1" y="2"/>
        <border txID="#Gone" x="1" y="2"/>
        <border x="1" y="2"/>
    </GamefieldBorder>)"));
    EXPECT_TRUE(LogHas("buttonSubstrate"));
    EXPECT_TRUE(LogHas("Gone"));
    EXPECT_TRUE(LogHas("without \"txID\""));
    _recording->draws.clear();
    border.Draw();
    // Only the frame whose texture exists draws; the substrate element is absent, so nothing else
    // does.
    EXPECT_EQ(1u, _recording->draws.size());
}

} // namespace

#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/WidgetFactory.h"

namespace {

TEST_F(GamefieldBorderTest, TheFieldFindsTheBorderOfItsLayer)
{
    RegisterGuiTypes();
    AddTexture("Frame", 16, 16);
    Write("gui.xml", R"(<GUI>
        <Layer name="GameLayer"><Controls>
            <GamefieldBorder name="Y_border"><buttonSubstrate txID="#Frame" x="1" y="2"/></GamefieldBorder>
        </Controls></Layer>
        <Layer name="Other"><Controls/></Layer>
    </GUI>)");
    g_GUIManager.LoadLayers("gui.xml");
    GamefieldBorder* border = FindGamefieldBorder("GameLayer");
    ASSERT_NE(nullptr, border);
    EXPECT_EQ(1, border->GetSubstrate().x);
    // Both coordinates are compared exactly as written in gui.xml.
    EXPECT_EQ(2, border->GetSubstrate().y) << "positions are used as read";
    EXPECT_EQ(nullptr, FindGamefieldBorder("Other"));
    EXPECT_EQ(nullptr, FindGamefieldBorder("NoSuchLayer"));
    // The layers live in the global g_GUIManager, so they are deleted to keep them out of later
    // tests.
    g_GUIManager.DeleteLayers();
}

} // namespace
