#include "tools/demogen/DemoBonus.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"

namespace {

constexpr float kPi = 3.14159265f;

// A white ball with a warm rim, brightest in the middle.
Canvas Ball(int size)
{
    Canvas canvas(size, size);
    const float centre = (float(size) - 1.0f) / 2.0f;
    canvas.Shade([&](int x, int y) {
        const float r = std::hypot(float(x) - centre, float(y) - centre) / (float(size) / 2.0f);
        const float alpha = std::clamp(1.0f - r, 0.0f, 1.0f);
        const auto warm = static_cast<uint8_t>(200.0f + 55.0f * alpha);
        return Rgba{255, 255, warm, static_cast<uint8_t>(alpha * alpha * 255.0f)};
    });
    return canvas;
}

// A band across the picture, bright along its middle; the second one flickers along its length.
Canvas Band(int width, int height, Rgba colour, bool flicker)
{
    Canvas canvas(width, height);
    canvas.Shade([&](int x, int y) {
        const float across = std::fabs(float(y) - float(height - 1) / 2.0f) / (float(height) / 2.0f);
        float alpha = std::clamp(1.0f - across, 0.0f, 1.0f);
        if (flicker)
            alpha *= 0.6f + 0.4f * std::sin(float(x) * 2.0f * kPi * 3.0f / float(width));
        return Rgba{colour.r, colour.g, colour.b, static_cast<uint8_t>(alpha * 255.0f)};
    });
    return canvas;
}

// Ray i of the ring: a thin wedge from near the centre outwards at i * 15 degrees.
Canvas Ray(int size, int i)
{
    Canvas canvas(size, size);
    const float centre = float(size) / 2.0f;
    const float angle = float(i) * 2.0f * kPi / 24.0f;
    const float dx = std::cos(angle);
    const float dy = std::sin(angle);
    canvas.Shade([&](int x, int y) {
        const float px = float(x) + 0.5f - centre;
        const float py = centre - (float(y) + 0.5f);
        const float along = px * dx + py * dy;
        const float across = std::fabs(-px * dy + py * dx);
        const float reach = along / centre;
        if (reach < 0.35f || reach > 1.0f)
            return Rgba{255, 255, 255, 0};
        const float width = 1.0f + 5.0f * (1.0f - reach);
        const float alpha = std::clamp(1.0f - across / width, 0.0f, 1.0f) * std::sin((reach - 0.35f) / 0.65f * kPi);
        return Rgba{255, 255, 255, static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f)};
    });
    return canvas;
}

} // namespace

bool DrawDemoBonus(const std::string& gameFolder)
{
    const std::string folder = gameFolder + "/textures/effects";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = SavePngImage(Ball(64).ToImage(), folder + "/flash_ball.png");
    ok = SavePngImage(Band(128, 32, Rgba{255, 230, 120, 255}, false).ToImage(), folder + "/energy.png") && ok;
    ok = SavePngImage(Band(128, 32, Rgba{255, 255, 255, 255}, true).ToImage(), folder + "/energy2.png") && ok;
    for (int i = 0; i < 24; ++i)
        ok = SavePngImage(Ray(128, i).ToImage(), folder + "/amulet_ray_" + std::to_string(i) + ".png") && ok;
    return ok;
}
