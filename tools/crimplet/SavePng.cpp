#include "tools/crimplet/SavePng.h"

#include "tools/crimplet/ImageBuffers.h"

#include <csetjmp>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Crimplet {

namespace {

struct WriteTarget
{
    std::FILE* file;
    PngByteWriter writer;
};

void WriteCallback(png_structp png, png_bytep bytes, png_size_t count)
{
    auto* target = static_cast<WriteTarget*>(png_get_io_ptr(png));
    if (!target->writer(target->file, bytes, count))
        png_error(png, "Write Error");
}

void FlushCallback(png_structp png)
{
    auto* target = static_cast<WriteTarget*>(png_get_io_ptr(png));
    if (std::fflush(target->file) != 0)
        png_error(png, "Write Error");
}

// Kept free of C++ objects with destructors, as a libpng error longjmps back here.
bool EncodePng(WriteTarget* target, const std::uint8_t* pixels, std::uint32_t width,
               std::uint32_t height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }

    png_set_write_fn(png, target, WriteCallback, FlushCallback);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // libpng swaps blue and red in its own row copy, and the rows are handed over
    // bottom-up, so the buffer needs no RGBA copy of its own.
    png_set_bgr(png);
    const std::size_t rowBytes = std::size_t(width) * 4;
    for (std::uint32_t y = 0; y < height; ++y)
        png_write_row(png, pixels + std::size_t(height - 1 - y) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string FolderOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The rewritten file keeps the old one's access rights (and owner, where allowed), not the
// private mode of a fresh temporary file. Both are best effort: where they fail the file is
// as any new file of ours would be.
void TakeOverAttributes(int fd, const std::string& path)
{
    struct stat old;
    if (stat(path.c_str(), &old) == 0) {
        [[maybe_unused]] const int owner = fchown(fd, old.st_uid, old.st_gid);
        [[maybe_unused]] const int mode = fchmod(fd, old.st_mode & 07777);
        return;
    }
    const mode_t mask = umask(0);
    umask(mask);
    [[maybe_unused]] const int mode = fchmod(fd, 0666 & ~mask);
}

} // namespace

bool WriteBytes(std::FILE* file, const std::uint8_t* bytes, std::size_t count)
{
    return std::fwrite(bytes, 1, count, file) == count;
}

bool SavePng(const std::string& path, std::uint32_t width, std::uint32_t height,
             PngByteWriter writer)
{
    std::string temporary = FolderOf(path) + ".crimplet-XXXXXX";
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0)
        return false;
    TakeOverAttributes(fd, path);
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }

    WriteTarget target{file, writer};
    bool written = EncodePng(&target, g_WorkBuffer.data, width, height);
    written = std::fflush(file) == 0 && written;
    written = fsync(fd) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace Crimplet
