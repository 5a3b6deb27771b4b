#include "tools/crimplet/SavePng.h"

#include "tools/crimplet/ImageBuffers.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace Crimplet {

namespace {

// A name no person gives a file; the walk never takes it, as it does not end in .png.
constexpr char kTemporaryPrefix[] = ".crimplet-";

// One write buffer for every file of the run, as for reading: small files leave in one write.
char s_writeBuffer[64 * 1024];

std::string FolderOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The temporary file of the write under way, for a stop signal's handler to remove. Made and
// named with the stop signals held back, so the handler never sees a name that is not ours nor
// misses one that is.
char s_temporary[PATH_MAX];
volatile std::sig_atomic_t s_haveTemporary = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveTemporaryAndStop(int signal)
{
    if (s_haveTemporary)
        unlink(s_temporary);
    // The handler was reset on entry: the signal ends the process once this returns.
    raise(signal);
}

// Holds back the stop signals for its lifetime.
class StopSignalsHeld
{
public:
    StopSignalsHeld()
    {
        sigset_t stops;
        sigemptyset(&stops);
        for (const int signal : kStopSignals)
            sigaddset(&stops, signal);
        pthread_sigmask(SIG_BLOCK, &stops, &_previous);
    }
    ~StopSignalsHeld()
    {
        const int error = errno;
        pthread_sigmask(SIG_SETMASK, &_previous, nullptr);
        errno = error;
    }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t _previous;
};

// A fresh file of ours under an unpredictable name in `folder`, made with `mode` (less the umask) so
// that in the usual case its access rights need no second call; -1 when none could be made.
int CreateTemporary(const std::string& folder, mode_t mode, std::string& name)
{
    static std::mt19937_64 random(std::random_device{}());
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + kTemporaryPrefix;
        std::uint64_t bits = random();
        for (int i = 0; i < 8; ++i, bits >>= 6)
            name += kLetters[bits % (sizeof kLetters - 1)];
        if (name.size() >= sizeof s_temporary) {
            errno = ENAMETOOLONG;
            return -1;
        }
        const StopSignalsHeld held;
        // Exclusive: never a file or link that is already there.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            std::memcpy(s_temporary, name.c_str(), name.size() + 1);
            s_haveTemporary = 1;
        }
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void RemoveTemporary(const std::string& name)
{
    unlink(name.c_str());
    s_haveTemporary = 0;
}

const char kDeleted[] = "deleted while it was being rewritten";

// Puts the complete temporary file in the place of `path`; false and why when it did not.
bool PutInPlace(const std::string& temporary, const std::string& path, SaveMode mode, std::string& why)
{
    if (mode == SaveMode::ReplaceExisting) {
        // One step that fails when the old file is gone, so a deleted file never comes back; the old
        // file is left under the temporary name.
        if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
            RemoveTemporary(temporary);
            return true;
        }
        const int error = errno;
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 && errno == ENOENT) {
            why = kDeleted;
            return false;
        }
        // File systems that cannot swap two names take a rename: the old file was there a moment ago.
        if (error != EINVAL && error != ENOSYS && error != ENOTSUP) {
            why = std::string("cannot replace it: ") + std::strerror(error);
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        why = std::string("cannot replace it: ") + std::strerror(errno);
        return false;
    }
    s_haveTemporary = 0;
    return true;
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
             PngByteWriter writer, SaveMode mode, std::string* problem)
{
    const auto fail = [problem](std::string why) {
        if (problem)
            *problem = std::move(why);
        return false;
    };
    if (width == 0 || height == 0)
        return fail("the image is empty");
    struct stat old;
    const bool replacing = stat(path.c_str(), &old) == 0;
    if (!replacing && mode == SaveMode::ReplaceExisting)
        return fail(kDeleted);
    std::string temporary;
    const int fd = CreateTemporary(FolderOf(path), replacing ? old.st_mode & 0777 : 0666, temporary);
    if (fd < 0)
        return fail(std::string("cannot write in its folder: ") + std::strerror(errno));
    if (replacing)
        TakeOverAttributes(fd, old);
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        const int error = errno;
        close(fd);
        RemoveTemporary(temporary);
        return fail(std::string("cannot write the new version: ") + std::strerror(error));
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
    std::string why;
    bool written = WritePng(file, image, writer, &why);
    if (std::fflush(file) != 0 && written) {
        written = false;
        why = std::strerror(errno);
    }
    if (std::fclose(file) != 0 && written) {
        written = false;
        why = std::strerror(errno);
    }
    if (!written) {
        RemoveTemporary(temporary);
        return fail("cannot write the new version: " + why);
    }
    if (!PutInPlace(temporary, path, mode, why)) {
        RemoveTemporary(temporary);
        return fail(why);
    }
    return true;
}

void RemoveTemporaryFileOnStop()
{
    struct sigaction action = {};
    action.sa_handler = RemoveTemporaryAndStop;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kStopSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace Crimplet
