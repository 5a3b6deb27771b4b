/*
 * Decodes picture files into Image objects, reads only their size and alpha, and reshapes decoded
 * pixels. Load and ReadInfo both go through FindImageVariant and the format readers, and the
 * readers install pixels through SetPixels. PadToPowerOfTwo and ExpandToBgra then replace the
 * buffer with a reworked one.
 */
#include "render/Image.h"

#include <cstring>
#include <new>

#include "render/GfxFileInfo.h"
#include "render/ImageFiles.h"
#include "log/HtmlLog.h"

namespace {

// Indexed by pixel-type code, 0 to 9.
const char* const kPixelTypeNames[] = {
    "default", "8888", "888", "4444", "5551", "565", "gray", "alpha", "gray-alpha", "compressed"};

int NextPowerOfTwo(int value)
{
    // Smallest power of two not below the value, e.g. 100 gives 128; values up to 1 give 1.
    int result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

} // namespace

uint8_t PixelTypeFromName(const char* name)
{
    // Null and unmatched names both give the default type.
    if (!name)
        return kPixelDefault;
    // Lookup order of the old table: "565" is tried before "5551".
    static const uint8_t kOrder[] = {0, 1, 2, 3, 5, 4, 6, 7, 8, 9};
    for (uint8_t code : kOrder) {
        if (std::strcmp(name, kPixelTypeNames[code]) == 0)
            return code;
    }
    return kPixelDefault;
}

const char* PixelTypeName(int code)
{
    return code >= 0 && code <= 9 ? kPixelTypeNames[code] : "???";
}

void Image::SetPixels(int width, int height, int bytesPerPixel, uint8_t pixelType, bool hasAlpha, PixelBuffer pixels)
{
    _width = width;
    _height = height;
    _bytesPerPixel = static_cast<uint8_t>(bytesPerPixel);
    _pixelType = pixelType;
    _hasAlpha = hasAlpha;
    // Zero compression marks the pixels as plain, which PadToPowerOfTwo and HitMask::Build
    // require; the mip count is kept as it was.
    _compression = 0;
    _dataSize = 0;
    _pixels = std::move(pixels);
}

void Image::PadToPowerOfTwo()
{
    if (_compression != 0)
        return;
    const int width2 = NextPowerOfTwo(_width);
    const int height2 = NextPowerOfTwo(_height);
    const size_t rowBytes = static_cast<size_t>(_width) * _bytesPerPixel;
    const size_t rowBytes2 = static_cast<size_t>(width2) * _bytesPerPixel;
    // Each row goes to the same row index in a zeroed buffer, and rows run bottom-up, so the
    // picture stays bottom-left with zero bytes to its right and above. E.g. 100x60 at 4 bytes
    // becomes 128x64, and rows of 400 bytes go into rows of 512. Without pixels the result is an
    // all-zero buffer.
    PixelBuffer padded(new uint8_t[rowBytes2 * height2]);
    std::memset(padded.get(), 0, rowBytes2 * height2);
    if (_pixels) {
        for (int row = 0; row < _height; ++row) {
            std::memcpy(padded.get() + row * rowBytes2, _pixels.get() + row * rowBytes, rowBytes);
        }
    }
    _pixels = std::move(padded);
    _width = width2;
    _height = height2;
}

void Image::ExpandToBgra()
{
    // Four-byte pixels are taken as already B,G,R,A and kept, whatever their type.
    if (!_pixels || _bytesPerPixel == 4 || _bytesPerPixel == 0)
        return;
    const size_t count = static_cast<size_t>(_width) * _height;
    PixelBuffer wide(new uint8_t[count * 4]);
    const uint8_t* in = _pixels.get();
    uint8_t* out = wide.get();
    switch (_bytesPerPixel) {
    case 3:
        for (size_t i = 0; i < count; ++i, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 255;
        }
        break;
    case 2:
        for (size_t i = 0; i < count; ++i, in += 2, out += 4) {
            // Grey plus alpha: e.g. (0x40, 0x80) becomes 0x40, 0x40, 0x40, 0x80.
            out[0] = out[1] = out[2] = in[0];
            out[3] = in[1];
        }
        break;
    default:
        // One byte is either alpha over white or opaque grey, told apart only by the pixel type.
        if (_pixelType == kPixelAlpha) {
            for (size_t i = 0; i < count; ++i, ++in, out += 4) {
                out[0] = out[1] = out[2] = 255;
                out[3] = *in;
            }
        } else {
            for (size_t i = 0; i < count; ++i, ++in, out += 4) {
                out[0] = out[1] = out[2] = *in;
                out[3] = 255;
            }
        }
        break;
    }
    _pixels = std::move(wide);
    _bytesPerPixel = 4;
    // The alpha flag is left as it was.
    _pixelType = kPixel8888;
}

void Image::Load(const std::string& path)
{
    std::string file = path;
    std::string alpha;
    // FindImageVariant rewrites file to the variant it found; the path kept afterwards is the
    // requested one, even when nothing was found.
    switch (FindImageVariant(file, alpha)) {
    case kImagePng: ReadPngImage(this, file, nullptr); break;
    case kImageJpeg:
        if (!alpha.empty()) {
            ReadJpegPairImage(this, file, alpha);
        } else {
            ReadJpegImage(this, file, nullptr);
        }
        break;
    case kImageDds: ReadDdsImage(this, file, nullptr); break;
    default: LogError("Image file " + file + " not found"); break;
    }
    _path = path;
}

void Image::ReadInfo(const std::string& path)
{
    // A table hit skips every file access.
    if (const std::shared_ptr<GfxFileInfo> known = FindGfxFileInfo(path)) {
        _width = known->width;
        _height = known->height;
        _hasAlpha = known->hasAlpha;
        return;
    }
    std::string file = path;
    std::string alpha;
    GfxFileInfo header;
    switch (FindImageVariant(file, alpha)) {
    case kImagePng: ReadPngImage(nullptr, file, &header); break;
    case kImageJpeg:
        ReadJpegImage(nullptr, file, &header);
        // JPEG alpha depends on whether an alpha file exists, not on what the header read reports.
        header.hasAlpha = !alpha.empty();
        break;
    case kImageDds: ReadDdsImage(nullptr, file, &header); break;
    // When no variant exists, size and alpha stay as they were.
    default: LogError("Image file " + path + ".* not found"); return;
    }
    _width = header.width;
    _height = header.height;
    _hasAlpha = header.hasAlpha;
}
