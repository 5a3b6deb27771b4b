#include "tools/demogen/DemoBackgrounds.h"

#include <cmath>
#include <filesystem>
#include <functional>

#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"

namespace {

// A soft round blob: full colour in the middle, fading to nothing at the radius.
Rgba Glow(Rgba colour, float distance, float radius)
{
    const float t = std::fmax(0.0f, 1.0f - distance / radius);
    colour.a = uint8_t(float(colour.a) * t * t);
    return colour;
}

Canvas Sky()
{
    Canvas canvas(800, 600);
    canvas.Shade([](int x, int y) {
        const float hill = 430.0f + 40.0f * std::sin(float(x) * 0.012f) + 20.0f * std::sin(float(x) * 0.031f + 1.0f);
        if (float(y) > hill)
            return Mix(Rgba{70, 120, 50, 255}, Rgba{40, 80, 30, 255}, (float(y) - hill) / 170.0f);
        return Mix(Rgba{90, 140, 220, 255}, Rgba{220, 200, 170, 255}, float(y) / 600.0f);
    });
    return canvas;
}

Canvas Cloud()
{
    Canvas canvas(256, 128);
    canvas.Shade([](int x, int y) {
        const float a = std::hypot((float(x) - 90.0f) / 1.3f, float(y) - 72.0f);
        const float b = std::hypot((float(x) - 165.0f) / 1.4f, float(y) - 62.0f);
        const Rgba one = Glow(Rgba{255, 255, 255, 255}, std::fmax(0.0f, a - 25.0f), 40.0f);
        const Rgba two = Glow(Rgba{250, 250, 255, 255}, std::fmax(0.0f, b - 20.0f), 38.0f);
        return one.a > two.a ? one : two;
    });
    return canvas;
}

Canvas Flag()
{
    Canvas canvas(128, 64);
    canvas.Shade([](int, int y) { return y / 16 % 2 == 0 ? Rgba{200, 40, 40, 255} : Rgba{240, 230, 210, 255}; });
    return canvas;
}

Canvas Round(int size, Rgba colour, float radius)
{
    Canvas canvas(size, size);
    const float centre = float(size) / 2.0f;
    canvas.Shade([&](int x, int y) { return Glow(colour, std::hypot(float(x) - centre, float(y) - centre), radius); });
    return canvas;
}

// A w x h picture with one shape painted on it.
template <class Inside>
Canvas Shape(int width, int height, Inside inside, Rgba colour)
{
    Canvas canvas(width, height);
    canvas.Fill(0, 0, width, height, inside, colour);
    return canvas;
}

Canvas Ray()
{
    Canvas canvas(64, 256);
    canvas.Shade([](int x, int y) {
        const float across = std::fabs(float(x) - 31.5f) / 32.0f;
        const float along = float(y) / 256.0f;
        return Rgba{255, 250, 210, uint8_t(255.0f * (1.0f - across) * (1.0f - across) * (0.3f + 0.7f * along))};
    });
    return canvas;
}

Canvas Drop()
{
    Canvas canvas(4, 16);
    canvas.Shade([](int, int y) { return Rgba{200, 220, 255, uint8_t(60 + y * 10)}; });
    return canvas;
}

} // namespace

bool DrawDemoBackgrounds(const std::string& gameFolder)
{
    const std::string folder = gameFolder + "/textures/backgrounds/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const struct {
        const char* file;
        std::function<Canvas()> draw;
    } pictures[] = {
        {"sky.png", Sky},
        {"cloud.png", Cloud},
        {"flag.png", Flag},
        {"fire.png", [] { return Round(64, Rgba{255, 160, 60, 255}, 32.0f); }},
        {"petal.png",
         [] {
             return Shape(16, 16, [](float x, float y) { return std::hypot((x - 8.0f) / 0.5f, y - 8.0f) < 7.0f; },
                          Rgba{250, 170, 200, 255});
         }},
        {"ray.png", Ray},
        {"bird_body.png",
         [] {
             return Shape(32, 16, [](float x, float y) { return std::hypot((x - 16.0f) / 2.5f, y - 8.0f) < 4.5f; },
                          Rgba{50, 45, 55, 255});
         }},
        {"bird_wing.png",
         [] {
             return Shape(32, 16, [](float x, float y) { return y > 4.0f && y < 12.0f - x * 0.2f; },
                          Rgba{40, 40, 50, 255});
         }},
        {"smoke.png",
         [] {
             // Soft across the band, mottled along it, so the scrolling shows.
             Canvas canvas(64, 64);
             canvas.Shade([](int x, int y) {
                 const float across = std::fabs(float(y) - 31.5f) / 32.0f;
                 const float mottle = 0.7f + 0.3f * std::sin(float(x) * 0.2f) * std::sin(float(y) * 0.3f);
                 return Rgba{180, 180, 185, uint8_t(230.0f * (1.0f - across * across) * mottle)};
             });
             return canvas;
         }},
        {"drop.png", Drop},
    };
    bool ok = true;
    for (const auto& picture : pictures)
        ok = SavePngImage(picture.draw().ToImage(), folder + picture.file) && ok;
    return ok;
}
