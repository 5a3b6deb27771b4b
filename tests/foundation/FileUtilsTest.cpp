/*
 * Tests the disk file helpers in a temporary folder: names match without regard to case or slash
 * direction, ReadWholeFile returns zero-padded data or null, reads prefer a copy in the language
 * folder of g_Language while FileExists does not, and FindDiskFiles and SearchPatternMatch follow
 * Windows listing and wildcard rules.
 */
#include "foundation/DiskPaths.h"
#include "foundation/FileUtils.h"
#include "foundation/LanguageSettings.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using List = std::vector<std::string>;

class FileUtilsTest : public ::testing::Test {
protected:
    // g_Language is global, so it is reset after each test to keep a folder set here from reaching
    // other tests.
    void TearDown() override { g_Language = LanguageSettings(); }
    TempFolder _dir;
};

TEST_F(FileUtilsTest, DiskNamesIgnoreCaseAndBackslashes)
{
    _dir.Write("Data/Levels/Level.xml", "<x/>");
    const std::string root = _dir.Path();
    EXPECT_TRUE(DiskFileExists(root + "/Data/Levels/Level.xml"));
    EXPECT_TRUE(DiskFileExists(root + "/data/levels/level.xml"));
    EXPECT_TRUE(DiskFileExists(root + "\\DATA\\LEVELS\\LEVEL.XML"));
    // ResolveDiskPath gives the spelling found on disk, with the double slash and the backslash
    // turned into single slashes.
    EXPECT_EQ(ResolveDiskPath(root + "/data//levels\\level.xml"), root + "/Data/Levels/Level.xml");
    EXPECT_FALSE(DiskFileExists(root + "/data/levels/other.xml"));
    // A folder is no file, as on Windows.
    EXPECT_FALSE(DiskFileExists(root + "/data"));
}

TEST_F(FileUtilsTest, CaseMatchingSeesFilesCreatedLater)
{
    _dir.Write("Saves/a.txt", "a");
    const std::string root = _dir.Path();
    EXPECT_FALSE(DiskFileExists(root + "/saves/B.txt"));
    _dir.Write("Saves/b.TXT", "b");
    // A name added after an earlier miss is found, so misses are not remembered.
    EXPECT_TRUE(DiskFileExists(root + "/saves/B.txt"));
    // Writing through a differently cased folder lands in the existing folder.
    std::FILE* file = OpenDiskFile(root + "/SAVES/new.txt", "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_TRUE(DiskFileExists(root + "/Saves/new.txt"));
}

TEST_F(FileUtilsTest, ReadWholeFileAddsZeroedExtraBytes)
{
    std::string path = _dir.Write("hitmask.bin", std::string("\x01\x02\x03", 3));
    std::int32_t size = -1;
    // The last argument asks for one zero byte after the data; size reports only the 3 file bytes.
    std::unique_ptr<char[]> data = ReadWholeFile(path, &size, 1);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(data[2], 3);
    EXPECT_EQ(data[3], 0);
    EXPECT_NE(ReadWholeFile(path, nullptr, 0), nullptr);
}

TEST_F(FileUtilsTest, ReadWholeFileGivesNullForEmptyOrMissingFiles)
{
    std::string empty = _dir.Write("empty.xml", "");
    std::int32_t size = 77;
    EXPECT_EQ(ReadWholeFile(empty, &size, 1), nullptr);
    EXPECT_EQ(ReadWholeFile(_dir / "missing.xml", &size, 1), nullptr);
    EXPECT_EQ(ReadWholeFile(_dir.Path(), &size, 1), nullptr);
    // Failures leave the size untouched: it still holds the 77 set before.
    EXPECT_EQ(size, 77);
}

TEST_F(FileUtilsTest, LanguageFolderCopyWinsForReadsButNotForExists)
{
    _dir.Write("text.xml", "plain");
    _dir.Write("de/text.xml", "deutsch");
    _dir.Write("de/only.xml", "nur hier");
    // Relative names below resolve against the temporary folder while here is alive.
    WorkingFolder here(_dir.Path());

    EXPECT_EQ(ResolveLocalizedPath("text.xml"), "text.xml");
    g_Language.SetFolder("de/");
    EXPECT_EQ(ResolveLocalizedPath("text.xml"), "de/text.xml");
    EXPECT_EQ(ResolveLocalizedPath("absent.xml"), "absent.xml");
    std::int32_t size = 0;
    std::unique_ptr<char[]> data = ReadWholeFile("text.xml", &size, 1);
    ASSERT_NE(data, nullptr);
    // STREQ needs a terminator, which the one extra zero byte provides.
    EXPECT_STREQ(data.get(), "deutsch");
    EXPECT_TRUE(FileExists("text.xml"));
    // only.xml exists only under de/, and FileExists does not look there.
    EXPECT_FALSE(FileExists("only.xml"));
}

TEST_F(FileUtilsTest, FindDiskFilesListsSortedMatchesWithTheFolderPart)
{
    for (const char* name : {"b.tar", "A.tar", "c.TAR", "notes.txt", "data/x/one.xml", "data/x/two.xml",
                             "data/x/skip.png", ".hidden.tar"})
        _dir.Write(name, "x");
    std::filesystem::create_directory(_dir / "folder.tar");
    WorkingFolder here(_dir.Path());

    // Hidden files and folders match by default; notes.txt does not match.
    EXPECT_EQ(FindDiskFiles("*.tar"), (List{".hidden.tar", "A.tar", "b.tar", "c.TAR", "folder.tar"}));
    EXPECT_EQ(FindDiskFiles("data/x/*.xml"), (List{"data/x/one.xml", "data/x/two.xml"}));
    // The folder part comes back as written in the pattern, backslashes and case included, while
    // file names keep their case on disk.
    EXPECT_EQ(FindDiskFiles("Data\\X\\*.XML"), (List{"Data\\X\\one.xml", "Data\\X\\two.xml"}));
    EXPECT_EQ(FindDiskFiles("*.tar", AttributeFilter().RequireDirectory()), (List{"folder.tar"}));
    EXPECT_EQ(FindDiskFiles("*.tar", AttributeFilter().ExcludeDirectory().ExcludeHidden()),
              (List{"A.tar", "b.tar", "c.TAR"}));
    EXPECT_EQ(FindDiskFiles("*.tar", AttributeFilter().RequireHidden()), (List{".hidden.tar"}));
    EXPECT_EQ(FindDiskFiles("nothing*.png"), List{});
    EXPECT_EQ(FindDiskFiles("missing/*.png"), List{});
    List all = FindDiskFiles("*");
    EXPECT_EQ(all.front(), ".");
    EXPECT_EQ(all[1], "..");
}

// Unlike WildcardMatch, this matching ignores case, lets * match nothing and lets *.* match a name
// with no dot.
TEST(SearchPatternTest, WindowsMatching)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool expected;
    };
    const Case cases[] = {{"*.tar", "a.tar", true},  {"*.tar", ".tar", true},     {"*.TAR", "a.tar", true},
                          {"*.tar", "a.tar.gz", false}, {"*.*", "noext", true},   {"a?c", "abc", true},
                          {"a?c", "ac", false},      {"*", "", true},             {"*a*b*", "xxaxxbxx", true},
                          {"*a*b", "xxaxxbxxb", true}, {"level.xml", "Level.XML", true}};
    for (const Case& c : cases)
        EXPECT_EQ(SearchPatternMatch(c.pattern, c.name), c.expected) << c.pattern << " ~ " << c.name;
}

} // namespace
