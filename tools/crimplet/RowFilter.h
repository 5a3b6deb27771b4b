#pragma once

#include <cstddef>
#include <cstdint>

namespace Crimplet {

// The filter libpng's own row heuristic takes for a row of 4-byte pixels, given the row above it
// (all zeros above the first row): the least sum of the filtered bytes' magnitudes, read as signed
// bytes, the earliest of None, Sub, Up, Average and Paeth on a tie. libpng tries all five in
// plain C and stops early only on a worse sum; picked here sixteen bytes at a time and handed to
// it, it runs only the one filter and writes the same bytes. Returns libpng's PNG_FILTER_* bit.
int PickRowFilter(const std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes);

} // namespace Crimplet
