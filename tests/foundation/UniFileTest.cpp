/*
 * Tests a file reader that looks a name up in the registered resource packs first and otherwise
 * opens it from disk, either loaded into memory (second argument true) or streamed. Asking for the
 * whole file skips the packs, so it reads the disk copy even when a pack has an entry with the
 * same name. Out-of-range seeks, reads past the end, missing files, line reading and moves are all
 * checked to give neutral results. The fixture clears the ResourcePacks instance after each test,
 * so one test's archive never shadows another test's files.
 */
#include "foundation/ResourcePacks.h"
#include "foundation/UniFile.h"

#include "foundation/TarBuilder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using List = std::vector<std::string>;

class UniFileTest : public ::testing::Test {
protected:
    // ResourcePacks is a single shared instance, so without this an archive added here would still
    // answer names in later tests.
    void TearDown() override { ResourcePacks::Instance().Clear(); }

    // Lines of a file read with ReadLine until it gives "" at the end.
    static List ReadLines(UniFile& file, int most)
    {
        List lines;
        // The loop is bounded by most, so it ends even if IsEof never turns true. Blank lines
        // inside the file are kept because the stop test is IsEof, not an empty result.
        for (int i = 0; i < most && !file.IsEof(); ++i)
            lines.push_back(file.ReadLine());
        return lines;
    }

    TempFolder _dir;
};

TEST_F(UniFileTest, PackEntryWinsUnlessTheWholeFileIsAsked)
{
    // Relative names such as "img.dds" are found in _dir while here lives.
    WorkingFolder here(_dir.Path());
    _dir.Write("img.dds", "from disk");
    ResourcePacks& packs = ResourcePacks::Instance();
    ASSERT_TRUE(packs.AddArchive(_dir.Write(
        "p.tar", TarBuilder::Entry("img.dds", "from pack") + TarBuilder::Entry("decoding.png", "png") +
                     TarBuilder::End())));
    // An image decode reading the shared window is not disturbed by opening another packed file.
    ASSERT_TRUE(packs.Open("decoding.png"));

    char buffer[32] = {};
    // The lookup ignores case: "IMG.dds" finds the entry stored as "img.dds", and PackName gives
    // back the name as it was asked.
    UniFile packed("IMG.dds");
    ASSERT_TRUE(packed.IsOpen());
    EXPECT_EQ(packed.Block().PackName(), "IMG.dds");
    EXPECT_EQ(packed.GetSize(), 9);
    EXPECT_EQ(packed.Read(buffer, 32), 9);
    EXPECT_EQ(std::string(buffer, 9), "from pack");
    // The window still holds the three bytes of decoding.png, so reading img.dds from the pack did
    // not replace it.
    EXPECT_EQ(packs.Window().size, 3);

    UniFile whole("img.dds", true);
    ASSERT_TRUE(whole.IsOpen());
    EXPECT_EQ(whole.Read(buffer, 32), 9);
    EXPECT_EQ(std::string(buffer, 9), "from disk");

    // A missing file gives neutral answers everywhere: zero bytes, size and position, EOF and an
    // empty line.
    UniFile diskOnly("Img.DDS.missing");
    EXPECT_FALSE(diskOnly.IsOpen());
    EXPECT_EQ(diskOnly.Read(buffer, 4), 0);
    EXPECT_EQ(diskOnly.GetSize(), 0);
    EXPECT_EQ(diskOnly.Tell(), 0);
    EXPECT_TRUE(diskOnly.IsEof());
    EXPECT_EQ(diskOnly.ReadLine(), "");
}

TEST_F(UniFileTest, MemoryReadsStopAtTheEnd)
{
    UniFile file(_dir.Write("ten.bin", "0123456789"), true);
    ASSERT_TRUE(file.IsOpen());
    char buffer[16];
    file.Seek(6);
    // From offset 6 only "6789" remains, so a request for 10 bytes gives 4, and the next read
    // gives 0.
    EXPECT_EQ(file.Read(buffer, 10), 4);
    EXPECT_EQ(file.Read(buffer, 10), 0);
    EXPECT_TRUE(file.IsEof());
    // A seek past the end is kept as it is (Tell reports 100), but reads there give nothing.
    file.Seek(100);
    EXPECT_EQ(file.Tell(), 100);
    EXPECT_EQ(file.Read(buffer, 1), 0);
    // A negative seek clamps to 0, and a negative count reads nothing without moving, so the next
    // read still starts at "01".
    file.Seek(-5);
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_EQ(file.Read(buffer, -3), 0);
    EXPECT_EQ(file.Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "01");
    file.Rewind();
    EXPECT_EQ(file.Tell(), 0);
}

TEST_F(UniFileTest, EmptyFileFallsThroughToTheDiskStream)
{
    UniFile file(_dir.Write("empty.bin", ""), true);
    EXPECT_TRUE(file.IsOpen());
    // An empty file has no memory block and is still reported open, so size and reads come from
    // the disk stream.
    EXPECT_EQ(file.Block().Data(), nullptr);
    EXPECT_EQ(file.GetSize(), 0);
    char c;
    EXPECT_EQ(file.Read(&c, 1), 0);
}

TEST_F(UniFileTest, DiskStreamReadsSeeksAndTells)
{
    UniFile file(_dir.Write("disk.bin", "abcdef"));
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Block().Data(), nullptr);
    EXPECT_EQ(file.GetSize(), 6);
    char buffer[8];
    file.Seek(2);
    EXPECT_EQ(file.Read(buffer, 8), 4);
    EXPECT_EQ(std::string(buffer, 4), "cdef");
    EXPECT_EQ(file.Tell(), 6);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(UniFileTest, ReadLineInMemoryAndOnDisk)
{
    struct Case {
        std::string bytes;
        List memory;
        List disk;
    };
    // "\r\n" ends a line with nothing left over, a trailing line end adds no empty line, and an
    // embedded NUL stays inside its line. Only "\nab" differs: the memory reader returns the
    // leading empty line.
    const Case cases[] = {
        {"ab\nc", {"ab", "c"}, {"ab", "c"}},
        {"ab\r\n\ncd", {"ab", "cd"}, {"ab", "cd"}},
        {"\nab", {"", "ab"}, {"ab"}},
        {"x\r\n", {"x"}, {"x"}},
        {std::string("a\0b\nz", 5), {std::string("a\0b", 3), "z"}, {std::string("a\0b", 3), "z"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string path = _dir.Write("lines" + std::to_string(n++) + ".txt", c.bytes);
        UniFile memory(path, true);
        EXPECT_EQ(ReadLines(memory, 10), c.memory) << testing::PrintToString(c.bytes);
        UniFile disk(path);
        List lines;
        // This loop stops at the first empty line. For "\nab" the disk reader still yields "ab",
        // so it does not return that leading empty line.
        for (std::string line = disk.ReadLine(); !line.empty(); line = disk.ReadLine())
            lines.push_back(line);
        EXPECT_EQ(lines, c.disk) << testing::PrintToString(c.bytes);
    }
}

TEST_F(UniFileTest, MovingKeepsOneOwner)
{
    UniFile a(_dir.Write("m.bin", "move"), true);
    // After the move, b reads all four bytes. Move assignment into a default-built d also carries
    // over the open disk stream.
    UniFile b(std::move(a));
    char buffer[4];
    EXPECT_EQ(b.Read(buffer, 4), 4);
    UniFile c(_dir.Write("d.bin", "disk"));
    UniFile d;
    d = std::move(c);
    EXPECT_TRUE(d.IsOpen());
    EXPECT_EQ(d.Read(buffer, 4), 4);
}

} // namespace
