/*
 * Answers existence and search questions for disk files and for resource-pack files. Disk searches
 * split a pattern into a folder part and a name pattern. They list the resolved folder and match
 * each entry with a Windows-style wildcard test. An optional attribute filter built from stat and
 * the name is then applied. ReadWholeFile loads a disk file, preferring the language folder's
 * copy, into a buffer padded with zero bytes.
 */
#include "foundation/FileUtils.h"

#include "foundation/DiskPaths.h"
#include "foundation/LanguageSettings.h"
#include "foundation/ResourcePacks.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <sys/stat.h>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::uint32_t Attributes(const std::string& path, const std::string& name)
{
    std::uint32_t attributes = 0;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            attributes |= kFileAttributeDirectory;
        // An entry counts as read-only when the owner write bit is clear. The hidden test excludes
        // "." because its size is 1, and excludes ".." by name.
        if (!(info.st_mode & S_IWUSR))
            attributes |= kFileAttributeReadOnly;
    }
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= kFileAttributeHidden;
    return attributes;
}

bool SameLetter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

} // namespace

bool SearchPatternMatch(const std::string& pattern, const std::string& name)
{
    // "*.*" means every name on Windows, with or without a dot.
    if (pattern == "*.*")
        return true;
    // This is greedy matching that backtracks to the last '*'. For "a*c" against "abbc", the '*'
    // first takes nothing, then one 'b', then two, until the final 'c' matches.
    std::size_t p = 0, n = 0;
    std::size_t starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            // Only the most recent '*' is retried; it takes one more character of the name each
            // time.
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "ab*" matches "ab".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool DiskFileExists(const std::string& name)
{
    // The file is opened only to test that it is readable, and FilePtr closes it at once.
    return FilePtr(OpenDiskFile(name, "rb")) != nullptr;
}

bool PackedFileExists(const std::string& name)
{
    ResourcePacks& packs = ResourcePacks::Instance();
    return packs.HasPacks() && packs.Exists(name);
}

bool FileExists(const std::string& name)
{
    return PackedFileExists(name) || DiskFileExists(name);
}

std::vector<std::string> FindDiskFiles(const std::string& pattern, AttributeFilter filter)
{
    std::size_t split = pattern.find_last_of("/\\");
    // "gfx\*.png" splits into folder part "gfx\" and name pattern "*.png". The folder part keeps
    // its separator, so the results can be prefixed directly.
    std::string folderPart = split == std::string::npos ? std::string() : pattern.substr(0, split + 1);
    std::string namePattern = pattern.substr(folderPart.size());
    std::string folder = folderPart.empty() ? std::string(".") : ResolveDiskPath(folderPart);

    std::vector<std::string> found;
    for (const std::string& entry : ListDiskFolder(folder)) {
        if (!SearchPatternMatch(namePattern, entry))
            continue;
        // Attributes are computed only when the filter checks something, which saves a stat per
        // entry in the common case.
        if (filter.mask != 0 && !filter.Passes(Attributes(folder + "/" + entry, entry)))
            continue;
        // Results carry the pattern's folder part as the caller spelled it, not the resolved path.
        found.push_back(folderPart + entry);
    }
    return found;
}

std::vector<std::string> FindPackedFiles(const std::string& pattern)
{
    ResourcePacks& packs = ResourcePacks::Instance();
    return packs.HasPacks() ? packs.FindFiles(pattern) : std::vector<std::string>();
}

std::vector<std::string> FindFiles(const std::string& pattern, AttributeFilter filter)
{
    std::vector<std::string> found = FindDiskFiles(pattern, filter);
    // Names found in both places appear twice, disk entry first.
    for (std::string& name : FindPackedFiles(pattern))
        found.push_back(std::move(name));
    return found;
}

std::string ResolveLocalizedPath(const std::string& name)
{
    if (g_Language.HasFolder()) {
        std::string candidate = g_Language.GetFolder() + name;
        if (DiskFileExists(candidate))
            return candidate;
    }
    return name;
}

std::unique_ptr<char[]> ReadWholeFile(const std::string& name, std::int32_t* size, int extra)
{
    FilePtr file(OpenDiskFile(ResolveLocalizedPath(name), "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return nullptr;
    long length = std::ftell(file.get());
    // Empty files are rejected too. The cap keeps the length representable in the int32 written to
    // *size.
    if (length <= 0 || length > std::numeric_limits<std::int32_t>::max() - 64)
        return nullptr;
    if (extra < 0)
        extra = 0;
    std::rewind(file.get());
    // With nothrow, an allocation failure returns null instead of throwing.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[std::size_t(length) + std::size_t(extra)]);
    if (!buffer)
        return nullptr;
    if (std::fread(buffer.get(), 1, std::size_t(length), file.get()) != std::size_t(length)) {
        if (size)
            *size = 0;
        return nullptr;
    }
    // The padding starts right after the data, so with extra = 1 the text ends in a zero byte.
    std::memset(buffer.get() + length, 0, std::size_t(extra));
    if (size)
        *size = std::int32_t(length);
    return buffer;
}
