/*
 * Draws a calendar stone in its current state, and only when it has a texture and is not hidden. A
 * shown stone draws its texture only. An appearing stone draws a smoke column that rises from
 * below, sways and settles, then its picture at the current alpha, then a black shade everywhere
 * outside the column. A disappearing stone draws a narrowing column under the fading picture. Both
 * transitions take their progress from timer divided by MenuCalendar::kTransition. The two smoke
 * textures are looked up once per shared SmokeTextures.
 */
#include "menu/MenuCalendar.h"

#include "foundation/MathConstants.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/SplineRibbon.h"
#include "widgets/WidgetServices.h"

#include <algorithm>
#include <cmath>

using Render::g_RenderDevice;

namespace MainMenu {

namespace {

// Full column width. The shade's soft edges span kShadeEdge on each side.
constexpr float kColumnWidth = 75.0f;
constexpr float kShadeEdge = 80.0f;

// Takes alpha in 0..1 and turns it into the 0..255 alpha of the draw colour.
void DrawPicture(RectangleTexture& texture, int x, int y, float alpha)
{
    GUI::SetDrawColor(Color(255, 255, 255, static_cast<std::uint8_t>(static_cast<int>(alpha * 255.0f))));
    g_RenderDevice.PushMatrix();
    texture.Bind();
    texture.DrawAt(GamePoint{x, y});
    g_RenderDevice.PopMatrix();
    GUI::ResetDrawColor();
}

// Builds the band under each texture, as the hook of the bound texture maps its coordinates.
void BuildColumn(SplineRibbon& ribbon, const SmokeTextures& smoke, int segments)
{
    // Each texture's band is built while that texture is bound, so each gets coordinates for its
    // own size.
    ribbon.repeat = 4.0f;
    smoke.blur->Bind();
    ribbon.Build(segments);
    smoke.smoke->Bind();
    ribbon.Build(segments);
}

void DrawColumn(SplineRibbon& ribbon, const SmokeTextures& smoke)
{
    // Blur then smoke, both in blend mode 2, with mode 0 restored afterwards.
    g_RenderDevice.SetBlendMode(2);
    smoke.blur->Bind();
    ribbon.Draw();
    smoke.smoke->Bind();
    ribbon.Draw();
    g_RenderDevice.SetBlendMode(0);
}

// Black over the screen but the column, its edges blending over 80 units.
void DrawShade(float left, float right, int a)
{
    // D3DCOLOR keeps alpha in its top byte, so this is black at the clamped alpha.
    const auto black = [](int alpha) { return D3DCOLOR(std::clamp(alpha, 0, 255)) << 24; };
    const auto quad = [&](float x0, float x1, int a0, int a1) {
        const D3DXVECTOR3 corners[4] = {{x0, 0.0f, 0.0f}, {x1, 0.0f, 0.0f}, {x0, kVirtualScreenHeight, 0.0f}, {x1, kVirtualScreenHeight, 0.0f}};
        const D3DCOLOR colors[4] = {black(a0), black(a1), black(a0), black(a1)};
        g_RenderDevice.DrawTextureQuadColors(corners, colors, 0.0f, 1.0f, 0.0f, 1.0f);
    };
    // Null texture: the quads are drawn with colour only.
    g_RenderDevice.BindTexture(nullptr, 1, 1);
    // With left at 100, 0..20 is fully shaded and 20..100 fades from a to 0 at the column.
    quad(0.0f, left - kShadeEdge, a, a);
    quad(left - kShadeEdge, left, a, 0);
    quad(right, right + kShadeEdge, 0, a);
    quad(right + kShadeEdge, kVirtualScreenWidth, a, a);
}

} // namespace

float CalendarStone::AppearColumnWidth(float t)
{
    // The width grows from 0 to 75 over the first 30% of the transition, holds until 70%, then
    // shrinks. At q = 0.15 and at q = 0.85 it is 37.5. Past the end, c = 1 gives 0.
    const float q = t / MenuCalendar::kTransition;
    const float c = std::clamp(q, 0.0f, 1.0f);
    if (q <= 0.3f)
        return kColumnWidth * c / 0.3f;
    if (q < 0.7f)
        return kColumnWidth;
    return kColumnWidth * (1.0f - c) / 0.3f;
}

int CalendarStone::ShadeAlpha(float t)
{
    const float c = std::clamp(t / MenuCalendar::kTransition, 0.0f, 1.0f);
    // Peaks at 55 halfway through and is 0 at both ends.
    return static_cast<int>(55.0f * std::sin(c * kPi));
}

void CalendarStone::AppearDrop(float t, float& offset, float& sway)
{
    const float c = std::clamp(t / MenuCalendar::kTransition, 0.0f, 1.0f);
    if (c <= 0.1f) {
        // The column drops from 1000 units below to its place over the first tenth. At c = 0.05
        // the offset is 500.
        offset = 1000.0f - 1000.0f * c / 0.1f;
        sway = 0.0f;
    } else {
        offset = 0.0f;
        // Once settled, it sways in a sine that quickens with t squared and dies out as c reaches
        // 1.
        sway = std::sin(8.0f * kPi * c * (t / 10.0f) * (t / 10.0f)) * 30.0f * (1.0f - c);
    }
}

void CalendarStone::Draw() const
{
    if (!texture || state == Hidden)
        return;
    if (state == Shown) {
        texture->Bind();
        texture->DrawAt(GamePoint{textureX, textureY});
        GUI::ResetDrawColor();
        return;
    }
    // The smoke pictures are shared and kept by the resource manager: looked up once, and their wrapping
    // stays on for every user.
    if (smoke && !smoke->looked) {
        smoke->looked = true;
        smoke->smoke = GUI::GetSharedWidgetTexture("MainMenu", "#menu_calendar_tilesmoke");
        smoke->blur = GUI::GetSharedWidgetTexture("MainMenu", "#menu_calendar_tilesmoke_blur");
        if (smoke->smoke)
            smoke->smoke->_clampMode = 0;
    }
    const bool column = smoke && smoke->smoke && smoke->blur;
    const float px = float(effectX), py = float(effectY);
    const float t = timer;
    if (state == Appearing) {
        const float c = std::clamp(t / MenuCalendar::kTransition, 0.0f, 1.0f);
        const float w = AppearColumnWidth(t);
        if (column) {
            float o = 0.0f, s = 0.0f;
            AppearDrop(t, o, s);
            SplineRibbon ribbon;
            ribbon.AddPoint(px, 800.0f + o, 0.0f);
            ribbon.AddPoint(px + s, py + 300.0f + o, w);
            ribbon.AddPoint(px - s / 2.0f, py + 100.0f + o, w);
            // The top point is 10/6 as wide as the column.
            ribbon.AddPoint(px, py - 30.0f + o, w * 10.0f / 6.0f);
            BuildColumn(ribbon, *smoke, 40);
            ribbon.fade = 1.0f;
            ribbon.red = color.r;
            ribbon.green = color.g;
            ribbon.blue = color.b;
            // The smoke stands still while dropping, then scrolls.
            ribbon.scroll = c > 0.1f ? 3.0f * t + 70.0f : 0.0f;
            ribbon.UpdateFade(c + 0.2f);
            DrawColumn(ribbon, *smoke);
        }
        DrawPicture(*texture, textureX, textureY, alpha);
        // Drawn last, so the shade darkens whatever lies outside the column.
        DrawShade(px - w / 2.0f, px + w / 2.0f, ShadeAlpha(t));
        texture->Bind();
        GUI::ResetDrawColor();
        return;
    }
    // Disappearing.
    const float c = std::clamp(1.3f * t / MenuCalendar::kTransition, 0.0f, 1.0f);
    if (column) {
        const float w = kColumnWidth * (1.0f - c);
        SplineRibbon ribbon;
        ribbon.AddPoint(px - 3.0f, py - 25.0f, 10.0f);
        ribbon.AddPoint(px - 3.0f, py + 80.0f, w);
        ribbon.AddPoint(px - 3.0f, 800.0f, 0.0f);
        BuildColumn(ribbon, *smoke, 80);
        ribbon.red = color.r;
        ribbon.green = color.g;
        ribbon.blue = color.b;
        ribbon.fade = 1.0f;
        ribbon.scroll = t;
        ribbon.UpdateFade(c);
        DrawColumn(ribbon, *smoke);
    }
    DrawPicture(*texture, textureX, textureY, alpha);
}

} // namespace MainMenu
