#include "tools/crimplet/PngWriter.h"

#include "tools/crimplet/ImageBuffers.h"
#include "tools/crimplet/PngErrors.h"
#include "tools/crimplet/RowFilter.h"

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace Crimplet {

namespace {

// The row handed to libpng when the caller's channels are swapped; kept from image to image.
std::vector<std::uint8_t> s_swappedRow;

struct WriteTarget
{
    std::FILE* file;
    PngByteWriter writer;
    // The system's reason when a write failed, 0 when it gave none.
    int error = 0;
};

void WriteCallback(png_structp png, png_bytep bytes, png_size_t count)
{
    auto* target = static_cast<WriteTarget*>(png_get_io_ptr(png));
    errno = 0;
    if (!target->writer(target->file, bytes, count)) {
        target->error = errno;
        png_error(png, "Write Error");
    }
}

void FlushCallback(png_structp png)
{
    auto* target = static_cast<WriteTarget*>(png_get_io_ptr(png));
    errno = 0;
    if (std::fflush(target->file) != 0) {
        target->error = errno;
        png_error(png, "Write Error");
    }
}

void SetHeader(png_structp png, png_infop info, const PngLayout& image)
{
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colorType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.palette)
        png_set_PLTE(png, info, image.palette, image.paletteSize);
    if (image.paletteAlpha || image.transparentColor)
        png_set_tRNS(png, info, image.paletteAlpha, image.paletteAlphaSize,
                     image.transparentColor);
    if (image.gamma > 0.0)
        png_set_gAMA(png, info, image.gamma);
}

// Kept free of C++ objects with destructors: a libpng error longjmps back to the setjmp
// below, and nothing but the png structures may be live across it.
bool EncodePng(WriteTarget& target, const PngLayout& image, PngMessages& messages)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &messages, RecordPngError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(messages.error, sizeof messages.error, "libpng could not start: out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }

    png_set_write_fn(png, &target, WriteCallback, FlushCallback);
    SetHeader(png, info, image);
    png_write_info(png, info);
    // libpng has checked the width by now.
    const std::size_t rowBytes = std::size_t(image.width) * 4;
    const bool rgba8 = image.colorType == PNG_COLOR_TYPE_RGB_ALPHA && image.bitDepth == 8;
    // The caller's pixels stay as they are: 8-bit blue, green, red, alpha rows are swapped into a
    // copy here, sixteen bytes at a time; libpng would swap other layouts in a row copy of its own.
    const bool swapRows = image.bgr && rgba8;
    if (swapRows && s_swappedRow.size() < rowBytes)
        s_swappedRow.resize(rowBytes);
    if (image.bgr && !swapRows)
        png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    // The first row goes with libpng's whole set of filters, so that it sets up the rows and the
    // compression for all of them; a picked filter alone from then on. Images one pixel wide or
    // high get fewer filters from libpng. Swapping channels changes no filter's sum.
    const bool pick = image.pickFilters && rgba8 && !image.interlaced && image.width > 1 &&
                      image.height > 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (std::uint32_t y = 0; y < image.height; ++y) {
            const std::uint8_t* row = image.firstRow + std::ptrdiff_t(y) * image.stride;
            if (pick && y > 0)
                png_set_filter(png, PNG_FILTER_TYPE_BASE,
                               PickRowFilter(row, row - image.stride, rowBytes));
            if (swapRows) {
                SwapRedAndBlue(row, s_swappedRow.data(), image.width);
                row = s_swappedRow.data();
            }
            png_write_row(png, row);
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool WriteBytes(std::FILE* file, const std::uint8_t* bytes, std::size_t count)
{
    return std::fwrite(bytes, 1, count, file) == count;
}

bool WritePng(std::FILE* file, const PngLayout& image, PngByteWriter writer, std::string* problem)
{
    WriteTarget target{file, writer};
    PngMessages messages;
    if (EncodePng(target, image, messages))
        return true;
    if (problem)
        *problem = target.error != 0 ? std::strerror(target.error) : messages.error;
    return false;
}

} // namespace Crimplet
