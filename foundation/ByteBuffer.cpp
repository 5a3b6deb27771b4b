/*
 * ByteBuffer appends values byte by byte in little-endian order. ByteReader copies a whole file or
 * memory block into its own ByteBuffer, with one zero byte after the data. Every read goes through
 * Take, which checks the bounds and latches _failed. After a failure, each later read returns zero
 * or an empty string without logging again.
 */
#include "foundation/ByteBuffer.h"

#include "foundation/DiskPaths.h"
#include "log/HtmlLog.h"

#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::uint32_t LittleEndian32(const std::uint8_t* p)
{
    // Bytes 01 02 03 04 give 0x04030201, whatever the host's byte order.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

} // namespace

void ByteBuffer::WriteInt(std::int32_t value)
{
    // Shifting the unsigned copy keeps negative values well defined; -1 writes four 0xFF bytes,
    // lowest byte first.
    auto bits = std::uint32_t(value);
    for (int shift = 0; shift < 32; shift += 8)
        _bytes.push_back(std::uint8_t(bits >> shift));
}

void ByteBuffer::WriteFloat(float value)
{
    std::int32_t bits;
    // memcpy copies the bit pattern without breaking aliasing rules; 1.0f becomes 0x3F800000 and
    // is written as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    WriteInt(bits);
}

void ByteBuffer::WriteString(const std::string& text)
{
    // The prefix counts bytes, not characters, and no terminator is written after the text.
    WriteInt(std::int32_t(text.size()));
    _bytes.insert(_bytes.end(), text.begin(), text.end());
}

bool ByteBuffer::SaveToFile(const std::string& name) const
{
    std::unique_ptr<std::FILE, FileCloser> file(OpenDiskFile(name, "wb"));
    if (!file)
        return false;
    // This is true only when every byte was written; FileCloser closes the file on every return.
    return std::fwrite(_bytes.data(), 1, _bytes.size(), file.get()) == _bytes.size();
}

bool ByteReader::LoadFromFile(const std::string& name)
{
    std::unique_ptr<std::FILE, FileCloser> file(OpenDiskFile(name, "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    long length = std::ftell(file.get());
    // The cap keeps length + 1 within size_t and every offset within the int32 _position.
    if (length < 0 || length > 0x7FFFFFF0)
        return false;
    std::rewind(file.get());
    std::vector<std::uint8_t>& bytes = _buffer.Bytes();
    // One extra zeroed byte follows the data. _size becomes the count fread actually returned,
    // which may be less than length.
    bytes.assign(std::size_t(length) + 1, 0);
    _size = std::fread(bytes.data(), 1, std::size_t(length), file.get());
    _failed = false;
    _name = name;
    return true;
}

void ByteReader::LoadFromMemory(const void* data, std::size_t size)
{
    auto bytes = static_cast<const std::uint8_t*>(data);
    _buffer.Bytes().assign(bytes, bytes + size);
    _buffer.Bytes().push_back(0);
    _size = size;
    _position = 0;
    _failed = false;
    _name = "memory";
}

const std::uint8_t* ByteReader::Take(std::size_t count)
{
    // Returning early here keeps the error to one logged line per load.
    if (_failed)
        return nullptr;
    // Comparing count against the bytes left avoids overflow in _position + count. For example,
    // with _size 10 and _position 8, count 4 exceeds the 2 left and fails.
    if (_position < 0 || std::size_t(_position) > _size || count > _size - std::size_t(_position)) {
        _failed = true;
        LogError("Unexpected end of data in " + _name);
        return nullptr;
    }
    const std::uint8_t* p = _buffer.Bytes().data() + _position;
    _position += std::int32_t(count);
    return p;
}

std::int32_t ByteReader::ReadInt()
{
    const std::uint8_t* p = Take(4);
    return p ? std::int32_t(LittleEndian32(p)) : 0;
}

float ByteReader::ReadFloat()
{
    const std::uint8_t* p = Take(4);
    if (!p)
        return 0.0f;
    std::uint32_t bits = LittleEndian32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool ByteReader::ReadBool()
{
    return ReadByte() != 0;
}

std::uint8_t ByteReader::ReadByte()
{
    const std::uint8_t* p = Take(1);
    return p ? *p : 0;
}

std::string ByteReader::ReadString()
{
    std::int32_t length = ReadInt();
    // A negative length fails the load but logs only if no failure has been logged yet.
    if (length < 0) {
        if (!_failed) {
            _failed = true;
            LogError("Bad string length in " + _name);
        }
        return std::string();
    }
    const std::uint8_t* p = Take(std::size_t(length));
    if (!p)
        return std::string();
    // The stored text ends at its first zero byte.
    auto text = reinterpret_cast<const char*>(p);
    // All length bytes are consumed, but for "ab\0cd" with length 5 the result is "ab".
    const void* zero = std::memchr(text, 0, std::size_t(length));
    return std::string(text, zero ? std::size_t(static_cast<const char*>(zero) - text) : std::size_t(length));
}
