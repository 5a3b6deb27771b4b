#include "crimplet/CrimpletFixtures.h"

#include "tools/crimplet/AlphaFill.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    const std::vector<std::uint8_t> image = ToBuffer(c.input, c.height);
    std::vector<std::uint8_t> work = image;
    FillTransparentPixels(image.data(), work.data(), c.width, c.height);
    EXPECT_EQ(FromBuffer(work.data(), c.width, c.height), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FillTest, testing::ValuesIn(kFillCases),
                         [](const testing::TestParamInfo<FillCase>& info) {
                             return std::string(info.param.name);
                         });

struct NeighbourCase
{
    std::uint32_t width, height, x, y;
    std::vector<int> expected;    // indexes y * width + x of the gathered pixels
};

TEST(GatherNeighbours, TakesThePixelsAroundInsideTheImage)
{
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
        std::sort(gathered.begin(), gathered.end());
        EXPECT_EQ(gathered, c.expected) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
    }
}

} // namespace
