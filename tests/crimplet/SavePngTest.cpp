/*
 * Tests the PNG save and the in-place transparent-pixel rewrite on real files in a temporary
 * folder. The fixture allocates the global image buffers, copies the 3 by 3 test picture into
 * g_WorkBuffer and releases the buffers after each test, so each SavePng call here saves those
 * pixels. SavePng is checked for its exact output format, for keeping the access rights of a
 * replaced file, for leaving the old file and no stray entry when a byte writer fails, and for the
 * problem text it reports. FixTransparentPixelsTest shares this fixture.
 */
#include "crimplet/CrimpletFixtures.h"

#include "tools/crimplet/AlphaFill.h"
#include "tools/crimplet/DemoImages.h"
#include "tools/crimplet/FixTransparentPixels.h"
#include "tools/crimplet/ImageBuffers.h"
#include "tools/crimplet/PngReader.h"
#include "tools/crimplet/SavePng.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace Crimplet;
using namespace CrimpletTest;

namespace {

class SavePngTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT ends SetUp on a failed allocation, so the copy below never writes into a work
        // buffer that was not allocated.
        ASSERT_TRUE(AllocateImageBuffers());
        const auto buffer = ToBuffer(kThreeByThree, 3);
        // SavePng given only a path and a size saves what this buffer holds, which is why the
        // saved file can be compared with kThreeByThree.
        std::memcpy(g_WorkBuffer.data, buffer.data(), buffer.size());
    }
    void TearDown() override { ReleaseImageBuffers(); }

    // Every entry of the folder, to see that no temporary file is left behind.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(_folder.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    TempFolder _folder;
};

using FixTransparentPixelsTest = SavePngTest;

// Requires the picture to be 8-bit RGBA, not interlaced and of the given size, with no chunk but
// IHDR, IDAT and IEND, so a kept gAMA chunk fails. A failed ASSERT here returns from this helper
// only.
void ExpectPlainRgba(const std::string& path, std::uint32_t width, std::uint32_t height)
{
    DecodedPng png;
    ASSERT_TRUE(ReadPng(path, png)) << path;
    EXPECT_EQ(png.width, width);
    EXPECT_EQ(png.height, height);
    EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_FALSE(png.interlaced);
    for (const std::string& type : ChunkTypes(ReadBytes(path)))
        EXPECT_TRUE(type == "IHDR" || type == "IDAT" || type == "IEND") << type;
}

TEST_F(SavePngTest, WritesEightBitRgbaTopDownAndNothingElse)
{
    const std::string path = _folder / "out.png";
    ASSERT_TRUE(SavePng(path, 3, 3));
    ExpectPlainRgba(path, 3, 3);
    DecodedPng png;
    ASSERT_TRUE(ReadPng(path, png));
    EXPECT_EQ(FromRgbaBytes(png.rgba), kThreeByThree);
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.png"});
}

TEST_F(SavePngTest, KeepsTheAccessRightsOfTheFileItReplaces)
{
    // Narrower and wider than the umask leaves, read-only, executable.
    for (const mode_t mode : {0640, 0666, 0400, 0755}) {
        SCOPED_TRACE(mode);
        const std::string path = _folder / "out.png";
        WriteBytes(path, "old");
        // Each round recreates the file with old bytes and a new mode, so the saved file can only
        // have that mode if SavePng takes it from the file it replaces.
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(SavePng(path, 3, 3));
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(Entries(), std::vector<std::string>{"out.png"});
    }
    // A file that was not there is made as any new file.
    const mode_t mask = umask(022);
    const std::string path = _folder / "new.png";
    ASSERT_TRUE(SavePng(path, 3, 3));
    umask(mask);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // With umask 022 the expected 0644 is 0666 with the group and other write bits cleared.
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

// Writers that fail at some point of the file, as a full disk would.
bool FailAtOnce(std::FILE*, const std::uint8_t*, std::size_t) { return false; }
// Passes writes through while the file holds fewer than 40 bytes, then fails, so part of the new
// file is already written when the error comes.
bool FailAfterTheHeader(std::FILE* file, const std::uint8_t* bytes, std::size_t count)
{
    const long written = std::ftell(file);
    if (written >= 40)
        return false;
    return WriteBytes(file, bytes, count);
}
// Setting errno lets the problem text carry the system message for ENOSPC instead of libpng's
// Write Error, as the third case expects.
bool DiskFull(std::FILE*, const std::uint8_t*, std::size_t)
{
    errno = ENOSPC;
    return false;
}

struct FailedWriteCase
{
    PngByteWriter writer;
    const char* problem;
};

TEST_F(SavePngTest, FailedWriteLeavesTheOldFileAsItWasAndSaysWhy)
{
    const FailedWriteCase cases[] = {
        {FailAtOnce, "cannot write the new version: libpng error: Write Error"},
        {FailAfterTheHeader, "cannot write the new version: libpng error: Write Error"},
        {DiskFull, "cannot write the new version: No space left on device"},
    };
    for (const FailedWriteCase& c : cases) {
        SCOPED_TRACE(c.problem);
        // The old file exists in both modes, and either way a failed save must keep it byte for
        // byte and leave only old.png in the folder.
        for (const SaveMode mode : {SaveMode::CreateOrReplace, SaveMode::ReplaceExisting}) {
            const std::string path = _folder / "old.png";
            WriteBytes(path, "the old content");
            std::string problem;
            EXPECT_FALSE(SavePng(path, 3, 3, c.writer, mode, &problem));
            EXPECT_EQ(problem, c.problem);
            const std::vector<std::uint8_t> bytes = ReadBytes(path);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "the old content");
            EXPECT_EQ(Entries(), std::vector<std::string>{"old.png"});
        }
    }
}

// Deletes the file being rewritten while the new version is being written.
std::string s_deleteDuringWrite;
// Removes the target on the first call only, then writes as usual, so the file vanishes while its
// new version is being written.
bool DeleteTheTargetThenWrite(std::FILE* file, const std::uint8_t* bytes, std::size_t count)
{
    if (!s_deleteDuringWrite.empty()) {
        std::remove(s_deleteDuringWrite.c_str());
        s_deleteDuringWrite.clear();
    }
    return WriteBytes(file, bytes, count);
}

TEST_F(FixTransparentPixelsTest, FileDeletedDuringTheRewriteStaysDeleted)
{
    const std::string path = _folder / "gone.png";
    WriteFixture(path, RgbaFixture(3, 3, kThreeByThree));
    s_deleteDuringWrite = path;
    // FixTransparentPixels returns its problem as text, empty on success; the rewrite must notice
    // the deletion and not bring the file back.
    EXPECT_EQ(FixTransparentPixels(path, path, DeleteTheTargetThenWrite), "deleted while it was being rewritten");
    EXPECT_TRUE(s_deleteDuringWrite.empty()) << "the file was deleted during the write";
    EXPECT_EQ(Entries(), std::vector<std::string>{});

    // Gone before the write begins.
    std::string problem;
    // ReplaceExisting does not create a missing target: it fails with the same text and the folder
    // stays empty.
    EXPECT_FALSE(SavePng(path, 3, 3, WriteBytes, SaveMode::ReplaceExisting, &problem));
    EXPECT_EQ(problem, "deleted while it was being rewritten");
    EXPECT_EQ(Entries(), std::vector<std::string>{});

    // A rewrite into another file makes it.
    const std::string source = _folder / "source.png";
    WriteFixture(source, RgbaFixture(3, 3, kThreeByThree));
    EXPECT_EQ(FixTransparentPixels(source, path), "");
    DecodedPng png;
    ASSERT_TRUE(ReadPng(path, png));
    EXPECT_EQ(FromRgbaBytes(png.rgba), kThreeByThreeFilled);
}

TEST_F(SavePngTest, TargetThatCannotBeWrittenGivesFalse)
{
    std::string problem;
    // A missing folder is reported as a problem of the folder, with the system message for ENOENT.
    EXPECT_FALSE(SavePng(_folder / "no such folder/out.png", 3, 3, WriteBytes, SaveMode::CreateOrReplace, &problem));
    EXPECT_EQ(problem, "cannot write in its folder: No such file or directory");
}

TEST_F(FixTransparentPixelsTest, RewritesInPlaceAsPlainRgba)
{
    // Interlaced and with a gAMA chunk of the screen: both are gone afterwards.
    PngFixture fixture = RgbaFixture(3, 3, kThreeByThree);
    fixture.interlaced = true;
    fixture.gamma = 0.45455;
    const std::string path = _folder / "rgba3.png";
    WriteFixture(path, fixture);

    FixTransparentPixels(path, path);
    ExpectPlainRgba(path, 3, 3);
    DecodedPng png;
    ASSERT_TRUE(ReadPng(path, png));
    EXPECT_FALSE(png.hasGamma);
    EXPECT_EQ(FromRgbaBytes(png.rgba), kThreeByThreeFilled);
}

TEST_F(FixTransparentPixelsTest, WritesTheBytesOfLibpngsDefaultEncodingOfTheFilledPixels)
{
    // Pins the output byte for byte: the channel order, the filters and the compression.
    for (const auto& [width, height] :
         std::vector<std::pair<std::uint32_t, std::uint32_t>>{{67, 45}, {130, 9}, {3, 70}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const std::vector<std::uint8_t> rgba = MakeDemoImage(width, height, width + height);
        std::vector<std::uint8_t> filled = rgba;
        // Top-down RGBA serves the fill as well as the tool's rows: it treats the colours
        // alike and looks at whole neighbourhoods.
        FillTransparentPixels(rgba.data(), filled.data(), width, height);
        const std::string path = _folder / "picture.png";
        const std::string expected = _folder / "expected.png";
        ASSERT_TRUE(WriteRgbaPng(path, width, height, rgba));
        ASSERT_TRUE(WriteRgbaPng(expected, width, height, filled));
        // The two files must differ first, so the later equality cannot come from the rewrite
        // leaving the file as it was.
        ASSERT_NE(ReadBytes(path), ReadBytes(expected));

        FixTransparentPixels(path, path);
        EXPECT_EQ(ReadBytes(path), ReadBytes(expected));
    }
}

TEST_F(FixTransparentPixelsTest, ImageLargerThanTheBuffersIsProcessed)
{
    // 4097 x 4097 does not fit 64 MiB.
    const std::uint32_t size = 4097;
    const std::string path = _folder / "big.png";
    WriteZeroPng(path, size);

    FixTransparentPixels(path, path);
    EXPECT_GE(g_ImageBuffer.capacity, std::size_t(size) * size * 4);
    ExpectPlainRgba(path, size, size);
}

} // namespace
