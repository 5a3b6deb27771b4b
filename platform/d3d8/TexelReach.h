#pragma once

// Where a draw can change pixels for what its texture holds. A stage whose alpha is the texture's (alone
// or as a factor), blended by source alpha over the target or added to it, leaves every pixel whose
// sample reads only texels of alpha 0 as it was; pictures with wide transparent margins (sprites, glows,
// chunks of a scene) need only the pixels near their visible texels drawn. The software rasteriser pays
// for every pixel inside a draw's triangles, so a draw held to that box by the scissor costs less and
// keeps every pixel.

#include <vector>

#include "platform/d3d8/FrameComposer.h"
#include "platform/d3d8/PipelineKey.h"

namespace D3D8 {

// Texels x0 <= x < x1 of rows y0 <= y < y1 (row 0 at v = 0).
struct TexelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// Which square cells of a picture hold a texel of alpha above 0, so that a draw of part of it (a frame of
// an atlas, a sprite inside its margins) finds the visible texels it can read.
class VisibleCells {
public:
    static constexpr int kCell = 8;

    // Every texel visible, or none (a picture nobody filled holds zeros).
    void Fill(int width, int height, bool visible);
    // From B,G,R,A texels.
    void Scan(const BYTE* bgra, int width, int height);
    // The box of the visible texels within the range, to a cell; empty when there are none.
    TexelBox Within(const TexelBox& range) const;

    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    void Size(int width, int height);

    int _width = 0, _height = 0, _columns = 0, _rows = 0;
    std::vector<char> _cells;
};

// Whether a sample of alpha 0 leaves the pixel as it was in this pipeline.
bool TransparentSamplesLeavePixels(const PipelineKey& k);

// A draw of a triangle list (eye space) through the matrix to clip space, into the viewport's window
// rectangle (vx, vy, vw, vh): the box of the pixels whose samples may read a visible texel, inside the
// given box (the draw's own). A pixel beyond the extremes and a texel and a half beyond the visible ones
// (filtering reads the neighbour; clamping stretches edge texels, wrapping repeats them) keep it safe
// from rounding. Every vertex has w > 0.
PixelBox ReachOfTexels(const PipelineKey& k, const VisibleCells& cells, const D3DMATRIX& toClip, int vx, int vy,
                       int vw, int vh, const EyeVertex* triangles, UINT count, const PixelBox& box);

}  // namespace D3D8
