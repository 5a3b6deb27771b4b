// Layers hidden under a screen that paints the whole game area are not drawn, and the picture stays the
// same: on each main screen of the demo the layer stack's frame is compared, pixel for pixel, with a frame
// in which every layer of the stack is drawn.
#include "support/DemoSession.h"
#include "support/LayerStackFrames.h"

#include "gui/EffectList.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "platform/d3d8/D3D8Composition.h"
#include "render/RenderDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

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
        // Both drawn whole: composing them is tested on its own.
        IDirect3DDevice8* d3d = Render::g_RenderDevice._device;
        D3D8::SetFrameComposition(d3d, false);
        const std::vector<D3DCOLOR> skipped = DemoTest::DrawAndReadFrame([] { g_Screen.Draw(); });
        const std::vector<D3DCOLOR> full = DemoTest::DrawAndReadFrame(DrawEveryLayer);
        D3D8::SetFrameComposition(d3d, true);
        const std::string what = "on \"" + g_Screen.GetTopLayerName() + "\"";
        DemoTest::ExpectSameFrame(skipped, full, what);
        DemoTest::ExpectScreenDrawn(skipped, what);
    };
}

TEST(DemoCoveredLayers, ScreensLookTheSameWithoutTheLayersTheyCover)
{
    DemoTest::DemoSession session("covered_layers");
    DemoTest::VisitMainScreens(session, SameAsEveryLayerDrawn);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
