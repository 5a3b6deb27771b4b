/*
 * Checks the parsers of the system's proc files against fixed text, then checks the live memory,
 * version and clock queries for plausible values. Empty or unreadable input parses to zero.
 */
#include "platform/system/Clock.h"
#include "platform/system/SystemInfo.h"

#include <gtest/gtest.h>

using namespace Platform;

TEST(SystemInfo, ParsesProcFiles)
{
    // The second field of the line is the resident page count, so 1234 is expected.
    EXPECT_EQ(ParseResidentPages("5120 1234 300 10 0 900 0\n"), 1234u);
    EXPECT_EQ(ParseResidentPages(""), 0u);
    EXPECT_EQ(ParseResidentPages("garbage"), 0u);

    const PhysicalMemory memory =
        ParseMemInfo("MemTotal:       16307908 kB\nMemFree:         1000 kB\nMemAvailable:   12000000 kB\n");
    EXPECT_EQ(memory.totalBytes, 16307908ull * 1024);
    EXPECT_EQ(memory.availableBytes, 12000000ull * 1024);
    EXPECT_EQ(ParseMemInfo("").totalBytes, 0u);
}

TEST(SystemInfo, LiveValuesArePlausible)
{
    EXPECT_GT(ResidentMemoryBytes(), 0u);
    EXPECT_GT(GetPhysicalMemory().totalBytes, 0u);
    EXPECT_FALSE(OperatingSystemVersion().empty());
    const int64_t first = QueryCounter();
    EXPECT_GE(QueryCounter(), first);
    // The counter ticks in nanoseconds.
    EXPECT_EQ(CounterFrequency(), 1000000000);
}
