#pragma once

// Axis-aligned rectangles cut to a box by moving their sides instead of by the scissor. A new scissor
// ends the renderer's batch and costs it a copy of its whole state; a rectangle whose sides move onto
// whole pixels, its texture coordinates and eye position moving with them, covers the same pixels
// inside the box. The texels match only where each pixel takes one texel unfiltered (the caller's
// judgement) and every vertex has the one colour.

#include <vector>

#include "platform/d3d8/Backend.h"
#include "platform/d3d8/FrameComposer.h"

namespace D3D8 {

// Appends the triangle list's rectangles (six vertices each, placed at the window points) cut to the
// box; those outside it are left out, sides inside it stay as they are, bit for bit. False, with
// nothing appended, unless each six has two values of x and two of y, each of its corners one vertex
// value, and all of them one colour.
bool CutRectangles(const EyeVertex* vertices, const WindowPoint* points, UINT count, const PixelBox& box,
                   std::vector<EyeVertex>& out);

}  // namespace D3D8
