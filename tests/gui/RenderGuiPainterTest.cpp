// The framework's drawing on the recording back end of the render device.
#include "GuiTestSupport.h"

#include "gui/EffectList.h"
#include "gui/RenderGuiPainter.h"
#include "render/Font.h"
#include "platform/d3d8/recording/D3D8Recording.h"
#include "render/RenderFixture.h"

#include <algorithm>

namespace guitest {
namespace {

using Render::g_RenderDevice;

// Fills its rectangle; optionally clips its children to it.
class QuadWidget : public Widget {
public:
    // The widget places itself from the element's attributes, and a nonzero clip attribute turns
    // clipping on.
    QuadWidget(const std::string& name, const TiXmlElement& element) : Widget(name)
    {
        PlaceFromElement(*this, element);
        int clip = 0;
        element.QueryIntAttribute("clip", &clip);
        _clips = clip != 0;
    }
    void Draw() override
    {
        // The quad is drawn before the clip is set, so the clip covers only what draws after this
        // widget's own quad.
        g_RenderDevice.DrawQuad(_position.x, _position.y, _size.x, _size.y);
        if (_clips)
            SetClipRect(_rect.x, _rect.y, _rect.w, _rect.h);
    }

private:
    bool _clips = false;
};

// Draws a 10x10 quad at its own origin.
class QuadEffect : public IEffect {
public:
    void Update(float) override {}
    void Draw() override { g_RenderDevice.DrawQuad(0, 0, 10, 10); }
    // The effect never finishes, so it stays on the widget for every draw.
    bool IsFinished() const override { return false; }
    void SetPosition(float, float) override {}
};

// An effect maker that returns a QuadEffect whatever name it is given.
std::unique_ptr<IEffect> MakeQuadEffect(const std::string&)
{
    return std::make_unique<QuadEffect>();
}

struct Bounds {
    float left, right, top, bottom;
};

// Returns the smallest box around a draw's screen-space vertices. The first vertex replaces the
// ±1e9 start, and a draw with no vertices returns the start unchanged.
Bounds ScreenBounds(const D3D8::RecordedDraw& draw)
{
    Bounds b{1e9f, -1e9f, 1e9f, -1e9f};
    for (const auto& v : draw.vertices) {
        b.left = std::min(b.left, v.screenX);
        b.right = std::max(b.right, v.screenX);
        b.top = std::min(b.top, v.screenY);
        b.bottom = std::max(b.bottom, v.screenY);
    }
    return b;
}

class RenderGuiPainterTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        RegisterWidgetType("Quad", &CreateWidget<QuadWidget>);
        ResetRenderDevice();
        // The 800x600 display mode is set before Init, and the full-screen viewport checks below
        // expect exactly 800 and 600.
        g_RenderDevice._displayMode = D3DDISPLAYMODE{800, 600, 60, D3DFMT_X8R8G8B8};
        g_RenderDevice.Init(D3D8::RecordingWindow(), true);
        ASSERT_TRUE(g_RenderDevice.IsReady());
        recording = D3D8::GetRecording(g_RenderDevice._device);
        ASSERT_NE(recording, nullptr);
        // GUI drawing goes through the painter under test rather than the fixture's recording
        // painter.
        Core::SetGuiPainter(&renderPainter);
        g_RenderDevice.BeginFrame();
        g_RenderDevice.SetVirtualScreen();
        // Forget drops whatever setup recorded, so each test's own draws start at index 0.
        recording->Forget();
    }
    void TearDown() override
    {
        // Clearing the effect maker keeps MakeQuadEffect out of later tests.
        SetEffectMaker(nullptr);
        ResetRenderDevice();
        GuiTest::TearDown();
    }
    void ExpectNear(const Bounds& b, float left, float right, float top, float bottom)
    {
        EXPECT_NEAR(b.left, left, 0.6f);
        EXPECT_NEAR(b.right, right, 0.6f);
        EXPECT_NEAR(b.top, top, 0.6f);
        EXPECT_NEAR(b.bottom, bottom, 0.6f);
    }

    Core::RenderGuiPainter renderPainter;
    D3D8::Recording* recording = nullptr;
};

TEST_F(RenderGuiPainterTest, ClippedChildrenDrawInTheClipViewportAtTheirScreenPlace)
{
    Layer* layer = LoadLayer(R"(<GUI><Layer name="L"><Controls>
        <Quad name="a_clipper" x="100" y="400" w="200" h="100" clip="1"><Controls>
          <Quad name="inside" x="50" y="50" w="20" h="20"/>
        </Controls></Quad>
        <Quad name="b_after" x="0" y="600" w="10" h="10"/>
      </Controls></Layer></GUI>)",
                             "L");
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getWidget("inside")->GetRect(), IntRect(150, 250, 20, 20));
    layer->Draw();
    // There are three draws, in name order: a_clipper, inside, b_after.
    ASSERT_EQ(recording->draws.size(), 3u);

    const D3D8::RecordedDraw& inside = recording->draws[1];
    // While inside draws, the viewport matches the clipper's box: x 100, row 300, width 200,
    // height 100. The quad still lands at screen 150..170 across and 330..350 down, not shifted by
    // the viewport's origin.
    EXPECT_EQ(inside.viewport.X, 100u);
    EXPECT_EQ(inside.viewport.Y, 300u);
    EXPECT_EQ(inside.viewport.Width, 200u);
    EXPECT_EQ(inside.viewport.Height, 100u);
    ExpectNear(ScreenBounds(inside), 150, 170, 330, 350);

    const D3D8::RecordedDraw& after = recording->draws[2];
    // After the clipper's subtree, the full 800x600 viewport is back. Both matrix stacks are down
    // to one entry, and the matrix mode is the world matrix again.
    EXPECT_EQ(after.viewport.Width, 800u);
    EXPECT_EQ(after.viewport.Height, 600u);
    ExpectNear(ScreenBounds(after), 0, 10, 590, 600);
    EXPECT_EQ(g_RenderDevice._worldStack.size(), 1u);
    EXPECT_EQ(g_RenderDevice._projectionStack.size(), 1u);
    EXPECT_EQ(g_RenderDevice._matrixMode, Render::kWorldMatrix);
}

TEST_F(RenderGuiPainterTest, EndingAnInnerClipGivesTheOuterOneItsViewportBack)
{
    Layer* layer = LoadLayer(R"(<GUI><Layer name="L"><Controls>
        <Quad name="outer" x="100" y="400" w="200" h="100" clip="1"><Controls>
          <Quad name="a_inner" x="0" y="50" w="50" h="50" clip="1"><Controls>
            <Quad name="deep" x="0" y="50" w="5" h="5"/>
          </Controls></Quad>
          <Quad name="b_sibling" x="100" y="50" w="20" h="20"/>
        </Controls></Quad>
      </Controls></Layer></GUI>)",
                             "L");
    ASSERT_NE(layer, nullptr);
    layer->Draw();
    // The draws are outer, a_inner, deep and b_sibling.
    ASSERT_EQ(recording->draws.size(), 4u);
    // deep draws in a_inner's 50-wide viewport. b_sibling, drawn after a_inner's subtree ends,
    // gets outer's viewport back rather than the full screen.
    EXPECT_EQ(recording->draws[2].viewport.Width, 50u);
    const D3D8::RecordedDraw& sibling = recording->draws[3];
    EXPECT_EQ(sibling.viewport.X, 100u);
    EXPECT_EQ(sibling.viewport.Width, 200u);
    EXPECT_EQ(sibling.viewport.Height, 100u);
    ExpectNear(ScreenBounds(recording->draws[2]), 100, 105, 345, 350);
    ExpectNear(ScreenBounds(sibling), 200, 220, 330, 350);
}

TEST_F(RenderGuiPainterTest, EffectsDrawAtTheWidgetCornerAndLeaveTheColourWhite)
{
    SetEffectMaker(&MakeQuadEffect);
    Layer* layer = LoadLayer(R"(<GUI><Layer name="L"><Controls>
        <Quad name="w" x="300" y="200" w="50" h="50"/></Controls></Layer></GUI>)",
                             "L");
    layer->getWidget("w")->AddEffect("glow");
    g_RenderDevice.SetVertexColor(0x80FFFFFF);
    layer->Draw();
    ASSERT_EQ(recording->draws.size(), 2u);
    // The effect's quad at (0,0) lands at 300..310 across and 190..200 down, so its origin is
    // moved to the widget's corner.
    ExpectNear(ScreenBounds(recording->draws[1]), 300, 310, 190, 200);
    // The half-alpha colour set before drawing is white again afterwards.
    EXPECT_EQ(g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
}

// Fonts with the letters a and b, under the names the layer stack draws with. A name already taken keeps
// its font, so what earlier cases registered or looked up under these names goes first.
void AddTestFonts()
{
    // The current font is cleared before the fonts under these names are erased and replaced.
    g_RenderDevice._currentFont = nullptr;
    for (const char* name : {"Kabel36", "arial"}) {
        g_RenderDevice._fonts.erase(name);
        BitmapFontFile file;
        file.ReadMetrics("ascent = 14\r\ndescent = 3\r\nheight = 18\r\nxOffset = 0\r\nyOffset = 0\r\nnumChars = 2\r\n"
                         "char = 97; A = 1; B = 10; C = 1; x = 10; y = 20;\r\n"
                         "char = 98; A = 1; B = 10; C = 1; x = 40; y = 20;\r\n",
                         name);
        file.textureWidth = 256;
        file.textureHeight = 128;
        file.name = name;
        g_RenderDevice.AddFont(file);
    }
}

TEST_F(RenderGuiPainterTest, PauseTextIsCentredOnTheScreen)
{
    AddTestFonts();
    g_GUIManager.LoadText(WriteFile("text.xml", R"(<TextResources><string id="Pause">abab</string></TextResources>)"));
    host.inactive = true;
    g_Screen.Draw();
    ASSERT_GE(recording->draws.size(), 2u);
    const Bounds text = ScreenBounds(recording->draws.back());
    // The text is centred on x=400, half of the 800-wide screen. abab has four glyphs with B=10
    // each, so it must span more than 40.
    EXPECT_NEAR((text.left + text.right) / 2.0f, 400.0f, 3.0f);
    EXPECT_GT(text.right - text.left, 40.0f);
}

TEST_F(RenderGuiPainterTest, DebugOverlayNamesTheTopLayerInYellow)
{
    AddTestFonts();
    Layer a("a"), b("b");
    g_Screen.pushLayer(&a);
    g_Screen.pushLayer(&b);
    g_Screen.ShowDebug();
    g_Screen.Draw();
    std::vector<D3DCOLOR> colours;
    for (const auto& draw : recording->draws)
        if (!draw.vertices.empty())
            colours.push_back(draw.vertices[0].color);
    // A 0x40000000 draw is present, and the first yellow vertex must be followed by a green one.
    EXPECT_NE(std::find(colours.begin(), colours.end(), 0x40000000u), colours.end());
    const auto yellow = std::find(colours.begin(), colours.end(), 0xFFFFFF00u);
    ASSERT_NE(yellow, colours.end());
    // The layer below follows in green.
    ASSERT_NE(yellow + 1, colours.end());
    EXPECT_EQ(*(yellow + 1), 0xFF00FF00u);
    EXPECT_EQ(g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
    // Clear empties the stack before the local layers a and b are destroyed.
    g_Screen.Clear();
}

TEST_F(RenderGuiPainterTest, PauseVeilCoversTheScreenWhileInactive)
{
    host.inactive = true;
    g_Screen.Draw();
    ASSERT_GE(recording->draws.size(), 1u);
    // The veil is the first draw: untextured, coloured 0xAF000000 and covering 0..800 by 0..600.
    // The vertex colour is white again afterwards.
    const D3D8::RecordedDraw& veil = recording->draws[0];
    EXPECT_EQ(veil.texture, nullptr);
    EXPECT_EQ(veil.vertices[0].color, 0xAF000000u);
    ExpectNear(ScreenBounds(veil), 0, 800, 0, 600);
    EXPECT_EQ(g_RenderDevice.VertexColor(), 0xFFFFFFFFu);
}

} // namespace
} // namespace guitest
