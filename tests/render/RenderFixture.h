/*
 * Releases the global device and empties its three matrix stacks and its clip stack, then selects
 * the world matrix and restores white vertex colour, no texture hook and windowed mode.
 */
#pragma once

#include <gtest/gtest.h>

#include "render/Mesh.h"
#include "render/RenderDevice.h"

// Puts g_RenderDevice back as a fresh program would have it.
inline void ResetRenderDevice()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.Release();
    device._worldStack.clear();
    device._projectionStack.clear();
    device._textureStack.clear();
    device.MatrixMode(Render::kWorldMatrix);
    device._clipPlaneStack.clear();
    device._clipPlaneCount = 0;
    device.SetVertexColor(0xFFFFFFFF);
    device._lastBoundTexture = nullptr;
    device._windowed = 1;
}
