#include "tools/crimplet/SavePng.h"

#include "tools/crimplet/ImageBuffers.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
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

// A fresh file of ours under an unpredictable name in `folder`, made with `mode` (less the umask) so
// that in the usual case its access rights need no second call; -1 when none could be made.
int CreateTemporary(const std::string& folder, mode_t mode, std::string& name)
{
    static std::mt19937_64 random(std::random_device{}());
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + ".crimplet-";
        std::uint64_t bits = random();
        for (int i = 0; i < 8; ++i, bits >>= 6)
            name += kLetters[bits % (sizeof kLetters - 1)];
        // Exclusive: never a file or link that is already there.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The rewritten file keeps the old one's access rights (and owner, where allowed), not those of
// any new file of ours. Both are best effort: where they fail the file is as any new file of ours
// would be. Each call is made only where the fresh file differs: changing an owner to itself still
// costs the file system a journal entry.
void TakeOverAttributes(int fd, const struct stat& old)
{
    struct stat now;
    if (fstat(fd, &now) != 0)
        return;
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        [[maybe_unused]] const int owner = fchown(fd, old.st_uid, old.st_gid);
        // A change of owner may have dropped the set-id bits.
        now.st_mode = 0;
    }
    if ((now.st_mode & 07777) != (old.st_mode & 07777))
        [[maybe_unused]] const int mode = fchmod(fd, old.st_mode & 07777);
}

} // namespace

bool SavePng(const std::string& path, std::uint32_t width, std::uint32_t height,
             PngByteWriter writer)
{
    if (width == 0 || height == 0)
        return false;
    struct stat old;
    const bool replacing = stat(path.c_str(), &old) == 0;
    std::string temporary;
    const int fd = CreateTemporary(FolderOf(path), replacing ? old.st_mode & 0777 : 0666, temporary);
    if (fd < 0)
        return false;
    if (replacing)
        TakeOverAttributes(fd, old);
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
    image.pickFilters = true;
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
