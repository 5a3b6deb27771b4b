// Rectangles cut to a box by their sides: which sides move, where to, and what the texture coordinates do.

#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d8/RectangleCut.h"

namespace {

using D3D8::EyeVertex;
using D3D8::PixelBox;
using D3D8::WindowPoint;

// A corner at (x, y) in the window, placed there by the identity; the texture runs along with it, a
// texel (of 64) per pixel.
struct Corner {
    float x, y;
};

// z is 0.5 and w is 1; the texture follows the position at 1/64 per pixel, so x = 16 gives u =
// 0.25.
EyeVertex At(Corner c, D3DCOLOR color = 0xFFFFFFFF)
{
    return EyeVertex{c.x, c.y, 0.5f, 1.0f, color, c.x / 64.0f, c.y / 64.0f};
}

struct Cut {
    bool cut;
    std::vector<EyeVertex> vertices;
};

Cut CutTo(const std::vector<EyeVertex>& vertices, const PixelBox& box)
{
    std::vector<WindowPoint> points;
    for (const EyeVertex& v : vertices)
        points.push_back(WindowPoint{v.x, v.y});
    // A marker vertex at (-1, -1) is put in first to show that CutRectangles appends to the output
    // rather than replacing it.
    Cut result{false, {At({-1, -1})}};
    result.cut = D3D8::CutRectangles(vertices.data(), points.data(), static_cast<UINT>(vertices.size()), box,
                                     result.vertices);
    // What was in the output before stays.
    EXPECT_EQ(result.vertices.front().x, -1.0f);
    // The marker is dropped so callers compare only what was appended.
    result.vertices.erase(result.vertices.begin());
    return result;
}

// The rectangle from (x0, y0) to (x1, y1) as two triangles wound alike, or opposite ways.
std::vector<EyeVertex> Rectangle(float x0, float y0, float x1, float y1, bool opposite = false,
                                 D3DCOLOR top = 0xFFFFFFFF)
{
    // a and b lie on y1 and carry the given colour; c and d lie on y0 and stay white. Alike
    // winding repeats c and b; the opposite winding runs b, c, d.
    const EyeVertex a = At({x0, y1}, top), b = At({x1, y1}, top), c = At({x0, y0}), d = At({x1, y0});
    return opposite ? std::vector<EyeVertex>{a, b, c, b, c, d} : std::vector<EyeVertex>{a, b, c, c, b, d};
}

TEST(RectangleCut, MovesTheSidesBeyondTheBoxOntoIt)
{
    // Expected results are built with At, so a side moved onto the box also gets the texture
    // coordinate of its new position: x 10.5 cut to 16 must carry u = 0.25.
    const struct {
        const char* name;
        std::vector<EyeVertex> vertices;
        PixelBox box;
        bool cut;
        std::vector<EyeVertex> expected;
    } cases[] = {
        {"inside: as it was, bit for bit", Rectangle(10.5f, 20.25f, 30.5f, 40.75f), {0, 0, 64, 64}, true,
         Rectangle(10.5f, 20.25f, 30.5f, 40.75f)},
        {"beyond on the left and the top", Rectangle(10.5f, 20.25f, 30.5f, 40.75f), {16, 0, 64, 32}, true,
         Rectangle(16, 20.25f, 30.5f, 32)},
        {"beyond on every side", Rectangle(-8, -8, 72, 72), {16, 8, 48, 40}, true, Rectangle(16, 8, 48, 40)},
        {"wound opposite ways", Rectangle(-8, 4, 40, 60, true), {0, 0, 32, 64}, true, Rectangle(0, 4, 32, 60, true)},
        {"two of them, one outside", [] {
             // Only the first rectangle reaches the box; the second, from x 50, lies wholly right
             // of x 32, is dropped, and the call still succeeds.
             std::vector<EyeVertex> both = Rectangle(-8, 4, 40, 60);
             const std::vector<EyeVertex> outside = Rectangle(50, 4, 60, 60);
             both.insert(both.end(), outside.begin(), outside.end());
             return both;
         }(),
         {0, 0, 32, 64}, true, Rectangle(0, 4, 32, 60)},
        {"outside, touching the box's edge", Rectangle(32, 4, 40, 60), {0, 0, 32, 64}, true, {}},
        {"shaded from top to bottom", Rectangle(10, 20, 30, 40, false, 0x80FFFFFF), {0, 0, 64, 64}, false, {}},
        {"turned", {At({10, 20}), At({30, 25}), At({5, 40}), At({5, 40}), At({30, 25}), At({25, 45})}, {0, 0, 64, 64},
         false, {}},
        {"a corner with two texture coordinates",
         [] {
             std::vector<EyeVertex> r = Rectangle(10, 20, 30, 40);
             // Corner c occurs at indices 2 and 3; changing only the first leaves one corner with
             // two texture coordinates, which must make the cut fail.
             r[2].u += 0.5f;
             return r;
         }(),
         {0, 0, 64, 64}, false, {}},
        {"three corners only", {At({10, 20}), At({30, 20}), At({10, 40}), At({10, 40}), At({30, 20}), At({10, 20})},
         {0, 0, 64, 64}, false, {}},
        {"a lone triangle", {At({10, 20}), At({30, 20}), At({10, 40})}, {0, 0, 64, 64}, false, {}},
    };
    for (const auto& c : cases) {
        const Cut result = CutTo(c.vertices, c.box);
        EXPECT_EQ(result.cut, c.cut) << c.name;
        ASSERT_EQ(result.vertices.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const EyeVertex &got = result.vertices[i], &want = c.expected[i];
            // Exact float equality: an inside rectangle must come back bit for bit, and moved
            // sides must land exactly on the box.
            EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z && got.w == want.w &&
                        got.color == want.color && got.u == want.u && got.v == want.v)
                << c.name << ", vertex " << i << ": (" << got.x << ", " << got.y << ", " << got.u << ", " << got.v
                << ") against (" << want.x << ", " << want.y << ", " << want.u << ", " << want.v << ")";
        }
    }
}

// The first rectangle alone would cut, but the turned pair after it makes the whole call fail, and
// nothing may be appended, not even the part cut before the failure.
TEST(RectangleCut, FailingLeavesTheOutputAsItWas)
{
    std::vector<EyeVertex> both = Rectangle(-8, 4, 40, 60);
    const std::vector<EyeVertex> turned{At({10, 20}), At({30, 25}), At({5, 40}), At({5, 40}), At({30, 25}), At({25, 45})};
    both.insert(both.end(), turned.begin(), turned.end());
    const Cut result = CutTo(both, {0, 0, 32, 64});
    EXPECT_FALSE(result.cut);
    EXPECT_TRUE(result.vertices.empty());
}

}  // namespace
