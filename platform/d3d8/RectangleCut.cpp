/*
 * Cuts each six-vertex rectangle of a triangle list to a pixel box. It finds each vertex's corner
 * from the window points and moves any side past the box onto the box's edge, interpolating every
 * vertex value. It then appends the six in their own order. Rectangles wholly outside are dropped
 * and the call still succeeds, but any six that fails the shape checks undoes all of this call's
 * appends.
 */
#include "platform/d3d8/RectangleCut.h"

#include <algorithm>

namespace D3D8 {
namespace {

// The vertex a fraction of the way from a to b; the colour is the same at both.
EyeVertex Between(const EyeVertex& a, const EyeVertex& b, double t)
{
    // Interpolating in double keeps the cut value as near as a float allows.
    const auto lerp = [t](float from, float to) { return static_cast<float>(from + (double(to) - from) * t); };
    return EyeVertex{lerp(a.x, b.x), lerp(a.y, b.y), lerp(a.z, b.z), lerp(a.w, b.w), a.color,
                     lerp(a.u, b.u),  lerp(a.v, b.v)};
}

bool SameVertex(const EyeVertex& a, const EyeVertex& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w && a.color == b.color && a.u == b.u && a.v == b.v;
}

}  // namespace

bool CutRectangles(const EyeVertex* vertices, const WindowPoint* points, UINT count, const PixelBox& box,
                   std::vector<EyeVertex>& out)
{
    if (count == 0 || count % 6 != 0)
        return false;
    // Output from earlier calls stays; fail drops only what this call appended.
    const std::size_t start = out.size();
    const auto fail = [&] {
        out.resize(start);
        return false;
    };
    for (UINT q = 0; q < count; q += 6) {
        const EyeVertex* v = vertices + q;
        const WindowPoint* p = points + q;
        float x[2] = {p[0].x, p[0].x}, y[2] = {p[0].y, p[0].y};
        for (int i = 1; i < 6; ++i) {
            x[0] = std::min(x[0], p[i].x);
            x[1] = std::max(x[1], p[i].x);
            y[0] = std::min(y[0], p[i].y);
            y[1] = std::max(y[1], p[i].y);
        }
        // Each vertex's corner, and the corners' values.
        int corner[6];
        const EyeVertex* at[2][2] = {};
        for (int i = 0; i < 6; ++i) {
            // A zero-width or zero-height rectangle makes every point right (or top), so corners
            // stay empty and the check after the loop fails.
            const bool right = p[i].x == x[1], top = p[i].y == y[1];
            if ((!right && p[i].x != x[0]) || (!top && p[i].y != y[0]) || v[i].color != v[0].color)
                return fail();
            const EyeVertex*& value = at[right][top];
            if (value && !SameVertex(*value, v[i]))
                return fail();
            value = &v[i];
            // Stored as right * 2 + top, so the output rebuilds the six in the caller's order and
            // keeps their winding.
            corner[i] = (right ? 2 : 0) + (top ? 1 : 0);
        }
        if (!at[0][0] || !at[0][1] || !at[1][0] || !at[1][1])
            return fail();
        const double cut[2][2] = {{std::max<double>(x[0], box.x0), std::min<double>(x[1], box.x1)},
                                  {std::max<double>(y[0], box.y0), std::min<double>(y[1], box.y1)}};
        // Nothing of it inside: no pixel centre either, as the box's edges lie on whole coordinates.
        if (!(cut[0][0] < cut[0][1]) || !(cut[1][0] < cut[1][1]))
            continue;
        EyeVertex c[2][2] = {{*at[0][0], *at[0][1]}, {*at[1][0], *at[1][1]}};
        // Across, then up: a side beyond the box moves onto its edge; the others keep their values.
        const double width = double(x[1]) - x[0], height = double(y[1]) - y[0];
        for (int top = 0; top < 2; ++top) {
            const EyeVertex left = c[0][top], right = c[1][top];
            // The fraction is of the whole width: from x 0 to 100 with the box starting at 20, the
            // left side moves by t = 0.2, taking u from 0 and 1 to 0.2.
            if (cut[0][0] > x[0])
                c[0][top] = Between(left, right, (cut[0][0] - x[0]) / width);
            if (cut[0][1] < x[1])
                c[1][top] = Between(right, left, (x[1] - cut[0][1]) / width);
        }
        // Runs on the corners already cut across, so each column interpolates between moved
        // values.
        for (int side = 0; side < 2; ++side) {
            const EyeVertex bottom = c[side][0], top = c[side][1];
            if (cut[1][0] > y[0])
                c[side][0] = Between(bottom, top, (cut[1][0] - y[0]) / height);
            if (cut[1][1] < y[1])
                c[side][1] = Between(top, bottom, (y[1] - cut[1][1]) / height);
        }
        for (int i = 0; i < 6; ++i)
            out.push_back(c[corner[i] / 2][corner[i] % 2]);
    }
    return true;
}

}  // namespace D3D8
