// DDS textures hold DXT blocks. They are decoded here to 8888 pixels, because
// the texture upload copies plain 4-byte pixels only.
#include <cstring>
#include <new>

#include "render/GfxFileInfo.h"
#include "render/Image.h"
#include "render/ImageCodecs.h"

namespace {

// Block data starts this many bytes into the file; shorter files are rejected before any field is
// read.
constexpr size_t kHeaderSize = 128;

uint32_t ReadLe32(const uint8_t* p)
{
    // Little-endian whatever the host's byte order: bytes 01 02 00 00 give 0x201 = 513.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    // Packs four characters with the first in the low byte, so the result compares equal to a
    // little-endian read of the file's format field.
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

constexpr uint32_t kDxt1 = FourCC('D', 'X', 'T', '1');
constexpr uint32_t kDxt3 = FourCC('D', 'X', 'T', '3');
constexpr uint32_t kDxt5 = FourCC('D', 'X', 'T', '5');

// Four B,G,R,A colours of a DXT colour block; the three-colour mode with
// transparent black exists only in DXT1.
void ColourPalette(const uint8_t* block, bool allowThreeColour, uint8_t palette[4][4])
{
    // The two 16-bit endpoint colours, 5 bits red, 6 green and 5 blue from the top bit down.
    const unsigned c0 = block[0] | block[1] << 8;
    const unsigned c1 = block[2] | block[3] << 8;
    const unsigned ends[2] = {c0, c1};
    for (int i = 0; i < 2; ++i) {
        const unsigned r = ends[i] >> 11 & 31, g = ends[i] >> 5 & 63, b = ends[i] & 31;
        // Bit replication widens each channel to 8 bits and keeps full intensity full: 31 gives
        // 248 | 7 = 255, and 0 gives 0.
        palette[i][0] = uint8_t(b << 3 | b >> 2);
        palette[i][1] = uint8_t(g << 2 | g >> 4);
        palette[i][2] = uint8_t(r << 3 | r >> 2);
        palette[i][3] = 255;
    }
    for (int k = 0; k < 3; ++k) {
        // DXT3 and DXT5 pass allowThreeColour as false, so they always get four opaque colours;
        // DXT1 picks the mode by comparing the endpoints as numbers.
        if (c0 > c1 || !allowThreeColour) {
            palette[2][k] = uint8_t((2 * palette[0][k] + palette[1][k]) / 3);
            palette[3][k] = uint8_t((palette[0][k] + 2 * palette[1][k]) / 3);
        } else {
            palette[2][k] = uint8_t((palette[0][k] + palette[1][k]) / 2);
            // With c0 <= c1 in DXT1, index 2 is the midpoint and index 3 is transparent black.
            palette[3][k] = 0;
        }
    }
    palette[2][3] = 255;
    palette[3][3] = (c0 > c1 || !allowThreeColour) ? 255 : 0;
}

// Decodes one 4x4 block into 16 B,G,R,A pixels, row 0 being the block's top row.
void DecodeBlock(const uint8_t* block, uint32_t format, uint8_t out[16][4])
{
    // DXT3 and DXT5 blocks put 8 alpha bytes before their 8-byte colour block.
    const uint8_t* colour = format == kDxt1 ? block : block + 8;
    uint8_t palette[4][4];
    ColourPalette(colour, format == kDxt1, palette);
    // Sixteen 2-bit indices, texel 0 in the lowest bits, running left to right and then down.
    const uint32_t indices = ReadLe32(colour + 4);
    for (int i = 0; i < 16; ++i)
        std::memcpy(out[i], palette[indices >> (2 * i) & 3], 4);

    if (format == kDxt3) {
        for (int i = 0; i < 16; ++i) {
            // Explicit alpha: one 4-bit value per texel, low nibble first; times 17 spreads 0..15
            // over 0..255, so 15 gives 255.
            const unsigned nibble = block[i / 2] >> (4 * (i & 1)) & 15;
            out[i][3] = uint8_t(nibble * 17);
        }
    } else if (format == kDxt5) {
        unsigned alpha[8];
        alpha[0] = block[0];
        alpha[1] = block[1];
        // Interpolated alpha: with alpha0 > alpha1 there are six in-between steps, so 255 and 0
        // give alpha[2] = 6 * 255 / 7 = 218; otherwise four steps plus a fixed 0 and 255.
        if (alpha[0] > alpha[1]) {
            for (int i = 1; i < 7; ++i)
                alpha[i + 1] = ((7 - i) * alpha[0] + i * alpha[1]) / 7;
        } else {
            for (int i = 1; i < 5; ++i)
                alpha[i + 1] = ((5 - i) * alpha[0] + i * alpha[1]) / 5;
            alpha[6] = 0;
            alpha[7] = 255;
        }
        // The remaining 48 bits hold sixteen 3-bit indices into the alpha table, texel 0 lowest.
        uint64_t bits = 0;
        for (int i = 0; i < 6; ++i)
            bits |= uint64_t(block[2 + i]) << (8 * i);
        for (int i = 0; i < 16; ++i)
            out[i][3] = uint8_t(alpha[bits >> (3 * i) & 7]);
    }
}

} // namespace

bool DecodeDds(ImageBytes in, Image* image, GfxFileInfo* info, std::string& error)
{
    if (in.size < kHeaderSize) {
        error = "DDS header is cut short";
        return false;
    }
    // Height comes before width at the header's fixed offsets; the format code is read as a
    // FourCC.
    const int height = static_cast<int>(ReadLe32(in.data + 12));
    const int width = static_cast<int>(ReadLe32(in.data + 16));
    const uint32_t format = ReadLe32(in.data + 84);
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
        error = "DDS size out of range";
        return false;
    }
    // A size query stops here, before the format is checked, and reports alpha for any code other
    // than DXT1.
    if (info) {
        info->width = width;
        info->height = height;
        info->hasAlpha = format != kDxt1;
        return true;
    }
    if (format != kDxt1 && format != kDxt3 && format != kDxt5) {
        error = "DDS format is not DXT1, DXT3 or DXT5";
        return false;
    }
    // Partial edge blocks still take whole blocks: a 5x5 DXT1 picture needs 2 * 2 blocks of 8
    // bytes, 32 in all.
    const size_t blockBytes = format == kDxt1 ? 8 : 16;
    const size_t blocksWide = (static_cast<size_t>(width) + 3) / 4;
    const size_t blocksHigh = (static_cast<size_t>(height) + 3) / 4;
    // Subtracting on the left keeps the comparison from wrapping, since the size is already known
    // to be at least the header.
    if (in.size - kHeaderSize < blocksWide * blocksHigh * blockBytes) {
        error = "DDS data is cut short";
        return false;
    }
    PixelBuffer pixels;
    try {
        // Even within kMaxImageSide per side the buffer can exceed free memory; that is reported
        // as an error instead of escaping as an exception.
        pixels.reset(new uint8_t[static_cast<size_t>(width) * height * 4]);
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return false;
    }
    const uint8_t* block = in.data + kHeaderSize;
    uint8_t texels[16][4];
    for (size_t by = 0; by < blocksHigh; ++by) {
        for (size_t bx = 0; bx < blocksWide; ++bx, block += blockBytes) {
            DecodeBlock(block, format, texels);
            for (size_t ty = 0; ty < 4; ++ty) {
                const size_t y = by * 4 + ty; // from the top
                if (y >= static_cast<size_t>(height))
                    break;
                // Rows are stored bottom-up: the data's top row, y = 0, lands in the buffer's last
                // row, height - 1.
                uint8_t* row = pixels.get() + (height - 1 - y) * static_cast<size_t>(width) * 4;
                for (size_t tx = 0; tx < 4; ++tx) {
                    const size_t x = bx * 4 + tx;
                    // Texels of edge blocks beyond the width are decoded but not copied.
                    if (x < static_cast<size_t>(width))
                        std::memcpy(row + x * 4, texels[ty * 4 + tx], 4);
                }
            }
        }
    }
    // Always four bytes per pixel as decoded, with alpha flagged only for DXT3 and DXT5.
    image->SetPixels(width, height, 4, kPixel8888, format != kDxt1, std::move(pixels));
    return true;
}
