#include "tools/crimplet/ImageLoader.h"

#include "tools/crimplet/ImageBuffers.h"
#include "tools/crimplet/PngErrors.h"

#include <cerrno>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <utility>

namespace Crimplet {

namespace {

constexpr std::size_t kSignatureBytes = 8;

// One read buffer for every file of the run: a file comes in with few reads, and stdio need not
// ask the system for a block size and a buffer for each file.
char s_readBuffer[64 * 1024];
constexpr double kScreenGamma = 2.2;
constexpr double kDefaultFileGamma = 0.45455;

// Every colour type ends as 8-bit red, green, blue, alpha; red and blue trade places afterwards.
void RequestRgbaOutput(png_structp png, png_infop info)
{
    const png_byte colorType = png_get_color_type(png, info);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (hasTransparency)
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !hasTransparency)
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);

    // libpng itself leaves the values alone when the file's gamma is within its threshold
    // of 1/2.2.
    double fileGamma = kDefaultFileGamma;
    if (!png_get_gAMA(png, info, &fileGamma))
        fileGamma = kDefaultFileGamma;
    png_set_gamma(png, kScreenGamma, fileGamma);
}

// A reason for leaving the file alone, in the words of the skip line.
void Explain(PngMessages& messages, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Explain(PngMessages& messages, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(messages.error, sizeof messages.error, format, arguments);
    va_end(arguments);
}

bool HasSignature(std::FILE* file, PngMessages& messages)
{
    png_byte signature[kSignatureBytes];
    const std::size_t count = std::fread(signature, 1, kSignatureBytes, file);
    if (count == kSignatureBytes && png_sig_cmp(signature, 0, kSignatureBytes) == 0)
        return true;
    if (std::ferror(file))
        Explain(messages, "cannot read it: %s", std::strerror(errno));
    else if (count == 0)
        Explain(messages, "empty file");
    else
        Explain(messages, "not a PNG file");
    return false;
}

// Kept free of C++ objects with destructors: a libpng error longjmps back to the setjmp
// below, and nothing but the file and the png structures may be live across it. On failure
// `messages` says why.
bool DecodePng(std::FILE* file, std::uint32_t* width, std::uint32_t* height, PngMessages& messages)
{
    if (!HasSignature(file, messages))
        return false;

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &messages, RecordPngError, NamePngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        Explain(messages, "libpng could not start: out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    png_init_io(png, file);
    png_set_sig_bytes(png, kSignatureBytes);
    png_read_info(png, info);
    RequestRgbaOutput(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    // Big images get buffers that fit; the size is worked out in 64 bits.
    const bool fits = rowBytes == std::size_t(w) * 4 && ReserveImageBuffers(std::uint64_t(rowBytes) * h);
    if (!fits) {
        png_destroy_read_struct(&png, &info, nullptr);
        Explain(messages, "not enough memory for an image of %u x %u pixels", unsigned(w), unsigned(h));
        return false;
    }

    // The image's first row goes to the last row of the buffer.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y)
            png_read_row(png, g_ImageBuffer.data + std::size_t(h - 1 - y) * rowBytes, nullptr);
    // Once over the whole image rather than by libpng for every row of every pass.
    SwapRedAndBlue(g_ImageBuffer.data, g_ImageBuffer.data, std::size_t(w) * h);

    png_destroy_read_struct(&png, &info, nullptr);
    *width = w;
    *height = h;
    return true;
}

} // namespace

ImageLoader::ImageLoader(ImageInfo* info, std::string path)
    : _info(info), _path(std::move(path))
{
}

void ImageLoader::Load()
{
    const std::string ending = _path.size() < 3 ? std::string() : _path.substr(_path.size() - 3);
    if (ending == "png" || ending == "PNG")
        LoadPng();
    else
        _info->problem = "only names ending in \"png\" or \"PNG\" are read";
}

void ImageLoader::LoadPng()
{
    std::FILE* file = std::fopen(_path.c_str(), "rb");
    if (!file) {
        _info->problem = std::string("cannot open it: ") + std::strerror(errno);
        return;
    }
    std::setvbuf(file, s_readBuffer, _IOFBF, sizeof s_readBuffer);
    std::uint32_t width = 0, height = 0;
    PngMessages messages;
    messages.path = _path.c_str();
    const bool decoded = DecodePng(file, &width, &height, messages);
    std::fclose(file);
    if (!decoded) {
        _info->problem = messages.error[0] ? messages.error : "libpng failed";
        return;
    }
    _info->width = width;
    _info->height = height;
}

void LoadImage(ImageInfo& info, const std::string& path)
{
    ImageLoader loader(&info, path);
    loader.Load();
}

} // namespace Crimplet
