/*
 * Implements the GUI painter on the global render device. It provides clip rectangles for child
 * widgets, a translation for effect drawing, full-screen backgrounds and veils, the pause text,
 * and a debug overlay of memory, mouse position, layers and resource groups. Clips nest:
 * BeginChildClip pushes a rectangle and a matrix, and each call must be matched by EndChildClip.
 * EndChildClip restores the enclosing clip's viewport, or the whole back buffer. Several steps
 * write device fields directly, such as the vertex colour, and each sets it back to opaque white
 * when done.
 */
#include "gui/RenderGuiPainter.h"

#include "foundation/XmlReaders.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"

#include <cmath>

namespace Core {
namespace {

constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kPauseVeil = 0xAF000000;  // black, alpha 175
constexpr D3DCOLOR kDebugVeil = 0x40000000;  // black, alpha 64
constexpr D3DCOLOR kYellow = 0xFFFFFF00;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr int kAlignLeft = 0;
constexpr int kAlignRight = 1;
constexpr int kAlignCentre = 2;

// The viewport's top edge in virtual units counted from the top, as the device takes it.
int ViewportTop(const IntRect& rect)
{
    // Example: a rect at y 100 with height 50 gives 600 − 100 − 50 = 450.
    return 600 - rect.y - rect.h;
}

// An untextured quad over the whole virtual screen in the given colour.
void DrawVeil(D3DCOLOR color)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    // Without a device object the texture unbind is skipped, but the quad is still drawn.
    if (device._device)
        device._device->SetTexture(0, nullptr);
    // The quad must not pass through the coordinate hook of whatever texture was bound last.
    device._lastBoundTexture = nullptr;
    device._vertexColor = color;
    device.DrawQuad(0, 0, 800, 600);
    // The colour goes back to opaque white so that later draws are not tinted.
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
    // Converts the viewport top into back-buffer rows. d is the fractional part of that row,
    // expressed in virtual units. With 768 rows, area.top 0 and a viewport top of 451, top is
    // 577.28 and d is 600 × 0.28 / 768 = 0.21875.
    const float rows = area.bottom - area.top;
    const float top = area.top + float(ViewportTop(rect)) * rows / 600.0f;
    const float d = 600.0f * (top - std::trunc(top)) / rows;
    device.MatrixMode(Render::kWorldMatrix);
    device.PushMatrix();
    // The origin moves to the clip's corner, less d, so children draw relative to the rectangle.
    const float offset[3] = {float(-rect.x), float(-rect.y) - d, 0.0f};
    device.Translate(offset);
    // The rectangle is recorded so that EndChildClip can give the outer clip its viewport back.
    _clips.push_back(rect);
}

void RenderGuiPainter::EndChildClip()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    // The matrix pops and the viewport reset run in this order, then world matrix mode is selected
    // again for later drawing.
    device.PopMatrix();
    device.ResetViewport();
    device.PopMatrix();
    device.MatrixMode(Render::kProjectionMatrix);
    device.PopMatrix();
    device.MatrixMode(Render::kWorldMatrix);
    // An unmatched end does not pop an empty stack.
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
    // Effects may leave a vertex colour behind, so it goes back to opaque white.
    device._vertexColor = kOpaqueWhite;
}

void RenderGuiPainter::DrawBackground(RectangleTexture& texture)
{
    // The texture is bound before it is drawn at the origin.
    texture.Bind();
    texture.DrawAt(GamePoint(0, 0));
}

void RenderGuiPainter::DrawPausePicture(const std::string& text)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    DrawVeil(kPauseVeil);
    device.SetFont("Kabel36");
    device.DrawText(400, 300, text, 1.0f, kAlignCentre, false);
}

void RenderGuiPainter::DrawDebugOverlay(const DebugOverlayInfo& info)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.SetFont("arial");
    // The memory counts are cast to 32-bit integers for IntToString.
    device.DrawText(795, 550, "Vm " + IntToString(std::int32_t(info.textureMegabytesUsed)) + "M", 1.0f, kAlignRight, false);
    device.DrawText(795, 530, "RAM " + IntToString(std::int32_t(info.workingSetKilobytes)) + "K", 1.0f, kAlignRight,
                    false);
    device.DrawText(795, 510, "x " + IntToString(info.mouse.x), 1.0f, kAlignRight, false);
    device.DrawText(795, 490, "y " + IntToString(info.mouse.y), 1.0f, kAlignRight, false);

    DrawVeil(kDebugVeil);
    // The veil left no texture bound, so the device's current texture is bound again for the text
    // that follows.
    if (device._device)
        device._device->SetTexture(0, device._currentTexture);

    // Layers, the top one first and in yellow.
    device.DrawText(280, 570, "Layers(" + IntToString(std::int32_t(info.layers.size())) + "):", 1.0f, kAlignLeft, false);
    int y = 550;
    for (auto it = info.layers.rbegin(); it != info.layers.rend(); ++it, y -= 15) {
        device._vertexColor = it == info.layers.rbegin() ? kYellow : kGreen;
        device.DrawText(280, y, *it, 1.0f, kAlignLeft, false);
    }
    device._vertexColor = kOpaqueWhite;

    device.DrawText(400, 570, "Resource groups(" + IntToString(std::int32_t(info.resourceGroups.size())) + "):", 1.0f,
                    kAlignLeft, false);
    device._vertexColor = kGreen;
    y = 550;
    // Resource group lines are 20 units apart and all drawn in green.
    for (const std::string& group : info.resourceGroups) {
        device.DrawText(400, y, group, 1.0f, kAlignLeft, false);
        y -= 20;
    }
    device._vertexColor = kOpaqueWhite;
}

void RenderGuiPainter::BeginNamedDraws(const std::string& name) { Render::g_RenderDevice.PushDrawLabel(name); }

void RenderGuiPainter::EndNamedDraws() { Render::g_RenderDevice.PopDrawLabel(); }

} // namespace Core
