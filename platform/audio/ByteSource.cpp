/*
 * MemorySource answers reads and seeks over a byte vector kept whole in memory. SeekTarget does
 * the fseek-style arithmetic and the bounds check for it. ReadSoundFile loads an entire disk file
 * into such a vector and refuses anything over 256 MiB.
 */
#include "platform/audio/ByteSource.h"

#include "log/HtmlLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Audio {

namespace {

// Whence as fseek's; -1 when the result lies outside 0..size.
std::int64_t SeekTarget(std::int64_t position, std::int64_t size, std::int64_t offset, int whence)
{
    std::int64_t base = 0;
    if (whence == SEEK_CUR)
        base = position;
    else if (whence == SEEK_END)
        base = size;
    else if (whence != SEEK_SET)
        return -1;
    // Only a positive offset can overflow, since base is a position or a size and never negative.
    // Example: size 100, position 40, SEEK_CUR -50 gives -10, so the seek fails. A target equal to
    // size is allowed and means the end.
    if ((offset > 0 && base > std::numeric_limits<std::int64_t>::max() - offset))
        return -1;
    const std::int64_t target = base + offset;
    return target < 0 || target > size ? -1 : target;
}

// Larger sound files are taken for damage rather than music.
constexpr long kMaxSoundFileBytes = 256L << 20;

} // namespace

std::size_t MemorySource::Read(void* destination, std::size_t count)
{
    // Seek keeps _position at or below the size, so this subtraction never wraps; a read at the
    // end copies 0 bytes.
    const std::size_t n = std::min(count, _bytes.size() - _position);
    if (n > 0)
        std::memcpy(destination, _bytes.data() + _position, n);
    _position += n;
    return n;
}

bool MemorySource::Seek(std::int64_t offset, int whence)
{
    const std::int64_t target = SeekTarget(Tell(), Size(), offset, whence);
    if (target < 0)
        return false;
    _position = static_cast<std::size_t>(target);
    return true;
}

bool ReadSoundFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        LogError("Audio: cannot open \"" + path + "\"");
        return false;
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    // A failed ftell (-1) or a size above the cap fails before any memory is allocated.
    bool ok = size >= 0 && size <= kMaxSoundFileBytes && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    // On any failure bytes is emptied, so callers never see a partial file.
    if (!ok) {
        bytes.clear();
        LogError("Audio: cannot read \"" + path + "\"");
    }
    return ok;
}

} // namespace Audio
