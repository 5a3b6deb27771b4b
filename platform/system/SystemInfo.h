#pragma once

#include <cstdint>
#include <string>

namespace Platform {

// Resident memory of this process in bytes (the working set of the memory lines in the log).
uint64_t ResidentMemoryBytes();

struct PhysicalMemory {
    uint64_t totalBytes = 0;
    uint64_t availableBytes = 0;
};
PhysicalMemory GetPhysicalMemory();

// Name and release of the operating system, e.g. "Linux 6.1.0".
std::string OperatingSystemVersion();

// Parsers behind the functions above, over the text of the proc files.
uint64_t ParseResidentPages(const std::string& statm);
PhysicalMemory ParseMemInfo(const std::string& meminfo);

} // namespace Platform
