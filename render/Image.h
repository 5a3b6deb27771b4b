#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Pixel-type codes; sheet files name them and hit masks read alpha by them.
enum PixelType : uint8_t {
    kPixelDefault = 0,
    kPixel8888 = 1,
    kPixel888 = 2,
    kPixel4444 = 3,
    kPixel5551 = 4,
    kPixel565 = 5,
    kPixelGray = 6,
    kPixelAlpha = 7,
    kPixelGrayAlpha = 8,
    kPixelCompressed = 9,
};

uint8_t PixelTypeFromName(const char* name);
const char* PixelTypeName(int code);

using PixelBuffer = std::shared_ptr<uint8_t[]>;

// A decoded picture: rows bottom-up, colour bytes blue, green, red, alpha.
// Copies share one pixel buffer.
class Image {
public:
    Image() = default;
    explicit Image(const std::string& path) { Load(path); }

    // Decodes the variant of the path that exists (DDS, JPEG pair, JPEG, PNG).
    void Load(const std::string& path);
    // Size and alpha only: from "GfxFileInfo.xml", else from the file's header.
    void ReadInfo(const std::string& path);
    void FreePixels() { _pixels.reset(); }
    // Enlarges the buffer to power-of-two sides; the picture stays at the bottom-left.
    void PadToPowerOfTwo();
    // Converts whatever the decoder produced into 4-byte B,G,R,A pixels, the one
    // layout a texture upload copies.
    void ExpandToBgra();

    // Installs freshly decoded pixels.
    void SetPixels(int width, int height, int bytesPerPixel, uint8_t pixelType, bool hasAlpha, PixelBuffer pixels);
    void SetSize(int width, int height)
    {
        _width = width;
        _height = height;
    }
    void SetHasAlpha(bool hasAlpha) { _hasAlpha = hasAlpha; }
    void SetPath(const std::string& path) { _path = path; }

    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }
    int GetDataSize() const { return _dataSize; }
    uint32_t GetCompression() const { return _compression; }
    uint8_t* GetPixels() const { return _pixels.get(); }
    const PixelBuffer& GetPixelBuffer() const { return _pixels; }
    int GetMipCount() const { return _mipCount; }
    int GetBytesPerPixel() const { return _bytesPerPixel; }
    uint8_t GetPixelType() const { return _pixelType; }
    bool HasAlpha() const { return _hasAlpha; }
    const std::string& GetPath() const { return _path; }
    size_t GetByteCount() const { return static_cast<size_t>(_width) * static_cast<size_t>(_height) * _bytesPerPixel; }

private:
    int _width = 0;
    int _height = 0;
    int _dataSize = 0;
    uint32_t _compression = 0;
    PixelBuffer _pixels;
    uint8_t _mipCount = 1;
    uint8_t _bytesPerPixel = 0;
    uint8_t _pixelType = kPixelDefault;
    bool _hasAlpha = false;
    std::string _path;
};
