/*
 * Renders the pictures of the demo logo procedurally and writes them as PNG files. LetterDistance
 * gives each point its distance to the nearest letter stroke, and Letters turns that distance into
 * alpha. The same letter shape therefore yields the crisp letters, a narrow glow and a wide blur
 * just by changing the softness. Plate and Stone compute each pixel directly, and DrawDemoLogo
 * builds every picture and saves it into the game folder.
 */
#include "tools/demogen/DemoLogo.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 120;

// Three blocky letters "O", "R", "V" as a distance: 0 inside, growing outside.
float LetterDistance(float x, float y)
{
    // Distance from a point to an axis-aligned rectangle; the max with 0 makes it zero anywhere
    // inside.
    const auto box = [](float px, float py, float x0, float y0, float x1, float y1) {
        const float dx = std::max({x0 - px, 0.0f, px - x1});
        const float dy = std::max({y0 - py, 0.0f, py - y1});
        return std::hypot(dx, dy);
    };
    // Distance to a circular stroke of radius r and half-thickness t; e.g. r 28, t 8 gives zero
    // for radii 20 to 36.
    const auto ring = [](float px, float py, float cx, float cy, float r, float t) {
        return std::max(std::abs(std::hypot(px - cx, py - cy) - r) - t, 0.0f);
    };
    float d = ring(x, y, 85, 60, 28, 8);                        // O
    d = std::min(d, box(x, y, 135, 30, 151, 90));               // R: stem
    // The 1e3 penalty on points left of x 150 removes the left half of the ring, so only the
    // bowl's right side joins the stem.
    d = std::min(d, ring(x, y, 153, 47, 15, 7) + (x < 150 ? 1e3f : 0.0f));  // R: bowl
    d = std::min(d, box(x, y, 158, 62, 174, 90));               // R: leg
    // Point-to-line distances for the two V strokes: they start at x 200 and x 260 on row 30 and
    // both pass through (230, 90), the V's tip.
    const float vLeft = std::abs((x - 200) * 60 - (y - 30) * 30) / std::hypot(60.0f, 30.0f);
    const float vRight = std::abs((x - 260) * 60 + (y - 30) * 30) / std::hypot(60.0f, 30.0f);
    if (y >= 30 && y <= 90)
        d = std::min(d, std::max(std::min(vLeft, vRight) - 8, 0.0f));  // V
    return d;
}

Canvas Letters(Rgba colour, float softness)
{
    Canvas canvas(kWidth, kHeight);
    canvas.Shade([&](int x, int y) {
        const float d = LetterDistance(x + 0.5f, y + 0.5f);
        // With softness the alpha falls linearly outside the letters, e.g. softness 6 and d 3 give
        // 0.5; with zero softness only points at distance 0 get any alpha.
        const float alpha = softness > 0 ? std::clamp(1.0f - d / softness, 0.0f, 1.0f) : (d <= 0 ? 1.0f : 0.0f);
        return Rgba{colour.r, colour.g, colour.b, static_cast<uint8_t>(alpha * colour.a)};
    });
    return canvas;
}

Canvas Plate()
{
    Canvas canvas(kWidth, kHeight);
    canvas.Shade([](int x, int y) {
        // Rounded rectangle with corner radius 12: dx and dy measure how far the pixel lies
        // outside the inner rectangle 12..W-13. At the corner (0, 0) both are 12, and 288 > 144
        // makes it transparent.
        const float dx = std::max({12.0f - x, 0.0f, x - (kWidth - 13.0f)});
        const float dy = std::max({12.0f - y, 0.0f, y - (kHeight - 13.0f)});
        if (dx * dx + dy * dy > 144.0f)
            return Rgba{0, 0, 0, 0};
        // The product of sin and cos stays within -1..1, so shade stays within 0.5..1.0.
        const float shade = 0.75f + 0.25f * std::sin(x * 0.05f) * std::cos(y * 0.08f);
        return Rgba{static_cast<uint8_t>(70 * shade), static_cast<uint8_t>(60 * shade),
                    static_cast<uint8_t>(48 * shade), 230};
    });
    return canvas;
}

Canvas Stone(int size, Rgba colour)
{
    Canvas canvas(size, size);
    const float centre = size / 2.0f;
    canvas.Shade([&](int x, int y) {
        const float r = std::hypot(x + 0.5f - centre, y + 0.5f - centre) / centre;
        if (r > 1.0f)
            return Rgba{0, 0, 0, 0};
        // Brightness drops linearly to half at the rim, e.g. red 220 becomes 110 at the edge.
        const float light = 1.0f - 0.5f * r;
        return Rgba{static_cast<uint8_t>(colour.r * light), static_cast<uint8_t>(colour.g * light),
                    static_cast<uint8_t>(colour.b * light), 255};
    });
    return canvas;
}

} // namespace

bool DrawDemoLogo(const std::string& gameFolder)
{
    const std::string folder = gameFolder + "/textures/logo/";
    std::error_code error;
    // Passing error keeps create_directories from throwing; a folder that could not be made then
    // shows up as failed saves.
    std::filesystem::create_directories(folder, error);
    bool ok = SavePngImage(Plate().ToImage(), folder + "base.png");
    // Calling SavePngImage before && ok means every picture is still written after an earlier
    // failure.
    ok = SavePngImage(Letters({240, 220, 170, 255}, 0.0f).ToImage(), folder + "letters.png") && ok;
    ok = SavePngImage(Letters({255, 230, 120, 255}, 6.0f).ToImage(), folder + "glow.png") && ok;
    ok = SavePngImage(Letters({255, 200, 90, 160}, 16.0f).ToImage(), folder + "blur.png") && ok;
    ok = SavePngImage(Stone(28, {220, 60, 60, 255}).ToImage(), folder + "stone_a.png") && ok;
    ok = SavePngImage(Stone(28, {60, 200, 90, 255}).ToImage(), folder + "stone_b.png") && ok;
    ok = SavePngImage(Stone(28, {70, 110, 230, 255}).ToImage(), folder + "stone_c.png") && ok;
    return ok;
}
