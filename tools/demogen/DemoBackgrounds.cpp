#include "tools/demogen/DemoBackgrounds.h"

#include <cmath>
#include <filesystem>
#include <functional>

#include "foundation/MathConstants.h"
#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"

namespace {

Rgba WithAlphaOf(Rgba colour, float alpha)
{
    colour.a = uint8_t(alpha);
    return colour;
}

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

// The flag's pole: a wooden staff with a gold knob, planted in the hills.
Canvas FlagPole()
{
    Canvas canvas(10, 256);
    canvas.Fill(3, 6, 7, 256, [](float, float) { return true; }, Rgba{110, 75, 40, 255});
    canvas.Fill(0, 0, 10, 10, [](float x, float y) { return std::hypot(x - 5.0f, y - 5.0f) < 4.5f; },
                Rgba{230, 200, 120, 255});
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

// The second stage's evening: a warm sky over dark cypress hills, where eyes can watch unseen.
Canvas DuskSky()
{
    Canvas canvas(800, 600);
    canvas.Shade([](int x, int y) {
        const float hill = 440.0f + 30.0f * std::sin(float(x) * 0.009f + 2.0f) + 14.0f * std::sin(float(x) * 0.043f);
        if (float(y) > hill)
            return Mix(Rgba{60, 70, 40, 255}, Rgba{22, 30, 18, 255}, (float(y) - hill) / 160.0f);
        return Mix(Rgba{70, 60, 130, 255}, Rgba{240, 150, 90, 255}, float(y) / 600.0f);
    });
    // Cypresses along the ridge.
    for (int i = 0; i < 9; ++i) {
        const float cx = 40.0f + float(i) * 92.0f + 17.0f * std::sin(float(i) * 2.3f);
        const float base = 455.0f + 12.0f * std::sin(cx * 0.02f);
        const float height = 80.0f + 25.0f * std::fabs(std::sin(float(i) * 1.7f));
        canvas.Fill(int(cx) - 14, int(base - height), int(cx) + 14, int(base) + 2,
                    [=](float x, float y) {
                        const float t = (base - y) / height;
                        return t >= 0.0f && t <= 1.0f && std::fabs(x - cx) < 11.0f * std::sin(kPi * std::sqrt(t));
                    },
                    Rgba{28, 44, 26, 255});
    }
    return canvas;
}

// A seamless band (its left and right edges match, so it scrolls without a seam): below a wavy top edge
// (two waves of `waves` and `ripples` periods) down to `bottom`, from one colour at the top to the other,
// soft at both edges.
struct Band {
    float top, wave, ripple, bottom;
    int waves, ripples;
    float phase;
    Rgba high, low;
    float highAlpha, lowAlpha, topSoftness;
};

Canvas SeamlessBand(const Band& b)
{
    Canvas canvas(512, 96);
    canvas.Shade([&](int x, int y) {
        const float u = float(x) / 512.0f * 2.0f * kPi;
        const float top = b.top + b.wave * std::sin(float(b.waves) * u) + b.ripple * std::sin(float(b.ripples) * u + b.phase);
        const float inside = (float(y) - top) / (b.bottom - top);
        if (inside < 0.0f || inside > 1.0f)
            return Rgba{0, 0, 0, 0};
        const float edge = std::fmin(1.0f, inside * b.topSoftness) * std::fmin(1.0f, (1.0f - inside) * 3.0f);
        return Mix(WithAlphaOf(b.high, b.highAlpha * edge), WithAlphaOf(b.low, b.lowAlpha * edge), inside);
    });
    return canvas;
}

// The second stage's evening clouds.
Canvas CloudsStrip()
{
    return SeamlessBand({40.0f, 14.0f, 8.0f, 86.0f, 3, 7, 1.0f, Rgba{255, 220, 200, 0}, Rgba{200, 150, 170, 0}, 220.0f,
                         200.0f, 4.0f});
}

// A lantern on its chain; it swings about the chain's top.
Canvas Lantern()
{
    Canvas canvas(32, 96);
    canvas.Fill(0, 0, 32, 96, [](float x, float y) { return y < 50.0f && std::fabs(x - 16.0f) < 1.2f; }, Rgba{60, 50, 40, 255});
    canvas.Fill(0, 0, 32, 96, [](float x, float y) { return y >= 48.0f && y < 54.0f && std::fabs(x - 16.0f) < 8.0f; },
                Rgba{70, 55, 35, 255});
    canvas.Fill(0, 0, 32, 96, [](float x, float y) { return y >= 54.0f && y < 86.0f && std::fabs(x - 16.0f) < 11.0f; },
                Rgba{80, 60, 40, 255});
    canvas.Fill(0, 0, 32, 96, [](float x, float y) { return y >= 57.0f && y < 83.0f && std::fabs(x - 16.0f) < 8.0f; },
                Rgba{255, 210, 110, 255});
    canvas.Fill(0, 0, 32, 96, [](float x, float y) { return y >= 86.0f && y < 92.0f && std::fabs(x - 16.0f) < 6.0f; },
                Rgba{70, 55, 35, 255});
    return canvas;
}

// Two glowing eyes for the dark of the hills.
Canvas Eyes()
{
    Canvas canvas(32, 16);
    canvas.Shade([](int x, int y) {
        const float left = std::hypot((float(x) - 9.0f) / 1.6f, float(y) - 8.0f);
        const float right = std::hypot((float(x) - 23.0f) / 1.6f, float(y) - 8.0f);
        const Rgba glow = Glow(Rgba{255, 230, 90, 255}, std::fmin(left, right), 4.5f);
        return std::fmin(left, right) < 1.2f ? Rgba{20, 10, 0, 255} : glow;
    });
    return canvas;
}

// The hanging trap: a rope from the top edge to a wooden cage of bars.
Canvas Trap()
{
    Canvas canvas(40, 140);
    canvas.Fill(0, 0, 40, 140, [](float x, float y) { return y < 80.0f && std::fabs(x - 19.0f) < 1.5f; }, Rgba{150, 120, 70, 255});
    canvas.Fill(0, 0, 40, 140, [](float x, float y) {
        const bool frame = (y >= 80.0f && y < 85.0f) || (y >= 133.0f && y < 138.0f);
        const bool bar = y >= 80.0f && y < 138.0f && std::fmod(x + 0.5f, 9.0f) < 3.0f;
        return frame || bar;
    }, Rgba{110, 75, 40, 255});
    return canvas;
}

// The stone weight that hangs from the trap.
Canvas TrapWeight()
{
    Canvas canvas(24, 40);
    canvas.Fill(0, 0, 24, 40, [](float x, float y) { return y < 18.0f && std::fabs(x - 12.0f) < 1.0f; }, Rgba{150, 120, 70, 255});
    canvas.Fill(0, 0, 24, 40, [](float x, float y) { return std::hypot(x - 12.0f, y - 28.0f) < 10.0f; }, Rgba{120, 115, 110, 255});
    return canvas;
}

// A spear of the marching army, point up.
Canvas Spear()
{
    Canvas canvas(16, 128);
    canvas.Fill(0, 0, 16, 128, [](float x, float y) { return y > 18.0f && std::fabs(x - 8.0f) < 1.3f; }, Rgba{90, 65, 40, 255});
    canvas.Fill(0, 0, 16, 128, [](float x, float y) { return y <= 20.0f && std::fabs(x - 8.0f) < (y / 20.0f) * 4.5f; },
                Rgba{200, 205, 215, 255});
    return canvas;
}

// The third stage (England): a grey sky over a moor, a castle with a tower on the ridge.
Canvas MoorSky()
{
    Canvas canvas(800, 600);
    canvas.Shade([](int x, int y) {
        const float hill = 450.0f + 22.0f * std::sin(float(x) * 0.007f + 0.5f) + 9.0f * std::sin(float(x) * 0.05f);
        if (float(y) > hill)
            return Mix(Rgba{70, 90, 70, 255}, Rgba{34, 46, 36, 255}, (float(y) - hill) / 150.0f);
        return Mix(Rgba{110, 118, 130, 255}, Rgba{200, 204, 206, 255}, float(y) / 600.0f);
    });
    // The castle: a wall with battlements between two towers that rise above the board's top edge in the
    // upper right corner, dark against the sky.
    const Rgba stone{60, 62, 70, 255};
    const auto battlements = [](float x, float top, float step) { return std::fmod(x, step) < step / 2 ? top : top + 8.0f; };
    canvas.Fill(560, 50, 800, 470, [&](float x, float y) {
        const bool wall = x >= 600.0f && x <= 725.0f && y >= battlements(x, 120.0f, 14.0f);
        const bool left = x >= 575.0f && x <= 612.0f && y >= battlements(x, 96.0f, 10.0f);
        const bool right = x >= 722.0f && x <= 770.0f && y >= battlements(x, 58.0f, 10.0f);
        return wall || left || right;
    }, stone);
    // Lit windows.
    canvas.Fill(560, 50, 800, 470, [](float x, float y) {
        return (std::fabs(x - 593.0f) < 3.0f && y > 108.0f && y < 120.0f) ||
               (std::fabs(x - 746.0f) < 3.0f && y > 76.0f && y < 90.0f) ||
               (std::fabs(x - 746.0f) < 3.0f && y > 104.0f && y < 118.0f);
    }, Rgba{250, 200, 100, 255});
    return canvas;
}

// The grey fog that drifts along the third stage's moor.
Canvas FogStrip()
{
    return SeamlessBand({36.0f, 12.0f, 6.0f, 90.0f, 2, 5, 2.0f, Rgba{230, 232, 236, 0}, Rgba{170, 175, 185, 0}, 190.0f,
                         170.0f, 3.0f});
}

// A white banner with a red cross for the castle's tower.
Canvas Banner()
{
    Canvas canvas(96, 48);
    canvas.Shade([](int x, int y) {
        const bool cross = std::abs(x - 47) < 7 || std::abs(y - 23) < 7;
        return cross ? Rgba{200, 30, 40, 255} : Rgba{245, 245, 240, 255};
    });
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
        {"flag_pole.png", FlagPole},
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
        {"dusk_sky.png", DuskSky},
        {"clouds_strip.png", CloudsStrip},
        {"lantern.png", Lantern},
        {"eyes.png", Eyes},
        {"trap.png", Trap},
        {"trap_weight.png", TrapWeight},
        {"spear.png", Spear},
        {"moor_sky.png", MoorSky},
        {"fog_strip.png", FogStrip},
        {"banner.png", Banner},
        {"pennant.png",
         [] {
             Canvas canvas(32, 16);
             canvas.Shade([](int x, int) { return x / 8 % 2 == 0 ? Rgba{40, 90, 200, 255} : Rgba{240, 220, 80, 255}; });
             return canvas;
         }},
    };
    bool ok = true;
    for (const auto& picture : pictures)
        ok = SavePngImage(picture.draw().ToImage(), folder + picture.file) && ok;
    return ok;
}
