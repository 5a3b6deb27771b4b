/*
 * Tests DirectX version detection against made-up file tables. Each case feeds a map of file names
 * to packed 64-bit versions through a FileVersionReader. It then checks the version text and code
 * from QueryDirectXVersion, and whether CheckDirectX passes or reports its title and message.
 * Further tests cover packing and comparing versions, text cut to a small buffer, absent outputs,
 * and the live check.
 */
#include "shell/DirectXCheck.h"

#include <gtest/gtest.h>

#include <map>

namespace {

FileVersionReader Table(std::map<std::string, uint64_t> files)
{
    // The map is captured by copy; a name not in it makes the reader return false and leave
    // version as it was.
    return [files](const std::string& name, uint64_t& version) {
        const auto found = files.find(name);
        if (found == files.end())
            return false;
        version = found->second;
        return true;
    };
}

TEST(DirectXCheck, DetectsTheVersionFromTheFileTable)
{
    // The 5.3.2600.2180 version is given to both ddraw.dll and d3d8.dll in the cases that expect
    // 8.1a and 8.1b.
    const uint64_t xp = PackVersion64(5, 3, 2600, 2180);
    struct Case {
        const char* name;
        std::map<std::string, uint64_t> files;
        const char* text;
        uint32_t code;
        bool passes;
    } cases[] = {
        {"nothing", {}, "0.0", 0, false},
        {"ddraw 7.0 only", {{"ddraw.dll", PackVersion64(4, 7, 0, 700)}}, "7.0", 0x70000, false},
        {"just below 7.0", {{"ddraw.dll", PackVersion64(4, 7, 0, 699)}}, "6.1", 0x60100, false},
        {"XP files", {{"ddraw.dll", xp}, {"d3d8.dll", xp}}, "8.1a", 0x80101, true},
        {"8.0 on version 4", {{"ddraw.dll", PackVersion64(4, 8, 0, 400)}}, "8.0", 0x80000, true},
        {"8.0 needs 5.1.2258.400 on 5", {{"ddraw.dll", PackVersion64(5, 1, 2258, 399)}}, "7.0", 0x70000, false},
        {"first part 6 fails the split rows", {{"ddraw.dll", PackVersion64(6, 0, 0, 0)}}, "7.0", 0x70000, false},
        {"8.1b", {{"ddraw.dll", xp}, {"d3d8.dll", xp}, {"mpg2splt.ax", PackVersion64(6, 3, 1, 885)}}, "8.1b",
         (8 * 256 + 1) * 256 + 2, true},
        {"later rows win", {{"dplayx.dll", PackVersion64(4, 6, 3, 518)}, {"dinput.dll", PackVersion64(4, 7, 0, 716)}},
         "7.0a", 0x70001, false},
        {"d3d9 wins whatever else", {{"d3d9.dll", 0}, {"ddraw.dll", PackVersion64(4, 2, 0, 95)}}, "9.0", 0x90000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both outputs start at values no case expects (1 and "x"), so a case expecting 0 or "0.0"
        // shows they were written.
        uint32_t code = 1;
        char text[10] = "x";
        EXPECT_EQ(QueryDirectXVersion(Table(c.files), &code, text, sizeof text), 0);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(code, c.code);

        std::string title;
        std::string message;
        const bool passed = CheckDirectX(Table(c.files), [&](const std::string& t, const std::string& m) {
            title = t;
            message = m;
        });
        EXPECT_EQ(passed, c.passes);
        EXPECT_EQ(title, c.passes ? "" : "DirectX Version:");
        EXPECT_EQ(message, c.passes ? "" : "Required DirectX 8.0 or latest");
    }
}

TEST(DirectXCheck, VersionsPackAndCompareAsSixtyFourBitNumbers)
{
    EXPECT_EQ(PackVersion64(4, 8, 1, 881), (4ull << 48) | (8ull << 32) | (1ull << 16) | 881);
    // 0x1FFFF is wider than 16 bits; only its low 16 bits, 0xFFFF, land in the top field.
    EXPECT_EQ(PackVersion64(0x1FFFF, 0, 0, 0), 0xFFFFull << 48);
    EXPECT_EQ(CompareVersion64(PackVersion64(5, 0, 0, 0), PackVersion64(4, 0xFFFF, 0xFFFF, 0xFFFF)), 1);
    EXPECT_EQ(CompareVersion64(PackVersion64(4, 2, 0, 95), PackVersion64(4, 2, 0, 95)), 0);
    EXPECT_EQ(CompareVersion64(PackVersion64(4, 2, 0, 94), PackVersion64(4, 2, 0, 95)), -1);
}

TEST(DirectXCheck, TextIsCutToTheBufferAndOptionalOutputsMayBeAbsent)
{
    const FileVersionReader reader = Table({{"mpg2splt.ax", PackVersion64(6, 3, 1, 885)}});
    // Three bytes hold two characters and the terminator, so "8.1b" comes back as "8.".
    char small[3] = "xx";
    EXPECT_EQ(QueryDirectXVersion(reader, nullptr, small, sizeof small), 0);
    EXPECT_STREQ(small, "8.");
    uint32_t code = 0;
    // A null text buffer of size 0 still yields the code: (8*256+1)*256+2 = 0x80102 for 8.1b.
    EXPECT_EQ(QueryDirectXVersion(reader, &code, nullptr, 0), 0);
    EXPECT_EQ(code, uint32_t((8 * 256 + 1) * 256 + 2));
}

TEST(DirectXCheck, LiveCheckPassesOnTheOffscreenOpenGlDriver)
{
    EXPECT_TRUE(CheckDirectX());
}

} // namespace
