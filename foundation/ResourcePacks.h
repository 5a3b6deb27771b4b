#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One file inside a tar resource pack.
struct PackEntry {
    std::string name;        // lower-cased, without a leading "./"
    std::int32_t size = 0;   // bytes of data
    std::int64_t offset = 0; // of the data from the start of the archive
};

// One tar archive mapped into memory; its entries are read in place.
class ResourcePack {
public:
    // owner keeps the mapping of data alive as long as the pack.
    ResourcePack(std::shared_ptr<const void> owner, const unsigned char* data, std::size_t size);

    // Reads the tar headers up to the end block or the last sound entry; returns an explanation of the
    // damage when the walk had to stop early, empty otherwise.
    std::string ReadHeaders();
    // Binary search by normalised name; null when absent.
    const PackEntry* Find(std::string_view key) const;
    bool IsEmpty() const { return _entries.empty(); }
    void AddEntry(PackEntry entry);
    // Byte order of the names; entries with equal names keep their archive order.
    void SortEntries();

    const std::vector<PackEntry>& Entries() const { return _entries; }
    const unsigned char* EntryData(const PackEntry& entry) const { return _data + entry.offset; }

private:
    std::shared_ptr<const void> _owner;
    const unsigned char* _data;
    std::size_t _size;
    std::vector<PackEntry> _entries;
};

// The bytes of the packed file opened last, shared by UniFile, the script runner and the image decoders.
struct PackWindow {
    const unsigned char* data = nullptr;
    const unsigned char* cursor = nullptr; // next byte for the image decoders
    std::int32_t size = 0;
};

// Every "*.tar" of the working folder, found on first use. Main thread only.
class ResourcePacks {
public:
    ResourcePacks() = default;
    ~ResourcePacks() { Clear(); }
    ResourcePacks(const ResourcePacks&) = delete;
    ResourcePacks& operator=(const ResourcePacks&) = delete;

    // The registry; the first call maps the working folder's archives (sorted by name).
    static ResourcePacks& Instance();

    // Maps and indexes one archive; a file that cannot be mapped gives an "ERROR" line and false.
    // A damaged archive keeps the entries before the damage and gives an "ERROR" line.
    bool AddArchive(const std::string& name);
    // Adds every "*.tar" of the working folder, in name order, so which pack wins a duplicate name
    // never depends on the file system.
    void AddWorkingFolderArchives();
    bool HasPacks() const { return _hasPacks; }
    bool Exists(const std::string& name) const;
    // On true the window holds the file; otherwise the window is unchanged.
    bool Open(const std::string& name);
    // The lookup of Open without touching the window, so a reader on another thread can find its data
    // (the archive list never changes after start-up).
    bool Locate(const std::string& name, const unsigned char*& data, std::int32_t& size) const;
    // Pack data lives as long as the registry: nothing to hand back.
    bool Release(const std::string&) { return true; }
    // Entry names matching the game's wildcard pattern, archive by archive.
    std::vector<std::string> FindFiles(const std::string& pattern) const;
    // Drops the archives (last first) and empties the window.
    void Clear();

    const PackWindow& Window() const { return _window; }
    std::size_t WindowBytesLeft() const;
    // Copies length bytes from the window's cursor and advances it; false, and nothing copied, when
    // fewer bytes are left.
    bool ReadWindow(void* destination, std::size_t length);
    // Advances the cursor by count, never past the window's end; returns the bytes skipped.
    std::size_t SkipWindow(std::size_t count);

    // The lookup key of a name: "\" as "/", single slashes, "." and ".." resolved, lower-cased.
    static std::string MakeKey(const std::string& name);

private:
    bool _hasPacks = false;
    PackWindow _window;
    std::vector<std::unique_ptr<ResourcePack>> _archives;
};

// The tar size field: octal digits after optional leading blanks, ended by a zero byte, a blank or the
// end of the text. -1 for anything else (a sign, a non-octal character, base-256 sizes).
std::int64_t ParseTarOctal(std::string_view text);
