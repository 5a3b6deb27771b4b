#pragma once

#include "tools/crimplet/PngWriter.h"

#include <cstdint>
#include <string>

namespace Crimplet {

// Writes the width x height image of g_WorkBuffer (blue, green, red, alpha, rows bottom-up)
// as an 8-bit RGBA, non-interlaced PNG with nothing else in it. The file is written under a
// temporary name in the target's folder and renamed over the target only when complete, so
// a failed write leaves the old file as it was.
bool SavePng(const std::string& path, std::uint32_t width, std::uint32_t height,
             PngByteWriter writer = WriteBytes);

} // namespace Crimplet
