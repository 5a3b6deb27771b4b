/*
 * Makes one frame of an atlas act as a texture while borrowing the atlas's device texture. The
 * constructor records the frame's place in the atlas and its logical size. Binding goes through
 * the atlas and then copies its device texture pointer, and UV calls map into atlas coordinates
 * through FrameLayout before the atlas's own adjustment. The borrowed pointer is cleared on
 * release and destruction, so only the atlas's entry releases it.
 */
#include "render/PartialTexture.h"

namespace Render {

PartialTexture::PartialTexture(RectangleTexture* atlas, int x, int y, int storedWidth, int storedHeight, int innerX,
                               int innerY, int frameWidth, int frameHeight, int declaredAtlasWidth,
                               int declaredAtlasHeight)
    : _parent(atlas)
{
    const Image& atlasImage = atlas->GetImage();
    _layout = {x, y, storedWidth, storedHeight, innerX, innerY, frameWidth, frameHeight,
               atlasImage.GetWidth(), atlasImage.GetHeight()};
    _width = _textureWidth = frameWidth;
    _height = _textureHeight = frameHeight;
    // A frames file written for another atlas size reports its frames scaled to the atlas loaded.
    if (declaredAtlasWidth != 0)
        _width = _textureWidth = int(float(frameWidth) * float(float(atlasImage.GetWidth()) / float(declaredAtlasWidth)));
    if (declaredAtlasHeight != 0)
        _height = _textureHeight =
            int(float(frameHeight) * float(float(atlasImage.GetHeight()) / float(declaredAtlasHeight)));
    _image = atlasImage;
}

PartialTexture::~PartialTexture()
{
    // The device texture is the atlas's; the base destructor must not release it.
    _d3dTexture = nullptr;
}

void PartialTexture::Upload(bool)
{
}

void PartialTexture::Bind()
{
    g_RenderDevice._bindingAtlas = true;
    g_RenderDevice._lastBoundTexture = this;
    _parent->Bind();
    g_RenderDevice._bindingAtlas = false;
    // Copied after the atlas has bound, so the frame holds the atlas's device texture as it is at
    // that point.
    _d3dTexture = _parent->GetD3DTexture();
}

void PartialTexture::BindAlpha()
{
    g_RenderDevice._lastBoundTexture = this;
    _d3dTexture = _parent->GetD3DTexture();
    g_RenderDevice.BindTextureAlpha(_d3dTexture, _clampMode, _linearFilter);
}

void PartialTexture::Release()
{
    _d3dTexture = nullptr;
    g_RenderDevice._lastBoundTexture = nullptr;
}

void PartialTexture::AdjustPointUV(float& u, float& v)
{
    if (!_layout.IsDrawable())
        return;
    u = _layout.AtlasU(u);
    v = _layout.AtlasV(v);
    _parent->AdjustPointUV(u, v);
}

void PartialTexture::AdjustUV(FloatRect& rect, TexRect& uv)
{
    // When ClipRect returns false, the atlas's adjustment is skipped.
    if (_layout.ClipRect(rect.x0, rect.x1, rect.y0, rect.y1, uv.uLeft, uv.uRight, uv.vBottom, uv.vTop))
        _parent->AdjustUV(rect, uv);
}

void PartialTexture::AdjustQuadUV(D3DXVECTOR3 corners[4], TexRect& uv)
{
    if (_layout.ClipQuad(corners[0], corners[1], corners[2], corners[3], uv.uLeft, uv.uRight, uv.vBottom, uv.vTop))
        _parent->AdjustQuadUV(corners, uv);
}

bool PartialTexture::IsTransparent(int x, int y) const
{
    return _layout.IsTransparent(x, y);
}

} // namespace Render
