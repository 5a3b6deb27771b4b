/*
 * Checks Crimplet::HasExtension against a table of names: whatever follows the last dot must equal
 * the given ending, in any letter case.
 */
#include "tools/crimplet/FileWalk.h"

#include <gtest/gtest.h>

namespace {

TEST(HasExtension, ComparesFromTheLastDotInAnyCase)
{
    const struct
    {
        const char* name;
        bool taken;
    } cases[] = {
        {"a.png", true}, {"a.PNG", true}, {"a.Png", true}, {"a.b.png", true}, {".png", true},
        {"a.png.bak", false}, {"apng", false}, {"png", false}, {"a.pngx", false},
        {"a.", false}, {"a.pn", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Crimplet::HasExtension(c.name, "png"), c.taken) << c.name;
}

} // namespace
