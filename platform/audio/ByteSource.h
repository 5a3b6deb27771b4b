#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Audio {

// Where a decoder reads its bytes.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Bytes copied: at most what is left; 0 at the end.
    virtual std::size_t Read(void* destination, std::size_t count) = 0;
    // whence as fseek's; false (position unchanged) when the target lies outside 0..Size().
    virtual bool Seek(std::int64_t offset, int whence) = 0;
    virtual std::int64_t Tell() const = 0;
    virtual std::int64_t Size() const = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::vector<std::uint8_t> bytes) : _bytes(std::move(bytes)) {}
    std::size_t Read(void* destination, std::size_t count) override;
    bool Seek(std::int64_t offset, int whence) override;
    std::int64_t Tell() const override { return static_cast<std::int64_t>(_position); }
    std::int64_t Size() const override { return static_cast<std::int64_t>(_bytes.size()); }

private:
    std::vector<std::uint8_t> _bytes;
    std::size_t _position = 0;
};

// The whole of a disk file by its exact name (the sound system resolves the game's file-name rules first).
// False, with an error line, when it cannot be read.
bool ReadSoundFile(const std::string& path, std::vector<std::uint8_t>& bytes);

} // namespace Audio
