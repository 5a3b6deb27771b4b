/*
 * Decodes a PNG file into a top-down 8-bit RGBA vector, first recording the file's own size,
 * colour type, bit depth, interlacing and gamma presence. ReadPng opens the file, optionally hands
 * stdio a caller's buffer, and calls Decode; a libpng error jumps back to Decode's setjmp, and the
 * only result is false.
 */
#include "tools/crimplet/PngReader.h"

#include <csetjmp>
#include <cstdio>
#include <png.h>

namespace Crimplet {

namespace {

void RequestRgba(png_structp png, png_infop info)
{
    const png_byte colorType = png_get_color_type(png, info);
    // Expands palettes to RGB, gray below 8 bits to 8 bits and tRNS transparency to an alpha
    // channel.
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // libpng adds the filler only to pixels without an alpha channel, so every pixel ends as 4
    // bytes.
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
}

// Kept free of C++ objects with destructors of its own, as a libpng error longjmps back here.
bool Decode(std::FILE* file, DecodedPng& decoded)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // Read before the transforms are set, so these fields describe the file, not the RGBA output.
    decoded.width = png_get_image_width(png, info);
    decoded.height = png_get_image_height(png, info);
    decoded.colorType = png_get_color_type(png, info);
    decoded.bitDepth = png_get_bit_depth(png, info);
    decoded.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    decoded.hasGamma = png_get_valid(png, info, PNG_INFO_gAMA) != 0;
    RequestRgba(png, info);
    // Seven passes for Adam7, one otherwise; each pass rewrites rows in place, so every row is
    // read in every pass.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // Four bytes per pixel after the transforms, computed rather than taken from libpng.
    const std::size_t rowBytes = std::size_t(decoded.width) * 4;
    // Every row is decoded over, so a reused buffer needs no clearing.
    decoded.rgba.resize(rowBytes * decoded.height);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < decoded.height; ++y)
            png_read_row(png, decoded.rgba.data() + y * rowBytes, nullptr);
    // Reads the chunks after the image data too, so damage there also makes the read fail.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

bool ReadPng(const std::string& path, DecodedPng& png, char* buffer, std::size_t bufferSize)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // setvbuf must come before the first read, and the buffer must stay valid until fclose.
    if (buffer)
        std::setvbuf(file, buffer, _IOFBF, bufferSize);
    const bool decoded = Decode(file, png);
    std::fclose(file);
    return decoded;
}

} // namespace Crimplet
