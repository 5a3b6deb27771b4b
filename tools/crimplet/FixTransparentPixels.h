#pragma once

#include "tools/crimplet/PngWriter.h"

#include <string>

namespace Crimplet {

// Loads `source`, fills its transparent pixels and writes the result to `target`. Returns why
// the target was left as it was, empty when it was written. When the two are one path, the file
// is only ever replaced: one deleted meanwhile stays deleted.
std::string FixTransparentPixels(const std::string& source, const std::string& target,
                                 PngByteWriter writer = WriteBytes);

} // namespace Crimplet
