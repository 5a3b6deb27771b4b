#include "tools/demogen/DemoStoryArt.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "foundation/MathConstants.h"
#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"

namespace {

float Clamp01(float v)
{
    return std::min(std::max(v, 0.0f), 1.0f);
}

Rgba WithAlpha(Rgba colour, float alpha)
{
    colour.a = uint8_t(std::lround(Clamp01(alpha) * 255.0f));
    return colour;
}

Canvas Shaded(int width, int height, const std::function<Rgba(float x, float y)>& shade)
{
    Canvas canvas(width, height);
    canvas.Shade([&](int x, int y) { return shade(x + 0.5f, y + 0.5f); });
    return canvas;
}

// A rounded plate with a rim; fill and rim colours, rim width in pixels.
Canvas Plate(int width, int height, Rgba fill, Rgba rim, float radius, float rimWidth)
{
    return Shaded(width, height, [=](float x, float y) {
        const float dx = std::max({radius - x, 0.0f, x - (width - radius)});
        const float dy = std::max({radius - y, 0.0f, y - (height - radius)});
        const float outside = std::hypot(dx, dy) - radius;  // negative inside
        if (outside > 0.0f)
            return Rgba{0, 0, 0, 0};
        const float shade = 1.0f - 0.35f * y / float(height);
        Rgba body = outside > -rimWidth ? rim : fill;
        body.r = uint8_t(body.r * shade);
        body.g = uint8_t(body.g * shade);
        body.b = uint8_t(body.b * shade);
        body.a = uint8_t(body.a * Clamp01(-outside));
        return body;
    });
}

// A simple emblem drawn over a picture: 0 circle, 1 star, 2 diamond, 3 wave, 4 triangle.
void Emblem(Canvas& canvas, int kind, float cx, float cy, float size, Rgba colour)
{
    std::function<bool(float, float)> inside;
    switch (kind % 5) {
    case 0:
        inside = [=](float x, float y) { return std::hypot(x - cx, y - cy) < size; };
        break;
    case 1:
        inside = [=](float x, float y) {
            const float a = std::atan2(y - cy, x - cx);
            const float r = size * (0.55f + 0.45f * std::cos(5.0f * a));
            return std::hypot(x - cx, y - cy) < r;
        };
        break;
    case 2:
        inside = [=](float x, float y) { return std::fabs(x - cx) + std::fabs(y - cy) < size; };
        break;
    case 3:
        inside = [=](float x, float y) {
            return std::fabs(x - cx) < size && std::fabs(y - cy - 0.4f * size * std::sin((x - cx) / size * 2.0f * kPi)) < size * 0.25f;
        };
        break;
    default:
        inside = [=](float x, float y) { return y < cy + size * 0.8f && std::fabs(x - cx) < (y - cy + size) * 0.6f; };
        break;
    }
    canvas.Fill(int(cx - 2 * size), int(cy - 2 * size), int(cx + 2 * size), int(cy + 2 * size), inside, colour);
}

struct Writer {
    std::string folder;
    bool ok = true;
    void Save(const Canvas& canvas, const std::string& name)
    {
        ok = SavePngImage(canvas.ToImage(), folder + "/" + name) && ok;
    }
};

// A soft beam of light turning about the centre: six rays fading outwards.
Canvas Light()
{
    constexpr int size = 256;
    return Shaded(size, size, [](float x, float y) {
        const float dx = x - size / 2.0f, dy = y - size / 2.0f;
        const float r = std::hypot(dx, dy) / (size / 2.0f);
        const float rays = 0.5f + 0.5f * std::cos(6.0f * std::atan2(dy, dx));
        const float a = Clamp01(1.0f - r) * (0.35f + 0.65f * rays * rays);
        return WithAlpha(Rgba{255, 240, 200, 255}, a);
    });
}

// The twelve-piece tablet of the final cut-scene: a sun with a ring of marks.
void CutSceneArtefact(const std::string& gameFolder, bool& ok)
{
    constexpr int columns = 4, rows = 3, piece = 60;
    constexpr int width = columns * piece, height = rows * piece;
    const std::string folder = gameFolder + "/textures/artefacts/england";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    Canvas full = Shaded(width, height, [](float x, float y) {
        const float edge = std::min(std::min(x, width - x), std::min(y, height - y));
        const float grain = 0.9f + 0.1f * std::sin(x * 0.31f) * std::sin(y * 0.27f);
        Rgba stone{uint8_t(150 * grain), uint8_t(170 * grain), uint8_t(140 * grain), 255};
        return edge < 4.0f ? Mix(stone, Rgba{50, 40, 30, 255}, 0.6f) : stone;
    });
    const float cx = width / 2.0f, cy = height / 2.0f;
    full.Fill(0, 0, width, height, [&](float x, float y) { return std::hypot(x - cx, y - cy) < 34.0f; },
              Rgba{240, 200, 60, 255});
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) / 12.0f * 2.0f * kPi;
        Emblem(full, i % 3, cx + 75.0f * std::cos(a), cy + 62.0f * std::sin(a), 9.0f, Rgba{120, 40, 30, 255});
    }
    ok = SavePngImage(full.ToImage(), folder + "/full.png") && ok;
    // Piece n sits at x = n % 4 * 60, y = n / 4 * 60 counted from the bottom, as Artefact.xml places it.
    for (int n = 0; n < columns * rows; ++n) {
        const int left = n % columns * piece;
        const int top = height - (n / columns + 1) * piece;
        Canvas cut(piece, piece);
        for (int y = 0; y < piece; ++y)
            for (int x = 0; x < piece; ++x)
                cut.At(x, y) = full.At(left + x, top + y);
        ok = SavePngImage(cut.ToImage(), folder + "/" + std::to_string(n + 1) + ".png") && ok;
    }
}

} // namespace

bool DrawDemoStoryArt(const std::string& gameFolder)
{
    Writer out{gameFolder + "/textures/story"};
    std::error_code error;
    std::filesystem::create_directories(out.folder, error);

    out.Save(Light(), "light.png");
    // The completion light: a soft vertical glow, brighter near the middle.
    out.Save(Shaded(128, 256, [](float x, float y) {
                 const float a = std::sin(x / 128.0f * kPi) * (0.4f + 0.6f * std::sin(y / 256.0f * kPi));
                 return WithAlpha(Rgba{255, 230, 180, 255}, a * 0.8f);
             }),
             "complete_light.png");
    // The breathing corner masks: clear near the lower-right corner, dark towards the upper left.
    const auto cornerMask = [](float x, float y) {
        const float r = std::hypot(256.0f - x, y) / 256.0f;  // from the lower-right corner (rows from the top)
        return WithAlpha(Rgba{0, 0, 0, 255}, Clamp01((r - 0.55f) * 1.6f));
    };
    out.Save(Shaded(256, 256, [&](float x, float y) { return cornerMask(x, 256.0f - y); }), "credits_mask.png");
    out.Save(Shaded(256, 256, [&](float x, float y) { return cornerMask(x, 256.0f - y); }), "extras_shadow.png");

    // The extras screen: a deep sea background, a title plate, two border strips and the link buttons.
    out.Save(Shaded(800, 600, [](float x, float y) {
                 const float t = y / 600.0f;
                 const float waves = 0.04f * std::sin(x * 0.02f + y * 0.05f);
                 return Rgba{uint8_t(20 + 30 * t), uint8_t(50 + 60 * (t + waves)), uint8_t(90 + 70 * t), 255};
             }),
             "extras_background.png");
    Canvas title = Plate(360, 70, Rgba{200, 160, 90, 255}, Rgba{90, 60, 30, 255}, 18.0f, 4.0f);
    for (int i = 0; i < 5; ++i)
        Emblem(title, i, 60.0f + 60.0f * float(i), 35.0f, 12.0f, Rgba{120, 40, 30, 255});
    out.Save(title, "extras_title.png");
    out.Save(Shaded(800, 24, [](float x, float y) {
                 const float band = 0.5f + 0.5f * std::sin(x * 0.08f);
                 return WithAlpha(Rgba{uint8_t(140 + 60 * band), 110, 60, 255}, y < 20.0f ? 1.0f : 0.0f);
             }),
             "extras_border.png");
    const Rgba buttonColours[] = {{70, 120, 170, 255}, {90, 150, 200, 255}, {50, 90, 130, 255}};
    const char* const buttonStates[] = {"normal", "over", "pressed"};
    for (int kind = 0; kind < 3; ++kind) {
        for (int state = 0; state < 3; ++state) {
            const int inset = state == 2 ? 4 : 0;
            Canvas plate = Plate(180 - 2 * inset, 120 - 2 * inset, buttonColours[state], Rgba{220, 200, 140, 255},
                                 16.0f, 3.0f);
            Emblem(plate, kind, float(90 - inset), float(60 - inset), 26.0f, Rgba{250, 230, 160, 255});
            out.Save(plate, "extras_button" + std::to_string(kind + 1) + "_" + buttonStates[state] + ".png");
        }
        Canvas glow = Shaded(180, 120, [](float x, float y) {
            const float d = std::hypot((x - 90.0f) / 90.0f, (y - 60.0f) / 60.0f);
            return WithAlpha(Rgba{255, 255, 255, 255}, Clamp01(1.0f - d));
        });
        out.Save(glow, "extras_button" + std::to_string(kind + 1) + "_glow.png");
    }

    // The more-games screen: frames, substrate, page dots, the icon frame in three states, icons, banners.
    out.Save(Plate(64, 460, Rgba{120, 80, 40, 255}, Rgba{220, 180, 100, 255}, 12.0f, 5.0f), "brax_right.png");
    out.Save(Plate(64, 460, Rgba{120, 80, 40, 255}, Rgba{220, 180, 100, 255}, 12.0f, 5.0f), "brax_left.png");
    // The substrate holds the screen's own link button (200 x 60) inside its rim.
    out.Save(Plate(287, 70, Rgba{60, 40, 30, 200}, Rgba{200, 160, 90, 255}, 14.0f, 3.0f), "brax_substrate.png");
    Canvas dot(24, 24), dotOff(24, 24);
    dot.Fill(0, 0, 24, 24, [](float x, float y) { return std::hypot(x - 12.0f, y - 12.0f) < 9.0f; }, Rgba{250, 220, 90, 255});
    dotOff.Fill(0, 0, 24, 24, [](float x, float y) { return std::hypot(x - 12.0f, y - 12.0f) < 7.0f; }, Rgba{120, 110, 90, 255});
    out.Save(dot, "brax_dot.png");
    out.Save(dotOff, "brax_dot_off.png");
    const Rgba frames[] = {{160, 130, 80, 255}, {230, 200, 120, 255}, {120, 90, 50, 255}};
    const char* const frameNames[] = {"brax_btn_normal.png", "brax_btn_active.png", "brax_btn_pressed.png"};
    for (int i = 0; i < 3; ++i)
        out.Save(Shaded(136, 136, [&, i](float x, float y) {
                     const float edge = std::min(std::min(x, 136.0f - x), std::min(y, 136.0f - y));
                     return edge < 8.0f ? frames[i] : Rgba{0, 0, 0, 0};
                 }),
                 frameNames[i]);
    const Rgba iconColours[] = {{200, 80, 60, 255}, {70, 160, 90, 255}, {80, 110, 200, 255}, {190, 150, 50, 255}};
    for (int i = 0; i < 4; ++i) {
        Canvas icon = Plate(100, 100, iconColours[i], Rgba{250, 240, 210, 255}, 14.0f, 3.0f);
        Emblem(icon, i + 1, 50.0f, 50.0f, 22.0f, Rgba{250, 240, 210, 255});
        out.Save(icon, "brax_icon" + std::to_string(i + 1) + ".png");
    }
    // The menu's banner stands at (337, 5) over every screen while the menu is below: 40 pixels high, it
    // keeps under the story's "Click to continue" and the buttons along the bottom of the windows.
    for (int i = 0; i < 2; ++i) {
        Canvas banner = Plate(126, 40, iconColours[i + 2], Rgba{250, 240, 210, 255}, 12.0f, 3.0f);
        Emblem(banner, i * 2, 30.0f, 20.0f, 11.0f, Rgba{250, 240, 210, 255});
        Emblem(banner, i * 2 + 1, 90.0f, 20.0f, 11.0f, Rgba{250, 240, 210, 255});
        out.Save(banner, "banner" + std::to_string(i + 1) + ".png");
    }

    // The arrows of the framed tooltips, pointing left, right, down and up.
    const Rgba arrow{230, 210, 160, 255};
    const auto triangle = [&](int width, int height, const std::function<bool(float, float)>& inside, const char* name) {
        Canvas canvas(width, height);
        canvas.Fill(0, 0, width, height, inside, arrow);
        out.Save(canvas, name);
    };
    triangle(20, 30, [](float x, float y) { return std::fabs(y - 15.0f) < x * 0.75f; }, "tip_left.png");
    triangle(20, 30, [](float x, float y) { return std::fabs(y - 15.0f) < (20.0f - x) * 0.75f; }, "tip_right.png");
    triangle(30, 20, [](float x, float y) { return std::fabs(x - 15.0f) < (20.0f - y) * 0.75f; }, "tip_bottom.png");
    triangle(30, 20, [](float x, float y) { return std::fabs(x - 15.0f) < y * 0.75f; }, "tip_top.png");

    // The bouncing arrow of the tips on the map and in the menu: a sheet of two 64 x 64 halves, the arrow
    // pointing down on the left and its shadow on the right. Its point is near the bottom edge, which the
    // game holds just below the point shown.
    const auto pointer = [](float x, float y) {
        const float dx = std::fabs(x - 32.0f);
        if (y >= 4.0f && y < 32.0f)
            return dx < 9.0f;
        return y >= 32.0f && y < 61.0f && dx < (61.0f - y) * 0.95f;
    };
    Canvas bouncing(128, 64);
    bouncing.Fill(0, 0, 64, 64, pointer, Rgba{120, 80, 30, 255});
    bouncing.Fill(0, 0, 64, 64, [&](float x, float y) {
        return pointer(x, y) && pointer(x - 2.0f, y) && pointer(x + 2.0f, y) && pointer(x, y - 2.0f) &&
               pointer(x, y + 2.0f);
    }, Rgba{250, 205, 70, 255});
    bouncing.Fill(64, 0, 128, 64, [&](float x, float y) { return pointer(x - 64.0f, y); }, Rgba{0, 0, 0, 90});
    out.Save(bouncing, "tip_arrow.png");

    CutSceneArtefact(gameFolder, out.ok);
    return out.ok;
}
