#include "Movie/UniFileDataSource.h"

#include <algorithm>
#include <limits>

UniFileDataSource::UniFileDataSource(const std::string& path) : _path(path), _file(path, false)
{
}

UniFileDataSource::~UniFileDataSource()
{
    _file.Close();
}

int UniFileDataSource::Read(void* buffer, int count)
{
    if (!_file.IsOpen() || count <= 0)
        return 0;
    return std::max(0, int(_file.Read(buffer, count)));
}

void UniFileDataSource::Seek(std::uint64_t position)
{
    // UniFile counts in 32 bits; a position beyond that is past the end of any file it can hold.
    const std::uint64_t limit = std::uint64_t(std::numeric_limits<std::int32_t>::max());
    if (_file.IsOpen())
        _file.Seek(std::int32_t(std::min(position, limit)));
}

std::uint64_t UniFileDataSource::Size()
{
    return _file.IsOpen() ? std::uint64_t(std::max(0, int(_file.GetSize()))) : 0;
}

std::uint64_t UniFileDataSource::Tell()
{
    return _file.IsOpen() ? std::uint64_t(std::max(0, int(_file.Tell()))) : 0;
}
