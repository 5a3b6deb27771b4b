#pragma once

// A soft-edged rectangle weight: 0 outside (x0, x3] x (y0, y3], rising linearly over [x0, x1) and
// [y0, y1), falling over [x2, x3) and [y2, y3), else 1. The first edge that applies decides; the
// x and y weights are not multiplied. Waving cloth and flags use it to hold their edges still.
inline float TrapezoidWeight(float x, float y, int x0, int x1, int x2, int x3, int y0, int y1, int y2, int y3)
{
    if (!(x0 < x && x <= x3 && y0 < y && y <= y3))
        return 0.0f;
    if (x0 <= x && x < x1)
        return (x - x0) / float(x1 - x0);
    if (x2 <= x && x < x3)
        return 1.0f - (x - x2) / float(x3 - x2);
    if (y0 <= y && y < y1)
        return (y - y0) / float(y1 - y0);
    if (y2 <= y && y < y3)
        return 1.0f - (y - y2) / float(y3 - y2);
    return 1.0f;
}
