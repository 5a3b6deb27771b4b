// Which texels of a picture show, as a draw of part of it finds them.

#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d8/TexelReach.h"

namespace {

using D3D8::TexelBox;
using D3D8::VisibleCells;

TEST(VisibleCells, FindTheVisibleTexelsOfARangeToACell)
{
    // 32 x 24 texels, transparent but for two: one in the first cell, one in the cell at (16, 16).
    std::vector<BYTE> bgra(32 * 24 * 4, 0xFF);
    for (std::size_t i = 3; i < bgra.size(); i += 4)
        bgra[i] = 0;
    bgra[(2 * 32 + 3) * 4 + 3] = 1;
    bgra[(17 * 32 + 20) * 4 + 3] = 0x80;
    VisibleCells scanned;
    scanned.Scan(bgra.data(), 32, 24);

    const struct {
        const char* name;
        TexelBox range, expected;
    } cases[] = {
        {"the whole picture", {0, 0, 32, 24}, {0, 0, 24, 24}},
        {"the right part", {8, 0, 32, 24}, {16, 16, 24, 24}},
        {"a part cutting a visible cell", {18, 10, 30, 20}, {18, 16, 24, 20}},
        {"a transparent part", {8, 0, 32, 16}, {}},
        {"nothing", {5, 5, 5, 9}, {}},
    };
    for (const auto& c : cases) {
        const TexelBox got = scanned.Within(c.range);
        if (c.expected.Empty()) {
            EXPECT_TRUE(got.Empty()) << c.name;
            continue;
        }
        EXPECT_EQ(got.x0, c.expected.x0) << c.name;
        EXPECT_EQ(got.y0, c.expected.y0) << c.name;
        EXPECT_EQ(got.x1, c.expected.x1) << c.name;
        EXPECT_EQ(got.y1, c.expected.y1) << c.name;
    }

    VisibleCells none, all;
    none.Fill(32, 24, false);
    all.Fill(32, 24, true);
    EXPECT_TRUE(none.Within({0, 0, 32, 24}).Empty()) << "a picture nobody filled";
    const TexelBox part = all.Within({3, 5, 30, 7});
    EXPECT_TRUE(part.x0 == 3 && part.y0 == 5 && part.x1 == 30 && part.y1 == 7) << "an opaque picture";
}

}  // namespace
