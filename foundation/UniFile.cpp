/*
 * Reads a named file through one set of calls, from memory when a block can be had and from a disk
 * stream otherwise. Open asks the MemoryBlock for bytes, from a whole-file read or a pack entry,
 * and opens the DiskFile only when that leaves no data. Every later call then checks InMemory, a
 * non-null block pointer, to pick its source. Close and each Open hand back the previous block
 * before anything else.
 */
#include "foundation/UniFile.h"

#include "foundation/FileUtils.h"
#include "foundation/ResourcePacks.h"

#include <algorithm>
#include <cstring>

namespace {
bool IsLineEnd(int c)
{
    return c == '\r' || c == '\n';
}
} // namespace

void UniFile::MemoryBlock::Open(const std::string& name)
{
    // Hands back any earlier pack entry or buffer before the fields are overwritten.
    Release();
    if (_readWhole) {
        _owned = ReadWholeFile(name, &_size, 0);
        _data = reinterpret_cast<const unsigned char*>(_owned.get());
        // A failed read leaves _data null, so InMemory is false and UniFile opens the disk stream
        // instead.
        if (!_data)
            _size = 0;
        return;
    }
    // The shared window is left alone, so a reader on another thread does not disturb an image decode.
    const ResourcePacks& packs = ResourcePacks::Instance();
    if (packs.HasPacks() && packs.Locate(name, _data, _size))
        _packName = name;
}

void UniFile::MemoryBlock::Release()
{
    // Only pack windows go back to the packs; a whole-file buffer is freed by resetting _owned.
    if (_data && !_readWhole)
        ResourcePacks::Instance().Release(_packName);
    _owned.reset();
    _data = nullptr;
    _size = 0;
    _position = 0;
    _packName.clear();
}

UniFile::UniFile(bool readWhole) : _block(readWhole) {}

UniFile::UniFile(const std::string& name, bool readWhole) : _block(readWhole)
{
    Open(name);
}

void UniFile::Open(const std::string& name)
{
    Close();
    _block.Open(name);
    if (!InMemory())
        _disk.OpenRead(name);
}

void UniFile::Close()
{
    _block.Release();
    _disk.Close();
}

bool UniFile::IsOpen() const
{
    return InMemory() || _disk.IsOpen();
}

std::int32_t UniFile::Read(void* destination, std::int32_t count)
{
    if (count <= 0)
        return 0;
    if (!InMemory())
        return std::int32_t(_disk.Read(destination, std::size_t(count)));
    std::int32_t position = _block.Position();
    if (position >= _block.Size())
        return 0;
    // With size 10, position 7 and count 8, n is min(8, 3) = 3 and the position ends at 10.
    std::int32_t n = std::min(count, _block.Size() - position);
    std::memcpy(destination, _block.Data() + position, std::size_t(n));
    _block.SetPosition(position + n);
    return n;
}

void UniFile::Seek(std::int32_t position)
{
    if (InMemory())
        _block.SetPosition(position);
    else
        _disk.Seek(position < 0 ? 0 : position);
}

std::int32_t UniFile::Tell() const
{
    return InMemory() ? _block.Position() : std::int32_t(_disk.Tell());
}

std::int32_t UniFile::GetSize() const
{
    return InMemory() ? _block.Size() : std::int32_t(_disk.GetSize());
}

void UniFile::Rewind()
{
    if (InMemory())
        _block.SetPosition(0);
    else
        _disk.Rewind();
}

bool UniFile::IsEof() const
{
    return InMemory() ? _block.Position() >= _block.Size() : _disk.IsEof();
}

std::string UniFile::ReadLine()
{
    std::string line;
    if (InMemory()) {
        std::int32_t position = _block.Position();
        const unsigned char* data = _block.Data();
        while (position < _block.Size()) {
            unsigned char c = data[position++];
            if (IsLineEnd(c)) {
                // Swallows the rest of a run of CR and LF, so CR LF is one break and blank lines
                // vanish.
                while (position < _block.Size() && IsLineEnd(data[position]))
                    ++position;
                break;
            }
            line += char(c);
        }
        _block.SetPosition(position);
        return line;
    }
    std::FILE* stream = _disk.Stream();
    if (!stream)
        return line;
    int c;
    // Skips the break left by the previous call and any blank lines, so an empty result only comes
    // at the end of the stream.
    while ((c = std::fgetc(stream)) != EOF && IsLineEnd(c)) {
    }
    for (; c != EOF && !IsLineEnd(c); c = std::fgetc(stream))
        line += char(c);
    return line;
}
