/*
 * Tests FillTransparentPixels, which gives each pixel of alpha 0 the alpha-weighted average colour
 * of its visible neighbours, read from the untouched source image. The alpha itself is left at 0,
 * and a pixel with no visible neighbour keeps its colour. Named cases write pictures as top-down
 * Rgba rows and convert them to bottom-up blue-green-red-alpha buffers. A randomized test compares
 * the tool with a pixel-by-pixel reference built on GatherNeighbours. The last test checks which
 * pixels GatherNeighbours collects at centres, edges and corners.
 */
#include "crimplet/CrimpletFixtures.h"

#include "tools/crimplet/AlphaFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Crimplet;
using CrimpletTest::FromBuffer;
using CrimpletTest::Rgba;
using CrimpletTest::ToBuffer;

namespace {

struct FillCase
{
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    std::vector<Rgba> input;    // rows top-down
    std::vector<Rgba> expected;
};

// Sums are weighted by alpha and divided with truncation. In RemainderIsDropped the neighbours are
// red 200 at alpha 255 and black at alpha 1, so red is 255*200/256 = 199.2, stored as 199. In
// DiagonalsWeighLikeStraightNeighbours each empty pixel sees red and blue at alpha 255, giving 127
// of each. ColourSpreadsByOnePixelOnly shows that neighbours are read from the input, not from
// pixels already filled.
const FillCase kFillCases[] = {
    {"ThreeByThree", 3, 3, CrimpletTest::kThreeByThree, CrimpletTest::kThreeByThreeFilled},
    {"CornerTakesItsOnlyVisibleNeighbour", 2, 2,
     {{0, 0, 0, 0}, {10, 20, 30, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}},
     {{10, 20, 30, 0}, {10, 20, 30, 255}, {10, 20, 30, 0}, {10, 20, 30, 0}}},
    {"RemainderIsDropped", 3, 1,
     {{200, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 0, 1}},
     {{200, 0, 0, 255}, {199, 0, 0, 0}, {0, 0, 0, 1}}},
    {"TwoAlphaOneNeighboursGiveBlue127", 3, 1,
     {{0, 0, 0, 1}, {9, 9, 9, 0}, {0, 0, 255, 1}},
     {{0, 0, 0, 1}, {0, 0, 127, 0}, {0, 0, 255, 1}}},
    {"AlphaOneIsNeverChanged", 2, 1,
     {{5, 5, 5, 1}, {200, 100, 50, 255}},
     {{5, 5, 5, 1}, {200, 100, 50, 255}}},
    {"OnlyTransparentNeighboursKeepTheColour", 3, 1,
     {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}},
     {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}}},
    {"ColourSpreadsByOnePixelOnly", 3, 1,
     {{100, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}},
     {{100, 0, 0, 255}, {100, 0, 0, 0}, {0, 0, 0, 0}}},
    {"DiagonalsWeighLikeStraightNeighbours", 2, 2,
     {{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 255, 255}},
     {{255, 0, 0, 255}, {127, 0, 127, 0}, {127, 0, 127, 0}, {0, 0, 255, 255}}},
    {"SinglePixel", 1, 1, {{7, 7, 7, 0}}, {{7, 7, 7, 0}}},
};

// Keeps the CTest names short.
void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }

class FillTest : public testing::TestWithParam<FillCase> {};

TEST_P(FillTest, FillsTransparentPixelsFromTheLoadedImageOnly)
{
    const FillCase& c = GetParam();
    // ToBuffer and FromBuffer convert to and from bottom-up rows of blue, green, red, alpha bytes,
    // so the expected pictures can stay top-down.
    const std::vector<std::uint8_t> image = ToBuffer(c.input, c.height);
    std::vector<std::uint8_t> work = image;
    // The source and the written buffer are separate copies, so the fill can read unchanged
    // neighbours while it writes.
    FillTransparentPixels(image.data(), work.data(), c.width, c.height);
    EXPECT_EQ(FromBuffer(work.data(), c.width, c.height), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FillTest, testing::ValuesIn(kFillCases),
                         [](const testing::TestParamInfo<FillCase>& info) {
                             return std::string(info.param.name);
                         });

// The fill done literally, pixel by pixel through GatherNeighbours and a list of the visible
// ones; inner pixels take a faster road in the tool, which must give the same bytes.
std::vector<std::uint8_t> ReferenceFill(const std::vector<std::uint8_t>& image,
                                        std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> work = image;
    for (std::uint32_t x = 0; x < width; ++x) {
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint8_t* pixel = &work[(std::size_t(y) * width + x) * 4];
            // Only pixels of alpha 0 are filled. Alpha is never written, so testing it in the work
            // copy gives the same answer as testing the source.
            if (pixel[3] != 0)
                continue;
            NeighbourList gathered;
            // Neighbours come from the unmodified image, so colour written earlier in this loop
            // never spreads a second pixel.
            GatherNeighbours(image.data(), width, height, x, y, gathered);
            std::vector<Pixel> kept;
            for (int i = 0; i < gathered.count; ++i)
                if (gathered.pixels[i].a != 0)
                    kept.push_back(gathered.pixels[i]);
            // With no visible neighbour, the pixel keeps its own colour.
            if (kept.empty())
                continue;
            // The weighted sums fit an unsigned: at most eight neighbours times 255 times 255 is
            // 520200.
            unsigned sa = 0, sb = 0, sg = 0, sr = 0;
            for (const Pixel& p : kept) {
                sa += p.a;
                sb += p.a * p.b;
                sg += p.a * p.g;
                sr += p.a * p.r;
            }
            // Division truncates, and bytes 0 to 2 hold blue, green and red.
            pixel[0] = std::uint8_t(sb / sa);
            pixel[1] = std::uint8_t(sg / sa);
            pixel[2] = std::uint8_t(sr / sa);
        }
    }
    return work;
}

TEST(FillTransparentPixels, MatchesThePixelByPixelFillOnRandomPictures)
{
    // The fixed seed gives the same pictures on every run. Three of the six alpha choices are 0,
    // so about half the pixels get filled. The sizes include single rows and columns and widths
    // such as 64, 65 and 130.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::uint8_t alphas[] = {0, 0, 0, 1, 128, 255};
    for (const auto& [width, height] :
         std::vector<std::pair<std::uint32_t, std::uint32_t>>{
             {7, 5}, {1, 9}, {9, 1}, {2, 2}, {33, 17}, {64, 3}, {65, 6}, {130, 9}, {200, 1}}) {
        std::vector<std::uint8_t> image(std::size_t(width) * height * 4);
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = i % 4 == 3 ? alphas[byte(random) % 6] : std::uint8_t(byte(random));
        std::vector<std::uint8_t> work = image;
        FillTransparentPixels(image.data(), work.data(), width, height);
        EXPECT_EQ(work, ReferenceFill(image, width, height)) << width << "x" << height;
    }
}

struct NeighbourCase
{
    std::uint32_t width, height, x, y;
    std::vector<int> expected;    // indexes y * width + x of the gathered pixels
};

TEST(GatherNeighbours, TakesThePixelsAroundInsideTheImage)
{
    // A centre pixel gathers its eight neighbours, an edge pixel five and a corner three, while a
    // lone pixel gathers none. The pixel itself is never included, and a one-wide image yields
    // only the pixels along its length.
    const NeighbourCase cases[] = {
        {3, 3, 1, 1, {0, 1, 2, 3, 5, 6, 7, 8}},
        {3, 3, 1, 0, {0, 2, 3, 4, 5}},
        {3, 3, 0, 0, {1, 3, 4}},
        {3, 3, 2, 2, {4, 5, 7}},
        {1, 3, 0, 1, {0, 2}},
        {3, 1, 0, 0, {1}},
        {1, 1, 0, 0, {}},
    };
    for (const NeighbourCase& c : cases) {
        // Each pixel carries its own index in its blue byte.
        std::vector<std::uint8_t> image(std::size_t(c.width) * c.height * 4, 0);
        for (std::size_t i = 0; i < image.size() / 4; ++i)
            image[i * 4] = std::uint8_t(i);
        NeighbourList list;
        GatherNeighbours(image.data(), c.width, c.height, c.x, c.y, list);
        std::vector<int> gathered;
        for (int i = 0; i < list.count; ++i)
            gathered.push_back(list.pixels[i].b);
        // Sorting makes the check independent of the order in which GatherNeighbours fills its
        // list.
        std::sort(gathered.begin(), gathered.end());
        EXPECT_EQ(gathered, c.expected) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
    }
}

} // namespace
