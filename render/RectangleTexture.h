#pragma once

#include <cstdint>
#include <string>

#include "foundation/GamePoint.h"
#include "render/HitMask.h"
#include "render/Image.h"
#include "render/RenderDevice.h"

class TiXmlElement;
namespace rapidxml {
template <class Ch> class xml_node;
}

// The game's texture: a picture with its decoded pixels, the Direct3D texture
// made from them, the sampling it is bound with, and an optional hit mask that
// tells widgets whether a point of the picture is solid.
class RectangleTexture : public Render::TextureCoordinateHook {
public:
    RectangleTexture() = default;
    // Decodes the picture at once (and builds the mask when asked for before).
    explicit RectangleTexture(const std::string& path);
    // A blank 8888 picture with every byte = fill (video frames).
    RectangleTexture(int width, int height, uint8_t fill);
    // Frees the Direct3D texture and stops the device from calling a dead hook.
    virtual ~RectangleTexture();
    RectangleTexture(const RectangleTexture&) = delete;
    RectangleTexture& operator=(const RectangleTexture&) = delete;

    // A texture of the element's "path" attribute with only its size read; null without one.
    static RectangleTexture* CreateFromXml(const TiXmlElement* element);
    static RectangleTexture* CreateFromXml(const rapidxml::xml_node<char>* node);

    // Only the size: the picture's own, and power-of-two sides for the texture.
    void SetPath(const std::string& path);
    // Decodes the picture and, when the mask is wanted, builds it from ".alphamap" or alpha.
    void Load(const std::string& path);
    void SetHitMask(bool on, int threshold);
    void SetMaskCellSize(uint8_t cell) { _mask.SetCellSize(cell); }
    // Coordinates from the picture's bottom-left corner; width and height -1 mean the picture's.
    bool IsTransparent(int x, int y, int width = -1, int height = -1) const;

    IntRect GetRect() const { return IntRect(0, 0, _width, _height); }
    IntRect GetTextureRect() const { return IntRect(0, 0, _textureWidth, _textureHeight); }
    void DrawAt(const GamePoint& point);
    // Level 0 of the Direct3D texture; null (pitch 0) when it has none.
    void* LockRect(int& pitch);
    void UnlockRect();
    void UpdatePixels();

    virtual void Upload(bool freePixels);
    virtual void Bind();
    virtual void BindAlpha();
    virtual void Release();
    void AdjustQuadUV(D3DXVECTOR3 corners[4], Render::TexRect& uv) override;
    virtual void AdjustPointUV(float& u, float& v);
    void AdjustUV(Render::FloatRect& rect, Render::TexRect& uv) override;
    virtual void Draw(const Render::FloatRect& rect, const Render::TexRect& uv);

    Image& GetImage() { return _image; }
    const Image& GetImage() const { return _image; }
    IDirect3DTexture8* GetD3DTexture() const { return _d3dTexture; }
    const HitMask& GetHitMask() const { return _mask; }
    bool HasHitMask() const { return _hitMask; }
    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }
    // The uploaded picture has no pixel below full alpha: drawn in full vertex alpha with the ordinary
    // alpha blending, it hides whatever lies under it. False once the pixels change
    // after the upload (LockRect, UpdatePixels).
    bool IsOpaque() const { return _d3dTexture && _opaque; }

    bool _uvScaled = false;
    int _linearFilter = 1;
    int _clampMode = 1;
    bool _hitMask = false;
    uint8_t _alphaThreshold = 1;
    int _textureWidth = 0;
    int _textureHeight = 0;
    int _width = 0;
    int _height = 0;
    bool _dynamic = false;

    // Textures alive now: tests check with it that what a loader made is freed.
    static int LiveCount();

protected:
    // The scale of the drawn picture within the image's pixels; false when there is nothing to scale.
    bool UvScale(float& rx, float& ry);
    void ScaleUV(Render::TexRect& uv);

    HitMask _mask;
    IDirect3DTexture8* _d3dTexture = nullptr;
    Image _image;
    bool _opaque = false;

private:
    struct Counted {
        Counted();
        ~Counted();
    } _counted;
};
