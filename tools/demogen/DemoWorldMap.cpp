#include "tools/demogen/DemoWorldMap.h"

#include <cmath>
#include <filesystem>
#include <utility>

#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"

namespace {

// The pole with a knob; the cloth waves beside it on its own strip.
Canvas FlagPole()
{
    Canvas canvas(16, 48);
    canvas.Fill(0, 0, 16, 48, [](float x, float y) { return x >= 12.5f && x <= 15.0f && y >= 4.0f; },
                Rgba{90, 60, 30, 255});
    canvas.Fill(0, 0, 16, 48, [](float x, float y) { return std::hypot(x - 13.75f, y - 3.0f) <= 2.5f; },
                Rgba{230, 190, 60, 255});
    return canvas;
}

Canvas FlagCloth()
{
    Canvas canvas(32, 16);
    canvas.Shade([](int, int y) { return (y / 5) % 2 == 0 ? Rgba{210, 40, 40, 255} : Rgba{250, 240, 220, 255}; });
    return canvas;
}

// Five icons of 20 x 20 side by side in the lower part of a 128 x 32 sheet (v from 0.375 to 1).
Canvas LittleBonuses()
{
    Canvas canvas(128, 32);
    const Rgba colours[5] = {{240, 80, 60, 255}, {80, 180, 240, 255}, {120, 220, 90, 255}, {250, 210, 60, 255},
                             {200, 120, 230, 255}};
    for (int k = 0; k < 5; ++k) {
        const float cx = 20.0f * k + 10.0f, cy = 10.0f;
        canvas.Fill(0, 0, 128, 32, [=](float x, float y) { return std::hypot(x - cx, y - cy) <= 8.5f; }, colours[k]);
    }
    return canvas;
}

} // namespace

bool DrawDemoWorldMap(const std::string& gameFolder)
{
    const std::string folder = gameFolder + "/textures/map/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::pair<Canvas, const char*> pictures[] = {
        {FlagPole(), "flag.png"},
        {FlagCloth(), "flag_strip.png"},
        {LittleBonuses(), "little_bonus.png"},
    };
    bool ok = true;
    for (const auto& [canvas, name] : pictures)
        ok = SavePngImage(canvas.ToImage(), folder + name) && ok;
    return ok;
}
