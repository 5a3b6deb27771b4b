#include "render/ChunkedTexture.h"

#include "foundation/XmlReaders.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>

namespace {

// Larger chunks than any texture the device is asked for elsewhere; keeps the rounding from overflowing.
constexpr int kMaxChunkSide = 8192;

// The smallest power of two at least the value; values up to 0 keep the default.
void ReadChunkSide(const TiXmlElement* element, const char* name, int& side)
{
    std::int32_t value = 0;
    ReadXmlInt(element, name, &value);
    if (value > 0)
        side = ChunkedTexture::ChunkSide(value);
}

// Side of the cells a chunk's visible parts are made of.
constexpr int kCell = 16;

// The cells of a chunk (4 bytes per pixel, alpha last) with a texel of alpha above 0 within one texel
// of them, since filtering reads that far; runs of them on a row, joined with equal runs below.
std::vector<ChunkedTexture::Part> VisibleParts(const uint8_t* pixels, int width, int height)
{
    const int cellColumns = (width + kCell - 1) / kCell, cellRows = (height + kCell - 1) / kCell;
    std::vector<bool> seen(size_t(cellColumns) * cellRows, false);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + size_t(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            if (row[x * 4 + 3] == 0)
                continue;
            for (int cy = std::max(0, (y - 1) / kCell); cy <= std::min(cellRows - 1, (y + 1) / kCell); ++cy)
                for (int cx = std::max(0, (x - 1) / kCell); cx <= std::min(cellColumns - 1, (x + 1) / kCell); ++cx)
                    seen[size_t(cy) * cellColumns + cx] = true;
        }
    }
    std::vector<ChunkedTexture::Part> parts;
    for (int cy = 0; cy < cellRows; ++cy) {
        for (int cx = 0; cx < cellColumns;) {
            if (!seen[size_t(cy) * cellColumns + cx]) {
                ++cx;
                continue;
            }
            const int start = cx;
            while (cx < cellColumns && seen[size_t(cy) * cellColumns + cx])
                ++cx;
            const ChunkedTexture::Part run{start * kCell, cy * kCell, std::min(cx * kCell, width) - start * kCell,
                                           std::min(kCell, height - cy * kCell)};
            auto above = std::find_if(parts.begin(), parts.end(), [&](const ChunkedTexture::Part& p) {
                return p.x == run.x && p.width == run.width && p.y + p.height == run.y;
            });
            if (above != parts.end())
                above->height += run.height;
            else
                parts.push_back(run);
        }
    }
    return parts;
}

// Whether a texel of alpha 0 leaves the target as it was: blended by source alpha over the target
// or added to it, with the stage's alpha the texture's times the vertex colour's.
bool TransparentTexelsDrawNothing()
{
    IDirect3DDevice8* device = Render::g_RenderDevice._device;
    if (!device)
        return false;
    DWORD blend = 0, source = 0, destination = 0, op = 0, argument1 = 0, argument2 = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    device->GetRenderState(D3DRS_SRCBLEND, &source);
    device->GetRenderState(D3DRS_DESTBLEND, &destination);
    device->GetTextureStageState(0, D3DTSS_ALPHAOP, &op);
    device->GetTextureStageState(0, D3DTSS_ALPHAARG1, &argument1);
    device->GetTextureStageState(0, D3DTSS_ALPHAARG2, &argument2);
    const bool textureAlpha = (op == D3DTOP_MODULATE && (argument1 == D3DTA_TEXTURE || argument2 == D3DTA_TEXTURE)) ||
                              (op == D3DTOP_SELECTARG1 && argument1 == D3DTA_TEXTURE);
    return blend && source == D3DBLEND_SRCALPHA &&
           (destination == D3DBLEND_INVSRCALPHA || destination == D3DBLEND_ONE) && textureAlpha;
}

} // namespace

int ChunkedTexture::ChunkSide(int value)
{
    if (value <= 0)
        return 256;
    if (value > kMaxChunkSide) {
        LogError("Chunked texture: a chunk side of " + std::to_string(value) + " cut to " +
                 std::to_string(kMaxChunkSide));
        value = kMaxChunkSide;
    }
    int side = 1;
    while (side < value)
        side <<= 1;
    return side;
}

ChunkedTexture::ChunkedTexture(const std::string& path)
{
    Load(path);
}

ChunkedTexture::~ChunkedTexture()
{
    for (Chunk& chunk : chunks)
        delete chunk.texture;
}

ChunkedTexture* ChunkedTexture::FromXml(const TiXmlElement* element)
{
    if (!element || !element->Attribute("path"))
        return nullptr;
    auto* texture = new ChunkedTexture();
    ReadChunkSide(element, "chunkWidth", texture->chunkWidth);
    ReadChunkSide(element, "chunkHeight", texture->chunkHeight);
    return texture;
}

void ChunkedTexture::Load(const std::string& path)
{
    Image source(path);
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    const int bytes = source.GetBytesPerPixel();
    if (!source.GetPixels() || width <= 0 || height <= 0 || bytes <= 0)
        return;  // the image loader has said why
    if (source.GetCompression() != 0) {
        LogError("Chunked texture " + path + ": a compressed picture cannot be cut into chunks");
        return;
    }
    if (chunkWidth <= 0 || chunkHeight <= 0)
        return;
    columns = (width + chunkWidth - 1) / chunkWidth;
    rows = (height + chunkHeight - 1) / chunkHeight;

    const size_t sourcePitch = size_t(width) * bytes;
    const size_t chunkPitch = size_t(chunkWidth) * bytes;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int x0 = c * chunkWidth;
            const int y0 = r * chunkHeight;
            // Only the part inside the picture is copied; the rest stays transparent.
            const size_t copyBytes = size_t(std::min(chunkWidth, width - x0)) * bytes;
            const int copyRows = std::min(chunkHeight, height - y0);
            PixelBuffer pixels(new uint8_t[chunkPitch * size_t(chunkHeight)]());
            for (int y = 0; y < copyRows; ++y)
                std::memcpy(pixels.get() + size_t(y) * chunkPitch,
                            source.GetPixels() + size_t(y0 + y) * sourcePitch + size_t(x0) * bytes, copyBytes);

            auto* texture = new RectangleTexture();
            texture->GetImage().SetPixels(chunkWidth, chunkHeight, bytes, source.GetPixelType(), source.HasAlpha(),
                                          pixels);
            texture->_width = texture->_textureWidth = chunkWidth;
            texture->_height = texture->_textureHeight = chunkHeight;
            std::vector<Part> visible{Part{0, 0, chunkWidth, chunkHeight}};
            if (bytes == 4 && source.HasAlpha())
                visible = VisibleParts(pixels.get(), chunkWidth, chunkHeight);
            chunks.push_back(Chunk{texture, x0, y0, std::move(visible)});
        }
    }
}

void ChunkedTexture::Upload()
{
    for (Chunk& chunk : chunks)
        chunk.texture->Upload(true);
}

void ChunkedTexture::Release()
{
    for (Chunk& chunk : chunks) {
        chunk.texture->Release();
        delete chunk.texture;
    }
    chunks.clear();
}

void ChunkedTexture::Draw(int x, int y)
{
    // Each cell drawn costs the software renderer as much as a visible one.
    const bool partsOnly = TransparentTexelsDrawNothing();
    for (Chunk& chunk : chunks) {
        if (partsOnly && chunk.visible.empty())
            continue;
        chunk.texture->Bind();
        if (!partsOnly) {
            Render::g_RenderDevice.DrawQuad(x + chunk.offsetX, y + chunk.offsetY, chunkWidth, chunkHeight);
            continue;
        }
        const float w = float(chunkWidth), h = float(chunkHeight);
        for (const Part& part : chunk.visible)
            Render::g_RenderDevice.DrawTexture(x + chunk.offsetX + part.x, y + chunk.offsetY + part.y, part.width,
                                               part.height, float(part.x) / w, float(part.x + part.width) / w,
                                               float(part.y) / h, float(part.y + part.height) / h);
    }
}
