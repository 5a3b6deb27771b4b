#include "platform/d3d8/FrameComposer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace D3D8 {
namespace {

// Draws inserted or removed between two frames are found again within this many items.
constexpr std::size_t kLookAhead = 48;
// Changed parts are gathered in tiles of this size first, and in larger ones while they make too
// many rectangles: each rectangle costs a pass over the draws that touch it.
constexpr int kFirstTile = 16;
// Past this share of the target, one rectangle around every change: it fills a little more but runs
// the draws once.
constexpr double kOneRectangleShare = 0.6;
// What later opaque draws hide is found in tiles of this size, each hidden only when one draw hides it all.
constexpr int kCoverTile = 16;

std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t seed)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t h = seed ^ (size * 0x9E3779B97F4A7C15ull);
    std::size_t i = 0;
    // Four words at a time in lanes of their own, so that each multiplication need not wait for the last.
    std::uint64_t lanes[4] = {h, h + 1, h + 2, h + 3};
    for (; i + 32 <= size; i += 32) {
        for (int lane = 0; lane < 4; ++lane) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i + 8 * lane, 8);
            lanes[lane] = (lanes[lane] ^ word) * 0xFF51AFD7ED558CCDull;
            lanes[lane] ^= lanes[lane] >> 32;
        }
    }
    if (i > 0) {
        h = lanes[0];
        for (int lane = 1; lane < 4; ++lane) {
            h = (h ^ lanes[lane]) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
    }
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes + i, size - i);
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
}

// The part of a polygon on the kept side of x * a + y * b <= c.
int ClipPolygon(const WindowPoint* in, int count, float a, float b, float c, WindowPoint* out)
{
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const WindowPoint& p = in[i];
        const WindowPoint& q = in[(i + 1) % count];
        const float dp = p.x * a + p.y * b - c, dq = q.x * a + q.y * b - c;
        if (dp <= 0)
            out[written++] = p;
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
            const float t = dp / (dp - dq);
            out[written++] = WindowPoint{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
        }
    }
    return written;
}

}  // namespace

PixelBox PixelBox::Intersect(const PixelBox& o) const
{
    return PixelBox{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

bool PixelBox::Contains(const PixelBox& o) const
{
    return !Empty() && o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1;
}

bool PixelBox::operator==(const PixelBox& o) const
{
    return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
}

double CoveredArea(const WindowPoint* points, UINT count, const PixelBox& box)
{
    double area = 0.0;
    for (UINT t = 0; t + 2 < count; t += 3) {
        WindowPoint a[8], b[8];
        std::copy(points + t, points + t + 3, a);
        int n = ClipPolygon(a, 3, -1, 0, -static_cast<float>(box.x0), b);
        n = ClipPolygon(b, n, 1, 0, static_cast<float>(box.x1), a);
        n = ClipPolygon(a, n, 0, -1, -static_cast<float>(box.y0), b);
        n = ClipPolygon(b, n, 0, 1, static_cast<float>(box.y1), a);
        double twice = 0.0;
        for (int i = 0; i < n; ++i)
            twice += double(a[i].x) * a[(i + 1) % n].y - double(a[(i + 1) % n].x) * a[i].y;
        area += std::abs(twice) * 0.5;
    }
    return area;
}

void FrameComposer::Frame::Clear()
{
    keys.clear();
    keyHashes.clear();
    vertices.clear();
    points.clear();
    items.clear();
    covers.clear();
    writesDepth = false;
    testsDepth = false;
}

void FrameComposer::AddClear(const PixelBox& box, bool wholeTarget, DWORD flags, D3DCOLOR color, float z)
{
    const bool both = (flags & D3DCLEAR_TARGET) && (flags & D3DCLEAR_ZBUFFER);
    if (wholeTarget && both) {
        _current.Clear();
        ++_generation;
        _firstPending = 0;
    }
    Item item;
    item.clear = true;
    item.key = static_cast<std::uint32_t>(_current.keys.size());
    item.flat = wholeTarget && both;
    item.box = box;
    if (flags & D3DCLEAR_TARGET)
        item.cover = box;
    item.clearFlags = flags;
    item.clearColor = color;
    item.clearZ = z;
    const std::uint32_t fields[3] = {flags, color, static_cast<std::uint32_t>(z * 16777215.0f)};
    item.hash = HashBytes(fields, sizeof fields, HashBytes(&box, sizeof box, 1));
    if (!item.cover.Empty())
        _current.covers.push_back(_current.items.size());
    _current.items.push_back(item);
}

void FrameComposer::AddDraw(const PipelineKey& key, const EyeVertex* triangles, const WindowPoint* points,
                            UINT count, bool flat, const PixelBox& box, const PixelBox& cover, const char* label,
                            float cost)
{
    Frame& f = _current;
    if (f.keys.empty() || !Same(f.keys.back(), key)) {
        f.keys.push_back(key);
        f.keyHashes.push_back(HashBytes(&key, sizeof key, 2));
    }
    if (key.zEnable) {
        f.testsDepth = true;
        f.writesDepth = f.writesDepth || key.zWrite;
    }
    Item item;
    item.flat = flat;
    item.key = static_cast<std::uint32_t>(f.keys.size() - 1);
    item.first = static_cast<std::uint32_t>(f.vertices.size());
    item.count = count;
    item.box = box;
    item.cover = cover;
    item.label = label;
    item.cost = cost;
    item.hash = HashBytes(triangles, sizeof(EyeVertex) * count, f.keyHashes.back());
    f.vertices.insert(f.vertices.end(), triangles, triangles + count);
    f.points.insert(f.points.end(), points, points + count);
    if (!item.cover.Empty())
        f.covers.push_back(f.items.size());
    f.items.push_back(item);
}

bool FrameComposer::SelfContained() const
{
    return !_current.items.empty() && _current.items.front().clear && _current.items.front().flat;
}

bool FrameComposer::SameItem(const Item& a, const Item& b) const
{
    if (a.hash != b.hash || a.clear != b.clear || a.count != b.count)
        return false;
    if (a.clear)
        return a.box == b.box && a.clearFlags == b.clearFlags && a.clearColor == b.clearColor &&
               a.clearZ == b.clearZ;
    return Same(_shown.keys[a.key], _current.keys[b.key]) &&
           std::memcmp(&_shown.vertices[a.first], &_current.vertices[b.first], sizeof(EyeVertex) * a.count) == 0;
}

template <typename Unmatched>
void FrameComposer::Match(Unmatched&& unmatched) const
{
    // Items are matched in order; whatever is left unmatched on either side is a change.
    const std::vector<Item>& a = _shown.items;
    const std::vector<Item>& b = _current.items;
    // Most looks ahead find no item of the same hash: the hashes side by side are read at a fraction
    // of the items' memory.
    std::vector<std::uint64_t>& ha = _shownHashes;
    std::vector<std::uint64_t>& hb = _currentHashes;
    ha.resize(a.size());
    hb.resize(b.size());
    std::transform(a.begin(), a.end(), ha.begin(), [](const Item& item) { return item.hash; });
    std::transform(b.begin(), b.end(), hb.begin(), [](const Item& item) { return item.hash; });
    const auto same = [&](std::size_t x, std::size_t y) { return ha[x] == hb[y] && SameItem(a[x], b[y]); };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (same(i, j)) {
            ++i;
            ++j;
            continue;
        }
        std::size_t skipA = 0, skipB = 0;
        for (std::size_t k = 1; k <= kLookAhead && i + k < a.size() && !skipA; ++k)
            if (same(i + k, j))
                skipA = k;
        for (std::size_t k = 1; k <= kLookAhead && j + k < b.size() && !skipB; ++k)
            if (same(i, j + k))
                skipB = k;
        if (skipA && (!skipB || skipA <= skipB)) {
            for (; skipA > 0; --skipA)
                unmatched(false, i++, j);
        } else if (skipB) {
            for (; skipB > 0; --skipB)
                unmatched(true, j, j), ++j;
        } else {
            unmatched(false, i++, j);
            unmatched(true, j, j), ++j;
        }
    }
    for (; i < a.size(); ++i)
        unmatched(false, i, j);
    for (; j < b.size(); ++j)
        unmatched(true, j, j);
}

void FrameComposer::UpdateCoverGrid() const
{
    CoverGrid& g = _grid;
    if (g.generation == _generation && g.covers == _current.covers.size() && g.shownGeneration == _shownGeneration)
        return;
    g.generation = _generation;
    g.shownGeneration = _shownGeneration;
    g.covers = _current.covers.size();
    ++g.stamp;
    int width = 0, height = 0;
    for (const Frame* frame : {&_current, &_shown})
        for (const Item& item : frame->items) {
            width = std::max(width, item.box.x1);
            height = std::max(height, item.box.y1);
        }
    g.width = width;
    g.height = height;
    g.columns = (width + kCoverTile - 1) / kCoverTile;
    g.rows = (height + kCoverTile - 1) / kCoverTile;
    g.last.assign(std::size_t(g.columns) * g.rows, 0);
    // Where depth is tested a hidden draw can still change later ones through the depth it leaves.
    if (_current.testsDepth || _shown.testsDepth)
        return;
    for (std::size_t k : _current.covers) {
        const PixelBox& c = _current.items[k].cover;
        // The tiles wholly inside; a tile on the grid's edge ends there.
        const int cx0 = (std::max(c.x0, 0) + kCoverTile - 1) / kCoverTile;
        const int cy0 = (std::max(c.y0, 0) + kCoverTile - 1) / kCoverTile;
        const int cx1 = c.x1 >= width ? g.columns : c.x1 / kCoverTile;
        const int cy1 = c.y1 >= height ? g.rows : c.y1 / kCoverTile;
        for (int y = cy0; y < cy1; ++y)
            std::fill(g.last.begin() + std::ptrdiff_t(y) * g.columns + cx0,
                      g.last.begin() + std::ptrdiff_t(y) * g.columns + std::max(cx0, cx1),
                      static_cast<std::uint32_t>(k + 1));
    }
}

template <typename Visible>
void FrameComposer::Uncover(std::size_t after, const PixelBox& box, Visible&& visible) const
{
    if (box.Empty())
        return;
    UpdateCoverGrid();
    const CoverGrid& g = _grid;
    const PixelBox inside = box.Intersect(PixelBox{0, 0, g.width, g.height});
    if (!(inside == box) || _current.covers.empty()) {
        visible(box);
        return;
    }
    // Runs of tiles along each row that no cover from item after on hides wholly, each grown downwards
    // while the next row has the same run.
    const int tx0 = box.x0 / kCoverTile, tx1 = (box.x1 + kCoverTile - 1) / kCoverTile;
    const int ty0 = box.y0 / kCoverTile, ty1 = (box.y1 + kCoverTile - 1) / kCoverTile;
    std::vector<Run>& open = _runs;
    std::vector<Run>& next = _nextRuns;
    open.clear();
    const auto close = [&](const Run& r, int y1) {
        visible(PixelBox{r.x0 * kCoverTile, r.y0 * kCoverTile, r.x1 * kCoverTile, y1 * kCoverTile}.Intersect(box));
    };
    for (int y = ty0; y < ty1; ++y) {
        const std::uint32_t* row = g.last.data() + std::ptrdiff_t(y) * g.columns;
        next.clear();
        std::size_t o = 0;
        for (int x = tx0; x < tx1;) {
            if (row[x] > after) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < tx1 && row[end] <= after)
                ++end;
            // Runs come in order along a row: those of the row above ending before this one are done.
            while (o < open.size() && open[o].x1 <= x && !(open[o].x0 == x && open[o].x1 == end))
                close(open[o++], y);
            if (o < open.size() && open[o].x0 == x && open[o].x1 == end)
                next.push_back(open[o++]);
            else
                next.push_back(Run{x, end, y});
            x = end;
        }
        for (; o < open.size(); ++o)
            close(open[o], y);
        open.swap(next);
    }
    for (const Run& r : open)
        close(r, ty1);
}

PixelBox FrameComposer::Uncovered(std::size_t index, const PixelBox& box, long long* area) const
{
    // Weighing the plans and drawing the chosen one ask the same of every item: the last two answers
    // per item hold while the covers stay the same.
    UpdateCoverGrid();
    if (_uncovered.size() < _current.items.size())
        _uncovered.resize(_current.items.size());
    UncoveredAnswers& answers = _uncovered[index];
    for (const UncoveredAnswer& answer : answers.last) {
        if (answer.stamp == _grid.stamp && answer.box == box) {
            if (area)
                *area = answer.area;
            return answer.around;
        }
    }
    PixelBox around;
    long long shown = 0;
    Uncover(index + 1, box, [&](const PixelBox& p) {
        shown += p.Area();
        around = around.Empty() ? p
                                : PixelBox{std::min(around.x0, p.x0), std::min(around.y0, p.y0),
                                           std::max(around.x1, p.x1), std::max(around.y1, p.y1)};
    });
    answers.last[answers.next] = UncoveredAnswer{_grid.stamp, box, around, shown};
    answers.next ^= 1;
    if (area)
        *area = shown;
    return around;
}

std::vector<PixelBox> FrameComposer::Changes() const
{
    // A change shows only where no later draw of this frame paints over it opaquely: a shown frame's
    // draw gone from before position j lay under the same draws from j on, since matches keep their order.
    std::vector<PixelBox> changed;
    Match([&](bool current, std::size_t index, std::size_t position) {
        Uncover(current ? position + 1 : position, current ? _current.items[index].box : _shown.items[index].box,
                [&](const PixelBox& p) { changed.push_back(p); });
    });
    return changed;
}

std::vector<char> FrameComposer::ChangedItems() const
{
    std::vector<char> changed(_current.items.size(), 0);
    Match([&](bool current, std::size_t index, std::size_t) {
        if (current)
            changed[index] = 1;
    });
    return changed;
}

std::vector<PixelBox> FrameComposer::CoverWithRectangles(const std::vector<PixelBox>& boxes, const PixelBox& target)
{
    std::vector<PixelBox> rectangles;
    for (int tile = kFirstTile;; tile *= 2) {
        rectangles.clear();
        const int columns = (target.x1 - target.x0 + tile - 1) / tile;
        const int rows = (target.y1 - target.y0 + tile - 1) / tile;
        if (columns <= 0 || rows <= 0)
            return rectangles;
        std::vector<char> marked(std::size_t(columns) * rows, 0);
        for (const PixelBox& box : boxes) {
            const PixelBox inside = box.Intersect(target);
            if (inside.Empty())
                continue;
            const int cx0 = (inside.x0 - target.x0) / tile, cx1 = (inside.x1 - target.x0 + tile - 1) / tile;
            const int cy0 = (inside.y0 - target.y0) / tile, cy1 = (inside.y1 - target.y0 + tile - 1) / tile;
            for (int y = cy0; y < cy1; ++y)
                std::fill(marked.begin() + std::ptrdiff_t(y) * columns + cx0,
                          marked.begin() + std::ptrdiff_t(y) * columns + cx1, 1);
        }
        // Runs along rows, grown downwards while the next row has the same run.
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns;) {
                if (marked[std::size_t(y) * columns + x] != 1) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < columns && marked[std::size_t(y) * columns + end] == 1)
                    ++end;
                int bottom = y + 1;
                while (bottom < rows && std::all_of(marked.begin() + std::ptrdiff_t(bottom) * columns + x,
                                                    marked.begin() + std::ptrdiff_t(bottom) * columns + end,
                                                    [](char m) { return m == 1; }))
                    ++bottom;
                for (int r = y; r < bottom; ++r)
                    std::fill(marked.begin() + std::ptrdiff_t(r) * columns + x,
                              marked.begin() + std::ptrdiff_t(r) * columns + end, 2);
                rectangles.push_back(PixelBox{target.x0 + x * tile, target.y0 + y * tile, target.x0 + end * tile,
                                              target.y0 + bottom * tile}
                                         .Intersect(target));
                x = end;
            }
        }
        if (rectangles.size() <= FrameComposer::kMaxRectangles)
            return rectangles;
    }
}

std::vector<FrameComposer::Pass> FrameComposer::Plan(const PixelBox& target, bool keptPicture) const
{
    std::vector<PixelBox> regions =
        keptPicture ? CoverWithRectangles(Changes(), target) : std::vector<PixelBox>{target};
    long long area = 0;
    PixelBox around = regions.empty() ? PixelBox{} : regions.front();
    for (const PixelBox& r : regions) {
        area += r.Area();
        around = PixelBox{std::min(around.x0, r.x0), std::min(around.y0, r.y0), std::max(around.x1, r.x1),
                          std::max(around.y1, r.y1)};
    }
    if (regions.size() > 1 && double(area) > kOneRectangleShare * double(target.Area()))
        regions = {around};
    std::vector<Pass> passes;
    const std::vector<Item>& items = _current.items;
    for (const PixelBox& region : regions) {
        // Draws before one that paints the whole region opaquely cannot show in it; where depth is
        // tested they still could, through the depth they leave, so everything is drawn from the clear.
        std::size_t start = 0;
        if (!_current.testsDepth) {
            for (std::size_t k = items.size(); k-- > 0;) {
                if (items[k].cover.Contains(region)) {
                    start = k;
                    break;
                }
            }
        }
        passes.push_back(Pass{region, start});
    }
    return passes;
}

double FrameComposer::Fill(const std::vector<Pass>& passes, double drawCost) const
{
    // The items in order, each in the passes it shows in, as they are replayed: consecutive ones with
    // the same pipeline in the same pass go in one draw.
    double fill = 0.0;
    const std::vector<Item>& items = _current.items;
    std::size_t lastPass = passes.size();
    std::uint32_t lastKey = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].clear)
            continue;
        for (std::size_t p = 0; p < passes.size(); ++p) {
            if (i < passes[p].start)
                continue;
            long long area = 0;
            Uncovered(i, items[i].box.Intersect(passes[p].box), &area);
            if (area == 0)
                continue;
            fill += double(area) * items[i].cost;
            if (p != lastPass || items[i].key != lastKey)
                fill += drawCost;
            lastPass = p;
            lastKey = items[i].key;
        }
    }
    return fill;
}

void FrameComposer::MarkDrawn()
{
    _shown = _current;
    ++_shownGeneration;
    _firstPending = _current.items.size();
}

void FrameComposer::NextFrame()
{
    std::swap(_shown, _current);
    _current.Clear();
    ++_generation;
    ++_shownGeneration;
    _firstPending = 0;
}

void FrameComposer::Forget()
{
    _shown.Clear();
    _current.Clear();
    ++_generation;
    ++_shownGeneration;
    _firstPending = 0;
}

bool FrameComposer::PendingUses(std::uint32_t textureName) const
{
    // Items take their keys in order, so the pending ones use the keys from the first one's on.
    if (!Pending())
        return false;
    for (std::size_t k = _current.items[_firstPending].key; k < _current.keys.size(); ++k)
        if (_current.keys[k].textureName == textureName)
            return true;
    return false;
}

}  // namespace D3D8
