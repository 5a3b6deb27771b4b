/*
 * Saves the field effects' one picture: SoftDot shades a square white disc whose alpha falls as
 * one minus the squared distance from the centre. The 16-pixel result goes into the effects folder
 * as a PNG, and the function returns whether that save succeeded.
 */
#include "tools/demogen/DemoFieldEffects.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"

namespace {

// A white dot fading to its rim; the frame tints it yellow.
Canvas SoftDot(int size)
{
    Canvas canvas(size, size);
    const float centre = (float(size) - 1.0f) / 2.0f;
    canvas.Shade([&](int x, int y) {
        const float r = std::hypot(float(x) - centre, float(y) - centre) / (float(size) / 2.0f);
        // At size 16 the centre is 7.5, so pixel (0,7) has r of about 0.94 and alpha of about 29,
        // while corner pixels pass r 1 and clamp to 0.
        const float alpha = std::clamp(1.0f - r * r, 0.0f, 1.0f);
        return Rgba{255, 255, 255, static_cast<uint8_t>(alpha * 255.0f)};
    });
    return canvas;
}

} // namespace

bool DrawDemoFieldEffects(const std::string& gameFolder)
{
    const std::string folder = gameFolder + "/textures/effects";
    std::error_code error;
    // The error-code overload keeps a failed folder creation from throwing; the save below then
    // fails and its false result reports it.
    std::filesystem::create_directories(folder, error);
    return SavePngImage(SoftDot(16).ToImage(), folder + "/frame_piece.png");
}
