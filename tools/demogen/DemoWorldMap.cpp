#include "tools/demogen/DemoWorldMap.h"

#include <cmath>
#include <filesystem>
#include <utility>

#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"
#include "tools/demogen/DemoMap.h"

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

Canvas Box(int w, int h, Rgba fill, Rgba edge, int border = 2)
{
    Canvas canvas(w, h);
    canvas.Fill(0, 0, w, h, [](float, float) { return true; }, edge);
    canvas.Fill(0, 0, w, h, [=](float x, float y) { return x > border && x < w - border && y > border && y < h - border; },
                fill);
    return canvas;
}

// Paints a picture over the canvas with its top-left corner at (x, y).
void Stamp(Canvas& canvas, const Canvas& picture, int x, int y)
{
    for (int py = 0; py < picture.Height(); ++py) {
        for (int px = 0; px < picture.Width(); ++px) {
            const Rgba& c = picture.At(px, py);
            const int cx = x + px, cy = y + py;
            if (c.a && cx >= 0 && cy >= 0 && cx < canvas.Width() && cy < canvas.Height())
                canvas.Blend(cx, cy, Rgba{c.r, c.g, c.b, 255}, c.a / 255.0f);
        }
    }
}

// The bonus-levels screen's jungle: a green ground with darker stripes. Each idol's condition, the stars
// won on the map that wake it, is written beside a gold star (the game writes the numbers from 180, 400
// and 614 across, their lines 65, 64 and 57 up from the bottom).
Canvas JungleBack()
{
    Canvas canvas(800, 600);
    canvas.Shade([](int x, int y) {
        const float stripe = 0.85f + 0.15f * std::sin(x * 0.05f + y * 0.02f);
        return Rgba{uint8_t(30 * stripe), uint8_t(90 * stripe), uint8_t(40 * stripe), 255};
    });
    const Canvas star = GoldStar(26);
    const int numbers[3][2] = {{180, 65}, {400, 64}, {614, 57}};
    for (const auto& number : numbers)
        Stamp(canvas, star, number[0] - 32, 600 - number[1] - 28);
    return canvas;
}

// The frame's bottom strip: the count of stars won, which the game writes right-aligned at 296, with a gold
// star after it.
Canvas FrameDown()
{
    Canvas canvas = Box(800, 30, Rgba{60, 40, 20, 255}, Rgba{120, 90, 40, 255});
    Stamp(canvas, GoldStar(22), 302, 4);
    return canvas;
}

// The buttons that turn the bonus levels' pages, in the screen's side margins: an arrow pointing left or right.
Canvas PageArrow(bool right, Rgba fill, Rgba arrow)
{
    Canvas canvas = Box(48, 72, fill, Rgba{200, 160, 60, 255}, 3);
    canvas.Fill(0, 0, 48, 72, [right](float x, float y) {
        const float tip = right ? 36.0f : 12.0f, back = right ? 14.0f : 34.0f;
        const float t = (x - back) / (tip - back);
        return t >= 0.0f && t <= 1.0f && std::abs(y - 36.0f) <= 18.0f * (1.0f - t);
    }, arrow);
    return canvas;
}

// A stone head with two dark eyes.
Canvas Head()
{
    Canvas canvas(180, 120);
    canvas.Fill(0, 0, 180, 120, [](float x, float y) { return std::hypot((x - 90) / 88.0f, (y - 60) / 58.0f) <= 1.0f; },
                Rgba{130, 125, 110, 255});
    for (float cx : {60.0f, 120.0f})
        canvas.Fill(0, 0, 180, 120, [=](float x, float y) { return std::hypot(x - cx, y - 50) <= 12; },
                    Rgba{30, 25, 20, 255});
    return canvas;
}

// A wavy vine band; the atlas holds eleven 90 x 90 pieces of it, four to a row.
Canvas Liana(int w, int h)
{
    Canvas canvas(w, h);
    canvas.Fill(0, 0, w, h, [=](float x, float y) { return std::abs(y - h / 2.0f - 12 * std::sin(x * 0.08f)) < 8; },
                Rgba{40, 140, 40, 255});
    canvas.Fill(0, 0, w, h, [=](float x, float y) { return std::abs(x - w / 2.0f - 12 * std::sin(y * 0.08f)) < 8; },
                Rgba{50, 160, 50, 255});
    return canvas;
}

// The vine round a closed idol: across its jaw and down it, ending above the idol's condition number
// (written in the picture's bottom 80 rows, around its middle).
Canvas IdolLiana(int w, int h)
{
    Canvas canvas(w, h);
    canvas.Fill(0, 0, w, h, [=](float x, float y) { return std::abs(y - h / 2.0f - 12 * std::sin(x * 0.08f)) < 8; },
                Rgba{40, 140, 40, 255});
    canvas.Fill(0, 0, w, h - 80, [=](float x, float y) {
        const float end = h - 88.0f;
        return std::abs(x - w / 2.0f - 12 * std::sin(y * 0.08f)) < 8 * std::min(1.0f, (end - y) / 8.0f + 0.25f);
    }, Rgba{50, 160, 50, 255});
    return canvas;
}

// The vine piece a screen of idols shows once: it hangs across the first idol's chin. The game draws the
// picture from the first jaw's top edge up, so its lower 60 rows, over the jaw's level list, stay clear.
Canvas IdolChinLiana()
{
    Canvas canvas(140, 92);
    canvas.Fill(0, 0, 140, 32, [](float x, float y) { return std::abs(y - 16.0f - 6 * std::sin(x * 0.08f)) < 7; },
                Rgba{40, 140, 40, 255});
    return canvas;
}

Canvas Chain(int w, int h)
{
    Canvas canvas(w, h);
    for (int i = 0; i * 12 < w; ++i) {
        const float cx = 6.0f + 12.0f * i;
        canvas.Fill(0, 0, w, h, [=](float x, float y) { return std::abs(std::hypot((x - cx) / 6.0f, (y - h / 2.0f) / 4.0f) - 0.8f) < 0.25f; },
                    Rgba{170, 170, 180, 255});
    }
    return canvas;
}

Canvas Padlock()
{
    Canvas canvas(30, 36);
    canvas.Fill(0, 0, 30, 36, [](float x, float y) { return std::abs(std::hypot(x - 15, y - 12) - 9) < 2.5f && y < 14; },
                Rgba{150, 150, 160, 255});
    canvas.Fill(0, 0, 30, 36, [](float x, float y) { return x > 2 && x < 28 && y > 13 && y < 35; }, Rgba{200, 160, 40, 255});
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
        {Box(120, 40, Rgba{90, 60, 30, 255}, Rgba{200, 160, 60, 255}), "bonus_button.png"},
        {Box(120, 40, Rgba{120, 80, 40, 255}, Rgba{250, 210, 90, 255}), "bonus_button_over.png"},
        {Chain(120, 10), "chain.png"},
        {Box(16, 14, Rgba{110, 110, 120, 255}, Rgba{60, 60, 70, 255}), "chain_cover.png"},
        {Box(10, 10, Rgba{90, 90, 100, 255}, Rgba{40, 40, 50, 255}), "clips.png"},
        {Padlock(), "padlock.png"},
        {JungleBack(), "bonus_back.png"},
        {IdolChinLiana(), "bonus_liana_piece.png"},
        {Box(180, 260, Rgba{110, 100, 90, 255}, Rgba{70, 60, 50, 255}, 4), "bonus_jowl.png"},
        {Head(), "bonus_head.png"},
        {Box(190, 280, Rgba{0, 0, 0, 200}, Rgba{0, 0, 0, 200}), "bonus_blackout.png"},
        {IdolLiana(210, 400), "bonus_liana.png"},
        {GoldStar(20), "bonus_star.png"},
        {Box(800, 30, Rgba{60, 40, 20, 255}, Rgba{120, 90, 40, 255}), "bonus_frame_h.png"},
        {FrameDown(), "bonus_frame_down.png"},
        {Box(30, 540, Rgba{60, 40, 20, 255}, Rgba{120, 90, 40, 255}), "bonus_frame_v.png"},
        {Liana(360, 270), "bonus_liana_pieces.png"},
        {PageArrow(false, Rgba{90, 60, 30, 255}, Rgba{230, 190, 80, 255}), "bonus_page_left.png"},
        {PageArrow(false, Rgba{120, 80, 40, 255}, Rgba{255, 230, 130, 255}), "bonus_page_left_over.png"},
        {PageArrow(false, Rgba{60, 40, 20, 255}, Rgba{200, 160, 60, 255}), "bonus_page_left_press.png"},
        {PageArrow(true, Rgba{90, 60, 30, 255}, Rgba{230, 190, 80, 255}), "bonus_page_right.png"},
        {PageArrow(true, Rgba{120, 80, 40, 255}, Rgba{255, 230, 130, 255}), "bonus_page_right_over.png"},
        {PageArrow(true, Rgba{60, 40, 20, 255}, Rgba{200, 160, 60, 255}), "bonus_page_right_press.png"},
    };
    bool ok = true;
    for (const auto& [canvas, name] : pictures)
        ok = SavePngImage(canvas.ToImage(), folder + name) && ok;
    return ok;
}
