#pragma once

#include "tools/crimplet/PngWriter.h"

#include <cstdint>
#include <string>

namespace Crimplet {

// What the written file takes the place of.
enum class SaveMode
{
    // Whatever is at the path, or nothing.
    CreateOrReplace,
    // The file that is at the path: when it is gone by the time the new one is complete (deleted
    // while it was being worked on), nothing is written.
    ReplaceExisting,
};

// Writes the width x height image of g_WorkBuffer (blue, green, red, alpha, rows bottom-up)
// as an 8-bit RGBA, non-interlaced PNG with nothing else in it. The file is written under a
// temporary name in the target's folder and put in the target's place only when complete, so
// a failed write leaves the old file as it was; the temporary file never stays. On failure
// `problem`, when given, says why.
bool SavePng(const std::string& path, std::uint32_t width, std::uint32_t height,
             PngByteWriter writer = WriteBytes, SaveMode mode = SaveMode::CreateOrReplace,
             std::string* problem = nullptr);

// A process stopped by SIGINT, SIGTERM or SIGHUP removes the temporary file of the write under
// way first, then ends as the signal would have ended it.
void RemoveTemporaryFileOnStop();

} // namespace Crimplet
