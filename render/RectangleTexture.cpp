/*
 * Wraps one picture for drawing through g_RenderDevice. SetPath, which CreateFromXml uses, reads
 * only the picture's size. Load decodes it and builds the hit mask when SetHitMask turned the mask
 * on beforehand. Upload turns the decoded pixels into a Direct3D texture and records whether they
 * are opaque. Bind makes the texture the device's last-bound hook, so the device can call back the
 * UV adjusters, and the destructor clears that hook again. Every instance is counted through its
 * Counted member.
 */
#include "render/RectangleTexture.h"

#include <rapidxml.hpp>
#include <tinyxml.h>

#include <atomic>
#include <cstring>

#include "foundation/FileUtils.h"

using Render::g_RenderDevice;

namespace {

// Texture sides are powers of two; pictures of any size get one (the old cap of 4096 is gone).
int TextureSide(int size)
{
    // Rounds up to the next power of two by doubling: 300 gives 512 and 512 stays 512. Zero or
    // negative sizes give 1.
    int side = 1;
    while (side < size)
        side <<= 1;
    return side;
}

// The mask beside a picture: its extension (the last "." after the last separator) replaced.
std::string AlphaMapPath(const std::string& path)
{
    // A dot that lies before the last separator belongs to a directory name. So "a.b/file" gives
    // "a.b/file.alphamap", while "a/b.png" gives "a/b.alphamap".
    const size_t dot = path.rfind('.');
    const size_t separator = path.find_last_of("/\\");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) {
        return path + ".alphamap";
    }
    return path.substr(0, dot) + ".alphamap";
}

// Raised and lowered only by the Counted member of each RectangleTexture. It is atomic because
// textures may be made or freed on more than one thread.
std::atomic<int> g_liveTextures{0};

// Every pixel of the decoded picture at full alpha, as the device expands it: grey and colour pixels have
// no alpha of their own; compressed pictures are not looked into.
bool AllPixelsOpaque(const Image& image)
{
    const uint8_t* pixels = image.GetPixels();
    const int bytes = image.GetBytesPerPixel();
    if (!pixels || image.GetCompression() != 0 || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return false;
    // Pictures of one or three bytes per pixel have no alpha and count as opaque. The loop below
    // reads the last byte of each pixel as its alpha.
    if (bytes == 1 || bytes == 3)
        return true;
    if (bytes != 2 && bytes != 4)
        return false;
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    for (size_t i = 0; i < count; ++i)
        if (pixels[bytes * i + bytes - 1] != 0xFF)
            return false;
    return true;
}

} // namespace

RectangleTexture::Counted::Counted() { ++g_liveTextures; }
RectangleTexture::Counted::~Counted() { --g_liveTextures; }
int RectangleTexture::LiveCount() { return g_liveTextures; }

RectangleTexture::RectangleTexture(const std::string& path)
{
    Load(path);
}

RectangleTexture::RectangleTexture(int width, int height, uint8_t fill)
{
    // A negative side counts as zero, so the buffer is then empty rather than sized from a
    // negative product.
    const size_t bytes = static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0) * 4;
    PixelBuffer pixels(new uint8_t[bytes]);
    std::memset(pixels.get(), fill, bytes);
    _image.SetPixels(width, height, 4, kPixel8888, true, pixels);
    _width = _textureWidth = width;
    _height = _textureHeight = height;
}

RectangleTexture::~RectangleTexture()
{
    // Clearing the pointer keeps the device from calling the hooks of a destroyed texture.
    if (g_RenderDevice._lastBoundTexture == this)
        g_RenderDevice._lastBoundTexture = nullptr;
    if (_d3dTexture)
        g_RenderDevice.ReleaseTexture(_d3dTexture);
}

RectangleTexture* RectangleTexture::CreateFromXml(const TiXmlElement* element)
{
    const char* path = element ? element->Attribute("path") : nullptr;
    if (!path)
        return nullptr;
    auto* texture = new RectangleTexture();
    texture->SetPath(path);
    return texture;
}

RectangleTexture* RectangleTexture::CreateFromXml(const rapidxml::xml_node<char>* node)
{
    const rapidxml::xml_attribute<char>* path = node ? node->first_attribute("path") : nullptr;
    if (!path)
        return nullptr;
    auto* texture = new RectangleTexture();
    texture->SetPath(path->value());
    return texture;
}

void RectangleTexture::SetPath(const std::string& path)
{
    _image.ReadInfo(path);
    _width = _image.GetWidth();
    _height = _image.GetHeight();
    _textureWidth = TextureSide(_width);
    _textureHeight = TextureSide(_height);
}

void RectangleTexture::Load(const std::string& path)
{
    _image.Load(path);
    // Unlike SetPath, Load sets the texture sides to the picture's own size, not rounded to a
    // power of two.
    _width = _textureWidth = _image.GetWidth();
    _height = _textureHeight = _image.GetHeight();
    // The Direct3D texture always gets an alpha channel, whatever the file.
    _image.SetHasAlpha(true);
    // The mask is built only when SetHitMask(true, ...) was called before Load. A later call has
    // no effect until the next Load.
    if (!_hitMask)
        return;
    const std::string maskPath = AlphaMapPath(path);
    if (FileExists(maskPath)) {
        _mask.Load(maskPath, _width, _height, 1, 1);
    } else if (_image.GetCompression() == 0) {
        _mask.Build(_image, _alphaThreshold, _width, _height, 1, 1);
    }
}

void RectangleTexture::SetHitMask(bool on, int threshold)
{
    _hitMask = on;
    if (threshold >= 0)
        _alphaThreshold = static_cast<uint8_t>(threshold);
}

bool RectangleTexture::IsTransparent(int x, int y, int width, int height) const
{
    if (width == -1)
        width = _width;
    if (height == -1)
        height = _height;
    // The bound is inclusive: x == width gets past this test. With no mask it is then reported
    // solid; with a mask, the check below reports it transparent.
    if (x < 0 || y < 0 || x > width || y > height)
        return true;
    if (!_hitMask || _mask.IsEmpty())
        return false;
    if (x >= width || y >= height)
        return true;
    return !_mask.IsSolid(x, y, width);
}

void RectangleTexture::DrawAt(const GamePoint& point)
{
    g_RenderDevice.DrawTexture(point.x, point.y, _width, _height, 0, 1, 0, 1);
}

void* RectangleTexture::LockRect(int& pitch)
{
    pitch = 0;
    if (!_d3dTexture)
        return nullptr;
    D3DLOCKED_RECT locked {};
    // Dynamic textures are locked with discard, so the old contents of level 0 are not preserved.
    if (_d3dTexture->LockRect(0, &locked, nullptr, _dynamic ? D3DLOCK_DISCARD : 0) != D3D_OK) {
        return nullptr;
    }
    pitch = locked.Pitch;
    // The caller may write any alpha.
    _opaque = false;
    return locked.pBits;
}

void RectangleTexture::UnlockRect()
{
    if (_d3dTexture)
        _d3dTexture->UnlockRect(0);
}

void RectangleTexture::UpdatePixels()
{
    if (!_d3dTexture || !_image.GetPixels())
        return;
    g_RenderDevice.UpdateTexture(
        _d3dTexture, _image.GetPixels(), _image.GetWidth(), _image.GetHeight(), _image.GetBytesPerPixel());
    // Changing pictures (video frames) are not scanned every frame.
    _opaque = false;
}

void RectangleTexture::Upload(bool freePixels)
{
    if (_d3dTexture)
        g_RenderDevice.ReleaseTexture(_d3dTexture);
    _d3dTexture = g_RenderDevice.CreateTexture(
        _image.GetWidth(), _image.GetHeight(), _image.HasAlpha(), _image.GetPixels(), _image.GetBytesPerPixel());
    // Scanned before FreePixels, since the scan needs the decoded pixels.
    _opaque = AllPixelsOpaque(_image);
    if (freePixels)
        _image.FreePixels();
}

void RectangleTexture::Bind()
{
    Render::RenderDevice& device = g_RenderDevice;
    // The device's own last-bound texture stays registered while an atlas is being bound. It only
    // receives the atlas image's path.
    if (device._lastBoundTexture && device._bindingAtlas) {
        // An atlas frame binds this texture: the frame keeps the hook and learns the atlas's path.
        if (auto* frame = dynamic_cast<RectangleTexture*>(device._lastBoundTexture)) {
            frame->_image.SetPath(_image.GetPath());
        }
    } else {
        device._lastBoundTexture = this;
    }
    device.BindTexture(_d3dTexture, _clampMode, _linearFilter);
}

void RectangleTexture::BindAlpha()
{
    g_RenderDevice._lastBoundTexture = this;
    g_RenderDevice.BindTextureAlpha(_d3dTexture, _clampMode, _linearFilter);
}

void RectangleTexture::Release()
{
    if (_d3dTexture)
        g_RenderDevice.ReleaseTexture(_d3dTexture);
    _d3dTexture = nullptr;
    if (_hitMask)
        _mask.Clear();
}

bool RectangleTexture::UvScale(float& rx, float& ry)
{
    const int imageWidth = _image.GetWidth();
    const int imageHeight = _image.GetHeight();
    if (imageWidth <= 0 || imageHeight <= 0)
        return false;
    // Moves the texture sides to the image's size as a side effect. For example, a _width of 300
    // on an image 512 wide gives rx of about 0.586.
    _textureWidth = imageWidth;
    _textureHeight = imageHeight;
    rx = static_cast<float>(_width) / static_cast<float>(imageWidth);
    ry = static_cast<float>(_height) / static_cast<float>(imageHeight);
    // _uvScaled is never reset here. Once set, later calls return true even when both ratios are
    // 1.
    if (rx != 1.0f || ry != 1.0f)
        _uvScaled = true;
    return _uvScaled;
}

void RectangleTexture::ScaleUV(Render::TexRect& uv)
{
    float rx, ry;
    if (!UvScale(rx, ry))
        return;
    uv.uLeft *= rx;
    uv.uRight *= rx;
    uv.vBottom *= ry;
    uv.vTop *= ry;
}

void RectangleTexture::AdjustUV(Render::FloatRect&, Render::TexRect& uv)
{
    ScaleUV(uv);
}

void RectangleTexture::AdjustQuadUV(D3DXVECTOR3*, Render::TexRect& uv)
{
    ScaleUV(uv);
}

void RectangleTexture::AdjustPointUV(float& u, float& v)
{
    float rx, ry;
    if (!UvScale(rx, ry))
        return;
    u *= rx;
    v *= ry;
}

void RectangleTexture::Draw(const Render::FloatRect& rect, const Render::TexRect& uv)
{
    Render::FloatRect destination = rect;
    Render::TexRect coordinates = uv;
    AdjustUV(destination, coordinates);
    g_RenderDevice.DrawTextureRect(destination, coordinates);
}
