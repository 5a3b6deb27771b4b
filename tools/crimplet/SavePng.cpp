#include "tools/crimplet/SavePng.h"

#include "tools/crimplet/ImageBuffers.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace Crimplet {

namespace {

// One write buffer for every file of the run, as for reading: small files leave in one write.
char s_writeBuffer[64 * 1024];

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

bool SavePng(const std::string& path, std::uint32_t width, std::uint32_t height,
             PngByteWriter writer)
{
    if (width == 0 || height == 0)
        return false;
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
    std::setvbuf(file, s_writeBuffer, _IOFBF, sizeof s_writeBuffer);

    PngLayout image;
    image.width = width;
    image.height = height;
    image.bgr = true;
    image.firstRow = g_WorkBuffer.data + (std::size_t(height) - 1) * width * 4;
    image.stride = -std::ptrdiff_t(width) * 4;
    // Flushed and closed without error before the rename, so a full disk shows here. No fsync:
    // waiting for the disk on every file made whole runs up to half again as slow, and ext4
    // and btrfs write a file's data out before a rename over an old file takes effect.
    bool written = WritePng(file, image, writer);
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace Crimplet
