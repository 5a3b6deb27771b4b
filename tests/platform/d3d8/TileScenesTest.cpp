// Where the rasteriser's scene ends inside a frame: which draws it takes as rectangles, and the breaks
// that keep span-form rectangles apart from triangles.

#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d8/TileScenes.h"

namespace {

using D3D8::PixelBox;
using D3D8::TileScenes;
using D3D8::WindowPoint;

// Corners of the rectangle from (10, 20) to (74, 52).
constexpr WindowPoint kTopLeft{10, 52}, kTopRight{74, 52}, kBottomLeft{10, 20}, kBottomRight{74, 20};

// Each case is six window points read as two triangles, and AxisAlignedQuads must say whether they
// cover axis-aligned rectangles the way the rasteriser takes them. "Top" corners have the larger y
// here. Both triangles of the first case turn the same way: for (TL, TR, BL) the cross product is
// 64 * -32 = -2048, and for (BL, TR, BR) it is also -2048. In the list case, (TR, BL, BR) gives
// +2048, so that case is false.
TEST(TileScenes, TakeRectanglesAsTheRasteriserDoes)
{
    const struct {
        const char* name;
        std::vector<WindowPoint> points;
        bool rectangles;
    } cases[] = {
        {"a strip's two triangles, wound alike", {kTopLeft, kTopRight, kBottomLeft, kBottomLeft, kTopRight, kBottomRight}, true},
        {"the other way round, both", {kTopLeft, kBottomLeft, kTopRight, kTopRight, kBottomLeft, kBottomRight}, true},
        {"a list's two triangles, wound opposite ways", {kTopLeft, kTopRight, kBottomLeft, kTopRight, kBottomLeft, kBottomRight}, false},
        {"a turned quad", {{10, 30}, {40, 60}, {20, 0}, {20, 0}, {40, 60}, {50, 30}}, false},
        {"two rectangles, the second wound opposite ways",
         {kTopLeft, kTopRight, kBottomLeft, kBottomLeft, kTopRight, kBottomRight, kTopLeft, kTopRight, kBottomLeft,
          kTopRight, kBottomLeft, kBottomRight},
         false},
        {"a lone triangle", {kTopLeft, kTopRight, kBottomLeft}, false},
        {"nothing", {}, false},
    };
    // Twelve points are two quads, and the answer is false as soon as either one fails. Fewer than
    // six points, or none, is never a rectangle.
    for (const auto& c : cases)
        EXPECT_EQ(D3D8::AxisAlignedQuads(c.points.data(), static_cast<UINT>(c.points.size())), c.rectangles) << c.name;
}

// The first flag of BreakBefore marks rectangles and the second marks span form. The calls share
// one scene, so each expectation depends on the ones before it.
TEST(TileScenes, EndTheSceneWhereTrianglesAndSpanRectanglesWouldShareEnoughTiles)
{
    TileScenes scenes;
    scenes.Start(PixelBox{0, 0, 256, 256});
    // Tiles of 64x64 pixels, 4096 each; a break pays for 8192.
    const PixelBox oneTile{0, 192, 64, 256}, twoTiles{64, 192, 192, 256}, rest{0, 0, 256, 192};
    EXPECT_FALSE(scenes.BreakBefore(PixelBox{0, 0, 256, 256}, true, true)) << "span rectangles start the scene";
    EXPECT_FALSE(scenes.BreakBefore(PixelBox{0, 0, 256, 256}, true, false)) << "other rectangles keep tiles on the span path";
    EXPECT_FALSE(scenes.BreakBefore(oneTile, false, false)) << "triangles taking one tile of span pixels";
    // twoTiles covers 128 x 64 = 8192 span pixels, which is as much as a break pays for. oneTile's
    // 64 x 64 = 4096 is less.
    EXPECT_TRUE(scenes.BreakBefore(twoTiles, false, false)) << "triangles taking two";
    EXPECT_TRUE(scenes.BreakBefore(twoTiles, true, true)) << "span rectangles where the triangles are";
    EXPECT_FALSE(scenes.BreakBefore(rest, true, true)) << "span rectangles where none are";
    // After the scene ends, the triangles recorded before it no longer count against span pixels.
    scenes.Ended();
    EXPECT_FALSE(scenes.BreakBefore(twoTiles, false, false)) << "triangles in a scene just started";
}

}  // namespace
