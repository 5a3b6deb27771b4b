// Layers hidden under a screen that paints the whole game area are not drawn, and the picture stays the
// same: on each main screen of the demo the layer stack's frame is compared, pixel for pixel, with a frame
// in which every layer of the stack is drawn.
#include "support/DemoSession.h"

#include "gui/EffectList.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "platform/d3d8/D3D8Capture.h"
#include "render/RenderDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr D3DCOLOR kClearColor = 0xFF3C3C3C;

// The back buffer after a frame drawn from the state the main loop starts its layers in.
std::vector<D3DCOLOR> DrawAndRead(const std::function<void()>& draw)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    IDirect3DDevice8* d3d = device._device;
    d3d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColor, 1.0f, 0);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device._vertexColor = 0xFFFFFFFF;
    draw();
    std::vector<D3DCOLOR> pixels;
    EXPECT_TRUE(D3D8::ReadBackBuffer(d3d, 0, 0, 800, 600, pixels));
    return pixels;
}

// Every layer of the stack, bottom first, and the stack's own effects: the frame without skipping.
void DrawEveryLayer()
{
    for (Layer* layer : g_Screen.GetBelow())
        layer->Draw();
    if (Layer* top = g_Screen.GetCurrent())
        top->Draw();
    g_Screen.GetEffects()->DrawAll();
}

// The screen starts drawing at the named layer and looks as with every layer drawn.
DemoTest::DemoSession::Action SameAsEveryLayerDrawn(const std::string& lowest)
{
    return [lowest](DemoTest::Driver&) {
        const Layer* from = g_Screen.LowestVisibleLayer();
        EXPECT_EQ(from ? from->GetName() : std::string("(every layer)"), lowest);
        const std::vector<D3DCOLOR> skipped = DrawAndRead([] { g_Screen.Draw(); });
        const std::vector<D3DCOLOR> full = DrawAndRead(DrawEveryLayer);
        ASSERT_EQ(skipped.size(), full.size());
        int differing = 0;
        int first = -1;
        for (std::size_t i = 0; i < full.size(); ++i) {
            if ((skipped[i] & 0xFFFFFF) != (full[i] & 0xFFFFFF)) {
                ++differing;
                if (first < 0)
                    first = int(i);
            }
        }
        EXPECT_EQ(differing, 0) << "on \"" << g_Screen.GetTopLayerName() << "\", first at x " << first % 800
                                << ", y " << first / 800;
        // Something of the screen is there, not only the clear colour.
        int cleared = 0;
        for (D3DCOLOR pixel : skipped)
            cleared += (pixel & 0xFFFFFF) == (kClearColor & 0xFFFFFF);
        EXPECT_LT(cleared, 800 * 600 / 10) << "on \"" << g_Screen.GetTopLayerName() << "\"";
    };
}

DemoTest::DemoSession::Step TopIs(const std::string& layer)
{
    return [layer](DemoTest::Driver& d) { return d.TopLayer() == layer; };
}

TEST(DemoCoveredLayers, ScreensLookTheSameWithoutTheLayersTheyCover)
{
    DemoTest::DemoSession session("covered_layers");
    session.WaitFor("menu is up", TopIs("Menu"))
        .Wait(1.0)
        .Do("the menu scene", SameAsEveryLayerDrawn("Menu"))
        .Do("press Map", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Map")); })
        .WaitFor("map is up", TopIs("Map"))
        .Wait(1.0)
        .Do("the map over the menu", SameAsEveryLayerDrawn("Map"))
        .Do("press Play", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("field is up", TopIs("Field"), 10)
        .Wait(2.0)
        .Do("the field over the map and the menu", SameAsEveryLayerDrawn("Field"))
        .Do("leave the level", [](DemoTest::Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("the field asks first", TopIs("LeaveLevel"), 10)
        .Do("confirm", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("LeaveLevel", "Leave")); })
        .WaitFor("map again", TopIs("Map"), 10)
        .Do("back to the menu", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Back")); })
        .WaitFor("menu again", TopIs("Menu"), 10)
        .Do("press Story", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Story")); })
        .WaitFor("story is up", TopIs("Story"), 10)
        .Wait(1.0)
        .Do("the story page over the menu", SameAsEveryLayerDrawn("Story"));
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
