#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class Image;

// One bit per square cell of a picture: set means solid. Rows run from the
// picture's bottom upward, bits least significant first; ".alphamap" files
// hold exactly these bytes.
class HitMask {
public:
    static size_t BytesPerRow(int width, int cell);
    static size_t ByteCount(int width, int height, int cell);

    void SetCellSize(uint8_t cell)
    {
        if (cell != 0)
            _cell = cell;
    }
    uint8_t GetCellSize() const { return _cell; }
    bool IsEmpty() const { return !_bits; }
    void Clear()
    {
        _bits.reset();
        _size = 0;
    }
    const uint8_t* GetBits() const { return _bits.get(); }
    size_t GetByteCount() const { return _size; }

    // From the pixels' alpha, for a w x h picture drawn at scale (sx, sy). Pictures
    // without a readable alpha leave the mask as it was.
    void Build(const Image& image, uint8_t threshold, int width, int height, float sx, float sy);
    // From an ".alphamap" file; a "@2x" path reads the plain file and spreads it
    // over the doubled picture.
    void Load(const std::string& path, int width, int height, float sx, float sy);
    // The bit of the cell holding pixel (x, y), rows as wide as a width-pixel picture.
    bool IsSolid(int x, int y, int width) const;

private:
    void Allocate(int width, int height);
    void SetBit(size_t rowBytes, int cx, int cy) { _bits[cy * rowBytes + cx / 8] |= uint8_t(1u << (cx % 8)); }

    std::shared_ptr<uint8_t[]> _bits;
    size_t _size = 0;
    uint8_t _cell = 1;
};
