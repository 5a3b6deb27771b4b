#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// A C stream with the game's file-name rules (case-insensitive match, "\" as "/"). Also used on its own
// by decoders that read a C stream. Every open first closes a stream that is still open.
class DiskFile {
public:
    DiskFile() = default;
    ~DiskFile() { Close(); }
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;
    DiskFile(DiskFile&& other) noexcept : _file(other._file) { other._file = nullptr; }
    DiskFile& operator=(DiskFile&& other) noexcept
    {
        if (this != &other) {
            Close();
            _file = other._file;
            other._file = nullptr;
        }
        return *this;
    }

    // Binary read; the language folder's copy first when a folder is set.
    bool OpenRead(const std::string& name);
    bool OpenWrite(const std::string& name);  // "wb"
    bool OpenAppend(const std::string& name); // "a+"
    void Close();
    bool IsOpen() const { return _file != nullptr; }
    std::FILE* Stream() const { return _file; }

    std::size_t Read(void* destination, std::size_t count);
    std::size_t Write(const void* source, std::size_t count);
    long GetSize() const;
    void Rewind();
    bool Seek(long position);
    long Tell() const;
    bool IsEof() const;

private:
    bool Open(const std::string& name, const char* mode);

    std::FILE* _file = nullptr;
};
