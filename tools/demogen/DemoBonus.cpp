/*
 * Draws the sun's ray band, energy2.png, into the effects folder, creating that folder first. Band
 * makes alpha peak along the middle row and fall to zero at the edges. With flicker, the alpha is
 * scaled between 0.2 and 1 by a sine wave of three periods across the width.
 */
#include "tools/demogen/DemoBonus.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "foundation/MathConstants.h"
#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"

namespace {

// A band across the picture, bright along its middle, flickering along its length when asked.
Canvas Band(int width, int height, Rgba colour, bool flicker)
{
    Canvas canvas(width, height);
    canvas.Shade([&](int x, int y) {
        // For height 32 the centre is 15.5, so row 0 gives 15.5 / 16 and an alpha near 0.03.
        const float across = std::fabs(float(y) - float(height - 1) / 2.0f) / (float(height) / 2.0f);
        float alpha = std::clamp(1.0f - across, 0.0f, 1.0f);
        if (flicker)
            alpha *= 0.6f + 0.4f * std::sin(float(x) * 2.0f * kPi * 3.0f / float(width));
        return Rgba{colour.r, colour.g, colour.b, static_cast<uint8_t>(alpha * 255.0f)};
    });
    return canvas;
}

} // namespace

bool DrawDemoBonus(const std::string& gameFolder)
{
    const std::string folder = gameFolder + "/textures/effects";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return SavePngImage(Band(128, 32, Rgba{255, 255, 255, 255}, true).ToImage(), folder + "/energy2.png");
}
