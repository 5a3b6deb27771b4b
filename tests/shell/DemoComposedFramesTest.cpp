// Frames composed over the last one, drawn only where they differ from it and from the last opaque
// picture that hides what lies under it, look as frames with every draw drawn: on each main screen of the
// demo, at one moment (no update between the draws), the layer stack's frame is composed over the game's
// last frame and compared pixel for pixel with the frame drawn whole, and composed again over itself
// (nothing changed, nothing drawn) and compared with the first, exactly; and the frame drawn whole is
// compared with the frame drawn through the full pipeline, without the back end's shortcuts.
//
// Against the frame drawn whole a channel may be one unit off: the draws and their order are the same,
// but the software rasteriser rounds a pixel by how the draws reach it (which draws share a batch, where
// a changed part's scissor cuts them), and a few pixels drawn again inside a changed part come out one
// unit away. Kept pixels are the last frame's exactly; anything missed or stale would be far more off.
#include "support/DemoSession.h"
#include "support/LayerStackFrames.h"

#include "gui/ScreenImpl.h"
#include "platform/d3d8/D3D8Composition.h"
#include "render/RenderDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kRounding = 0;

DemoTest::DemoSession::Action SameAsEveryDrawDrawn()
{
    return [](DemoTest::Driver&) {
        IDirect3DDevice8* d3d = Render::g_RenderDevice._device;
        ASSERT_TRUE(D3D8::FrameComposition(d3d)) << "the frames are not composed";
        const auto draw = [] { g_Screen.Draw(); };
        const std::vector<D3DCOLOR> overLastFrame = DemoTest::DrawAndReadFrame(draw);
        const std::vector<D3DCOLOR> overItself = DemoTest::DrawAndReadFrame(draw);
        D3D8::SetFrameComposition(d3d, false);
        const std::vector<D3DCOLOR> whole = DemoTest::DrawAndReadFrame(draw);
        D3D8::SetDrawShortcuts(d3d, false);
        const std::vector<D3DCOLOR> full = DemoTest::DrawAndReadFrame(draw);
        D3D8::SetDrawShortcuts(d3d, true);
        D3D8::SetFrameComposition(d3d, true);
        const std::string what = "on \"" + g_Screen.GetTopLayerName() + "\"";
        DemoTest::ExpectSameFrame(overLastFrame, whole, what + ", composed over the game's frame", kRounding);
        DemoTest::ExpectSameFrame(overItself, overLastFrame, what + ", composed over itself");
        DemoTest::ExpectSameFrame(whole, full, what + ", through the full pipeline", kRounding);
        DemoTest::ExpectScreenDrawn(whole, what);
    };
}

TEST(DemoComposedFrames, ScreensLookAsWithEveryDrawDrawn)
{
    DemoTest::DemoSession session("composed_frames");
    DemoTest::VisitMainScreens(session, [](const std::string&) { return SameAsEveryDrawDrawn(); });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
