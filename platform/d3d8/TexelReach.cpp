/*
 * Narrows a draw's pixel box to the pixels that can sample a visible texel. VisibleCells marks
 * each 8-by-8 cell holding a texel of nonzero alpha. ReachOfTexels finds the visible texels within
 * the draw's overall texture range and widens them to a coordinate span per axis. It then clips
 * each triangle to those spans in clip space and projects what remains to window pixels. Whatever
 * cannot be bounded (other address modes, wrapping across an edge, a mismatched grid, an
 * overflowing polygon) leaves the draw's own box.
 */
#include "platform/d3d8/TexelReach.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace D3D8 {
namespace {

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// Texture coordinates on one axis where a sample may read a visible texel; with wrapping, the same span
// again every whole coordinate.
struct Span {
    double low = -kUnbounded, high = kUnbounded;
    bool repeats = false;

    bool Bounded() const { return low > -kUnbounded || high < kUnbounded; }
};

// A sample at s texels reads the texels around s - 0.5, so visible texels first..end-1 show within half a
// texel beyond them; the span takes a whole texel.
Span SpanOf(int first, int end, int size, DWORD address)
{
    Span span;
    // Visible texels 8..15 of 64 (first 8, end 16) give 7/64 to 17/64.
    const double low = (first - 1.0) / size, high = (end + 1.0) / size;
    switch (address) {
    case D3DTADDRESS_CLAMP:
        // Clamping stretches an edge texel outwards.
        if (first > 0)
            span.low = low;
        if (end < size)
            span.high = high;
        break;
    case D3DTADDRESS_WRAP:
        // Filtering reads across the edge.
        if (first > 0 && end < size) {
            // Only a span clear of both edges repeats; touching either, filtering carries it
            // across the seam, so the axis stays unbounded.
            span.low = low;
            span.high = high;
            span.repeats = true;
        }
        break;
    default:
        break;
    }
    return span;
}

// The part of the span that coordinates a..b can meet: a repeated span's copies that do and everything
// between them. False when none does.
bool Meets(const Span& span, double a, double b, double& low, double& high)
{
    if (!span.repeats) {
        low = span.low;
        high = span.high;
        return a <= high && b >= low;
    }
    // first is the lowest whole shift with span.high + k >= a, last the highest with span.low + k
    // <= b. Span 0.1..0.3 over 1.5..2.2 gives 2.1..2.3; over 0.35..0.9, first 1 exceeds last 0, so
    // no copy meets.
    const double first = std::ceil(a - span.high), last = std::floor(b - span.low);
    low = span.low + first;
    high = span.high + last;
    return first <= last;
}

// A triangle corner carried through clipping: texture coordinates and clip-space position, all linear
// across the triangle (perspective included).
struct Corner {
    double u, v, x, y, w;
};

Corner Between(const Corner& a, const Corner& b, double t)
{
    return Corner{a.u + t * (b.u - a.u), a.v + t * (b.v - a.v), a.x + t * (b.x - a.x), a.y + t * (b.y - a.y),
                  a.w + t * (b.w - a.w)};
}

constexpr int kMaxCorners = 16;

// Keeps the part of the polygon where side(corner) >= 0; false when it grows past the room (never for a
// convex one).
template <class Side>
bool ClipPolygon(Corner* corners, int& count, Side side)
{
    Corner kept[kMaxCorners];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Corner& a = corners[i];
        const Corner& b = corners[(i + 1) % count];
        const double sa = side(a), sb = side(b);
        // Each edge adds at most two corners; a triangle cut by the four sides in ReachOfTexels
        // reaches at most seven.
        if (n + 2 > kMaxCorners)
            return false;
        if (sa >= 0)
            kept[n++] = a;
        if ((sa >= 0) != (sb >= 0))
            kept[n++] = Between(a, b, sa / (sa - sb));
    }
    std::copy(kept, kept + n, corners);
    count = n;
    return true;
}

// The texels (first..end-1) that samples at coordinates a..b on one axis can read: a texel either side of
// the ones they land in; the whole axis where wrapping or mirroring makes them read across its edges.
void SampledTexels(double a, double b, int size, DWORD address, int& first, int& end)
{
    first = 0;
    end = size;
    // An infinite or NaN coordinate leaves the whole axis.
    if (!(std::isfinite(a) && std::isfinite(b)))
        return;
    if (address == D3DTADDRESS_WRAP) {
        const double period = std::floor(a);
        // Coordinates running past one whole period read every texel; otherwise both shift into
        // the period starting at a.
        if (b > period + 1.0)
            return;
        a -= period;
        b -= period;
    } else if (address != D3DTADDRESS_CLAMP) {
        return;
    }
    const auto texel = [size](double coordinate) {
        return static_cast<int>(std::floor(std::clamp(coordinate * size, -2.0, size + 2.0)));
    };
    // One texel below the lowest landed on and one above the highest, end exclusive: u 0.25..0.5
    // on 64 texels lands on 16..32, giving 15 up to end 34.
    const int low = texel(a) - 1, high = texel(b) + 2;
    // Wrapped, a neighbour beyond the edge comes from the other side, which one range can't
    // express.
    if (address == D3DTADDRESS_WRAP && (low < 0 || high > size))
        return;
    // Clamped, samples beyond an edge read its texel.
    first = std::clamp(low, 0, size - 1);
    end = std::clamp(high, first + 1, size);
}

}  // namespace

void VisibleCells::Size(int width, int height)
{
    _width = width;
    _height = height;
    // Cells round up: a width of 20 needs three columns.
    _columns = (width + kCell - 1) / kCell;
    _rows = (height + kCell - 1) / kCell;
}

void VisibleCells::Fill(int width, int height, bool visible)
{
    Size(width, height);
    _cells.assign(std::size_t(_columns) * _rows, visible);
}

void VisibleCells::Scan(const BYTE* bgra, int width, int height)
{
    Fill(width, height, false);
    for (int y = 0; y < height; ++y) {
        const BYTE* row = bgra + std::size_t(y) * width * 4;
        // Rows are packed at width * 4 bytes; byte 3 of each texel is alpha, and a cell already
        // marked is not read again.
        char* cells = &_cells[std::size_t(y / kCell) * _columns];
        for (int column = 0; column < _columns; ++column) {
            if (cells[column])
                continue;
            const int end = std::min(width, (column + 1) * kCell);
            for (int x = column * kCell; x < end; ++x)
                if (row[x * 4 + 3]) {
                    cells[column] = true;
                    break;
                }
        }
    }
}

TexelBox VisibleCells::Within(const TexelBox& range) const
{
    if (range.Empty())
        return TexelBox{};
    // Inclusive cell indices; x range 15..34 covers columns 1 to 4. The range must lie inside the
    // picture, as SampledTexels keeps it.
    const int c0 = range.x0 / kCell, c1 = (range.x1 - 1) / kCell, r0 = range.y0 / kCell, r1 = (range.y1 - 1) / kCell;
    int left = _columns, right = -1, top = _rows, bottom = -1;
    for (int row = r0; row <= r1; ++row) {
        const char* cells = &_cells[std::size_t(row) * _columns];
        for (int column = c0; column <= c1; ++column)
            if (cells[column]) {
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
    }
    if (right < 0)
        return TexelBox{};
    // Held to the range, so a cell reaching past it adds no texels beyond.
    return TexelBox{std::max(range.x0, left * kCell), std::max(range.y0, top * kCell),
                    std::min(range.x1, (right + 1) * kCell), std::min(range.y1, (bottom + 1) * kCell)};
}

bool TransparentSamplesLeavePixels(const PipelineKey& k)
{
    if (!k.texture || k.colorOp == D3DTOP_DISABLE)
        return false;
    // For source alpha 0 both blends give dest * (1 - 0) or dest * 1, plus src * 0: the pixel as
    // it was.
    if (!k.blendEnable || k.srcBlend != D3DBLEND_SRCALPHA ||
        (k.destBlend != D3DBLEND_INVSRCALPHA && k.destBlend != D3DBLEND_ONE))
        return false;
    // A tested draw that writes depth changes the depth buffer even where colour stays.
    if (k.zEnable != D3DZB_FALSE && k.zWrite)
        return false;
    const auto texture = [](DWORD argument) {
        // The texture itself, not its complement, whose alpha 0 reads as 1.
        return (argument & (D3DTA_SELECTMASK | D3DTA_COMPLEMENT)) == D3DTA_TEXTURE;
    };
    switch (k.alphaOp) {
    case D3DTOP_SELECTARG1: return texture(k.alphaArg1);
    case D3DTOP_SELECTARG2: return texture(k.alphaArg2);
    case D3DTOP_MODULATE:
    case D3DTOP_MODULATE2X:
    // A product with a factor of 0 is 0 whatever the other factor and the scale.
    case D3DTOP_MODULATE4X: return texture(k.alphaArg1) || texture(k.alphaArg2);
    default: return false;
    }
}

PixelBox ReachOfTexels(const PipelineKey& k, const VisibleCells& cells, const D3DMATRIX& toClip, int vx, int vy,
                       int vw, int vh, const EyeVertex* triangles, UINT count, const PixelBox& box)
{
    const int width = static_cast<int>(k.texture->Width()), height = static_cast<int>(k.texture->Height());
    // k.texture must be non-null. With fewer than three vertices or cells of another size, no
    // narrowing is tried.
    if (count < 3 || cells.Width() != width || cells.Height() != height)
        return box;
    double u0 = kUnbounded, u1 = -kUnbounded, v0 = kUnbounded, v1 = -kUnbounded;
    for (UINT i = 0; i < count; ++i) {
        u0 = std::min(u0, double(triangles[i].u));
        u1 = std::max(u1, double(triangles[i].u));
        v0 = std::min(v0, double(triangles[i].v));
        v1 = std::max(v1, double(triangles[i].v));
    }
    TexelBox sampled;
    SampledTexels(u0, u1, width, k.addressU, sampled.x0, sampled.x1);
    SampledTexels(v0, v1, height, k.addressV, sampled.y0, sampled.y1);
    const TexelBox visible = cells.Within(sampled);
    // No reachable texel is visible, so no pixel can change.
    if (visible.Empty())
        return PixelBox{};
    const Span across = SpanOf(visible.x0, visible.x1, width, k.addressU);
    const Span down = SpanOf(visible.y0, visible.y1, height, k.addressV);
    if (!across.Bounded() && !down.Bounded())
        return box;
    const auto window = [&](double x, double y, double w, double& px, double& py) {
        // Perspective divide, then viewport: x/w of -1 maps to vx and +1 to vx + vw.
        px = vx + (x / w + 1.0) * 0.5 * vw;
        py = vy + (y / w + 1.0) * 0.5 * vh;
    };
    double x0 = kUnbounded, y0 = kUnbounded, x1 = -kUnbounded, y1 = -kUnbounded;
    const auto take = [&](const Corner& c) {
        double px, py;
        window(c.x, c.y, c.w, px, py);
        x0 = std::min(x0, px);
        x1 = std::max(x1, px);
        y0 = std::min(y0, py);
        y1 = std::max(y1, py);
    };
    const D3DMATRIX& m = toClip;
    for (UINT t = 0; t + 2 < count; t += 3) {
        Corner corners[kMaxCorners];
        double u0 = kUnbounded, u1 = -kUnbounded, v0 = kUnbounded, v1 = -kUnbounded;
        for (int i = 0; i < 3; ++i) {
            const EyeVertex& e = triangles[t + i];
            corners[i] = Corner{e.u, e.v, e.x * m._11 + e.y * m._21 + e.z * m._31 + e.w * m._41,
                                e.x * m._12 + e.y * m._22 + e.z * m._32 + e.w * m._42,
                                e.x * m._14 + e.y * m._24 + e.z * m._34 + e.w * m._44};
            u0 = std::min(u0, corners[i].u);
            u1 = std::max(u1, corners[i].u);
            v0 = std::min(v0, corners[i].v);
            v1 = std::max(v1, corners[i].v);
        }
        double uLow, uHigh, vLow, vHigh;
        // A triangle whose coordinates meet no visible span adds nothing.
        if (!Meets(across, u0, u1, uLow, uHigh) || !Meets(down, v0, v1, vLow, vHigh))
            continue;
        int n = 3;
        // Each side is clipped only where the triangle passes beyond it. u, v are linear in clip
        // x, y, w, so clipping there is exact, and the corners are divided by w afterwards, which
        // needs every w above 0.
        const bool clipped = (u0 >= uLow || ClipPolygon(corners, n, [&](const Corner& c) { return c.u - uLow; })) &&
                             (u1 <= uHigh || ClipPolygon(corners, n, [&](const Corner& c) { return uHigh - c.u; })) &&
                             (v0 >= vLow || ClipPolygon(corners, n, [&](const Corner& c) { return c.v - vLow; })) &&
                             (v1 <= vHigh || ClipPolygon(corners, n, [&](const Corner& c) { return vHigh - c.v; }));
        // An overflow leaves the reach unknown, so the draw keeps its whole box.
        if (!clipped)
            return box;
        for (int i = 0; i < n; ++i)
            take(corners[i]);
    }
    if (x0 > x1)
        return PixelBox{};
    // As the draw's own box: a pixel beyond the extremes on each side.
    return PixelBox{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                    static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1}
        .Intersect(box);
}

}  // namespace D3D8
