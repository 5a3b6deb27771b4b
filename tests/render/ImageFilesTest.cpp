/*
 * Tests image file handling from start to finish. The cases cover FindImageVariant choosing among
 * sibling files, and Image Load and ReadInfo either decoding or only probing headers. They also
 * cover answers from the GfxFileInfo table, error logging, reading from a resource pack, and the
 * PNG and JPEG savers. Inputs come from ImageFixtures and are written into a fresh LoggedFolder,
 * whose log text is searched for expected messages.
 */
#include "render/ImageFiles.h"

#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "render/GfxFileInfo.h"
#include "foundation/ResourcePacks.h"
#include "render/Image.h"

using fixtures::Bytes;
using fixtures::MakeJpeg;
using fixtures::MakePng;
using fixtures::LoggedFolder;

namespace {

Bytes SmallPng()
{
    // 3 x 2 RGB at 8 bits is 18 bytes, all set to 50.
    return MakePng({3, 2, PNG_COLOR_TYPE_RGB, 8, Bytes(18, 50), {}, {}});
}
Bytes SmallJpeg(int components = 3)
{
    // The first component is 9 everywhere; the others stay 0 because the fixture's row buffer
    // starts zeroed.
    return MakeJpeg(4, 4, components, [](int, int, uint8_t* p) { p[0] = 9; });
}

TEST(ImageVariants, ProbeOrderDecidesWhichFileIsRead)
{
    const struct {
        const char* name;
        std::vector<const char*> files;
        int kind;
        const char* chosen;
        const char* alpha;
    } cases[] = {
        {"dds beats png", {"a.dds", "a.png"}, kImageDds, "a.dds", ""},
        {"jpeg pair", {"a_pb.jpg", "a_pa.jpg"}, kImageJpeg, "a_pb.jpg", "a_pa.jpg"},
        {"pair without alpha", {"a_pb.jpg", "a.png"}, kImageJpeg, "a_pb.jpg", ""},
        {"b before plain jpeg", {"a_b.jpg", "a.jpg"}, kImageJpeg, "a_b.jpg", ""},
        {"jpeg beats png", {"a.jpg", "a.png"}, kImageJpeg, "a.jpg", ""},
        {"tb alone", {"a_tb.jpg"}, kImageJpeg, "a_tb.jpg", ""},
        {"tb pair", {"a_tb.jpg", "a_ta.jpg", "a.png"}, kImageJpeg, "a_tb.jpg", "a_ta.jpg"},
        {"png", {"a.png"}, kImagePng, "a.png", ""},
        {"nothing", {"a.bmp"}, kImageNone, "a", "untouched"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoggedFolder folder;
        for (const char* file : c.files)
            folder.Write(file, "x");
        // Every case asks for a.png; FindImageVariant rewrites path to the file it picked and sets
        // alpha to the matching alpha file, clears it, or leaves it alone.
        std::string path = folder / "a.png";
        std::string alpha = "untouched";
        EXPECT_EQ(FindImageVariant(path, alpha), c.kind);
        EXPECT_EQ(path, folder / c.chosen);
        // An expected alpha that is neither empty nor "untouched" names a file in the folder;
        // otherwise it is compared as written, so the nothing case shows alpha was not touched.
        EXPECT_EQ(alpha, *c.alpha && std::string(c.alpha) != "untouched" ? folder / c.alpha : c.alpha);
    }
}

TEST(ImageVariants, LoadDecodesThePairAndReadInfoReadsHeaders)
{
    LoggedFolder folder;
    folder.Write("a_pb.jpg", SmallJpeg());
    folder.Write("a_pa.jpg", SmallJpeg(1));
    folder.Write("b.jpg", SmallJpeg());
    folder.Write("c.png", SmallPng());

    // The _pb colour file and _pa grey file merge into one 4-byte-per-pixel image whose alpha byte
    // comes from the grey JPEG. Lossy coding lets the 9 drift by up to 3, and the path stays the
    // requested .png.
    Image pair(folder / "a.png");
    EXPECT_EQ(pair.GetPixelType(), kPixel8888);
    EXPECT_EQ(pair.GetBytesPerPixel(), 4);
    EXPECT_NEAR(pair.GetPixels()[3], 9, 3);
    EXPECT_EQ(pair.GetPath(), folder / "a.png");

    Image info;
    // ReadInfo resolves the same variants as Load: a.png reports alpha from the pair, b.png reads
    // b.jpg, and c.tga reads c.png, all without decoding pixels.
    info.ReadInfo(folder / "a.png");
    EXPECT_TRUE(info.HasAlpha());
    info.ReadInfo(folder / "b.png");
    EXPECT_EQ(info.GetWidth(), 4);
    EXPECT_FALSE(info.HasAlpha());
    info.ReadInfo(folder / "c.tga");
    EXPECT_EQ(info.GetWidth(), 3);
    EXPECT_EQ(info.GetHeight(), 2);
    EXPECT_FALSE(info.HasAlpha());
    EXPECT_EQ(info.GetPixels(), nullptr);
}

TEST(ImageVariants, HeadersBehindLargeMetadataAreStillFound)
{
    // A JPEG with 70 KB of comment segments before its frame header.
    const Bytes jpeg = SmallJpeg();
    // Keeps the two-byte start-of-image marker, then puts the comment segments before the rest of
    // the original stream.
    Bytes padded(jpeg.begin(), jpeg.begin() + 2);
    for (int i = 0; i < 2; ++i) {
        padded.insert(padded.end(), {0xFF, 0xFE, 0x88, 0xB8}); // COM, 35000 bytes with the length
        padded.insert(padded.end(), 34998, 'x');
    }
    padded.insert(padded.end(), jpeg.begin() + 2, jpeg.end());
    LoggedFolder folder;
    folder.Write("big.jpg", padded);
    Image image;
    image.ReadInfo(folder / "big.png");
    EXPECT_EQ(image.GetWidth(), 4);
    image.Load(folder / "big.png");
    EXPECT_EQ(image.GetHeight(), 4);
    EXPECT_EQ(folder.Log().find("ERROR"), std::string::npos);
}

TEST(ImageVariants, DatabaseAnswersWithoutOpeningTheFile)
{
    LoggedFolder folder;
    // The table is global, so it is emptied before and after the test to keep other entries out.
    g_GfxFileInfoTable.clear();
    std::string text = "<r><e path='" + folder.Path() + "/t/a' width='64' height='32' png='' alphaChannel=''/></r>";
    ASSERT_TRUE(ParseGfxFileInfo(&text[0]));
    for (const char* request : {"/t/a.png", "/t/a.jpg"}) {
        Image image;
        // No file exists under t, so both extensions can only be answered from the parsed entry.
        image.ReadInfo(folder.Path() + request);
        EXPECT_EQ(image.GetWidth(), 64);
        EXPECT_EQ(image.GetHeight(), 32);
        EXPECT_FALSE(image.HasAlpha());
    }
    EXPECT_EQ(folder.Log().find("not found"), std::string::npos);
    g_GfxFileInfoTable.clear();
}

TEST(ImageVariants, MissingAndBrokenFilesAreLoggedAndLeaveTheImageEmpty)
{
    LoggedFolder folder;
    folder.Write("broken.png", Bytes(40, 1));
    const Bytes jpeg = SmallJpeg();
    folder.Write("cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + 30));

    Image image;
    // One image is reused across every failure; afterwards it holds no pixels but remembers the
    // last requested path.
    image.Load(folder / "x.png");
    image.ReadInfo(folder / "x.png");
    image.Load(folder / "broken.png");
    image.Load(folder / "cut.png");
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_EQ(image.GetPath(), folder / "cut.png");
    const std::string log = folder.Log();
    EXPECT_NE(log.find("Image file " + folder / "x not found"), std::string::npos) << log;
    EXPECT_NE(log.find("Image file " + folder / "x.png.* not found"), std::string::npos);
    EXPECT_NE(log.find("Error while checking signature: " + folder / "broken.png"), std::string::npos) << log;
    EXPECT_NE(log.find(": " + folder / "cut.jpg"), std::string::npos);
}

TEST(ImageVariants, PackedFilesAreDecodedInPlace)
{
    LoggedFolder folder;
    const Bytes png = SmallPng();
    folder.Write("data.tar",
        fixtures::MakeTar({
            {"packed/p.png", png},
            {"packed/q_pb.jpg", SmallJpeg()},
            {"packed/q_pa.jpg", SmallJpeg(1)},
            {"packed/cut.png", Bytes(png.begin(), png.end() - 25)},
        }));
    ResourcePacks& packs = ResourcePacks::Instance();
    ASSERT_TRUE(packs.AddArchive(folder / "data.tar"));

    // An upper-case P still finds packed/p.png, so pack lookups are expected to ignore case.
    Image plain("packed/P.png");
    EXPECT_EQ(plain.GetWidth(), 3);
    EXPECT_EQ(plain.GetPixelType(), kPixel888);
    Image pair("packed/q.png");
    EXPECT_EQ(pair.GetPixelType(), kPixel8888);
    Image info;
    info.ReadInfo("packed/p.dds");
    EXPECT_EQ(info.GetHeight(), 2);
    // The PNG with its last 25 bytes cut off decodes to nothing, and its pack path is logged.
    Image cut("packed/cut.png");
    EXPECT_EQ(cut.GetPixels(), nullptr);
    EXPECT_NE(folder.Log().find("packed/cut.png"), std::string::npos);
    packs.Clear();
}

TEST(ImageVariants, SavedFilesLoadBack)
{
    LoggedFolder folder;
    Image image;
    PixelBuffer pixels(new uint8_t[2 * 2 * 4] {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    image.SetPixels(2, 2, 4, kPixel8888, true, pixels);
    // PNG is lossless, so all 16 bytes must come back unchanged.
    ASSERT_TRUE(SavePngImage(image, folder / "out.png"));
    Image back(folder / "out.png");
    ASSERT_NE(back.GetPixels(), nullptr);
    EXPECT_EQ(Bytes(back.GetPixels(), back.GetPixels() + 16), Bytes(pixels.get(), pixels.get() + 16));

    EXPECT_TRUE(SaveJpegImage(image, folder / "out.jpg", 90));
    // A folder that does not exist makes the save return false and log the path.
    EXPECT_FALSE(SaveJpegImage(image, folder / "no/such/folder.jpg", 90));
    EXPECT_NE(folder.Log().find("couldn't create file '" + folder / "no/such/folder.jpg'"), std::string::npos);
}

} // namespace
