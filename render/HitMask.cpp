/*
 * Fills a one-bit-per-cell hit mask from a decoded picture's alpha (Build) or from an ".alphamap"
 * file (Load), and answers point lookups (IsSolid). Both fillers start with Allocate, which sizes
 * a zeroed buffer for the drawn size under the current cell size, then set bits through SetBit
 * with the stride from BytesPerRow. IsSolid recomputes that stride from the width it is given, so
 * it needs the width the mask was made for.
 */
#include "render/HitMask.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/FileUtils.h"
#include "foundation/ResourcePacks.h"
#include "render/Image.h"
#include "log/HtmlLog.h"

namespace {

// Byte of the pixel that carries alpha, by pixel type; -1 when none does.
int AlphaByte(const Image& image)
{
    // Offsets are within one pixel; for 4444 and 5551 the alpha lies in the first byte and AlphaOf
    // takes out its bits.
    switch (image.GetPixelType()) {
    case kPixel8888: return 3;
    case kPixel4444:
    case kPixel5551:
    case kPixelAlpha: return 0;
    case kPixelGrayAlpha: return 1;
    // A default type is judged by size alone: 4 bytes are read as B,G,R,A and 2 bytes as grey plus
    // alpha.
    case kPixelDefault:
        if (image.GetBytesPerPixel() == 4)
            return 3;
        if (image.GetBytesPerPixel() == 2)
            return 1;
        return -1;
    default: return -1;
    }
}

uint8_t AlphaOf(uint8_t pixelType, const uint8_t* pixel, int alphaByte)
{
    switch (pixelType) {
    // The low nibble of the first byte moves to the top, e.g. 0x0F gives 240; the 5551 case gives
    // 0 or 128 from bit 0.
    case kPixel4444: return uint8_t((pixel[0] & 0x0F) << 4);
    case kPixel5551: return uint8_t((pixel[0] & 1) << 7);
    default: return pixel[alphaByte];
    }
}

} // namespace

size_t HitMask::BytesPerRow(int width, int cell)
{
    // Columns and bytes both round up, e.g. width 100 and cell 4 give 25 columns and 4 bytes; a
    // negative width counts as zero.
    const size_t columns = (static_cast<size_t>(std::max(width, 0)) + cell - 1) / cell;
    return (columns + 7) / 8;
}

size_t HitMask::ByteCount(int width, int height, int cell)
{
    const size_t rows = (static_cast<size_t>(std::max(height, 0)) + cell - 1) / cell;
    return rows * BytesPerRow(width, cell);
}

void HitMask::Allocate(int width, int height)
{
    _size = ByteCount(width, height, _cell);
    // The old buffer is dropped and every cell starts clear, so cells never set read as not solid.
    _bits.reset(new uint8_t[_size]);
    std::memset(_bits.get(), 0, _size);
}

void HitMask::Build(const Image& image, uint8_t threshold, int width, int height, float sx, float sy)
{
    const int alphaByte = AlphaByte(image);
    if (image.GetCompression() != 0 || !image.HasAlpha() || alphaByte < 0 || !image.GetPixels()) {
        return;
    }
    // Sizes are 16-bit in the mask format.
    const int maskWidth = static_cast<uint16_t>(static_cast<int>(width * sx));
    // E.g. a 100-wide picture at sx 1.5 gives a mask 150 pixels wide.
    const int maskHeight = static_cast<uint16_t>(static_cast<int>(height * sy));
    Allocate(maskWidth, maskHeight);
    const size_t rowBytes = BytesPerRow(maskWidth, _cell);
    const bool scaled = sx != 1.0f || sy != 1.0f;
    const int bytesPerPixel = image.GetBytesPerPixel();
    const uint8_t pixelType = image.GetPixelType();
    const int cellsWide = static_cast<int>((maskWidth + _cell - 1) / _cell);
    const int cellsHigh = static_cast<int>((maskHeight + _cell - 1) / _cell);
    // A cell is solid when any of its pixels reaches the threshold; the break ends the x scan and
    // the !solid test ends the y scan.
    for (int cy = 0; cy < cellsHigh; ++cy) {
        for (int cx = 0; cx < cellsWide; ++cx) {
            const int xEnd = std::min(maskWidth, (cx + 1) * _cell);
            const int yEnd = std::min(maskHeight, (cy + 1) * _cell);
            bool solid = false;
            for (int y = cy * _cell; y < yEnd && !solid; ++y) {
                for (int x = cx * _cell; x < xEnd; ++x) {
                    // The nearest source pixel is found by truncation: at sx 2, mask x 5 reads
                    // source x 2. Source pixels beyond the picture count as clear.
                    const int sourceX = scaled ? static_cast<int>(x / sx) : x;
                    const int sourceY = scaled ? static_cast<int>(y / sy) : y;
                    if (sourceX >= image.GetWidth() || sourceY >= image.GetHeight())
                        continue;
                    const uint8_t* pixel =
                        image.GetPixels() + (static_cast<size_t>(sourceY) * image.GetWidth() + sourceX) * bytesPerPixel;
                    if (AlphaOf(pixelType, pixel, alphaByte) >= threshold) {
                        solid = true;
                        break;
                    }
                }
            }
            if (solid)
                SetBit(rowBytes, cx, cy);
        }
    }
}

void HitMask::Load(const std::string& requestedPath, int width, int height, float sx, float sy)
{
    std::string path = requestedPath;
    // A "@2x" request reads the half-size file: width and height halve and the scales double, so
    // the mask keeps the doubled size. E.g. width 200 at scale 1 becomes file width 100 at scale
    // 2, which is still 200.
    const size_t doubled = path.find("@2x");
    if (doubled != std::string::npos) {
        path.erase(doubled, 3);
        width /= 2;
        height /= 2;
        sx *= 2;
        sy *= 2;
    }
    const int maskWidth = static_cast<uint16_t>(static_cast<int>(width * sx));
    const int maskHeight = static_cast<uint16_t>(static_cast<int>(height * sy));
    Allocate(maskWidth, maskHeight);
    // The mask may be packed with its picture: FileExists found it there, so read it there too.
    const uint8_t* file = nullptr;
    size_t fileBytes = 0;
    std::unique_ptr<char[]> data;
    ResourcePacks& packs = ResourcePacks::Instance();
    if (packs.HasPacks() && packs.Open(path)) {
        file = packs.Window().data;
        fileBytes = static_cast<size_t>(packs.Window().size);
    } else {
        std::int32_t fileSize = 0;
        data = ReadWholeFile(path, &fileSize, 0);
        // An unreadable file leaves the freshly allocated mask all clear.
        if (!data)
            return;
        file = reinterpret_cast<const uint8_t*>(data.get());
        fileBytes = static_cast<size_t>(fileSize);
    }

    // The file's rows are as wide as the unscaled picture.
    const size_t fileRowBytes = BytesPerRow(width, _cell);
    if (maskWidth == width && maskHeight == height) {
        if (fileBytes != _size) {
            g_Log.Write("AlphaMap size doesn't corespondent to the size of loading " + path);
        }
        // A short file leaves the rest of the mask clear.
        std::memcpy(_bits.get(), file, std::min(fileBytes, _size));
        return;
    }
    // A scaled picture: each cell takes the bit of the file's cell it covers.
    const size_t rowBytes = BytesPerRow(maskWidth, _cell);
    const int cellsWide = (maskWidth + _cell - 1) / _cell;
    const int cellsHigh = (maskHeight + _cell - 1) / _cell;
    for (int cy = 0; cy < cellsHigh; ++cy) {
        // Cell indices are divided by the scale directly: at sx 2, cell 5 reads file cell 2 (byte
        // 0, bit 2). File cells outside a row or past the file's end stay clear.
        const size_t sourceRow = static_cast<size_t>(cy / sy);
        for (int cx = 0; cx < cellsWide; ++cx) {
            const size_t sourceColumn = static_cast<size_t>(cx / sx);
            const size_t index = sourceRow * fileRowBytes + sourceColumn / 8;
            if (sourceColumn / 8 < fileRowBytes && index < fileBytes && (file[index] >> (sourceColumn % 8) & 1)) {
                SetBit(rowBytes, cx, cy);
            }
        }
    }
}

bool HitMask::IsSolid(int x, int y, int width) const
{
    if (!_bits || x < 0 || y < 0)
        return false;
    // E.g. cell 4 and width 100 (4 bytes a row), pixel (37, 10): row 2, byte 8 + 1 = 9, bit 1. An
    // index past the buffer reads as not solid.
    const size_t index = static_cast<size_t>(y / _cell) * BytesPerRow(width, _cell) + x / _cell / 8;
    if (index >= _size)
        return false;
    return _bits[index] >> (x / _cell % 8) & 1;
}
