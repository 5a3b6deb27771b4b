#pragma once

#include <cstdint>

namespace Platform {

// The high-resolution counter: monotonic ticks and their frequency (ticks per second).
int64_t QueryCounter();
int64_t CounterFrequency();

} // namespace Platform
