#pragma once

// Reading the layer stack's picture back from an offscreen window, for the GUI pixel tests.
#include "gui/ScreenImpl.h"
#include "platform/d3d8/D3D8Capture.h"
#include "render/RenderDevice.h"
#include "support/OffscreenWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The colour at a point of the 800x600 virtual screen (y up), without alpha.
inline D3DCOLOR VirtualScreenPixel(int x, int y)
{
    std::vector<D3DCOLOR> pixels;
    EXPECT_TRUE(D3D8::ReadBackBuffer(Render::g_RenderDevice._device, x, 599 - y, 1, 1, pixels));
    return pixels.empty() ? 0 : pixels[0] & 0xFFFFFF;
}

// One frame of the layer stack as the main loop draws it, blending included.
inline void DrawScreenFrame()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.BeginFrame();
    device.SetVirtualScreen();
    device.SetAlphaBlending(true);
    device.SetBlendMode(0);
    g_Screen.Draw();
    device.PopVirtualScreen();
}

// Opens the offscreen window and the render device on it as an 800x600 window; empty, or the reason
// the pixel test has to be skipped.
inline std::string OpenPixelDevice(OffscreenWindow& window)
{
    const std::string problem = window.Open(800, 600);
    if (!problem.empty())
        return problem;
    Render::g_RenderDevice._displayMode = D3DDISPLAYMODE{800, 600, 60, D3DFMT_X8R8G8B8};
    Render::g_RenderDevice.Init(window.Handle(), true);
    return Render::g_RenderDevice.IsReady() ? std::string() : "no OpenGL 2.1 context on the offscreen window";
}
