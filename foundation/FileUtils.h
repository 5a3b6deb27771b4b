#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Windows file attributes as the directory filters know them.
constexpr std::uint32_t kFileAttributeReadOnly = 1;
constexpr std::uint32_t kFileAttributeHidden = 2;     // names starting with "."
constexpr std::uint32_t kFileAttributeDirectory = 16;

// A directory entry passes when (its attributes & mask) == expected; {0, 0} accepts everything.
struct AttributeFilter {
    std::uint32_t mask = 0;
    std::uint32_t expected = 0;

    bool Passes(std::uint32_t attributes) const { return (attributes & mask) == expected; }
    AttributeFilter RequireDirectory() const { return {mask | kFileAttributeDirectory, expected | kFileAttributeDirectory}; }
    AttributeFilter ExcludeDirectory() const { return {mask | kFileAttributeDirectory, expected & ~kFileAttributeDirectory}; }
    AttributeFilter RequireHidden() const { return {mask | kFileAttributeHidden, expected | kFileAttributeHidden}; }
    AttributeFilter ExcludeHidden() const { return {mask | kFileAttributeHidden, expected & ~kFileAttributeHidden}; }
};

// In a resource pack, else a readable plain disk file; the language folder plays no part.
bool FileExists(const std::string& name);
// The disk half of FileExists.
bool DiskFileExists(const std::string& name);
// The pack half of FileExists.
bool PackedFileExists(const std::string& name);

// Entries matching a Windows search pattern ("*" any run, "?" one character, case-insensitive), sorted
// by name, each prefixed with the pattern's folder part (up to its last slash or backslash).
std::vector<std::string> FindDiskFiles(const std::string& pattern, AttributeFilter filter = {});
// Pack entry names matching the game's wildcard pattern.
std::vector<std::string> FindPackedFiles(const std::string& pattern);
// The disk list followed by the packed list.
std::vector<std::string> FindFiles(const std::string& pattern, AttributeFilter filter = {});

// The language folder's copy when a folder is set and the copy exists, else the name.
std::string ResolveLocalizedPath(const std::string& name);

// The whole disk file (language folder's copy first; never the packs) followed by extra zero bytes,
// so extra = 1 ends a text for the XML parsers. Null for a missing, empty or unreadable file; size is
// written only on success (and set to 0 when a read comes up short).
std::unique_ptr<char[]> ReadWholeFile(const std::string& name, std::int32_t* size, int extra);

// The Windows search-pattern match of FindDiskFiles.
bool SearchPatternMatch(const std::string& pattern, const std::string& name);
