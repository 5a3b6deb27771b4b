#pragma once

// Where to end the software rasteriser's scene (the draws between two flushes) inside a frame. llvmpipe
// fills a 64x64 tile of a scene on its fast span path only when every draw in it is an axis-aligned
// rectangle; one turned quad or other triangle sends the whole tile, with every span-form rectangle in
// it, through the general fragment code, which costs those pixels about twice as much. Where a frame's
// rectangles and triangles share tiles, ending the scene between them keeps the rectangles' tiles on the
// span path. A flush changes no pixel; each scene costs the renderer some tens of microseconds, so a
// break pays only for enough pixels.

#include <vector>

#include "platform/d3d8/FrameComposer.h"

namespace D3D8 {

class TileScenes {
public:
    static constexpr int kTile = 64;
    // Span-form pixels a break must keep on the span path. On the menu, by turns within one run, breaks
    // for 4096 or 8192 pixels saved the most; for fewer they cost more than they kept, the scenes being
    // dearer than the pixels.
    static constexpr long long kWorthBreaking = 8192;

    // A scene starts on a target of that size (rows counted from the bottom, stored from the top); an
    // empty one keeps breaks off.
    void Start(const PixelBox& target);
    // Whether the scene should end before a draw inside the box: drawn as rectangles or not, and those
    // on the span path or not. The draw then counts as part of the scene that follows.
    bool BreakBefore(const PixelBox& box, bool rectangles, bool spans);
    // The scene was ended for another reason: the next starts empty.
    void Ended() { Reset(); }

private:
    template <class Visit>
    void ForTiles(const PixelBox& box, Visit&& visit) const;
    void Reset();

    PixelBox _target;
    int _columns = 0, _rows = 0;
    // Per tile: whether a draw of the scene other than rectangles touches it, and the pixels of span-form
    // rectangles it holds while none does.
    std::vector<char> _triangles;
    std::vector<long long> _spanPixels;
};

// Whether a triangle list (window points, three per triangle) is a run of axis-aligned rectangles, two
// triangles each wound the same way, as the rasteriser takes them.
bool AxisAlignedQuads(const WindowPoint* points, UINT count);

}  // namespace D3D8
