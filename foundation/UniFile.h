#pragma once

#include "foundation/DiskFile.h"

#include <cstdint>
#include <memory>
#include <string>

// Read-only binary file from a resource pack, a whole file read into memory, or a disk stream, behind
// one set of operations. Move-only: it owns a stream or a buffer.
class UniFile {
public:
    // A block of bytes: a window into a mapped pack (owned by the packs) or a whole file (owned here).
    class MemoryBlock {
    public:
        explicit MemoryBlock(bool readWhole) : _readWhole(readWhole) {}
        // readWhole: the whole disk file (language folder first, never the packs);
        // otherwise the pack entry when packs are present and hold the name.
        void Open(const std::string& name);
        void Release();

        const unsigned char* Data() const { return _data; }
        std::int32_t Size() const { return _size; }
        std::int32_t Position() const { return _position; }
        void SetPosition(std::int32_t position) { _position = position < 0 ? 0 : position; }
        const std::string& PackName() const { return _packName; }
        bool ReadWhole() const { return _readWhole; }

    private:
        const unsigned char* _data = nullptr;
        std::int32_t _size = 0;
        std::int32_t _position = 0;
        std::string _packName;
        bool _readWhole;
        std::unique_ptr<char[]> _owned;
    };

    explicit UniFile(bool readWhole = false);
    UniFile(const std::string& name, bool readWhole = false);
    // Without it a literal name would pick the bool constructor.
    UniFile(const char* name, bool readWhole = false) : UniFile(std::string(name), readWhole) {}
    UniFile(UniFile&&) = default;
    UniFile& operator=(UniFile&&) = default;

    // Packs (or the whole-file read), then the disk stream; a name found nowhere leaves it closed.
    void Open(const std::string& name);
    void Close();
    bool IsOpen() const;

    // Bytes read: at most what is left; 0 at or past the end.
    std::int32_t Read(void* destination, std::int32_t count);
    // Positions past the end are allowed (reads give 0); negative ones count as 0.
    void Seek(std::int32_t position);
    std::int32_t Tell() const;
    std::int32_t GetSize() const;
    void Rewind();
    bool IsEof() const;
    // One line without its end characters. In memory a run of line ends is one break (a block that starts
    // with one gives an empty first line); from disk, empty lines never come and "" means the end.
    std::string ReadLine();

    const MemoryBlock& Block() const { return _block; }

private:
    bool InMemory() const { return _block.Data() != nullptr; }

    DiskFile _disk;
    MemoryBlock _block;
};
