#include "platform/d3d8/TileScenes.h"

#include <algorithm>

namespace D3D8 {

void TileScenes::Start(const PixelBox& target)
{
    _target = target;
    _columns = target.Empty() ? 0 : (target.x1 + kTile - 1) / kTile;
    _rows = target.Empty() ? 0 : (target.y1 + kTile - 1) / kTile;
    Reset();
}

void TileScenes::Reset()
{
    _triangles.assign(std::size_t(_columns) * _rows, 0);
    _spanPixels.assign(std::size_t(_columns) * _rows, 0);
}

// Calls visit(tile index, pixels of the box in it) for each tile the box touches. Tiles are counted from
// the top row of the target, as the rasteriser stores it.
template <class Visit>
void TileScenes::ForTiles(const PixelBox& box, Visit&& visit) const
{
    const PixelBox inside = box.Intersect(_target);
    if (inside.Empty())
        return;
    const int height = _target.y1;
    const int c0 = inside.x0 / kTile, c1 = (inside.x1 - 1) / kTile;
    const int r0 = (height - inside.y1) / kTile, r1 = (height - 1 - inside.y0) / kTile;
    for (int r = r0; r <= r1; ++r) {
        const int top = height - r * kTile;
        const PixelBox row{inside.x0, std::max(inside.y0, top - kTile), inside.x1, std::min(inside.y1, top)};
        for (int c = c0; c <= c1; ++c) {
            const long long width = std::min(row.x1, (c + 1) * kTile) - std::max(row.x0, c * kTile);
            visit(std::size_t(r) * _columns + c, width * (row.y1 - row.y0));
        }
    }
}

bool TileScenes::BreakBefore(const PixelBox& box, bool rectangles, bool spans)
{
    if (_columns == 0 || (rectangles && !spans))
        return false;
    // What the draw would cost span-form pixels: those of the scene in its tiles, or its own in tiles
    // that triangles of the scene already took.
    long long lost = 0;
    ForTiles(box, [&](std::size_t tile, long long pixels) {
        if (!rectangles)
            lost += _spanPixels[tile];
        else if (_triangles[tile])
            lost += pixels;
    });
    const bool breaks = lost >= kWorthBreaking;
    if (breaks)
        Reset();
    ForTiles(box, [&](std::size_t tile, long long pixels) {
        if (!rectangles) {
            _triangles[tile] = 1;
            _spanPixels[tile] = 0;
        } else if (!_triangles[tile]) {
            _spanPixels[tile] += pixels;
        }
    });
    return breaks;
}

namespace {

// Which way a triangle turns: 1, -1, or 0 without area.
int Winding(const WindowPoint* t)
{
    const double cross = (double(t[1].x) - t[0].x) * (double(t[2].y) - t[0].y) -
                         (double(t[2].x) - t[0].x) * (double(t[1].y) - t[0].y);
    return cross > 0.0 ? 1 : cross < 0.0 ? -1 : 0;
}

}  // namespace

bool AxisAlignedQuads(const WindowPoint* points, UINT count)
{
    if (count == 0 || count % 6 != 0)
        return false;
    for (UINT q = 0; q < count; q += 6) {
        const WindowPoint* p = points + q;
        // The rasteriser takes two triangles wound opposite ways (the game's particles are drawn so) as
        // triangles, even on the corners of one rectangle.
        if (Winding(p) != Winding(p + 3))
            return false;
        // Two values of x and two of y among the six corners.
        float x[2] = {p[0].x, p[0].x}, y[2] = {p[0].y, p[0].y};
        int xs = 1, ys = 1;
        for (int i = 1; i < 6; ++i) {
            if (p[i].x != x[0] && (xs == 1 || p[i].x != x[1])) {
                if (xs == 2)
                    return false;
                x[xs++] = p[i].x;
            }
            if (p[i].y != y[0] && (ys == 1 || p[i].y != y[1])) {
                if (ys == 2)
                    return false;
                y[ys++] = p[i].y;
            }
        }
    }
    return true;
}

}  // namespace D3D8
