/*
 * Serves a clip's bytes from a vector in memory, with a read position that Seek moves and Read
 * advances.
 */
#include "platform/video/TheoraDataSource.h"

#include <algorithm>
#include <cstring>

MemoryDataSource::MemoryDataSource(std::string name, std::vector<unsigned char> bytes)
    : _name(std::move(name)), _bytes(std::move(bytes))
{
}

int MemoryDataSource::Read(void* buffer, int count)
{
    if (count <= 0 || _position >= _bytes.size())
        return 0;
    // Reads stop at the end of the data. For example, with 10 bytes left a request for 4096 copies
    // 10.
    const std::uint64_t n = std::min<std::uint64_t>(std::uint64_t(count), _bytes.size() - _position);
    std::memcpy(buffer, _bytes.data() + _position, std::size_t(n));
    _position += n;
    return int(n);
}

void MemoryDataSource::Seek(std::uint64_t position)
{
    // A position past the end is clamped to the size, so Tell never exceeds Size.
    _position = std::min<std::uint64_t>(position, _bytes.size());
}
