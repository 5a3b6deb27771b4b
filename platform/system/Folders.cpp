/*
 * Wraps POSIX calls that find per-user folders, create folder chains, query paths and replace a
 * file's contents in one step. ReplaceFileContents writes a temporary beside the target and
 * renames it over the target. A run that stops before the rename leaves that temporary behind, and
 * RemoveReplacementTemporaries deletes it at a later start after IsReplacementTemporary checks its
 * exact shape. SetAsideAsBad renames an unreadable file to a name not yet taken. Failures come
 * back as false or an empty string.
 */
#include "platform/system/Folders.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

namespace System {

namespace {

// A temporary's name is its target's, this marker and mkstemp's six letters or digits: a name no person
// gives a copy of their own, so the clean-up at start-up never takes one of theirs.
constexpr std::string_view kTemporaryMarker = ".orvanthe-tmp-";
// Six matches the six trailing X characters that mkostemp requires in its template.
constexpr std::size_t kTemporarySuffix = 6;

bool IsLetterOrDigit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// An unset or relative value counts as missing.
std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return {};
    return value;
}

// Loops because write may store fewer bytes than asked. EINTR retries, while an error or a
// zero-byte write fails.
bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

std::string UserDataHome()
{
    std::string home = AbsoluteEnv("XDG_DATA_HOME");
    if (!home.empty())
        return home;
    home = AbsoluteEnv("HOME");
    if (home.empty())
        return {};
    // Both "/home/u" and "/home/u/" give "/home/u/.local/share".
    if (home.back() != '/')
        home += '/';
    return home + ".local/share";
}

std::string UserRuntimeFolder()
{
    return AbsoluteEnv("XDG_RUNTIME_DIR");
}

bool MakeFolders(const std::string& path, unsigned mode)
{
    if (path.empty())
        return false;
    // Searching from index 1 skips a leading slash. For "/a/b" the parts are "/a" and then "/a/b",
    // and the npos part is the whole path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        // EEXIST is accepted for every part, even one that is a file, so the final stat decides
        // the result.
        if (!part.empty() && ::mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string CurrentFolder()
{
    char buffer[PATH_MAX];
    // getcwd fails when the path does not fit in PATH_MAX, and then the result is empty.
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool ChangeFolder(const std::string& path)
{
    return ::chdir(path.c_str()) == 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsExecutableFile(const std::string& path)
{
    return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0;
}

std::string AbsolutePath(const std::string& path)
{
    // With a null buffer, realpath allocates the result with malloc, so it is copied and then
    // freed.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string result = resolved;
    std::free(resolved);
    return result;
}

bool RenameFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool ReplaceFileContents(const std::string& path, const std::string& bytes)
{
    // For "save.dat" this is "save.dat" plus the marker and "XXXXXX", and mkostemp overwrites the
    // X characters in place.
    std::string temp = path + std::string(kTemporaryMarker) + std::string(kTemporarySuffix, 'X');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // mkstemp makes the file private; a replaced file keeps the usual rights.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool ok = ::fchmod(fd, 0666 & ~mask) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // errno is kept from the first step that failed, before close or unlink can overwrite it.
    int failure = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    // rename replaces the target in one step, because the temporary is in the same folder.
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0)
        return true;
    if (ok)
        failure = errno;
    ::unlink(temp.c_str());
    // The caller tells the user why.
    errno = failure;
    return false;
}

bool IsReplacementTemporary(const std::string& name, const std::string& target)
{
    const std::size_t marker = target.size();
    const std::size_t suffix = marker + kTemporaryMarker.size();
    // Example: for target "a.cfg" the marker must start at 5, the six-character tail at 5 plus the
    // marker's length, and the name must be exactly that long plus six.
    if (target.empty() || name.size() != suffix + kTemporarySuffix || name.compare(0, marker, target) != 0 ||
        name.compare(marker, kTemporaryMarker.size(), kTemporaryMarker) != 0)
        return false;
    for (std::size_t i = suffix; i < name.size(); ++i)
        if (!IsLetterOrDigit(name[i]))
            return false;
    return true;
}

int RemoveReplacementTemporaries(const std::string& folder, bool (*isTarget)(const std::string& target))
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // The candidate target is everything before the last marker-plus-six characters. Names no
        // longer than that would have an empty target.
        const std::size_t tail = kTemporaryMarker.size() + kTemporarySuffix;
        if (name.size() <= tail)
            continue;
        const std::string target = name.substr(0, name.size() - tail);
        // The caller's predicate picks the targets, and the exact shape check then excludes names
        // that only end alike.
        if (isTarget(target) && IsReplacementTemporary(name, target))
            found.push_back(folder + "/" + name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& path : found) {
        // Regular files only: a link or folder of that name is not one of ours.
        struct stat info{};
        // lstat does not follow links, so only real regular files are unlinked.
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

std::string SetAsideAsBad(const std::string& path)
{
    constexpr int kMaxBadFiles = 100;
    for (int n = 1; n <= kMaxBadFiles; ++n) {
        // Tries "x.bad", then "x.bad2" up to "x.bad100".
        std::string name = path + ".bad" + (n == 1 ? std::string() : std::to_string(n));
        struct stat info{};
        // A name is skipped when something exists there, even a dangling link, or when lstat fails
        // for any reason other than ENOENT.
        if (::lstat(name.c_str(), &info) == 0 || errno != ENOENT)
            continue;
        return RenameFile(path, name) ? name : std::string();
    }
    // All 100 names are taken, so nothing is moved.
    return std::string();
}

} // namespace System
