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
                 bool flat, const PixelBox& box, const PixelBox& cover, const char* label);

    // Whether the frame starts by clearing the whole target, so that its picture is its items' alone.
    bool SelfContained() const;
    // The passes that make this frame's picture: over a kept picture of the shown frame only where
    // the two differ, else the whole target.
    std::vector<Pass> Plan(const PixelBox& target, bool keptPicture) const;
    // The pixels the passes fill, counted by the items' boxes: a measure to weigh plans by.
    double Fill(const std::vector<Pass>& passes) const;
    // Pixels where the shown frame and this one may differ (empty when they are the same).
    std::vector<PixelBox> Changes() const;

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

    Frame _current;
    Frame _shown;
    std::size_t _firstPending = 0;
};

// The area of the triangles' parts inside the box, in pixels.
double CoveredArea(const WindowPoint* points, UINT count, const PixelBox& box);

}  // namespace D3D8
