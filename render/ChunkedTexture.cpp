#include "render/ChunkedTexture.h"

#include "foundation/XmlReaders.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "foundation/log/HtmlLog.h"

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
            chunks.push_back(Chunk{texture, x0, y0});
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
    for (Chunk& chunk : chunks) {
        chunk.texture->Bind();
        Render::g_RenderDevice.DrawQuad(x + chunk.offsetX, y + chunk.offsetY, chunkWidth, chunkHeight);
    }
}
