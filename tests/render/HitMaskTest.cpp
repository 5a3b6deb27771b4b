/*
 * Tests HitMask, a bit mask of solid cells. The tests cover its byte sizes, Build from the alpha
 * of an in-memory Image against a threshold, and Load from .alphamap files on disk, as doubled
 * pictures or inside a resource pack. Picture makes the inputs, and each test reads the mask back
 * through IsSolid.
 */
#include "render/HitMask.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ImageFixtures.h"
#include "foundation/ResourcePacks.h"
#include "render/Image.h"

using fixtures::Bytes;
using fixtures::LoggedFolder;

namespace {

// A w x h picture whose pixel (x, y), y from the bottom, is solid when solid(x, y).
template <class Solid> Image Picture(int width, int height, int bytesPerPixel, uint8_t type, Solid solid)
{
    PixelBuffer pixels(new uint8_t[width * height * bytesPerPixel]);
    std::memset(pixels.get(), 0, width * height * bytesPerPixel);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!solid(x, y))
                continue;
            // Every byte starts at zero from the memset, so only pixels the predicate marks get a
            // nonzero byte, at an offset chosen by pixel type.
            uint8_t* p = pixels.get() + (y * width + x) * bytesPerPixel;
            switch (type) {
            case kPixel8888:
            case kPixelDefault: p[3] = 200; break;
            case kPixelGrayAlpha: p[1] = 200; break;
            case kPixel4444: p[0] = 0x0C; break;
            case kPixel5551: p[0] = 1; break;
            default: p[0] = 200; break;
            }
        }
    }
    Image image;
    image.SetPixels(width, height, bytesPerPixel, type, true, pixels);
    return image;
}

TEST(HitMask, SizesFollowTheCellGrid)
{
    EXPECT_EQ(HitMask::ByteCount(100, 60, 4), 60u); // 15 rows of 25 cells in 4 bytes
    // Rows are padded to whole bytes: 100 one-pixel cells need 13 bytes, times 60 rows.
    EXPECT_EQ(HitMask::ByteCount(100, 60, 1), 60u * 13);
    EXPECT_EQ(HitMask::ByteCount(8, 1, 1), 1u);
    EXPECT_EQ(HitMask::ByteCount(9, 1, 1), 2u);
    HitMask mask;
    // A cell size of 0 is stored as 1.
    mask.SetCellSize(0);
    EXPECT_EQ(mask.GetCellSize(), 1);
    mask.SetCellSize(4);
    EXPECT_EQ(mask.GetCellSize(), 4);
}

TEST(HitMask, BuiltFromTheAlphaOfEveryPixelType)
{
    // Solid only in the right half of the top row of a 10 x 3 picture.
    auto solid = [](int x, int y) { return x >= 5 && y == 2; };
    const struct {
        uint8_t type;
        int bytesPerPixel;
    } cases[] = {
        {kPixel8888, 4}, {kPixelGrayAlpha, 2}, {kPixel4444, 2}, {kPixel5551, 2}, {kPixelAlpha, 1}, {kPixelDefault, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        HitMask mask;
        // A threshold of 100 lies below the 200 that Picture writes, so marked pixels come out
        // solid for every pixel type listed.
        mask.Build(Picture(10, 3, c.bytesPerPixel, c.type, solid), 100, 10, 3, 1, 1);
        ASSERT_FALSE(mask.IsEmpty());
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 10; ++x)
                EXPECT_EQ(mask.IsSolid(x, y, 10), solid(x, y)) << x << "," << y;
        }
    }
}

TEST(HitMask, ThresholdCellsAndPicturesWithoutAlpha)
{
    auto corner = [](int x, int y) { return x == 3 && y == 0; };
    HitMask mask;
    mask.Build(Picture(8, 8, 4, kPixel8888, corner), 201, 8, 8, 1, 1);
    EXPECT_FALSE(mask.IsSolid(3, 0, 8)); // alpha 200 is below 201

    mask.SetCellSize(4);
    // With 4-pixel cells an 8 x 8 picture has 2 x 2 cells, one byte per row, and the single solid
    // pixel marks its whole cell.
    mask.Build(Picture(8, 8, 4, kPixel8888, corner), 1, 8, 8, 1, 1);
    EXPECT_EQ(mask.GetByteCount(), 2u);
    EXPECT_TRUE(mask.IsSolid(0, 3, 8)); // the whole 4 x 4 cell
    EXPECT_FALSE(mask.IsSolid(4, 0, 8));

    // No readable alpha: the mask stays as it was.
    for (uint8_t type : {kPixel888, kPixel565, kPixelGray}) {
        mask.Build(Picture(8, 8, 1, type, corner), 1, 8, 8, 1, 1);
        EXPECT_TRUE(mask.IsSolid(0, 3, 8));
    }
    // Coordinates outside the picture read as clear.
    EXPECT_FALSE(mask.IsSolid(-1, 0, 8));
    EXPECT_FALSE(mask.IsSolid(0, 800, 8));
}

TEST(HitMask, AlphamapFilesOfAnySize)
{
    const struct {
        const char* name;
        size_t bytes;
        bool logged;
    } cases[] = {{"exact", 60, false}, {"short", 59, true}, {"long", 61, true}, {"empty", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoggedFolder folder;
        folder.Write("a.alphamap", Bytes(c.bytes, 0xFF));
        HitMask mask;
        mask.SetCellSize(4);
        mask.Load(folder / "a.alphamap", 100, 60, 1, 1);
        // At cell size 4, a 100 x 60 picture always sizes the mask to 60 bytes whatever the file
        // length; an empty file leaves every cell clear and logs nothing.
        EXPECT_EQ(mask.GetByteCount(), 60u);
        EXPECT_EQ(mask.IsSolid(99, 59, 100), c.bytes >= 60); // the last byte, clear when the file lacks it
        EXPECT_EQ(mask.IsSolid(0, 0, 100), c.bytes > 0);
        EXPECT_EQ(folder.Log().find("AlphaMap size doesn't corespondent to the size of loading " +
                      folder / "a.alphamap") != std::string::npos,
            c.logged);
    }
}

TEST(HitMask, DoubledPicturesSpreadThePlainFile)
{
    LoggedFolder folder;
    // 16 x 2 plain mask: bottom row solid on the left half only, top row clear.
    folder.Write("b.alphamap", Bytes {0xFF, 0x00, 0x00, 0x00});
    HitMask mask;
    // Only b.alphamap exists. For the @2x request each plain bit is expected to cover 2 x 2
    // pixels, so the 8 solid bits on the left become x 0 to 15 over y 0 and 1.
    mask.Load(folder / "b@2x.alphamap", 32, 4, 1, 1);
    EXPECT_EQ(mask.GetByteCount(), HitMask::ByteCount(32, 4, 1));
    EXPECT_TRUE(mask.IsSolid(0, 0, 32));
    EXPECT_TRUE(mask.IsSolid(15, 1, 32));
    EXPECT_FALSE(mask.IsSolid(16, 0, 32));
    EXPECT_FALSE(mask.IsSolid(0, 2, 32));
}

TEST(HitMask, PackedAlphamapsAreReadFromThePack)
{
    LoggedFolder folder;
    folder.Write("masks.tar", fixtures::MakeTar({{"ui/m.alphamap", Bytes{0x0F}}}));
    ResourcePacks& packs = ResourcePacks::Instance();
    ASSERT_TRUE(packs.AddArchive(folder / "masks.tar"));
    HitMask mask;
    mask.Load("ui/m.alphamap", 8, 1, 1, 1);
    // 0x0F sets the low four bits, which the test expects to mark pixels 0 to 3.
    EXPECT_TRUE(mask.IsSolid(3, 0, 8));
    EXPECT_FALSE(mask.IsSolid(4, 0, 8));
    // Clearing the singleton keeps this archive out of later tests.
    packs.Clear();
}

} // namespace
