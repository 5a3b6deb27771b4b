#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writer of the compact binary files: little-endian 32-bit ints and floats, one-byte flags and
// strings prefixed by their 32-bit byte length.
class ByteBuffer {
public:
    ByteBuffer() { _bytes.reserve(102400); }

    void WriteByte(std::uint8_t value) { _bytes.push_back(value); }
    void WriteBool(bool value) { WriteByte(value ? 1 : 0); }
    void WriteInt(std::int32_t value);
    void WriteFloat(float value);
    void WriteString(const std::string& text);
    bool SaveToFile(const std::string& name) const;

    const std::vector<std::uint8_t>& Bytes() const { return _bytes; }
    std::vector<std::uint8_t>& Bytes() { return _bytes; }

private:
    std::vector<std::uint8_t> _bytes;
};

// Reader of the same layout from a whole file in memory. A read past the end of the data fails the
// whole load: it returns zero or the empty string, Failed() turns true and one "ERROR" line is logged.
class ByteReader {
public:
    // The plain disk name; the packs and the language folder play no part.
    bool LoadFromFile(const std::string& name);
    void LoadFromMemory(const void* data, std::size_t size);

    std::int32_t ReadInt();
    float ReadFloat();
    bool ReadBool();
    std::uint8_t ReadByte();
    std::string ReadString();

    bool Failed() const { return _failed; }
    std::int32_t Position() const { return _position; }
    std::size_t Size() const { return _size; }

private:
    // The next count bytes, or null (and the reader failed) when fewer are left.
    const std::uint8_t* Take(std::size_t count);

    std::int32_t _position = 0;
    ByteBuffer _buffer;
    std::size_t _size = 0; // of the data, without the zero byte after it
    bool _failed = false;
    std::string _name;
};
