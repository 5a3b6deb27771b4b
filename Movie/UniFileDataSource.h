#pragma once

#include "foundation/UniFile.h"
#include "platform/video/TheoraDataSource.h"

#include <string>

// A video read through UniFile: from the resource packs when they hold it, else from the disk, streamed
// rather than read whole. A missing file reads as empty.
class UniFileDataSource : public TheoraDataSource {
public:
    explicit UniFileDataSource(const std::string& path);
    ~UniFileDataSource() override;

    int Read(void* buffer, int count) override;
    std::string Name() override { return _path; }
    void Seek(std::uint64_t position) override;
    std::uint64_t Size() override;
    std::uint64_t Tell() override;

    bool IsOpen() const { return _file.IsOpen(); }

private:
    std::string _path;
    UniFile _file;
};
