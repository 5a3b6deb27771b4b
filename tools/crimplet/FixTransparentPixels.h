#pragma once

#include <string>

namespace Crimplet {

// Loads `source`, fills its transparent pixels and writes the result to `target`. A file that
// cannot be loaded is left as it is.
void FixTransparentPixels(const std::string& source, const std::string& target);

} // namespace Crimplet
