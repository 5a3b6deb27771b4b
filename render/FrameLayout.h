#pragma once

namespace Render {

// Where one frame of an atlas lies. Atlas packers cut a frame's fully transparent border away, so a frame has a
// logical size and a smaller stored rectangle placed at an offset inside it. Texture coordinates given for the
// logical frame (u left to right, v bottom to top) are mapped to the atlas here, and a drawing that reaches into
// the cut-away border has its edges moved inward by the same amount.
struct FrameLayout {
    int _x = 0; // stored rectangle's top-left corner in the atlas, pixels from its left and top edges
    int _y = 0;
    int _storedWidth = 0;
    int _storedHeight = 0;
    int _innerX = 0; // stored rectangle's position inside the logical frame, from its left and top edges
    int _innerY = 0;
    int _frameWidth = 0;
    int _frameHeight = 0;
    int _atlasWidth = 0; // the atlas image's real size
    int _atlasHeight = 0;

    // The stored part in the frame's own coordinates.
    float StoredLeft() const { return float(_innerX) / float(_frameWidth); }
    float StoredRight() const { return float(_innerX + _storedWidth) / float(_frameWidth); }
    float StoredBottom() const { return float(_frameHeight - _innerY - _storedHeight) / float(_frameHeight); }
    float StoredTop() const { return float(_frameHeight - _innerY) / float(_frameHeight); }

    // A frame or atlas without size would divide by zero: such a frame draws nothing.
    bool IsDrawable() const { return _frameWidth > 0 && _frameHeight > 0 && _atlasWidth > 0 && _atlasHeight > 0; }

    // Frame (u, v) to atlas (u, v); v counts from the atlas's bottom row, as the image is stored.
    float AtlasU(float u) const { return (u * float(_frameWidth) + float(_x - _innerX)) / float(_atlasWidth); }
    float AtlasV(float v) const
    {
        return (v * float(_frameHeight) + float(_atlasHeight + _innerY - _y - _frameHeight)) / float(_atlasHeight);
    }

    // Whether the texture rectangle covers any of the stored picture.
    bool Overlaps(float uLeft, float uRight, float vBottom, float vTop) const;

    // Maps the texture rectangle to the atlas and trims the destination rectangle where the texture rectangle
    // covers the cut-away border, with the drawing's own scale. False (the drawing collapsed to nothing) when
    // nothing of the stored picture is covered.
    bool ClipRect(float& x0, float& x1, float& y0, float& y1,
                  float& uLeft, float& uRight, float& vBottom, float& vTop) const;

    // The same for a quad of any shape; corners in strip order (bottom-left, bottom-right, top-left, top-right
    // of the texture), each with x, y and z.
    template <class Point>
    bool ClipQuad(Point& p0, Point& p1, Point& p2, Point& p3,
                  float& uLeft, float& uRight, float& vBottom, float& vTop) const;

    // Solid exactly inside the stored rectangle; x, y from the frame's bottom-left corner.
    bool IsTransparent(int x, int y) const;

    // The share of a requested texture range [low, high] that lies in the cut-away border below and above the
    // stored range; both 0 when the range lies inside it.
    struct Trim {
        float low = 0.0f;
        float high = 0.0f;
    };
    static Trim TrimOf(float low, float high, float storedLow, float storedHigh);

private:
    // The atlas coordinates of a texture rectangle, each edge clamped to the stored part.
    void MapToAtlas(float& uLeft, float& uRight, float& vBottom, float& vTop) const;

    // Moves the ends of an edge toward each other by the trim's shares of its length.
    static void TrimEdge(float& a, float& b, Trim trim)
    {
        const float length = b - a;
        a += length * trim.low;
        b -= length * trim.high;
    }
    template <class Point>
    static void TrimEdge(Point& a, Point& b, Trim trim)
    {
        TrimEdge(a.x, b.x, trim);
        TrimEdge(a.y, b.y, trim);
        TrimEdge(a.z, b.z, trim);
    }
};

template <class Point>
bool FrameLayout::ClipQuad(Point& p0, Point& p1, Point& p2, Point& p3,
                           float& uLeft, float& uRight, float& vBottom, float& vTop) const
{
    if (!Overlaps(uLeft, uRight, vBottom, vTop)) {
        p1 = p2 = p3 = p0;
        uRight = uLeft;
        vTop = vBottom;
        return false;
    }
    // Along the bottom and top edges first, then along the sides as those moves left them.
    const Trim across = TrimOf(uLeft, uRight, StoredLeft(), StoredRight());
    TrimEdge(p0, p1, across);
    TrimEdge(p2, p3, across);
    const Trim up = TrimOf(vBottom, vTop, StoredBottom(), StoredTop());
    TrimEdge(p0, p2, up);
    TrimEdge(p1, p3, up);
    MapToAtlas(uLeft, uRight, vBottom, vTop);
    return true;
}

} // namespace Render
