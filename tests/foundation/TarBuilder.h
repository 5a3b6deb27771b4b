#pragma once

#include <cstring>
#include <string>

// Hand-made tar blocks for archives that the tar tool would never write.
namespace TarBuilder {

// A 512-byte header: the name bytes at offset 0 (not terminated when they fill 100 bytes) and the raw
// text of the size field at offset 124.
inline std::string Header(const std::string& name, const std::string& sizeField)
{
    std::string block(512, '\0');
    std::memcpy(&block[0], name.data(), std::min<std::size_t>(name.size(), 100));
    std::memcpy(&block[124], sizeField.data(), std::min<std::size_t>(sizeField.size(), 12));
    block[156] = '0';
    return block;
}

// A header with a GNU-style size field followed by the data padded to whole blocks.
inline std::string Entry(const std::string& name, const std::string& data)
{
    char size[12];
    std::snprintf(size, sizeof size, "%011o", unsigned(data.size()));
    std::string entry = Header(name, std::string(size, 11));
    entry += data;
    entry.append((512 - data.size() % 512) % 512, '\0');
    return entry;
}

inline std::string End()
{
    return std::string(1024, '\0');
}

} // namespace TarBuilder
