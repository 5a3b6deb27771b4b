#include "tools/demogen/DemoAnimation.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "foundation/MathConstants.h"
#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"

namespace {

constexpr int kFrames = 12;
constexpr int kSize = 64;

// A four-pointed star with thin rays, turned by the angle; the rays swell and shrink with the pulse.
Canvas Sparkle(float angle, float pulse)
{
    Canvas canvas(kSize, kSize);
    const float c = kSize / 2.0f;
    auto glow = [&](float x, float y) { return std::hypot(x - c, y - c) <= 10.0f + 6.0f * pulse; };
    canvas.Fill(0, 0, kSize, kSize, glow, Rgba{255, 230, 140, 90});
    auto star = [&](float x, float y) {
        const float dx = x - c, dy = y - c;
        const float r = std::hypot(dx, dy);
        const float a = std::atan2(dy, dx) - angle;
        // Radius of the star's outline in this direction: long at the four points, short between them.
        const float reach = (14.0f + 14.0f * pulse) * std::pow(std::fabs(std::cos(2.0f * a)), 6.0f) + 5.0f;
        return r <= reach;
    };
    canvas.Fill(0, 0, kSize, kSize, star, Rgba{255, 250, 220, 255});
    return canvas;
}

} // namespace

bool DrawDemoAnimation(const std::string& gameFolder)
{
    const std::string folder = gameFolder + "/textures/anims";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    for (int frame = 0; frame < kFrames; ++frame) {
        const float turn = frame / float(kFrames);
        const Canvas canvas = Sparkle(turn * kPi / 2.0f, 0.5f + 0.5f * std::sin(turn * 2.0f * kPi));
        char name[32];
        std::snprintf(name, sizeof name, "/sparkle%02d.png", frame);
        ok = SavePngImage(canvas.ToImage(), folder + name) && ok;
    }
    return ok;
}
