#pragma once

#include "render/FrameLayout.h"
#include "render/RectangleTexture.h"

namespace Render {

// One frame of a texture sheet that behaves like a texture of its own: it binds its atlas, reports the
// logical frame's size and maps drawing coordinates into the atlas, trimming the drawing where it reaches
// into the border that the packer cut away.
class PartialTexture : public RectangleTexture {
public:
    // Declared atlas width and height of 0 mean the atlas image's own size.
    PartialTexture(RectangleTexture* atlas, int x, int y, int storedWidth, int storedHeight, int innerX, int innerY,
                   int frameWidth, int frameHeight, int declaredAtlasWidth, int declaredAtlasHeight);
    ~PartialTexture() override;

    // The atlas is uploaded through its own resource entry.
    void Upload(bool freePixels) override;
    void Bind() override;
    void BindAlpha() override;
    // Lets go of the atlas's device texture without releasing it: the other frames of the sheet still draw
    // from it, and the atlas is released by its own entry.
    void Release() override;
    void AdjustQuadUV(D3DXVECTOR3 corners[4], TexRect& uv) override;
    void AdjustPointUV(float& u, float& v) override;
    void AdjustUV(FloatRect& rect, TexRect& uv) override;
    // x, y from the frame's bottom-left corner: true outside the stored rectangle. Hides the base's mask test.
    virtual bool IsTransparent(int x, int y) const;

    RectangleTexture* _parent;
    FrameLayout _layout;
};

} // namespace Render
