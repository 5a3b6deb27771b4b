#include "tools/crimplet/FileWalk.h"

#include <algorithm>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Crimplet {

namespace {

enum class EntryKind { Folder, File, Other };

struct Entry
{
    std::string name;
    EntryKind kind;
};

// lstat, not stat: a link is never taken for what it points at, so the walk stays in its
// tree and cannot run in circles. Only regular files count, so a fifo cannot hang a load.
EntryKind KindOf(const dirent& entry, const std::string& path)
{
    switch (entry.d_type) {
    case DT_DIR: return EntryKind::Folder;
    case DT_REG: return EntryKind::File;
    case DT_UNKNOWN: break;
    default: return EntryKind::Other;
    }
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return EntryKind::Other;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Folder;
    return S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

// The listing is sorted so that the order of the files does not depend on the file system.
std::vector<Entry> ListFolder(const std::string& base)
{
    std::vector<Entry> entries;
    DIR* folder = opendir(base.empty() ? "." : base.c_str());
    if (!folder)
        return entries;
    while (const dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        EntryKind kind = KindOf(*entry, base + name);
        if (kind != EntryKind::Other)
            entries.push_back({std::move(name), kind});
    }
    closedir(folder);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

} // namespace

bool HasExtension(const std::string& name, const std::string& extension)
{
    std::string::size_type dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    return name.size() - dot - 1 == extension.size() &&
           strcasecmp(name.c_str() + dot + 1, extension.c_str()) == 0;
}

void CollectFiles(const std::string& prefix, const std::string& extension,
                  std::vector<std::string>& files)
{
    const std::string base = prefix.empty() ? std::string() : prefix + "/";
    for (const Entry& entry : ListFolder(base)) {
        if (entry.kind == EntryKind::Folder) {
            if (strcasecmp(entry.name.c_str(), ".svn") != 0)
                CollectFiles(base + entry.name, extension, files);
        } else if (HasExtension(entry.name, extension)) {
            files.push_back(base + entry.name);
        }
    }
}

std::string ExecutableFolder()
{
    std::string path(256, '\0');
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", &path[0], path.size());
        if (length < 0)
            return std::string();
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace Crimplet
