/*
 * Draws a rectangle from one texture cut into stripes across and down. Fixed stripes keep their
 * texel size on screen, stretched ones share what is left, and each cell is drawn stretched or
 * tiled. Under no_center the inner cells are left out. Stripes come from border widths or from
 * stripe lists in XML, and the lists take precedence. A texture named in XML without "#" is owned
 * through _ownedTexture.
 */
#include "render/TextureFill.h"

#include "foundation/XmlReaders.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"

#include <tinyxml.h>

#include <cmath>
#include <cstring>

using Render::g_RenderDevice;

namespace {

// Tiles beyond this many in one cell cannot be told apart on an 800 x 600 screen; such a cell (a tiny tile
// over a huge rectangle) is skipped instead of holding up the frame.
constexpr float kMaxTilesPerSide = 4096.0f;

int FixedLength(const std::vector<TextureFillSegment>& segments)
{
    int sum = 0;
    for (const TextureFillSegment& s : segments)
        if (!s.stretched)
            sum += s.length;
    return sum;
}

int StretchedLength(const std::vector<TextureFillSegment>& segments)
{
    int sum = 0;
    for (const TextureFillSegment& s : segments)
        if (s.stretched)
            sum += s.length;
    return sum;
}

// What each stretched pixel of the texture becomes on the screen.
float StretchFactor(float size, const std::vector<TextureFillSegment>& segments)
{
    // With a size of 100, fixed stripes of 10 and 10 and one stretched stripe of 30, each
    // stretched texel becomes 80 / 30, about 2.67 pixels. If nothing is left over or nothing
    // stretches, the factor is 0 and stretched stripes vanish.
    const float rest = size - float(FixedLength(segments));
    const float stretch = float(StretchedLength(segments));
    return rest > 0.0f && stretch > 0.0f ? rest / stretch : 0.0f;
}

// A fixed stripe, a stretched one and a fixed one; borders of 0 give no stripe.
void SetBorders(std::vector<TextureFillSegment>& segments, int size, int start, int end)
{
    segments.clear();
    if (start > 0)
        segments.push_back({start, 0});
    // A 64-texel side with borders 8 and 8 gives stripes of 8 fixed, 48 stretched and 8 fixed.
    // With no borders, one stretched stripe covers the side.
    segments.push_back({size - start - end, 1});
    if (end > 0)
        segments.push_back({end, 0});
}

void ReadStripes(const TiXmlElement* list, std::vector<TextureFillSegment>& segments)
{
    if (!list)
        return;
    // Stripes are appended in document order to what the list already holds. A missing list leaves
    // it unchanged.
    for (const TiXmlElement* stripe = list->FirstChildElement("stripe"); stripe;
         stripe = stripe->NextSiblingElement("stripe")) {
        TextureFillSegment segment;
        segment.Load(stripe);
        segments.push_back(segment);
    }
}

} // namespace

void TextureFillSegment::Load(const TiXmlElement* stripe)
{
    length = 0;
    ReadXmlInt(stripe, "size", &length);
    const char* type = stripe ? stripe->Attribute("type") : nullptr;
    // Only the exact type "stretched" stretches. Any other or missing type makes the stripe fixed.
    stretched = type && std::strcmp(type, "stretched") == 0 ? 1 : 0;
}

TextureFill::TextureFill(RectangleTexture* texture, int left, int right, int top, int bottom, bool tile,
                         bool noCentre)
    : _texture(texture), _tile(tile), _noCentre(noCentre)
{
    // The initializer has already set the texture, so the borders can measure it. Without a
    // texture, both stripe lists stay empty.
    SetHorizontalBorders(left, right);
    SetVerticalBorders(top, bottom);
}

TextureFill::~TextureFill() = default;
TextureFill::TextureFill(TextureFill&&) noexcept = default;
TextureFill& TextureFill::operator=(TextureFill&&) noexcept = default;

void TextureFill::SetHorizontalBorders(int left, int right)
{
    _horizontal.clear();
    if (_texture)
        SetBorders(_horizontal, _texture->_width, left, right);
}

void TextureFill::SetVerticalBorders(int top, int bottom)
{
    _vertical.clear();
    // Bottom is passed as the start, so the bottom border is the first row Draw lays out from y0.
    if (_texture)
        SetBorders(_vertical, _texture->_height, bottom, top);
}

void TextureFill::Load(const TiXmlElement* element)
{
    if (!element)
        return;
    if (const char* texture = element->Attribute("texture")) {
        _texture = g_ResourceManager.GetTexture(texture);
        // A texture the caller owns is kept in _ownedTexture. The reset also deletes any texture
        // owned before, and a "#" name leaves none owned.
        _ownedTexture.reset(Core::ResourceManagerImpl::IsSharedTexture(texture) ? nullptr : _texture);
    }
    // Unknown modes leave the tiling as it was.
    if (const char* mode = element->Attribute("mode")) {
        if (std::strcmp(mode, "stretch") == 0)
            _tile = false;
        else if (std::strcmp(mode, "tile") == 0 || std::strcmp(mode, "tiled") == 0)
            _tile = true;
    }
    if (element->Attribute("no_center"))
        _noCentre = true;
    ReadStripes(element->FirstChildElement("verticalStripes"), _vertical);
    ReadStripes(element->FirstChildElement("horizontalStripes"), _horizontal);

    std::int32_t left = 0, right = 0, top = 0, bottom = 0;
    ReadXmlInt(element, "left", &left);
    ReadXmlInt(element, "right", &right);
    ReadXmlInt(element, "top", &top);
    ReadXmlInt(element, "bottom", &bottom);
    // Border attributes count only along an axis without stripe lists. They start at 0.
    if (_texture && _vertical.empty())
        SetVerticalBorders(top, bottom);
    if (_texture && _horizontal.empty())
        SetHorizontalBorders(left, right);
}

void TextureFill::Draw(float x0, float x1, float y0, float y1)
{
    if (!_texture || _texture->_width <= 0 || _texture->_height <= 0)
        return;
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return;
    _texture->Bind();
    // Opaque pictures in an opaque colour need no blending.
    const bool opaque = !_texture->GetImage().HasAlpha() && (g_RenderDevice.VertexColor() >> 24) == 0xFF;
    IDirect3DDevice8* device = g_RenderDevice._device;
    if (opaque && device)
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);

    g_RenderDevice.PushMatrix();
    const float origin[3] = {x0, y0, 0.0f};
    g_RenderDevice.Translate(origin);
    float w = x1 - x0;
    float h = y1 - y0;
    // A reversed rectangle is mirrored by the scale and then laid out with positive sizes, so x1 <
    // x0 flips the picture horizontally.
    if (w < 0.0f || h < 0.0f) {
        g_RenderDevice.Scale(w < 0.0f ? -1.0f : 1.0f, h < 0.0f ? -1.0f : 1.0f, 1.0f);
        w = std::fabs(w);
        h = std::fabs(h);
    }

    const float kx = StretchFactor(w, _horizontal);
    const float ky = StretchFactor(h, _vertical);
    const size_t columns = _horizontal.size();
    const size_t rows = _vertical.size();
    // x and y are screen offsets from the origin, while u and v are texel offsets. Both advance
    // stripe by stripe.
    float x = 0.0f, u = 0.0f;
    for (size_t i = 0; i < columns; ++i) {
        const TextureFillSegment& column = _horizontal[i];
        const float x2 = x + (column.stretched ? float(column.length) * kx : float(column.length));
        const float u2 = u + float(column.length);
        float y = 0.0f, v = 0.0f;
        for (size_t j = 0; j < rows; ++j) {
            const TextureFillSegment& row = _vertical[j];
            const float y2 = y + (row.stretched ? float(row.length) * ky : float(row.length));
            const float v2 = v + float(row.length);
            // A cell is inner when it is neither first nor last in either direction. With three
            // stripes each way only the middle cell is inner.
            const bool inner = i > 0 && i + 1 < columns && j > 0 && j + 1 < rows;
            if (!(_noCentre && inner)) {
                if (_tile)
                    DrawTiled(x, y, x2 - x, y2 - y, u, v, u2 - u, v2 - v);
                else
                    DrawStretched(x, y, x2 - x, y2 - y, u, v, u2 - u, v2 - v);
            }
            y = y2;
            v = v2;
        }
        x = x2;
        u = u2;
    }

    g_RenderDevice.PopMatrix();
    // Blending is set back on after an opaque fill.
    if (opaque && device)
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
}

void TextureFill::DrawStretched(float x, float y, float w, float h, float u, float v, float tu, float tv) const
{
    const float tw = float(_texture->_width);
    const float th = float(_texture->_height);
    Render::FloatRect rect{x, x + w, y, y + h};
    // Texel ranges become 0..1 coordinates by dividing by the texture size, and then the texture
    // adjusts them to its own mapping.
    Render::TexRect uv{u / tw, (u + tu) / tw, v / th, (v + tv) / th};
    _texture->AdjustUV(rect, uv);
    g_RenderDevice.DrawTextureRect(rect, uv);
}

void TextureFill::DrawTiled(float x, float y, float w, float h, float u, float v, float tu, float tv) const
{
    // A stripe of no length has no tile to repeat.
    if (tu == 0.0f || tv == 0.0f)
        return;
    // Whole tiles plus one partial piece. A 50-wide cell with a 16-texel stripe draws tiles at 0,
    // 16 and 32, then a 2-wide piece at 48 showing the stripe's first 2 texels. An exact fit ends
    // with a piece of zero width.
    const float nx = std::trunc(w / tu);
    const float ny = std::trunc(h / tv);
    if (std::fabs(nx) > kMaxTilesPerSide || std::fabs(ny) > kMaxTilesPerSide)
        return;
    for (int a = 0; a <= int(nx); ++a) {
        const float width = a == int(nx) ? w - nx * tu : tu;
        for (int b = 0; b <= int(ny); ++b) {
            const float height = b == int(ny) ? h - ny * tv : tv;
            DrawStretched(x + float(a) * tu, y + float(b) * tv, width, height, u, v, width, height);
        }
    }
}

void TextureFill::GetFixedSize(int& vertical, int& horizontal) const
{
    // The least size the fill keeps: fixed rows in vertical, fixed columns in horizontal.
    vertical = FixedLength(_vertical);
    horizontal = FixedLength(_horizontal);
}

bool TextureFill::GetTextureRect(IntRect& rect) const
{
    // Without a texture, rect is left untouched.
    if (!_texture)
        return false;
    rect = IntRect(0, 0, _texture->_width, _texture->_height);
    return true;
}
