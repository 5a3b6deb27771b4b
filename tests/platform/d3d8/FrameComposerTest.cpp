// What the composer finds changed between two frames, and how it plans to draw only that.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/d3d8/FrameComposer.h"

namespace {

using D3D8::FrameComposer;
using D3D8::PixelBox;

const PixelBox kTarget{0, 0, 800, 600};

// A draw by what it shows (its vertices), where, and with which texture contents.
struct Draw {
    int shows;
    PixelBox box;
    int contents = 1;
    bool opaque = false;  // paints its box opaquely
    bool writesDepth = false;
};

D3D8::PipelineKey Key(const Draw& d)
{
    D3D8::PipelineKey key;
    std::memset(&key, 0, sizeof key);
    key.textureName = 7;
    key.textureContent = static_cast<std::uint64_t>(d.contents);
    key.zEnable = d.writesDepth ? 1 : 0;
    key.zWrite = d.writesDepth ? 1 : 0;
    return key;
}

void Add(FrameComposer& composer, const Draw& d)
{
    D3D8::EyeVertex vertices[6];
    std::memset(vertices, 0, sizeof vertices);
    vertices[0].x = static_cast<float>(d.shows);
    const D3D8::WindowPoint points[6] = {};
    composer.AddDraw(Key(d), vertices, points, 6, false, d.box, d.opaque ? d.box : PixelBox{}, nullptr);
}

void AddFrame(FrameComposer& composer, const std::vector<Draw>& draws)
{
    composer.AddClear(kTarget, true, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f);
    for (const Draw& d : draws)
        Add(composer, d);
}

using Boxes = std::set<std::tuple<int, int, int, int>>;

Boxes AsSet(const std::vector<PixelBox>& boxes)
{
    Boxes set;
    for (const PixelBox& b : boxes)
        set.insert({b.x0, b.y0, b.x1, b.y1});
    return set;
}

const PixelBox kA{0, 0, 10, 10}, kB{100, 100, 120, 130}, kC{300, 200, 340, 220}, kD{500, 500, 510, 505};
// Hiding is found on whole 16-pixel tiles: the opaque draw ends on tile edges.
const PixelBox kWide{0, 0, 400, 304}, kAcross{380, 0, 420, 10};

struct ChangeCase {
    const char* name;
    std::vector<Draw> shown, current;
    Boxes changed;
};

const ChangeCase kChangeCases[] = {
    {"the same frame changes nothing", {{1, kA}, {2, kB}, {3, kC}}, {{1, kA}, {2, kB}, {3, kC}}, {}},
    {"a moved draw marks where it was and where it is", {{1, kA}, {2, kB}}, {{9, kD}, {2, kB}},
     {{0, 0, 10, 10}, {500, 500, 510, 505}}},
    {"an inserted draw marks only itself", {{1, kA}, {2, kB}, {3, kC}}, {{1, kA}, {4, kD}, {2, kB}, {3, kC}},
     {{500, 500, 510, 505}}},
    {"a removed draw marks only where it was", {{1, kA}, {2, kB}, {3, kC}}, {{1, kA}, {3, kC}},
     {{100, 100, 120, 130}}},
    {"new texture contents mark the draw", {{1, kA}, {2, kB}}, {{1, kA}, {2, kB, 2}}, {{100, 100, 120, 130}}},
    {"two draws changing places mark the one moved", {{1, kA}, {2, kB}}, {{2, kB}, {1, kA}}, {{0, 0, 10, 10}}},
    {"a longer frame marks its new draws", {{1, kA}}, {{1, kA}, {2, kB}, {3, kC}},
     {{100, 100, 120, 130}, {300, 200, 340, 220}}},
    {"a change under a later opaque draw marks nothing", {{1, kA}, {2, kWide, 1, true}},
     {{9, kA}, {2, kWide, 1, true}}, {}},
    {"a change partly under it marks the rest", {{1, kAcross}, {2, kWide, 1, true}},
     {{9, kAcross}, {2, kWide, 1, true}}, {{400, 0, 420, 10}}},
    {"a draw gone from under an opaque draw marks nothing", {{1, kA}, {2, kWide, 1, true}}, {{2, kWide, 1, true}},
     {}},
    {"a draw gone from over it marks where it was", {{2, kWide, 1, true}, {1, kA}}, {{2, kWide, 1, true}},
     {{0, 0, 10, 10}}},
    {"an opaque draw that changes marks itself", {{1, kA}, {2, kWide, 1, true}}, {{1, kA}, {3, kWide, 1, true}},
     {{0, 0, 400, 304}}},
    {"with depth tested a hidden change still marks", {{1, kA, 1, false, true}, {2, kWide, 1, true}},
     {{9, kA, 1, false, true}, {2, kWide, 1, true}}, {{0, 0, 10, 10}}},
};

class Changes : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(Changes, MarkOnlyWhatDiffers)
{
    const ChangeCase& c = GetParam();
    FrameComposer composer;
    AddFrame(composer, c.shown);
    composer.NextFrame();
    AddFrame(composer, c.current);
    EXPECT_EQ(AsSet(composer.Changes()), c.changed);
}

std::string CaseName(const char* text)
{
    std::string name;
    for (const char* p = text; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Changes, ::testing::ValuesIn(kChangeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return CaseName(info.param.name); });

// Rectangles of whole tiles cover every changed pixel, never overlap, and stay few however scattered
// the changes are.
struct RectangleCase {
    const char* name;
    std::vector<PixelBox> boxes;
    std::size_t rectangles;  // expected count
};

std::vector<PixelBox> Scattered()
{
    std::vector<PixelBox> boxes;
    for (int i = 0; i < 200; ++i) {
        const int x = (i * 97) % 790, y = (i * 61) % 590;
        boxes.push_back(PixelBox{x, y, x + 5, y + 5});
    }
    return boxes;
}

const RectangleCase kRectangleCases[] = {
    {"nothing changed", {}, 0},
    {"a box inside one tile takes the tile", {{3, 3, 9, 9}}, 1},
    {"two boxes in one tile share it", {{1, 1, 4, 4}, {10, 10, 12, 12}}, 1},
    {"a box over the edge is clipped", {{790, 590, 900, 900}}, 1},
    {"an L of tiles takes two rectangles", {{0, 0, 48, 16}, {0, 16, 16, 48}}, 2},
    {"scattered changes stay within the limit", Scattered(), 0},
};

class Rectangles : public ::testing::TestWithParam<RectangleCase> {};

TEST_P(Rectangles, CoverTheChangesWithFewRectangles)
{
    const RectangleCase& c = GetParam();
    const std::vector<PixelBox> rectangles = FrameComposer::CoverWithRectangles(c.boxes, kTarget);
    if (c.rectangles) {
        EXPECT_EQ(rectangles.size(), c.rectangles);
    }
    EXPECT_LE(rectangles.size(), FrameComposer::kMaxRectangles);
    for (std::size_t i = 0; i < rectangles.size(); ++i) {
        EXPECT_TRUE(kTarget.Contains(rectangles[i]));
        for (std::size_t j = i + 1; j < rectangles.size(); ++j)
            EXPECT_FALSE(rectangles[i].Overlaps(rectangles[j])) << i << " and " << j;
    }
    // Every changed pixel lies in some rectangle: count them.
    for (const PixelBox& box : c.boxes) {
        const PixelBox inside = box.Intersect(kTarget);
        long long covered = 0;
        for (const PixelBox& r : rectangles)
            covered += r.Intersect(inside).Area();
        EXPECT_EQ(covered, inside.Area());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Rectangles, ::testing::ValuesIn(kRectangleCases),
                         [](const ::testing::TestParamInfo<RectangleCase>& info) {
                             return CaseName(info.param.name);
                         });

// Each pass starts at the last draw that paints its whole region opaquely.
TEST(FramePlan, StartsAtTheLastOpaqueDrawThatHidesTheRegion)
{
    const PixelBox wide{0, 0, 400, 300};
    FrameComposer composer;
    AddFrame(composer, {{1, wide, 1, true}, {2, kA}, {3, kB}});
    composer.NextFrame();
    // kA changes, and kB gives way to a draw outside the opaque picture: inside it the picture is
    // drawn and the clear before it is not; outside it everything is.
    AddFrame(composer, {{1, wide, 1, true}, {4, kA}, {5, {500, 400, 520, 420}}});
    const std::vector<FrameComposer::Pass> passes = composer.Plan(kTarget, true);
    ASSERT_EQ(passes.size(), 3u);
    for (const FrameComposer::Pass& pass : passes)
        EXPECT_EQ(pass.start, wide.Contains(pass.box) ? 1u : 0u) << pass.box.x0 << "," << pass.box.y0;

    // Without a kept picture the whole target is drawn, from the clear: nothing covers it all.
    const std::vector<FrameComposer::Pass> whole = composer.Plan(kTarget, false);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_TRUE(whole[0].box == kTarget);
    EXPECT_EQ(whole[0].start, 0u);
}

TEST(FramePlan, DepthTestsKeepEveryDraw)
{
    FrameComposer composer;
    AddFrame(composer, {{1, kTarget, 1, true}, {2, kA, 1, false, true}});
    composer.NextFrame();
    AddFrame(composer, {{1, kTarget, 1, true}, {3, kA, 1, false, true}});
    for (const FrameComposer::Pass& pass : composer.Plan(kTarget, true))
        EXPECT_EQ(pass.start, 0u);
}

// A clear of the whole target starts the frame afresh; what came before it is gone.
TEST(FrameItems, AWholeClearStartsAfresh)
{
    FrameComposer composer;
    Add(composer, {1, kA});
    EXPECT_FALSE(composer.SelfContained());
    composer.AddClear(kB, false, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f);
    EXPECT_EQ(composer.Current().items.size(), 2u);
    composer.AddClear(kTarget, true, D3DCLEAR_TARGET, 0, 1.0f);
    EXPECT_EQ(composer.Current().items.size(), 3u) << "a colour-only clear keeps the depth drawn before";
    composer.AddClear(kTarget, true, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f);
    EXPECT_EQ(composer.Current().items.size(), 1u);
    EXPECT_TRUE(composer.SelfContained());
}

// Textures change between draws only after the draws that use them are on the picture.
TEST(FrameItems, PendingDrawsKnowTheirTextures)
{
    FrameComposer composer;
    AddFrame(composer, {{1, kA}});
    EXPECT_TRUE(composer.PendingUses(7));
    EXPECT_FALSE(composer.PendingUses(8));
    composer.MarkDrawn();
    EXPECT_FALSE(composer.PendingUses(7));
    Add(composer, {2, kB});
    EXPECT_TRUE(composer.PendingUses(7));
}

// What shows of a draw follows the opaque draws after it, however often it is asked in between.
TEST(FrameItems, WhatShowsFollowsTheOpaqueDrawsAfterIt)
{
    FrameComposer composer;
    AddFrame(composer, {{1, kWide}});
    const PixelBox corner{0, 0, 32, 32}, upper{0, 160, 400, 304};
    long long area = 0;
    for (int asked = 0; asked < 2; ++asked) {
        EXPECT_TRUE(composer.Uncovered(1, kWide, &area) == kWide);
        EXPECT_EQ(area, kWide.Area());
        EXPECT_TRUE(composer.Uncovered(1, corner) == corner);
    }
    Add(composer, {2, {0, 0, 400, 160}, 1, true});
    for (int asked = 0; asked < 2; ++asked) {
        EXPECT_TRUE(composer.Uncovered(1, kWide, &area) == upper);
        EXPECT_EQ(area, upper.Area());
        EXPECT_TRUE(composer.Uncovered(1, corner).Empty());
    }
    // A new frame puts another draw at the same place, with nothing over it.
    AddFrame(composer, {{3, kA}});
    EXPECT_TRUE(composer.Uncovered(1, kWide, &area) == kWide);
    EXPECT_EQ(area, kWide.Area());
}

TEST(FrameItems, CoveredAreaCountsOnlyInsideTheBox)
{
    // A 10x10 square as two triangles, half of it inside the box.
    const D3D8::WindowPoint square[6] = {{0, 0}, {10, 0}, {0, 10}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_DOUBLE_EQ(D3D8::CoveredArea(square, 6, PixelBox{0, 0, 100, 100}), 100.0);
    EXPECT_DOUBLE_EQ(D3D8::CoveredArea(square, 6, PixelBox{5, 0, 100, 100}), 50.0);
    EXPECT_DOUBLE_EQ(D3D8::CoveredArea(square, 6, PixelBox{20, 20, 30, 30}), 0.0);
}

}  // namespace
