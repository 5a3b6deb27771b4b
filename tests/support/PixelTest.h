#pragma once

// A GUI test that draws the layer stack through the render device on an offscreen OpenGL window and reads
// the pixels back; skipped where no OpenGL 2.1 context can be made. A derived SetUp returns when
// IsSkipped() after calling this one.
#include "gui/GuiTestSupport.h"
#include "gui/RenderGuiPainter.h"
#include "render/RenderFixture.h"
#include "support/OffscreenWindow.h"
#include "support/ScreenPixels.h"

#include <string>

namespace guitest {

class PixelTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        ResetRenderDevice();
        if (const std::string problem = OpenPixelDevice(window); !problem.empty())
            GTEST_SKIP() << "Pixel test skipped: " << problem;
        Core::SetGuiPainter(&renderPainter);
    }
    void TearDown() override
    {
        ResetRenderDevice();
        GuiTest::TearDown();
    }
    D3DCOLOR At(int x, int y) { return VirtualScreenPixel(x, y); }
    void DrawFrame() { DrawScreenFrame(); }

    OffscreenWindow window;
    Core::RenderGuiPainter renderPainter;
};

} // namespace guitest
