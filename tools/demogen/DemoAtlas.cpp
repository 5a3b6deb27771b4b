/*
 * Draws a set of icons, trims each one's transparent border and packs them into one 256 x 256
 * atlas. It writes the atlas as a PNG and a frames file that places each icon. Icons are sorted by
 * trimmed height and laid left to right on shelves, one pixel apart. Each frame entry records the
 * icon's rectangle in the atlas, where the trimmed box sits inside the untrimmed picture, and the
 * untrimmed size. The result is false if an icon does not fit or a file cannot be written.
 */
#include "tools/demogen/DemoAtlas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "foundation/MathConstants.h"
#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"

namespace {

// The frames header hard-codes atlasWidth and atlasHeight as 256, so changing this size means
// changing that string too.
constexpr int kAtlasSize = 256;

struct Icon {
    std::string name;
    Canvas canvas;
};

// The part of a picture that is not fully transparent.
struct Box {
    int x0, y0, x1, y1;  // x1, y1 past the end
    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
};

Box OpaqueBox(const Canvas& canvas)
{
    // The box starts inverted, with minimums at the canvas size and maximums at 0, so the first
    // non-transparent pixel sets all four edges.
    Box box{canvas.Width(), canvas.Height(), 0, 0};
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            if (canvas.At(x, y).a == 0)
                continue;
            box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
        }
    }
    // A fully transparent canvas yields an empty box at the origin, which is packed with zero size
    // but still gets a frame entry.
    return box.x1 > box.x0 ? box : Box{0, 0, 0, 0};
}

Canvas Shape(int size, std::function<bool(float, float)> inside, Rgba fill, Rgba edge)
{
    Canvas canvas(size, size);
    // The edge colour first covers the whole shape. The fill then covers the shape shrunk by
    // 1/1.15 about the centre, leaving a rim; a circle of radius 20 keeps a fill of about 17.4.
    canvas.Fill(0, 0, size, size, inside, edge);
    const float c = size / 2.0f;
    auto inner = [&](float x, float y) { return inside(c + (x - c) * 1.15f, c + (y - c) * 1.15f); };
    canvas.Fill(0, 0, size, size, inner, fill);
    return canvas;
}

std::vector<Icon> DrawIcons()
{
    auto circle = [](float cx, float cy, float r) {
        return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
    };
    auto star = [](float x, float y) {
        const float dx = x - 32, dy = y - 33;
        const float angle = std::atan2(dy, dx) + kPi / 2;
        // The squared wave sets the radius between 11 and 24 pixels.
        const float wave = std::cos(angle * 5) * 0.5f + 0.5f;  // five points
        return std::hypot(dx, dy) <= 11 + 13 * wave * wave;
    };
    auto heart = [](float x, float y) {
        // The y axis is flipped because canvas rows grow downward, so the heart stands upright.
        const float u = (x - 32) / 18, v = (30 - y) / 18;
        const float a = u * u + v * v - 1;
        return a * a * a - u * u * v * v * v <= 0;
    };
    auto moon = [circle](float x, float y) { return circle(30, 32, 16)(x, y) && !circle(38, 27, 13)(x, y); };
    auto diamond = [](float x, float y) { return std::abs(x - 32) / 14 + std::abs(y - 32) / 22 <= 1; };

    std::vector<Icon> icons;
    icons.push_back({"star", Shape(64, star, {250, 210, 60, 255}, {150, 90, 10, 255})});
    icons.push_back({"heart", Shape(64, heart, {230, 50, 80, 255}, {110, 10, 30, 255})});
    icons.push_back({"coin", Shape(64, circle(32, 32, 20), {240, 190, 40, 255}, {140, 90, 0, 255})});
    icons.push_back({"moon", Shape(64, moon, {200, 220, 255, 255}, {70, 90, 150, 255})});
    icons.push_back({"diamond", Shape(64, diamond, {90, 220, 240, 255}, {20, 90, 140, 255})});
    // Fully opaque: stored untrimmed.
    Canvas tile(32, 32);
    // This tile is opaque everywhere, so its box is the full 32 x 32; (x + y) / 62 runs from 0 at
    // one corner to 1 at the other.
    tile.Shade([](int x, int y) { return Mix({60, 160, 90, 255}, {20, 70, 40, 255}, (x + y) / 62.0f); });
    icons.push_back({"tile", tile});

    // The check box: a framed square, lighter under the mouse, and a tick of the same size drawn over it.
    auto rounded = [](float x0, float y0, float x1, float y1, float r) {
        return [=](float x, float y) {
            // These are the distances past the rectangle shrunk by r; only the corners, where both
            // are non-zero, get cut round.
            const float dx = std::max({x0 + r - x, 0.0f, x - (x1 - r)});
            const float dy = std::max({y0 + r - y, 0.0f, y - (y1 - r)});
            return x >= x0 && x <= x1 && y >= y0 && y <= y1 && dx * dx + dy * dy <= r * r;
        };
    };
    for (const bool over : {false, true}) {
        Canvas box(32, 32);
        box.Fill(0, 0, 32, 32, rounded(1, 1, 31, 31, 6), {230, 200, 120, 255});
        box.Fill(0, 0, 32, 32, rounded(4, 4, 28, 28, 4), over ? Rgba{70, 90, 150, 255} : Rgba{40, 50, 90, 255});
        icons.push_back({over ? "checkbox_over" : "checkbox", box});
    }
    auto tickShape = [](float x, float y) {
        // Two strokes: down from the left to the bottom point, then up to the right.
        auto near = [](float px, float py, float ax, float ay, float bx, float by, float width) {
            const float vx = bx - ax, vy = by - ay;
            // The point is projected onto the segment and clamped to its ends, so the strokes have
            // round caps.
            const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
            return std::hypot(px - (ax + t * vx), py - (ay + t * vy)) <= width;
        };
        return near(x, y, 8, 16, 14, 23, 3.2f) || near(x, y, 14, 23, 25, 8, 3.2f);
    };
    for (const bool over : {false, true}) {
        Canvas tick(32, 32);
        tick.Fill(0, 0, 32, 32, tickShape, over ? Rgba{255, 255, 180, 255} : Rgba{250, 220, 90, 255});
        icons.push_back({over ? "tick_over" : "tick", tick});
    }
    return icons;
}

}  // namespace

bool DrawDemoAtlas(const std::string& gameFolder)
{
    std::vector<Icon> icons = DrawIcons();
    // Shelf packing, tallest first, one pixel apart.
    std::vector<size_t> order(icons.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The stable sort keeps drawing order among icons of equal height; the box is recomputed on
    // every comparison.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return OpaqueBox(icons[a].canvas).Height() > OpaqueBox(icons[b].canvas).Height();
    });

    Canvas atlas(kAtlasSize, kAtlasSize);
    std::string frames = "<Frames atlasWidth=\"256\" atlasHeight=\"256\">\r\n";
    // Packing starts at 1 to leave a border; shelf holds the tallest box placed on the current
    // row.
    int x = 1, y = 1, shelf = 0;
    for (size_t index : order) {
        const Icon& icon = icons[index];
        const Box box = OpaqueBox(icon.canvas);
        // When the box plus its gap would pass the right edge, packing moves down below the
        // tallest box of the row.
        if (x + box.Width() + 1 > kAtlasSize) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        // Overflowing the bottom returns false before any file is written.
        if (y + box.Height() + 1 > kAtlasSize)
            return false;
        for (int row = 0; row < box.Height(); ++row) {
            for (int column = 0; column < box.Width(); ++column) {
                atlas.At(x + column, y + row) = icon.canvas.At(box.x0 + column, box.y0 + row);
            }
        }
        // A 64-pixel icon trimmed to a box starting at (8, 10) records innerX 8, innerY 10 and
        // frameWidth 64.
        frames += "  <frame path=\"textures/ui/icons/" + icon.name + ".png\" x=\"" + std::to_string(x) + "\" y=\"" +
                  std::to_string(y) + "\" width=\"" + std::to_string(box.Width()) + "\" height=\"" +
                  std::to_string(box.Height()) + "\" innerX=\"" + std::to_string(box.x0) + "\" innerY=\"" +
                  std::to_string(box.y0) + "\" frameWidth=\"" + std::to_string(icon.canvas.Width()) +
                  "\" frameHeight=\"" + std::to_string(icon.canvas.Height()) + "\"/>\r\n";
        x += box.Width() + 1;
        shelf = std::max(shelf, box.Height());
    }
    frames += "</Frames>\r\n";

    const std::string folder = gameFolder + "/textures/atlas";
    std::error_code error;
    // Errors are ignored here; a missing folder surfaces as a failed save.
    std::filesystem::create_directories(folder, error);
    if (!SavePngImage(atlas.ToImage(), folder + "/ui.png"))
        return false;
    std::ofstream out(folder + "/ui.xml", std::ios::binary);
    out << frames;
    return out.good();
}
