/*
 * Builds and draws a band along three splines. AddPoint adds one key to each of the x, y and
 * half-width curves, and Build or BuildInRect samples them into a triangle strip of vertex pairs,
 * one vertex on each side of the centre line. UpdateFade recolours the pairs so a bright section
 * moves with the progress, and Draw scrolls the texture with it. At least two points and a build
 * must come first, or there is nothing to fade or draw.
 */
#include "render/SplineRibbon.h"

#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"

#include <cmath>

using Render::g_RenderDevice;

namespace {

// More pairs than any band on the screen can show; keeps a bad count from exhausting memory.
constexpr int kMaxSegments = 65536;

} // namespace

// Keys sit at equal steps of t. With 5 keys the step c is 0.25, so t = 0.6 falls in sector 2 at
// local position 0.4. A t of 1 or more takes the last key's gradient.
float GetGlobalGradient(const SplinePath& path, float t)
{
    const int keys = path.GetKeyCount();
    if (keys < 2)
        return 0.0f;
    const float c = 1.0f / float(keys - 1);
    const float sector = std::trunc(t / c);
    if (sector < float(keys - 1))
        return path.getGradient(sector > 0.0f ? int(sector) : 0, (t - c * sector) / c);
    return path.Keys().back().gradient;
}

void SplineRibbon::AddPoint(float x, float y, float width)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width)) {
        LogError("SplineRibbon: a point that is not a number is left out");
        return;
    }
    xCurve.addKey(x);
    yCurve.addKey(y);
    widthCurve.addKey(width);
}

void SplineRibbon::Build(int n)
{
    BuildStrip(n, TexturePoints{false, 0.0f, 0.0f, 0.0f, 0.0f});
}

void SplineRibbon::BuildInRect(int n, float uStart, float vStart, float uEnd, float vEnd)
{
    BuildStrip(n, TexturePoints{true, uStart, vStart, uEnd, vEnd});
}

void SplineRibbon::BuildStrip(int n, const TexturePoints& points)
{
    // A rebuild replaces the strip: pair colours and the strip's length address its first vertices.
    mesh._vertices.clear();
    mesh._primitiveCount = 0;
    segments = 0;
    if (xCurve.GetKeyCount() < 2) {
        LogError("SplineRibbon: a band needs two points at least");
        return;
    }
    if (n < 0 || n > kMaxSegments) {
        LogError("SplineRibbon: " + std::to_string(n) + " segments asked for");
        return;
    }
    xCurve.CalculateGradient(false);
    yCurve.CalculateGradient(false);
    widthCurve.CalculateGradient(false);

    auto* hook = dynamic_cast<RectangleTexture*>(g_RenderDevice._lastBoundTexture);
    mesh._vertices.reserve(2 * size_t(n) + 2);
    // Pair i sits at t = i / (n + 1), so the last pair stands one step short of the path's end.
    // With n = 3 the pairs sit at 0, 0.25, 0.5 and 0.75.
    const float step = 1.0f / float(n + 1);
    // Where the centre line stands still its direction is unknown: the last known normal serves.
    float nx = 0.0f, ny = 1.0f;
    for (int i = 0; i <= n; ++i) {
        const float t = std::fmin(float(i) / float(n + 1), 1.0f);
        const float dx = GetGlobalGradient(xCurve, t);
        const float dy = GetGlobalGradient(yCurve, t);
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length > 0.0f && std::isfinite(length)) {
            // The normal is the tangent turned a quarter. The first vertex lies at +w along it and
            // the second at -w, so the band is 2w wide.
            nx = dy / length;
            ny = -dx / length;
        }
        const float px = xCurve.getGlobalFrame(t);
        const float py = yCurve.getGlobalFrame(t);
        const float w = widthCurve.getGlobalFrame(t);

        float ua = t, va = 0.0f, ub = t, vb = 1.0f;
        if (points.inRect) {
            ua = points.uStart + t * (points.uEnd - points.uStart);
            va = points.vStart;
            // The second vertex of a pair takes u one step further along the rectangle.
            ub = points.uStart + (t + step) * (points.uEnd - points.uStart);
            vb = points.vEnd;
        } else if (hook) {
            hook->AdjustPointUV(ua, va);
            hook->AdjustPointUV(ub, vb);
        }
        mesh._vertices.push_back(Render::Vertex{px + w * nx, py + w * ny, 0.0f, 0xFFFFFFFF, ua, va});
        mesh._vertices.push_back(Render::Vertex{px - w * nx, py - w * ny, 0.0f, 0xFFFFFFFF, ub, vb});
    }
    // n + 1 pairs make 2n triangles in a strip: n = 3 gives eight vertices and six triangles.
    mesh._primitiveCount = 2 * n;
    segments = n;
    UpdateFade(0.0f);
}

void SplineRibbon::UpdateFade(float p)
{
    progress = p;
    // The centre runs from -fade at progress 0 to 1 + fade at 1, so the section enters and leaves
    // whole. With fade 0.25 and progress 0.5 the centre is 0.5, and a pair at 0.375 gets alpha
    // 127.
    const float centre = (2.0f * fade + 1.0f) * p - fade;
    for (int i = 0; i <= segments; ++i) {
        const float d = std::fabs(float(i) / float(segments + 1) - centre);
        const float a = 255.0f - 255.0f * d / fade;
        // Not a number (no fade, a progress that is none) counts as dark.
        SetPairColor(i, red, green, blue, a >= 255.0f ? 255 : a > 0.0f ? std::uint8_t(a) : 0);
    }
    // The last pair is always transparent, so the strip always fades out at its end.
    SetPairColor(segments, red, green, blue, 0);
}

void SplineRibbon::SetPairColor(int pair, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    if (pair < 0 || 2 * size_t(pair) + 1 >= mesh._vertices.size())
        return;
    const D3DCOLOR colour = D3DCOLOR(a) << 24 | D3DCOLOR(r) << 16 | D3DCOLOR(g) << 8 | D3DCOLOR(b);
    mesh._vertices[2 * size_t(pair)].color = colour;
    mesh._vertices[2 * size_t(pair) + 1].color = colour;
}

D3DXVECTOR3 SplineRibbon::GetHeadPoint() const
{
    // The head is the centre plus fade, kept within the path.
    float a = (2.0f * fade + 1.0f) * progress;
    float ended = 0.0f;
    if (a < 0.0f)
        a = 0.0f;
    if (a > 1.0f) {
        a = 1.0f;
        ended = 1.0f;
    }
    return D3DXVECTOR3{xCurve.getGlobalFrame(a), yCurve.getGlobalFrame(a), ended};
}

void SplineRibbon::Draw()
{
    g_RenderDevice.MatrixMode(Render::kTextureMatrix);
    // Because the scroll is stored with its sign inverted, the default of -16 moves u forward by
    // 16 over the whole progress.
    const float offset[3] = {-progress * scroll, 0.0f, 0.0f};
    g_RenderDevice.Translate(offset);
    g_RenderDevice.Scale(repeat, 1.0f, 1.0f);
    g_RenderDevice.MatrixMode(Render::kWorldMatrix);
    g_RenderDevice.DrawMeshStrip(mesh);
    g_RenderDevice.MatrixMode(Render::kTextureMatrix);
    // Back to identity, so later draws are not scrolled.
    g_RenderDevice.LoadIdentity();
    g_RenderDevice.MatrixMode(Render::kWorldMatrix);
}
