/*
 * Implements the JPEG entry points over libjpeg. Decoding goes through JpegReader, which reads the
 * header when it is built and decodes rows when asked. Each decoder allocates the whole pixel
 * buffer before any row is decoded. EncodeJpeg copies the image, widens the copy to 4-byte pixels
 * and feeds three bytes of each to libjpeg's compressor, which writes into memory.
 */
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>

#include "render/GfxFileInfo.h"
#include "render/Image.h"
#include "render/ImageCodecs.h"
#include "render/JpegReader.h"

namespace {

PixelBuffer AllocatePixels(size_t bytes, std::string& error)
{
    // A failed allocation becomes an "out of memory" error instead of an exception.
    try {
        return PixelBuffer(new uint8_t[bytes]);
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return nullptr;
    }
}

// The lone-file decode: 4 bytes B,G,R,255 for colour, 2 bytes grey,255 for grey.
bool DecodeLoneJpeg(JpegReader& reader, Image* image, std::string& error)
{
    const bool grey = reader.IsGray();
    const int bytesPerPixel = grey ? 2 : 4;
    PixelBuffer pixels =
        AllocatePixels(static_cast<size_t>(reader.GetWidth()) * reader.GetHeight() * bytesPerPixel, error);
    if (!pixels)
        return false;
    if (!reader.DecodeRows(pixels.get(), true)) {
        error = reader.GetError();
        return false;
    }
    // The alpha flag is set even for a lone file.
    image->SetPixels(
        reader.GetWidth(), reader.GetHeight(), bytesPerPixel, grey ? kPixelGray : kPixel888, true, std::move(pixels));
    return true;
}

struct JpegWriteError {
    // base comes first so the err pointer libjpeg passes back can be cast to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void OnWriteError(j_common_ptr info)
{
    // Replaces libjpeg's default exit, which ends the process, with a jump back into CompressRows.
    std::longjmp(reinterpret_cast<JpegWriteError*>(info->err)->jump, 1);
}

bool CompressRows(jpeg_compress_struct* info, JpegWriteError* error, const Image& image, int quality, uint8_t* scanline,
    unsigned char** bytes, unsigned long* size)
{
    // A later libjpeg error lands here with a nonzero value, and the encode reports failure.
    if (setjmp(error->jump))
        return false;
    jpeg_mem_dest(info, bytes, size);
    info->image_width = static_cast<JDIMENSION>(image.GetWidth());
    info->image_height = static_cast<JDIMENSION>(image.GetHeight());
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    const size_t width = static_cast<size_t>(image.GetWidth());
    const size_t height = static_cast<size_t>(image.GetHeight());
    while (info->next_scanline < info->image_height) {
        // Image rows are bottom-up and JPEG rows top-down, so scanline n reads image row
        // height-1-n; B,G,R bytes are reordered to R,G,B and alpha is dropped.
        const uint8_t* source = image.GetPixels() + (height - 1 - info->next_scanline) * width * 4;
        for (size_t x = 0; x < width; ++x) {
            scanline[x * 3] = source[x * 4 + 2];
            scanline[x * 3 + 1] = source[x * 4 + 1];
            scanline[x * 3 + 2] = source[x * 4];
        }
        JSAMPROW row = scanline;
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

} // namespace

bool DecodeJpeg(ImageBytes in, Image* image, GfxFileInfo* info, std::string& error)
{
    JpegReader reader(in);
    if (!reader.IsOpen()) {
        error = reader.GetError();
        return false;
    }
    if (info) {
        info->width = reader.GetWidth();
        info->height = reader.GetHeight();
        // The header read always reports alpha; ReadInfo decides JPEG alpha itself.
        info->hasAlpha = true;
        return true;
    }
    return DecodeLoneJpeg(reader, image, error);
}

bool DecodeJpegPair(
    ImageBytes colourBytes, ImageBytes alphaBytes, Image* image, std::string& error, std::string& warning)
{
    JpegReader colour(colourBytes);
    if (!colour.IsOpen()) {
        error = colour.GetError();
        return false;
    }
    JpegReader alpha(alphaBytes);
    // The checks run in order and only the first failure becomes the warning; any warning sends
    // the colour file alone through the lone decode.
    if (!alpha.IsOpen()) {
        warning = "alpha file unreadable (" + alpha.GetError() + "), colour used alone";
    } else if (!colour.IsColour()) {
        warning = "colour file is not three-channel colour, used alone";
    } else if (alpha.GetWidth() != colour.GetWidth() || alpha.GetHeight() != colour.GetHeight()) {
        warning = "alpha file is " + std::to_string(alpha.GetWidth()) + "x" + std::to_string(alpha.GetHeight()) +
            ", colour file " + std::to_string(colour.GetWidth()) + "x" + std::to_string(colour.GetHeight()) +
            ", colour used alone";
    }
    if (!warning.empty())
        return DecodeLoneJpeg(colour, image, error);

    const int width = colour.GetWidth();
    const int height = colour.GetHeight();
    PixelBuffer pixels = AllocatePixels(static_cast<size_t>(width) * height * 4, error);
    if (!pixels)
        return false;
    if (!colour.DecodeRows(pixels.get(), true)) {
        error = colour.GetError();
        return false;
    }
    // Alpha goes into the fourth byte of the colour rows; if it breaks part way, every alpha byte
    // is reset to 255 so no partial alpha remains.
    if (!alpha.DecodeAlphaRows(pixels.get())) {
        warning = "alpha file broken (" + alpha.GetError() + "), colour used alone";
        const size_t count = static_cast<size_t>(width) * height;
        for (size_t i = 0; i < count; ++i)
            pixels[i * 4 + 3] = 255;
    }
    image->SetPixels(width, height, 4, kPixel8888, true, std::move(pixels));
    return true;
}

bool EncodeJpeg(const Image& source, int quality, std::vector<uint8_t>& out)
{
    // The copy shares the caller's buffer, but ExpandToBgra installs any widened buffer in the
    // copy only, so the source is not changed.
    Image image = source;
    image.ExpandToBgra();
    if (!image.GetPixels() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return false;
    std::vector<uint8_t> scanline(static_cast<size_t>(image.GetWidth()) * 3);
    jpeg_compress_struct info;
    JpegWriteError error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = OnWriteError;
    jpeg_create_compress(&info);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    const bool ok = CompressRows(&info, &error, image, quality, scanline.data(), &bytes, &size);
    // The compressor is destroyed and the output freed on success and failure alike; out is filled
    // only on success.
    jpeg_destroy_compress(&info);
    if (ok)
        out.assign(bytes, bytes + size);
    std::free(bytes);
    return ok;
}
