/*
 * String-only path helpers: slash normalisation, resolving "." and ".." segments, stripping an
 * extension, and a simple "*" and "?" wildcard test. None of them touches the file system, so each
 * result depends only on the text. ResolveDotDot and RemoveExtension look only for forward
 * slashes, which NormalizeSlashes produces.
 */
#include "foundation/PathUtils.h"

#include <vector>

std::string NormalizeSlashes(const std::string& path)
{
    std::string result;
    result.reserve(path.size());
    for (char c : path) {
        if (c == '\\')
            c = '/';
        // A run of slashes, in either direction, collapses to one: "a\\b//c" gives "a/b/c".
        if (c == '/' && !result.empty() && result.back() == '/')
            continue;
        result += c;
    }
    return result;
}

std::string ResolveDotDot(const std::string& path)
{
    // This fast path returns early when the path has no "/." and does not start with "./", since
    // then there is no dot segment to resolve.
    if (path.find("/.") == std::string::npos && path.compare(0, 2, "./") != 0)
        return path;
    std::vector<std::string> segments;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = path.find('/', start);
        std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // first marks the path's opening segment, and a leading ".." is kept as it is.
        bool first = segments.empty() && start == 0;
        if (segment == ".") {
            // Dropped, unless it is the whole path.
            if (first && slash == std::string::npos)
                segments.push_back(segment);
        } else if (segment == ".." && !first) {
            // A leading slash leaves an empty first segment, which marks an absolute path.
            bool rooted = segments.size() == 1 && segments[0].empty();
            if (rooted) {
                // The root's parent is the root.
            } else if (!segments.empty() && segments.back() != ".." && segments.back() != ".") {
                // A normal segment is cancelled by the ".." after it, so "a/b/../c" gives "a/c"; a
                // ".." that follows another ".." is kept.
                segments.pop_back();
            } else {
                segments.push_back(segment);
            }
        } else {
            segments.push_back(segment);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    // A path that ended in "/.." or "/." keeps no trailing slash.
    std::string result;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i > 0)
            result += '/';
        result += segments[i];
    }
    // For "/..", only the empty root segment remains and joins to an empty string, so this
    // restores "/".
    if (segments.size() == 1 && segments[0].empty() && !path.empty())
        result = "/";
    return result;
}

std::string RemoveExtension(const std::string& path)
{
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return path;
    std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder name, so "dir.v2/file" is returned whole.
    if (slash != std::string::npos && slash > dot)
        return path;
    return path.substr(0, dot);
}

bool WildcardMatch(const std::string& pattern, const std::string& name)
{
    std::size_t p = 0;
    std::size_t n = 0;
    for (;;) {
        if (p == pattern.size())
            return n == name.size();
        if (n == name.size())
            return false;
        char c = pattern[p];
        if (c == '?') {
            ++p;
            ++n;
        } else if (c == '*') {
            // A "*" at the end of the pattern matches whatever remains of the name.
            if (p + 1 == pattern.size())
                return true;
            std::size_t runEnd = pattern.find_first_of("?*", p + 1);
            std::string run = pattern.substr(p + 1, runEnd == std::string::npos ? std::string::npos : runEnd - p - 1);
            // The search starts at n + 1, so "*" matches at least one character. It takes the
            // first occurrence of the literal run without backtracking, which means "a*c" matches
            // "abc" but not "ac".
            std::size_t found = name.find(run, n + 1);
            if (found == std::string::npos)
                return false;
            ++p;
            // n moves to the start of the run and p to its first character, so the run is compared
            // literally in the next passes.
            n = found;
        } else {
            if (c != name[n])
                return false;
            ++p;
            ++n;
        }
    }
}
