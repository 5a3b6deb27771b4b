// PNG through libpng. libpng reports errors by longjmp, so every libpng call
// runs inside a function that owns no C++ objects past its setjmp; buffers are
// allocated by the caller before the jump point.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "render/GfxFileInfo.h"
#include "render/Image.h"
#include "render/ImageCodecs.h"

namespace {

// Passed to libpng as both the error pointer and the I/O pointer. position starts at 8 because
// DecodePng has already checked the signature bytes. message receives libpng's error text, and
// DecodePng copies it into error.
struct PngStream {
    const uint8_t* data;
    size_t size;
    size_t position;
    char message[200];
};

// Does not return: png_longjmp goes back to the setjmp of ReadPngHeader or ReadPngRows, which then
// returns false.
void PngFail(png_structp png, png_const_charp message)
{
    auto* stream = static_cast<PngStream*>(png_get_error_ptr(png));
    std::snprintf(stream->message, sizeof stream->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop decoding or encoding.
void PngIgnoreWarning(png_structp, png_const_charp) { }

void PngReadBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* stream = static_cast<PngStream*>(png_get_io_ptr(png));
    // Compares against the bytes that remain, so the subtraction cannot wrap while position <=
    // size. With size 100, position 96 and length 8, the test 8 > 4 raises the error.
    if (length > stream->size - stream->position)
        png_error(png, "file is truncated");
    std::memcpy(out, stream->data + stream->position, length);
    stream->position += length;
}

// ReadPngHeader fills this. fileColorType is taken before the transforms and decides hasAlpha;
// colorType and rowBytes are taken after them. EncodePng uses only width and height.
struct PngLayout {
    png_uint_32 width;
    png_uint_32 height;
    int fileColorType;
    int colorType; // after the transforms
    size_t rowBytes;
};

// Reads the header and, for decoding, sets up the transforms to 8-bit B,G,R(,A).
bool ReadPngHeader(png_structp png, png_infop info, bool decode, PngLayout* layout)
{
    // Nonzero means a libpng error jumped back here, with the message already stored in the
    // stream.
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Must match the stream's starting position of 8, or libpng would read the signature twice.
    png_set_sig_bytes(png, 8);
    // Files wider or taller than kMaxImageSide fail in png_read_info through PngFail.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &layout->width, &layout->height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    layout->fileColorType = colorType;
    // Info-only mode (a non-null info) stops after IHDR and sets no transforms.
    if (!decode)
        return true;

    if (bitDepth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    // Packed grey rows would not match one byte per pixel.
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    // A tRNS chunk adds alpha: grey becomes grey-alpha, and RGB or palette becomes RGBA.
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA ||
        colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_bgr(png);
    }
    // Without a gAMA chunk the file is taken to match the 2.2 screen: no correction.
    double fileGamma = 0.0;
    // Converts from the file's gamma to a 2.2 screen.
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.2, fileGamma);
    png_set_interlace_handling(png);
    // Needed so that colorType and rowBytes below describe the transformed rows, not the file's.
    png_read_update_info(png, info);
    layout->colorType = png_get_color_type(png, info);
    layout->rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool ReadPngRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

struct PngOutput {
    std::vector<uint8_t>* bytes;
    char message[200];
};

void PngWriteFail(png_structp png, png_const_charp message)
{
    auto* output = static_cast<PngOutput*>(png_get_error_ptr(png));
    std::snprintf(output->message, sizeof output->message, "%s", message);
    png_longjmp(png, 1);
}

void PngWriteBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    output->bytes->insert(output->bytes->end(), data, data + length);
}

void PngFlush(png_structp) { }

bool WritePngRows(png_structp png, png_infop info, const PngLayout& layout, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, layout.width, layout.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool DecodePng(ImageBytes in, Image* image, GfxFileInfo* info, std::string& error)
{
    if (in.size < 8 || png_sig_cmp(in.data, 0, 8) != 0) {
        error = "Error while checking signature";
        return false;
    }
    PngStream stream {in.data, in.size, 8, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &stream, PngFail, PngIgnoreWarning);
    if (!png) {
        error = "Error while allocating memory for reading data";
        return false;
    }
    png_infop pngInfo = png_create_info_struct(png);
    if (!pngInfo) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "Error while reading texture info";
        return false;
    }
    png_set_read_fn(png, &stream, PngReadBytes);

    const bool decode = info == nullptr;
    PngLayout layout {};
    bool ok = ReadPngHeader(png, pngInfo, decode, &layout);
    PixelBuffer pixels;
    int bytesPerPixel = 0;
    if (ok && decode) {
        switch (layout.colorType) {
        case PNG_COLOR_TYPE_GRAY: bytesPerPixel = 1; break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: bytesPerPixel = 2; break;
        case PNG_COLOR_TYPE_RGB: bytesPerPixel = 3; break;
        case PNG_COLOR_TYPE_RGB_ALPHA: bytesPerPixel = 4; break;
        default: bytesPerPixel = 0; break;
        }
        // One byte per channel is required: a width-10 RGBA image must have rowBytes of 40. Any
        // other layout is rejected.
        if (bytesPerPixel == 0 || layout.rowBytes != layout.width * bytesPerPixel) {
            std::snprintf(stream.message, sizeof stream.message, "unsupported pixel layout");
            ok = false;
        }
    }
    if (ok && decode) {
        std::vector<png_bytep> rows;
        try {
            // A failed allocation is caught here, so it ends up in the same error path as a libpng
            // failure.
            pixels.reset(new uint8_t[layout.rowBytes * layout.height]);
            rows.resize(layout.height);
        } catch (const std::bad_alloc&) {
            std::snprintf(stream.message, sizeof stream.message, "out of memory");
            ok = false;
        }
        if (ok) {
            // The file's top row goes last: images are stored bottom-up.
            for (png_uint_32 i = 0; i < layout.height; ++i) {
                // With a height of 3, file row 0 goes to offset 2*rowBytes and file row 2 goes to
                // offset 0.
                rows[i] = pixels.get() + (layout.height - 1 - i) * layout.rowBytes;
            }
            ok = ReadPngRows(png, rows.data());
        }
    }
    // Runs on every path after creation, whether or not the header or rows failed.
    png_destroy_read_struct(&png, &pngInfo, nullptr);
    if (!ok) {
        error = stream.message;
        return false;
    }

    if (!decode) {
        info->width = static_cast<int>(layout.width);
        info->height = static_cast<int>(layout.height);
        // Only plain grey and plain RGB files report no alpha. Palette files count as having alpha
        // even without a tRNS chunk.
        info->hasAlpha = layout.fileColorType != PNG_COLOR_TYPE_GRAY && layout.fileColorType != PNG_COLOR_TYPE_RGB;
        return true;
    }
    // Indexed by bytesPerPixel, which is 1 to 4 here; entry 0 is never reached because zero was
    // rejected above.
    static const uint8_t kTypes[] = {0, kPixelGray, kPixelGrayAlpha, kPixel888, kPixel8888};
    image->SetPixels(static_cast<int>(layout.width), static_cast<int>(layout.height), bytesPerPixel,
        kTypes[bytesPerPixel], bytesPerPixel == 2 || bytesPerPixel == 4, std::move(pixels));
    return true;
}

bool EncodePng(const Image& source, std::vector<uint8_t>& out)
{
    // Works on a copy, so the source keeps its format. After ExpandToBgra there are four bytes per
    // pixel, which the row stride below assumes.
    Image image = source;
    image.ExpandToBgra();
    if (!image.GetPixels() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return false;

    PngOutput output {&out, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, PngWriteFail, PngIgnoreWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // PngWriteBytes appends to out; it does not clear what out already holds.
    png_set_write_fn(png, &output, PngWriteBytes, PngFlush);
    PngLayout layout {};
    layout.width = static_cast<png_uint_32>(image.GetWidth());
    layout.height = static_cast<png_uint_32>(image.GetHeight());
    std::vector<png_bytep> rows(layout.height);
    const size_t rowBytes = static_cast<size_t>(layout.width) * 4;
    for (png_uint_32 i = 0; i < layout.height; ++i) {
        // The same bottom-up flip as in decoding, so the file's first row is the image's last.
        rows[i] = image.GetPixels() + (layout.height - 1 - i) * rowBytes;
    }
    // WritePngRows declares RGBA and turns on BGR swapping, so the in-memory B,G,R,A order is
    // written as standard RGBA.
    const bool ok = WritePngRows(png, info, layout, rows.data());
    png_destroy_write_struct(&png, &info);
    return ok;
}
