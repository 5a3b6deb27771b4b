// A layer drawn through the render device on OpenGL and read back (SDL_VIDEODRIVER=offscreen).
#include "GuiTestSupport.h"

#include "gui/RenderGuiPainter.h"
#include "render/RenderFixture.h"
#include "support/PixelTest.h"
#include "support/OffscreenWindow.h"

namespace guitest {
namespace {

using Render::g_RenderDevice;

constexpr D3DCOLOR kGrey = 0x3C3C3C;  // the device's clear colour
constexpr D3DCOLOR kWhite = 0xFFFFFF;

// Paints the whole virtual screen white; its parent's clip decides what shows.
class FloodWidget : public Widget {
public:
    FloodWidget(const std::string& name, const TiXmlElement& element) : Widget(name) { PlaceFromElement(*this, element); }
    void Draw() override
    {
        // Unbinds any texture so the quad is drawn in plain colour.
        g_RenderDevice._device->SetTexture(0, nullptr);
        g_RenderDevice.DrawQuad(0, 0, 800, 600);
    }
};

// Clips its children to its own rectangle.
class ClipPanel : public Widget {
public:
    ClipPanel(const std::string& name, const TiXmlElement& element) : Widget(name) { PlaceFromElement(*this, element); }
    // Setting the clip here, before the children draw, is what keeps the flood child inside this
    // rectangle.
    void Draw() override { SetClipRect(_rect.x, _rect.y, _rect.w, _rect.h); }
};

class GuiPixelTest : public PixelTest {
protected:
    void SetUp() override
    {
        PixelTest::SetUp();
        RegisterWidgetType("Flood", &CreateWidget<FloodWidget>);
        // Registered in each test on top of the base types so the layer text can name them.
        RegisterWidgetType("ClipPanel", &CreateWidget<ClipPanel>);
    }
};

TEST_F(GuiPixelTest, ChildrenShowOnlyInsideTheirParentsClip)
{
    // PlaceFromElement turns y 400 from the top into 600 - 400 = 200, so the panel covers x 100 to
    // 300 and y 200 to 300 in the read-back coordinates.
    g_Screen.pushLayer(LoadLayer(R"(<GUI><Layer name="L"><Controls>
        <ClipPanel name="panel" x="100" y="400" w="200" h="100"><Controls><Flood name="flood"/></Controls></ClipPanel>
      </Controls></Layer></GUI>)",
                                 "L"));
    DrawFrame();
    struct Case {
        int x, y;
        D3DCOLOR expected;
    };
    // Points one or two pixels inside each edge are white; points one or two outside, and one far
    // away, keep the clear colour.
    const Case cases[] = {
        {101, 201, kWhite}, {298, 298, kWhite}, {200, 250, kWhite}, {98, 250, kGrey},
        {302, 250, kGrey},  {200, 198, kGrey},  {200, 302, kGrey},  {700, 500, kGrey},
    };
    for (const Case& c : cases)
        EXPECT_EQ(At(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(GuiPixelTest, PauseVeilDarkensEverythingWhileInactive)
{
    g_Screen.pushLayer(LoadLayer(R"(<GUI><Layer name="L"><Controls><Flood name="flood"/></Controls></Layer></GUI>)", "L"));
    DrawFrame();
    EXPECT_EQ(At(400, 300), kWhite);
    // The host reports the application as inactive, so the next frame draws the veil.
    host.inactive = true;
    DrawFrame();
    const D3DCOLOR veiled = At(400, 300);
    // White under black at alpha 175: 255 * 80 / 255.
    EXPECT_NEAR(int(veiled & 0xFF), 80, 2);
    // The corner matches the centre, so the veil covers the whole screen evenly.
    EXPECT_EQ(At(10, 10), veiled);
}

TEST_F(GuiPixelTest, DemoScreensDrawAndFollowClicksAndKeys)
{
    g_GUIManager.LoadLayers(GUI_TEST_DATA "/demo.xml");
    Layer* main = g_GUIManager.getLayer("Main");
    Layer* options = g_GUIManager.getLayer("Options");
    ASSERT_TRUE(main && options);
    dynamic_cast<RecordingHandler&>(*main->GetHandler()).onCall = [options](const Message& message) {
        if (message.is("a_options", "press"))
            g_Screen.pushLayer(options);
    };
    dynamic_cast<RecordingHandler&>(*options->GetHandler()).onCall = [](const Message& message) {
        if (message.is("Escape"))
            g_Screen.popLayer();
    };
    g_Screen.pushLayer(main);
    const auto frame = [this] {
        g_Screen.DispatchMessages();
        g_Screen.Update(0.016f);
        DrawFrame();
    };
    const GamePoint closeOnly{400, 335};  // inside "close" of Options, outside every button of Main

    frame();
    EXPECT_EQ(At(400, 300), kWhite);
    // Before any click, the spot of the close button shows only background.
    EXPECT_EQ(At(closeOnly.x, closeOnly.y), kGrey);

    // Press and release on a_options; the handler pushes Options when the next frame dispatches
    // the message.
    InputBroadcastMouseDown({400, 300});
    InputBroadcastMouseUp({400, 300});
    frame();
    EXPECT_EQ(g_Screen.GetTopLayerName(), "Options");
    EXPECT_EQ(At(closeOnly.x, closeOnly.y), kWhite);
    EXPECT_EQ(At(400, 375), kWhite);  // Main still shows below

    InputBroadcastKeyPress(27);
    // The Options handler pops its layer on the posted "Escape" message, which is dispatched at
    // the start of the frame.
    g_MessageQueue.Post(Message("Escape"));
    frame();
    EXPECT_EQ(g_Screen.GetTopLayerName(), "Main");
    EXPECT_EQ(At(closeOnly.x, closeOnly.y), kGrey);
}

} // namespace
} // namespace guitest
