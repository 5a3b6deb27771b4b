/*
 * Pins the string-only path helpers: slash normalising, folding of . and .. segments, extension
 * removal limited to the last name, and WildcardMatch, which is stricter than the disk search
 * patterns.
 */
#include "foundation/PathUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(PathUtilsTest, NormalizeSlashes)
{
    EXPECT_EQ(NormalizeSlashes("a\\b///c"), "a/b/c");
    EXPECT_EQ(NormalizeSlashes("\\\\x\\/y\\"), "/x/y/");
    EXPECT_EQ(NormalizeSlashes(""), "");
}

TEST(PathUtilsTest, ResolveDotDot)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    // A leading .. with nothing to pop is kept, .. at the root is dropped, a lone . stays, a
    // trailing slash stays, and names that merely begin with dots are untouched.
    const Case cases[] = {
        {"a/b/../c", "a/c"},
        {"a/./b", "a/b"},
        {"a/.", "a"},
        {"a/b/..", "a"},
        {"a/b/../../c", "c"},
        {"data/x/../img.png", "data/img.png"},
        {"../x", "../x"},
        {"../../x", "../../x"},
        {"x/../../y", "../y"},
        {"/../x", "/x"},
        {"/a/../b", "/b"},
        {"./a/../b", "b"},
        {"./x", "x"},
        {".", "."},
        {"./../x", "../x"},
        {"a/.hidden/b", "a/.hidden/b"},
        {"a/..x/b", "a/..x/b"},
        {"a/b/", "a/b/"},
        {"plain.txt", "plain.txt"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveDotDot(c.path), c.expected) << c.path;
}

TEST(PathUtilsTest, RemoveExtension)
{
    // A dot in a folder name is no extension.
    EXPECT_EQ(RemoveExtension("dir.old/file"), "dir.old/file");
    EXPECT_EQ(RemoveExtension("file.tar.gz"), "file.tar");
    EXPECT_EQ(RemoveExtension("a/b.png"), "a/b");
    EXPECT_EQ(RemoveExtension("noext"), "noext");
    EXPECT_EQ(RemoveExtension("dir\\file.x"), "dir\\file");
}

TEST(PathUtilsTest, WildcardMatch)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool expected;
    };
    // Matching is case-sensitive and * needs at least one character; a*c matching abbc but not
    // abcc shows that * ends at the first c after it.
    const Case cases[] = {
        {"*.png", ".png", false},  {"*.png", "a.png", true},       {"?x", "ax", true},
        {"?x", "x", false},        {"abc*", "abc", false},         {"abc*", "abcd", true},
        {"*.tar", "a.tar.tar", false}, {"*.tar", "a.tar", true},   {"data/*.xml", "data/a.xml", true},
        {"*", "", false},          {"", "", true},                 {"a*c", "abbc", true},
        {"a*c", "abcc", false},    {"A.png", "a.png", false},      {"*?", "ab", true},
        {"a?c", "abc", true},      {"a?c", "ac", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.expected) << c.pattern << " ~ " << c.name;
}

} // namespace
