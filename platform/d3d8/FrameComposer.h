#pragma once

// The draws of the frame on the screen and of the frame being made, as a back end draws them, so
// that a frame can be drawn as only the parts where it differs from the last one, over a kept
// picture of that one; and inside each part from the last draw that paints the whole part opaquely.
// Draws compare byte for byte (pipeline key, texture contents included, and vertices), so every
// pixel comes out as drawing all the draws in order makes it.

#include <cstdint>
#include <vector>

#include "platform/d3d8/PipelineKey.h"

namespace D3D8 {

// Pixels of the drawable, GL's way (rows counted from the bottom): x0 <= x < x1, y0 <= y < y1.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    PixelBox Intersect(const PixelBox& other) const;
    bool Contains(const PixelBox& other) const;
    bool Overlaps(const PixelBox& other) const { return !Intersect(other).Empty(); }
    bool operator==(const PixelBox& other) const;
};

// A vertex's place in the drawable, GL's window coordinates; valid only for items drawn "flat".
struct WindowPoint {
    float x, y;
};

class FrameComposer {
public:
    struct Item {
        bool clear = false;
        // Every vertex has w > 0, so its window points hold.
        bool flat = false;
        std::uint32_t key = 0;                // a draw's pipeline, in the frame's keys
        std::uint32_t first = 0, count = 0;   // a draw's triangle-list vertices
        PixelBox box;                         // every pixel the item may change
        PixelBox cover;                       // pixels it paints whatever lay under them; mostly empty
        std::uint64_t hash = 0;
        float cost = 1.0f;                    // what each of its pixels costs to draw, in the back end's measure
        DWORD clearFlags = 0;
        D3DCOLOR clearColor = 0;
        float clearZ = 0.0f;
        const char* label = nullptr;
    };

    struct Frame {
        std::vector<PipelineKey> keys;
        std::vector<std::uint64_t> keyHashes;
        std::vector<EyeVertex> vertices;
        std::vector<WindowPoint> points;  // one per vertex
        std::vector<Item> items;
        std::vector<std::size_t> covers;  // the items with a cover, in order
        bool writesDepth = false;
        bool testsDepth = false;

        void Clear();
    };

    // A part of the target to draw again, from the first item that shows in it.
    struct Pass {
        PixelBox box;
        std::size_t start;
    };

    // A clear of the whole target with colour and depth ends whatever the frame drew before it.
    void AddClear(const PixelBox& box, bool wholeTarget, DWORD flags, D3DCOLOR color, float z);
    void AddDraw(const PipelineKey& key, const EyeVertex* triangles, const WindowPoint* points, UINT count,
                 bool flat, const PixelBox& box, const PixelBox& cover, const char* label, float cost = 1.0f);

    // Whether the frame starts by clearing the whole target, so that its picture is its items' alone.
    bool SelfContained() const;
    // The passes that make this frame's picture: over a kept picture of the shown frame only where
    // the two differ, else the whole target.
    std::vector<Pass> Plan(const PixelBox& target, bool keptPicture) const;
    // The box around what shows of the item inside the box: the parts no later item paints over
    // opaquely (empty when nothing shows); and the pixels that show, where asked.
    PixelBox Uncovered(std::size_t index, const PixelBox& box, long long* area = nullptr) const;
    // The pixels the passes fill, counted by the items' boxes and weighed by their cost, and drawCost
    // for each draw they take: a measure to weigh plans by.
    double Fill(const std::vector<Pass>& passes, double drawCost = 0.0) const;
    // Pixels where the shown frame and this one may differ (empty when they are the same): where draws
    // differ, less what later draws paint over opaquely.
    std::vector<PixelBox> Changes() const;
    // Per item of this frame: whether the shown frame has no item the same.
    std::vector<char> ChangedItems() const;

    // The items so far are on the picture.
    void MarkDrawn();
    // This frame becomes the shown one; the next starts empty.
    void NextFrame();
    // Nothing is shown or pending any more.
    void Forget();

    const Frame& Current() const { return _current; }
    const Frame& Shown() const { return _shown; }
    // The first item not yet on the picture.
    std::size_t FirstPending() const { return _firstPending; }
    bool Pending() const { return _firstPending < _current.items.size(); }
    // Whether an item not yet on the picture samples the texture.
    bool PendingUses(std::uint32_t textureName) const;

    // The parts of the target that the boxes touch, in a few rectangles of whole tiles.
    static constexpr std::size_t kMaxRectangles = 12;
    static std::vector<PixelBox> CoverWithRectangles(const std::vector<PixelBox>& boxes, const PixelBox& target);

private:
    bool SameItem(const Item& shown, const Item& current) const;
    // Calls unmatched(inCurrent, index, position) for each item of either frame the other has no match
    // for; position is its index in this frame, or for a shown frame's item that of the first item of this
    // frame after it.
    template <typename Unmatched>
    void Match(Unmatched&& unmatched) const;
    // Calls visible(part) for parts of the box that together hold every pixel no cover of an item from
    // index after on hides.
    template <typename Visible>
    void Uncover(std::size_t after, const PixelBox& box, Visible&& visible) const;
    // Per tile of the frames' extent, one more than the last item whose cover holds the whole tile.
    struct CoverGrid {
        std::uint64_t generation = ~std::uint64_t(0), shownGeneration = 0;
        // Grows whenever the grid is made again.
        std::uint64_t stamp = 0;
        std::size_t covers = 0;
        int width = 0, height = 0, columns = 0, rows = 0;
        std::vector<std::uint32_t> last;
    };
    void UpdateCoverGrid() const;

    Frame _current;
    Frame _shown;
    std::size_t _firstPending = 0;
    // Grow whenever the frame being made or the shown one starts again.
    std::uint64_t _generation = 0, _shownGeneration = 0;
    mutable CoverGrid _grid;
    struct Run {
        int x0, x1, y0;
    };
    mutable std::vector<Run> _runs, _nextRuns;
    mutable std::vector<std::uint64_t> _shownHashes, _currentHashes;
    struct UncoveredAnswer {
        std::uint64_t stamp = 0;  // of the grid it was found on; 0 for none
        PixelBox box, around;
        long long area = 0;
    };
    struct UncoveredAnswers {
        UncoveredAnswer last[2];
        int next = 0;
    };
    mutable std::vector<UncoveredAnswers> _uncovered;
};

// The area of the triangles' parts inside the box, in pixels.
double CoveredArea(const WindowPoint* points, UINT count, const PixelBox& box);

}  // namespace D3D8
