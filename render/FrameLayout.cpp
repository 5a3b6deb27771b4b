/*
 * Fits texture rectangles given for a logical frame onto that frame's trimmed picture in an atlas.
 * ClipRect tests overlap first, then trims the destination edges by TrimOf's shares, and maps the
 * texture coordinates last, because TrimOf works in the frame's own coordinates.
 */
#include "render/FrameLayout.h"

namespace Render {

bool FrameLayout::Overlaps(float uLeft, float uRight, float vBottom, float vTop) const
{
    if (!IsDrawable())
        return false;
    // The tests are strict, so a rectangle that only touches the stored part's edge covers none of
    // it.
    return StoredRight() > uLeft && StoredLeft() < uRight && StoredTop() > vBottom && StoredBottom() < vTop;
}

void FrameLayout::MapToAtlas(float& uLeft, float& uRight, float& vBottom, float& vTop) const
{
    const float atlasWidth = float(_atlasWidth), atlasHeight = float(_atlasHeight);
    uLeft = uLeft < StoredLeft() ? float(_x) / atlasWidth : AtlasU(uLeft);
    uRight = uRight > StoredRight() ? float(_x + _storedWidth) / atlasWidth : AtlasU(uRight);
    vBottom = vBottom < StoredBottom() ? float(_atlasHeight - _storedHeight - _y) / atlasHeight : AtlasV(vBottom);
    vTop = vTop > StoredTop() ? float(_atlasHeight - _y) / atlasHeight : AtlasV(vTop);
}

FrameLayout::Trim FrameLayout::TrimOf(float low, float high, float storedLow, float storedHigh)
{
    // Only called for overlapping ranges, so a range that needs a trim has a length.
    Trim trim;
    // Example: stored 0.1..0.9 and request 0..1 give 0.1 at each end, so a destination edge from 0
    // to 200 becomes 20 to 180.
    if (low < storedLow)
        trim.low = (storedLow - low) / (high - low);
    if (high > storedHigh)
        trim.high = (high - storedHigh) / (high - low);
    return trim;
}

bool FrameLayout::ClipRect(float& x0, float& x1, float& y0, float& y1,
                           float& uLeft, float& uRight, float& vBottom, float& vTop) const
{
    if (!Overlaps(uLeft, uRight, vBottom, vTop)) {
        x1 = x0;
        y1 = y0;
        uRight = uLeft;
        vTop = vBottom;
        return false;
    }
    TrimEdge(x0, x1, TrimOf(uLeft, uRight, StoredLeft(), StoredRight()));
    TrimEdge(y0, y1, TrimOf(vBottom, vTop, StoredBottom(), StoredTop()));
    MapToAtlas(uLeft, uRight, vBottom, vTop);
    return true;
}

bool FrameLayout::IsTransparent(int x, int y) const
{
    // Counts the stored rows from the frame's bottom. A frame 64 high with innerY 4 and stored
    // height 50 is solid in rows 10 to 59.
    const int bottom = _frameHeight - _innerY - _storedHeight;
    const bool solid = _innerX <= x && x < _innerX + _storedWidth && bottom <= y && y < _frameHeight - _innerY;
    return !solid;
}

} // namespace Render
