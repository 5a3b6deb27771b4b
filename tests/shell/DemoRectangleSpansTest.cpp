// Draws whose texels land one to one on pixels in one colour go in the program form llvmpipe fills
// rectangles of on its 8-bit span path (much faster than its general path, which rounds scaled, filtered
// and shaded texels differently). On each main screen of the demo the frame drawn so is compared with
// the same moment drawn without them, composed and with every draw drawn, through the full pipeline too:
// the same pixels, exactly.
#include "support/DemoSession.h"
#include "support/LayerStackFrames.h"

#include "gui/ScreenImpl.h"
#include "platform/d3d8/D3D8Composition.h"
#include "render/RenderDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

DemoTest::DemoSession::Action SameWithSpans()
{
    return [](DemoTest::Driver&) {
        IDirect3DDevice8* d3d = Render::g_RenderDevice._device;
        ASSERT_TRUE(D3D8::RectangleSpans(d3d)) << "the game draws without the span form";
        const std::string what = "on \"" + g_Screen.GetTopLayerName() + "\"";
        for (const bool composed : {true, false}) {
            for (const bool shortcuts : {true, false}) {
                const auto frame = [&](bool spans) {
                    D3D8::SetRectangleSpans(d3d, spans);
                    D3D8::SetDrawShortcuts(d3d, shortcuts);
                    // Composition switched off and on again draws the next frame whole.
                    D3D8::SetFrameComposition(d3d, false);
                    D3D8::SetFrameComposition(d3d, composed);
                    return DemoTest::DrawAndReadFrame([] { g_Screen.Draw(); });
                };
                const std::vector<D3DCOLOR> plain = frame(false);
                const std::vector<D3DCOLOR> spans = frame(true);
                DemoTest::ExpectSameFrame(spans, plain, what + (composed ? ", composed" : ", every draw drawn") +
                                                            (shortcuts ? "" : ", full pipeline"));
            }
        }
        D3D8::SetDrawShortcuts(d3d, true);
        D3D8::SetFrameComposition(d3d, true);
    };
}

TEST(DemoRectangleSpans, ScreensLookAsWithoutThem)
{
    DemoTest::DemoSession session("rectangle_spans");
    DemoTest::VisitMainScreens(session, [](const std::string&) { return SameWithSpans(); });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
