/*
 * Reads memory and operating system figures on Linux. It reads the text of the proc files, parses
 * it with the public parsers, and scales the results to bytes.
 */
#include "platform/system/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Platform {

namespace {

// A file that cannot be opened gives an empty string, which both parsers turn into 0.
std::string ReadProcFile(const char* path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

uint64_t KibValue(const std::string& text, const std::string& key)
{
    const std::string::size_type at = text.find(key);
    if (at == std::string::npos)
        return 0;
    // strtoull skips the blanks after the key. For example, "MemTotal:  16318480 kB" gives
    // 16318480, which the caller turns into 16710123520 bytes.
    return std::strtoull(text.c_str() + at + key.size(), nullptr, 10);
}

} // namespace

uint64_t ParseResidentPages(const std::string& statm)
{
    std::istringstream fields(statm);
    uint64_t size = 0;
    uint64_t resident = 0;
    // statm's second field counts resident pages. For example, "1000 250 ..." gives 250.
    if (!(fields >> size >> resident))
        return 0;
    return resident;
}

PhysicalMemory ParseMemInfo(const std::string& meminfo)
{
    PhysicalMemory memory;
    memory.totalBytes = KibValue(meminfo, "MemTotal:") * 1024;
    memory.availableBytes = KibValue(meminfo, "MemAvailable:") * 1024;
    return memory;
}

uint64_t ResidentMemoryBytes()
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    // For example, 250 pages at 4096 bytes are 1024000 bytes. 4096 is used when sysconf gives no
    // page size.
    return ParseResidentPages(ReadProcFile("/proc/self/statm")) * static_cast<uint64_t>(pageSize > 0 ? pageSize : 4096);
}

PhysicalMemory GetPhysicalMemory()
{
    return ParseMemInfo(ReadProcFile("/proc/meminfo"));
}

std::string OperatingSystemVersion()
{
    utsname name{};
    if (uname(&name) != 0)
        return "unknown";
    return std::string(name.sysname) + " " + name.release;
}

} // namespace Platform
