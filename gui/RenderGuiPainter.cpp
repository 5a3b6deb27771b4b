#include "gui/RenderGuiPainter.h"

#include "render/RenderDevice.h"

#include <cmath>

namespace Core {
namespace {

constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kPauseVeil = 0xAF000000;  // black, alpha 175
constexpr D3DCOLOR kDebugVeil = 0x40000000;  // black, alpha 64

// The viewport's top edge in virtual units counted from the top, as the device takes it.
int ViewportTop(const IntRect& rect)
{
    return 600 - rect.y - rect.h;
}

// An untextured quad over the whole virtual screen in the given colour.
void DrawVeil(D3DCOLOR color)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    if (device._device)
        device._device->SetTexture(0, nullptr);
    // The quad must not pass through the coordinate hook of whatever texture was bound last.
    device._lastBoundTexture = nullptr;
    device._vertexColor = color;
    device.DrawQuad(0, 0, 800, 600);
    device._vertexColor = kOpaqueWhite;
}

} // namespace

void RenderGuiPainter::BeginChildClip(const IntRect& rect)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.SetViewportWithOrtho(rect.x, ViewportTop(rect), rect.w, rect.h);
    // Align the clip rectangle to whole back-buffer rows.
    Render::ScreenRect area;
    device.GetScreenRect(area);
    const float rows = area.bottom - area.top;
    const float top = area.top + float(ViewportTop(rect)) * rows / 600.0f;
    const float d = 600.0f * (top - std::trunc(top)) / rows;
    device.MatrixMode(Render::kWorldMatrix);
    device.PushMatrix();
    const float offset[3] = {float(-rect.x), float(-rect.y) - d, 0.0f};
    device.Translate(offset);
    _clips.push_back(rect);
}

void RenderGuiPainter::EndChildClip()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.PopMatrix();
    device.ResetViewport();
    device.PopMatrix();
    device.MatrixMode(Render::kProjectionMatrix);
    device.PopMatrix();
    device.MatrixMode(Render::kWorldMatrix);
    if (!_clips.empty())
        _clips.pop_back();
    if (!_clips.empty()) {
        const IntRect& outer = _clips.back();
        device.SetViewport(outer.x, ViewportTop(outer), outer.w, outer.h);
    } else if (device._device) {
        const D3DVIEWPORT8 whole{0, 0, device._presentParams.BackBufferWidth, device._presentParams.BackBufferHeight,
                                 0.0f, 1.0f};
        device._device->SetViewport(&whole);
    }
}

void RenderGuiPainter::BeginEffects(const GamePoint& origin)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.PushMatrix();
    const float offset[3] = {float(origin.x), float(origin.y), 0.0f};
    device.Translate(offset);
}

void RenderGuiPainter::EndEffects()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.PopMatrix();
    device._vertexColor = kOpaqueWhite;
}

void RenderGuiPainter::DrawPausePicture(const std::string&)
{
    DrawVeil(kPauseVeil);
}

void RenderGuiPainter::DrawDebugOverlay(const DebugOverlayInfo&)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    DrawVeil(kDebugVeil);
    if (device._device)
        device._device->SetTexture(0, device._currentTexture);
}

} // namespace Core
