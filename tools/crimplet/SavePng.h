#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace Crimplet {

// Where the encoded bytes go; false means the write failed. Tests put a failing one in place.
using PngByteWriter = bool (*)(std::FILE* file, const std::uint8_t* bytes, std::size_t count);

bool WriteBytes(std::FILE* file, const std::uint8_t* bytes, std::size_t count);

// Writes the width x height image of g_WorkBuffer (blue, green, red, alpha, rows bottom-up)
// as an 8-bit RGBA, non-interlaced PNG with nothing else in it. The file is written under a
// temporary name in the target's folder and renamed over the target only when complete, so
// a failed write leaves the old file as it was.
bool SavePng(const std::string& path, std::uint32_t width, std::uint32_t height,
             PngByteWriter writer = WriteBytes);

} // namespace Crimplet
