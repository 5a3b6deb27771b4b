/*
 * Checks ResourcePacks, which loads tar archives and finds their entries by a normalised,
 * case-folded name. Open sets a byte window over the found entry, which the read and skip calls
 * then consume. Each test gets a fresh temporary folder and points the global log there, so the
 * number of ERROR lines an operation adds can be counted. Ordinary archives are made with the
 * system tar, and the damaged or unusual ones with TarBuilder. Cases cover lookup precedence
 * between archives and the language folder, loading archives from the working folder, pattern
 * search, damaged headers, and staying inside the mapping.
 */
#include "foundation/LanguageSettings.h"
#include "foundation/ResourcePacks.h"
#include "log/HtmlLog.h"

#include "foundation/TarBuilder.h"
#include "foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

using List = std::vector<std::string>;

class ResourcePacksTest : public ::testing::Test {
protected:
    // Each test logs into its own folder, so Log() sees only that test's lines.
    void SetUp() override { g_Log.Open(_dir / "log.htm", true); }
    // A test sets the global language folder, and without this reset it would change lookups in
    // later tests.
    void TearDown() override { g_Language = LanguageSettings(); }

    // Packs a tree written below "src" with the system tar, as the game's packs are made.
    std::string Tar(const std::string& archive, const std::string& members)
    {
        // Running tar inside "src" keeps the member names relative. The members are left unquoted
        // so that one string can name several of them.
        std::string command = "cd '" + (_dir / "src") + "' && tar -cf '" + (_dir / archive) + "' " + members;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return _dir / archive;
    }
    std::string Log() const
    {
        // This returns the whole log so far; tests take a copy first and compare the tail added
        // after it.
        std::ifstream in(_dir / "log.htm", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string WindowText(const ResourcePacks& packs) const
    {
        return std::string(reinterpret_cast<const char*>(packs.Window().data), std::size_t(packs.Window().size));
    }

    // The folder and everything written to it are removed when the fixture is destroyed.
    TempFolder _dir;
};

TEST_F(ResourcePacksTest, NamesAreFoundWhateverTheirCaseSlashesAndDots)
{
    _dir.Write("src/Data/Img.PNG", "png bytes");
    _dir.Write("src/top.txt", "top");
    std::filesystem::create_directory(_dir / "src/empty");
    ResourcePacks packs;
    // Archiving "./Data" stores names with a leading "./" and adds folder entries, including the
    // empty folder.
    ASSERT_TRUE(packs.AddArchive(Tar("data.tar", "./Data ./top.txt ./empty")));
    EXPECT_TRUE(packs.HasPacks());

    // Lookup folds case, turns backslashes into slashes, merges doubled slashes, resolves "..",
    // and drops a leading "./".
    for (const char* name : {"data/img.png", "Data\\Img.png", "DATA//img.png", "data/x/../img.png", "./data/img.png"})
        EXPECT_TRUE(packs.Exists(name)) << name;
    EXPECT_TRUE(packs.Exists("top.txt"));
    // Folder entries never count as files, and a bare file name does not match an entry stored
    // under a folder.
    EXPECT_FALSE(packs.Exists("data/"));
    EXPECT_FALSE(packs.Exists("data"));
    EXPECT_FALSE(packs.Exists("empty/"));
    EXPECT_FALSE(packs.Exists("img.png"));

    ASSERT_TRUE(packs.Open("Data/Img.PNG"));
    EXPECT_EQ(WindowText(packs), "png bytes");
    // A failed Open leaves the window of the entry opened before it in place.
    EXPECT_FALSE(packs.Open("missing.png"));
    EXPECT_EQ(WindowText(packs), "png bytes");
    EXPECT_EQ(Log().find("ERROR"), std::string::npos);
}

TEST_F(ResourcePacksTest, EarlierArchiveWinsAndBeatsTheLanguageFolder)
{
    _dir.Write("src/x.png", "first");
    // a.tar is packed before "src/x.png" is rewritten, so each archive holds a different x.png.
    std::string first = Tar("a.tar", "x.png");
    _dir.Write("src/x.png", "second");
    _dir.Write("src/de/x.png", "zweite");
    _dir.Write("src/de/y.png", "ypsilon");
    _dir.Write("src/y.png", "plain y");
    std::string second = Tar("b.tar", "x.png de y.png");

    ResourcePacks packs;
    ASSERT_TRUE(packs.AddArchive(first));
    ASSERT_TRUE(packs.AddArchive(second));
    ASSERT_TRUE(packs.Open("x.png"));
    EXPECT_EQ(WindowText(packs), "first");

    // Even with a language folder set, x.png still comes from the earlier archive rather than from
    // de/x.png in the later one. y.png exists only in b.tar, both plain and under de/, and there
    // the language copy wins.
    g_Language.SetFolder("de/");
    ASSERT_TRUE(packs.Open("x.png"));
    EXPECT_EQ(WindowText(packs), "first");
    ASSERT_TRUE(packs.Open("Y.png"));
    EXPECT_EQ(WindowText(packs), "ypsilon");
    EXPECT_TRUE(packs.Exists("y.png"));
}

TEST_F(ResourcePacksTest, WorkingFolderArchivesLoadInNameOrder)
{
    _dir.Write("src/same.txt", "from b");
    // b.tar is written first, so getting A.tar's text below shows that name order, not creation
    // order, decides which archive comes first.
    Tar("b.tar", "same.txt");
    _dir.Write("src/same.txt", "from A");
    Tar("A.tar", "same.txt");
    // A folder whose name ends in .tar is picked up as a candidate and then fails to load.
    std::filesystem::create_directory(_dir / "folder.tar");
    WorkingFolder here(_dir.Path());

    ResourcePacks packs;
    packs.AddWorkingFolderArchives();
    EXPECT_TRUE(packs.HasPacks());
    ASSERT_TRUE(packs.Open("same.txt"));
    EXPECT_EQ(WindowText(packs), "from A");
    // The folder named like an archive is reported and skipped.
    std::string log = Log();
    EXPECT_NE(log.find("ERROR"), std::string::npos);
    // The first and last ERROR are at the same place, so exactly one error was logged.
    EXPECT_EQ(log.find("ERROR"), log.rfind("ERROR"));
}

TEST_F(ResourcePacksTest, FindFilesMatchesEntryNames)
{
    _dir.Write("src/gui/a.xml", "a");
    _dir.Write("src/gui/b.xml", "b");
    _dir.Write("src/gui/c.png", "c");
    ResourcePacks packs;
    ASSERT_TRUE(packs.AddArchive(Tar("gui.tar", "gui")));
    // The pattern is normalised like a name, and "*.png" also matches "gui/c.png", so the star
    // runs across the slash.
    EXPECT_EQ(packs.FindFiles("GUI\\*.xml"), (List{"gui/a.xml", "gui/b.xml"}));
    EXPECT_EQ(packs.FindFiles("*.png"), (List{"gui/c.png"}));
}

TEST_F(ResourcePacksTest, SizeFieldsAreOctalAndDataIsPaddedToBlocks)
{
    // The size field is octal, and 1000 octal is 512, so the data fills exactly one block and the
    // next header starts right after it.
    std::string archive = TarBuilder::Header("big.bin", std::string("00000001000\0", 12)) + std::string(512, 'B') +
                          TarBuilder::Entry("next.txt", "after") + TarBuilder::End();
    ResourcePacks packs;
    ASSERT_TRUE(packs.AddArchive(_dir.Write("p.tar", archive)));
    ASSERT_TRUE(packs.Open("big.bin"));
    EXPECT_EQ(packs.Window().size, 512);
    ASSERT_TRUE(packs.Open("next.txt"));
    EXPECT_EQ(WindowText(packs), "after");
}

TEST_F(ResourcePacksTest, DamagedArchivesKeepTheirSoundEntries)
{
    const std::string good = TarBuilder::Entry("good.txt", "good");
    struct Case {
        const char* what;
        std::string tail;
        bool logged;
    };
    // Each tail follows one good entry. "cut mid-entry" keeps the 512-byte header and 388 of the
    // 700 data bytes. "cut after a header" promises 8 bytes and has none. A tail shorter than a
    // header and missing end blocks are both passed over without a log line.
    const Case cases[] = {
        {"cut mid-entry", TarBuilder::Entry("cut.txt", std::string(700, 'c')).substr(0, 900), true},
        {"cut after a header", TarBuilder::Header("cut.txt", "00000000010"), true},
        {"cut without end blocks", std::string(), false},
        {"size past the end", TarBuilder::Header("huge.txt", "77777777777") + std::string(512, 'h'), true},
        {"negative size", TarBuilder::Header("neg.txt", "-0000001000") + std::string(2048, 'n'), true},
        {"non-octal size", TarBuilder::Header("odd.txt", "0000000009x") + std::string(512, 'o'), true},
        {"half a header", std::string(300, 'x'), false},
    };
    for (const Case& c : cases) {
        // The same path is rewritten for each case, and each case uses a new ResourcePacks.
        std::string path = _dir.Write("damaged.tar", good + c.tail);
        std::string before = Log();
        ResourcePacks packs;
        ASSERT_TRUE(packs.AddArchive(path)) << c.what;
        ASSERT_TRUE(packs.Open("good.txt")) << c.what;
        EXPECT_EQ(WindowText(packs), "good") << c.what;
        EXPECT_FALSE(packs.Exists("cut.txt")) << c.what;
        EXPECT_FALSE(packs.Exists("huge.txt")) << c.what;
        EXPECT_FALSE(packs.Exists("neg.txt")) << c.what;
        EXPECT_FALSE(packs.Exists("odd.txt")) << c.what;
        // Only the lines added by this case are checked.
        std::string added = Log().substr(before.size());
        EXPECT_EQ(added.find("ERROR") != std::string::npos, c.logged) << c.what;
    }
}

// GNU tar writes a name longer than 99 bytes as a "././@LongLink" entry holding it, then a header
// whose name field is full, with no terminating zero. Neither is found by the long name, and the
// entries after them still are.
TEST_F(ResourcePacksTest, LongNamesDoNotHideTheEntriesAfterThem)
{
    // The name is 60 + 1 + 50 + 4 = 115 bytes, so the second header holds only its first 100 bytes
    // with no terminator.
    const std::string longName = std::string(60, 'd') + "/" + std::string(50, 'f') + ".txt";
    const std::string archive = TarBuilder::Entry("././@LongLink", longName + '\0') +
                                TarBuilder::Entry(longName.substr(0, 100), "long") +
                                TarBuilder::Entry("after.txt", "after") + TarBuilder::End();
    const std::string before = Log();
    ResourcePacks packs;
    ASSERT_TRUE(packs.AddArchive(_dir.Write("long.tar", archive)));
    ASSERT_TRUE(packs.Open("after.txt"));
    EXPECT_EQ(WindowText(packs), "after");
    // The entry answers only to the 100 bytes stored in its header.
    EXPECT_FALSE(packs.Exists(longName));
    EXPECT_TRUE(packs.Exists(longName.substr(0, 100)));
    // These entries are not treated as damage, so nothing is logged.
    EXPECT_EQ(Log(), before);
}

TEST_F(ResourcePacksTest, RandomlyDamagedArchivesNeverEscapeTheMapping)
{
    // Valid archives with bytes overwritten and tails cut at random; run under a sanitizer this shows
    // that the walk stays inside the file whatever the headers say.
    const std::string valid = TarBuilder::Entry("a.txt", "alpha") + TarBuilder::Entry("b/c.bin", std::string(700, 'c')) +
                              TarBuilder::Entry("d.txt", "delta") + TarBuilder::End();
    // A fixed seed makes every round reproducible, and the round number in a failure message
    // identifies it.
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = valid;
        for (int i = 0; i < 6; ++i)
            bytes[random() % bytes.size()] = char(random());
        // The length is cut to anything from empty up to the full archive.
        bytes.resize(random() % (bytes.size() + 1));
        std::string path = _dir.Write("fuzz.tar", bytes);
        ResourcePacks packs;
        // A refused archive is acceptable; only entries that do open are checked.
        if (!packs.AddArchive(path))
            continue;
        for (const char* name : {"a.txt", "b/c.bin", "d.txt"}) {
            if (!packs.Open(name))
                continue;
            const unsigned char* end = packs.Window().data + packs.Window().size;
            ASSERT_LE(packs.Window().size, std::int32_t(bytes.size())) << round;
            ASSERT_GE(packs.Window().size, 0) << round;
            unsigned sum = 0;
            // Touching every byte of the window lets a sanitizer catch any window reaching past
            // the mapped file.
            for (const unsigned char* p = packs.Window().data; p < end; ++p)
                sum += *p;
            (void)sum;
        }
    }
}

TEST_F(ResourcePacksTest, UnreadableArchivesAreReportedAndSkipped)
{
    ResourcePacks packs;
    // A missing file and a folder both fail, and each logs its own ERROR.
    EXPECT_FALSE(packs.AddArchive(_dir / "missing.tar"));
    std::filesystem::create_directory(_dir / "x.tar");
    EXPECT_FALSE(packs.AddArchive(_dir / "x.tar"));
    EXPECT_FALSE(packs.HasPacks());
    std::string log = Log();
    std::size_t first = log.find("ERROR");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find("ERROR", first + 1), std::string::npos);
}

TEST_F(ResourcePacksTest, EmptyFileIsNoArchive)
{
    // Mapping an empty file fails; the error line carries the mapping library's text.
    ResourcePacks packs;
    EXPECT_FALSE(packs.AddArchive(_dir.Write("empty.tar", "")));
    EXPECT_NE(Log().find("ERROR"), std::string::npos);
    EXPECT_FALSE(packs.Exists("anything"));
    EXPECT_FALSE(packs.Open("anything"));
}

TEST_F(ResourcePacksTest, ReadWindowNeverLeavesTheEntry)
{
    ResourcePacks packs;
    ASSERT_TRUE(packs.AddArchive(_dir.Write("w.tar", TarBuilder::Entry("w.bin", "0123456789") + TarBuilder::End())));
    ASSERT_TRUE(packs.Open("w.bin"));
    char buffer[16] = {};
    // The entry holds 10 bytes: 4 are read and 3 skipped, which leaves 3.
    ASSERT_TRUE(packs.ReadWindow(buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(packs.SkipWindow(3), 3u);
    // Asking for more bytes than are left fails without moving the window, so the 3 bytes stay
    // available.
    EXPECT_FALSE(packs.ReadWindow(buffer, 4));
    EXPECT_EQ(packs.WindowBytesLeft(), 3u);
    // Skipping stops at the end of the entry and reports only the 3 bytes actually skipped.
    EXPECT_EQ(packs.SkipWindow(100), 3u);
    EXPECT_EQ(packs.WindowBytesLeft(), 0u);
    // At the end of the entry, a zero-byte read still succeeds.
    EXPECT_TRUE(packs.ReadWindow(buffer, 0));
    // Clear drops the window and the loaded archives, so the entry is no longer found.
    packs.Clear();
    EXPECT_EQ(packs.Window().data, nullptr);
    EXPECT_FALSE(packs.Exists("w.bin"));
}

// Leading spaces are skipped, and parsing stops at a zero byte or a space after the digits. Empty
// text gives 0, and a digit outside 0 to 7 or any other character gives −1. Eleven 7s give 8^11 −
// 1 = 8589934591.
TEST(ParseTarOctalTest, Table)
{
    struct Case {
        std::string text;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"", 0},
        {"00000001000", 512},
        {"  1750", 1000},
        {std::string("0000012\0" "999", 11), 10},
        {"17 ", 15},
        {"77777777777", 8589934591},
        {"-1", -1},
        {"0009", -1},
        {"12a", -1},
        {"\x80\x00\x01", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseTarOctal(c.text), c.expected) << testing::PrintToString(c.text);
}

} // namespace
