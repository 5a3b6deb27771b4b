#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where a clip's Ogg bytes come from. After the clip is made, only the decoding worker calls it, one call
// at a time; the clip owns it and deletes it with itself.
class TheoraDataSource {
public:
    virtual ~TheoraDataSource() = default;
    // Bytes copied into the buffer, at most count; 0 at the end of the data.
    virtual int Read(void* buffer, int count) = 0;
    // For error lines.
    virtual std::string Name() = 0;
    // Absolute position from the start.
    virtual void Seek(std::uint64_t position) = 0;
    virtual std::uint64_t Size() = 0;
    virtual std::uint64_t Tell() = 0;
};

// A video held in memory (tests, benchmarks, generated clips).
class MemoryDataSource : public TheoraDataSource {
public:
    MemoryDataSource(std::string name, std::vector<unsigned char> bytes);

    int Read(void* buffer, int count) override;
    std::string Name() override { return _name; }
    void Seek(std::uint64_t position) override;
    std::uint64_t Size() override { return _bytes.size(); }
    std::uint64_t Tell() override { return _position; }

private:
    std::string _name;
    std::vector<unsigned char> _bytes;
    std::uint64_t _position = 0;
};
