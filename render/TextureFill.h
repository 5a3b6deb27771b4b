#pragma once

#include "foundation/GamePoint.h"

#include <memory>
#include <vector>

class RectangleTexture;
class TiXmlElement;

// One stripe of a fill: a length in texture pixels that keeps its size on the screen or shares what is left.
struct TextureFillSegment {
    int length = 0;
    int stretched = 0;

    // "size" ("%d", 0 when absent) and "type" ("stretched"; anything else is fixed).
    void Load(const TiXmlElement* stripe);
};

// Draws one texture over a rectangle of any size, cut into a grid of stripes: fixed stripes keep their size,
// stretched ones share the rest, and in tile mode each cell repeats its piece of the texture at its natural
// size. The nine-patch frame is the common case.
class TextureFill {
public:
    TextureFill() = default;
    TextureFill(RectangleTexture* texture, int left, int right, int top, int bottom, bool tile, bool noCentre);
    ~TextureFill();
    TextureFill(TextureFill&&) noexcept;
    TextureFill& operator=(TextureFill&&) noexcept;

    // Attributes "texture", "mode", "no_center", "left", "right", "top", "bottom" and the stripe lists of
    // "verticalStripes" and "horizontalStripes"; absent ones leave the fill as it was.
    void Load(const TiXmlElement* element);
    void SetHorizontalBorders(int left, int right);
    void SetVerticalBorders(int top, int bottom);

    // Over x0..x1, y0..y1 in drawing units, y up; reversed edges mirror the fill about (x0, y0).
    void Draw(float x0, float x1, float y0, float y1);
    void DrawRect(float x, float y, float width, float height) { Draw(x, x + width, y, y + height); }

    // The summed lengths of the fixed rows, then of the fixed columns.
    void GetFixedSize(int& vertical, int& horizontal) const;
    // False, writing nothing, without a texture.
    bool GetTextureRect(IntRect& rect) const;

    RectangleTexture* _texture = nullptr;
    bool _tile = false;
    bool _noCentre = false;
    std::vector<TextureFillSegment> _vertical;    // rows, bottom to top
    std::vector<TextureFillSegment> _horizontal;  // columns, left to right

private:
    // The texture when "texture" named a picture by path, which the resource manager made for this fill.
    std::unique_ptr<RectangleTexture> _ownedTexture;

    // One cell: the screen rectangle from (x, y) of size (w, h) showing the texture piece at (u, v) of (tu, tv).
    void DrawStretched(float x, float y, float w, float h, float u, float v, float tu, float tv) const;
    void DrawTiled(float x, float y, float w, float h, float u, float v, float tu, float tv) const;
};
