/*
 * Maps case-insensitive, backslash-separated names onto real paths by walking the components. For
 * each component it looks in a cached, sorted listing of its folder. Listings are keyed by device
 * and inode and rebuilt when the folder's modification time changes. One mutex guards the cache
 * for both path resolution and folder listing.
 */
#include "foundation/DiskPaths.h"

#include "foundation/PathUtils.h"
#include "foundation/TextEncoding.h"

#include <algorithm>
#include <dirent.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>

namespace {

struct FolderListing {
    timespec modified{};
    std::vector<std::string> names;                          // sorted
    std::unordered_map<std::string, std::string> byLowerName; // first name in sorted order wins
};

// Keyed by device and inode, so a change of the working folder never serves a wrong listing.
// Built on first use: global constructors may already open files.
std::map<std::pair<dev_t, ino_t>, FolderListing>& Listings()
{
    static std::map<std::pair<dev_t, ino_t>, FolderListing> listings;
    return listings;
}
std::mutex g_ListingMutex; // constant-initialised

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Caller holds g_ListingMutex.
const FolderListing* Listing(const std::string& folder)
{
    // An empty folder means the working folder.
    const std::string path = folder.empty() ? "." : folder;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return nullptr;
    FolderListing& listing = Listings()[{info.st_dev, info.st_ino}];
    // An empty names list marks a listing that has not been built yet, because a folder that was
    // read holds at least "." and "..". A changed mtime forces a re-read.
    if (!listing.names.empty() && SameTime(listing.modified, info.st_mtim))
        return &listing;
    listing = FolderListing();
    listing.modified = info.st_mtim;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir))
            listing.names.emplace_back(entry->d_name);
        closedir(dir);
    }
    // The names are sorted before the map is filled, and emplace keeps the first entry. So for
    // "A.txt" and "a.txt", "A.txt" is the one found.
    std::sort(listing.names.begin(), listing.names.end());
    for (const std::string& name : listing.names)
        listing.byLowerName.emplace(Utf8ToLower(name), name);
    return &listing;
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    // Join avoids doubling the slash that the loop in ResolveDiskPath has already appended.
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

std::string ResolveDiskPath(const std::string& name)
{
    std::string path = NormalizeSlashes(name);
    struct stat info {};
    // An existing exact path, or an empty name, skips the lock and the listings.
    if (path.empty() || stat(path.c_str(), &info) == 0)
        return path;

    std::lock_guard<std::mutex> lock(g_ListingMutex);
    // For "Data/Sound/Tick.WAV" on a disk with data/sound/tick.wav, the loop resolves one
    // component at a time and yields "data/sound/tick.wav".
    std::string resolved = path[0] == '/' ? "/" : "";
    std::size_t start = resolved.size();
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::size_t end = slash == std::string::npos ? path.size() : slash;
        std::string component = path.substr(start, end - start);
        // Empty, "." and ".." components are kept as written, without any lookup.
        if (!component.empty() && component != "." && component != "..") {
            const FolderListing* listing = Listing(resolved);
            if (!listing)
                return Join(resolved, path.substr(start));
            // An exact byte match wins before the lowercase lookup is tried.
            if (!std::binary_search(listing->names.begin(), listing->names.end(), component)) {
                auto match = listing->byLowerName.find(Utf8ToLower(component));
                if (match == listing->byLowerName.end())
                    return Join(resolved, path.substr(start));
                component = match->second;
            }
        }
        resolved = Join(resolved, component);
        if (slash == std::string::npos)
            break;
        resolved += '/';
        start = slash + 1;
    }
    return resolved;
}

std::FILE* OpenDiskFile(const std::string& name, const char* mode)
{
    std::string path = ResolveDiskPath(name);
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (!file)
        return nullptr;
    struct stat info {};
    // fopen can succeed on a folder, so the stream is closed and null is returned instead.
    if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

std::vector<std::string> ListDiskFolder(const std::string& folder)
{
    // The name is resolved before the lock is taken, because ResolveDiskPath takes the same mutex
    // itself.
    std::string path = ResolveDiskPath(folder);
    std::lock_guard<std::mutex> lock(g_ListingMutex);
    const FolderListing* listing = Listing(path);
    return listing ? listing->names : std::vector<std::string>();
}
