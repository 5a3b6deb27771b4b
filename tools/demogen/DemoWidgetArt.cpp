#include "tools/demogen/DemoWidgetArt.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "foundation/MathConstants.h"
#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"

namespace {

constexpr Rgba kGold{230, 200, 120, 255};
constexpr Rgba kDark{25, 25, 45, 255};
constexpr Rgba kWood{110, 75, 40, 255};

auto Rounded(float x0, float y0, float x1, float y1, float r)
{
    return [=](float x, float y) {
        const float dx = std::fmax(std::fmax(x0 + r - x, x - (x1 - r)), 0.0f);
        const float dy = std::fmax(std::fmax(y0 + r - y, y - (y1 - r)), 0.0f);
        return x >= x0 && x <= x1 && y >= y0 && y <= y1 && dx * dx + dy * dy <= r * r;
    };
}

// A bar framed in gold, filled with colour, its short ends round (a tall bar stands as a track).
Canvas Bar(int w, int h, Rgba fill)
{
    Canvas canvas(w, h);
    const float r = float(std::min(w, h)) / 2.0f;
    canvas.Fill(0, 0, w, h, Rounded(0, 0, float(w), float(h), r), kGold);
    canvas.Fill(0, 0, w, h, Rounded(2, 2, float(w - 2), float(h - 2), r - 2.0f), fill);
    return canvas;
}

// The gold rim of a bar, open inside: the slider's fill shows through it.
Canvas Rim(int w, int h)
{
    Canvas canvas = Bar(w, h, kDark);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (canvas.At(x, y).r == kDark.r && canvas.At(x, y).g == kDark.g)
                canvas.At(x, y).a = 0;
    return canvas;
}

Canvas Knob(Rgba face)
{
    Canvas canvas(16, 24);
    canvas.Fill(0, 0, 16, 24, Rounded(0, 0, 16, 24, 6), {60, 40, 20, 255});
    canvas.Fill(0, 0, 16, 24, Rounded(2, 2, 14, 22, 5), face);
    return canvas;
}

// A carved stone slab: the jaws of the opening dialog frame.
Canvas Jaw(int w, int h, bool upper)
{
    Canvas canvas(w, h);
    canvas.Shade([&](int x, int y) {
        const float edge = upper ? float(h - 1 - y) : float(y);
        const float bevel = std::fmin(1.0f, edge / 6.0f);
        const float grain = 0.85f + 0.15f * std::sin(float(x) * 0.21f) * std::sin(float(y) * 0.5f + 1.0f);
        const float inset = std::fabs(float(x) - float(w) / 2.0f) > float(w) / 2.0f - float(h - 1 - (upper ? h - 1 - y : y)) * 0.4f;
        if (inset)
            return Rgba{0, 0, 0, 0};
        const float light = (0.55f + 0.45f * bevel) * grain;
        return Rgba{uint8_t(170 * light), uint8_t(140 * light), uint8_t(95 * light), 255};
    });
    return canvas;
}

Canvas Side(int w, int h)
{
    Canvas canvas(w, h);
    canvas.Shade([&](int x, int) {
        const float across = std::sin(kPi * (float(x) + 0.5f) / float(w));
        return Rgba{uint8_t(80 + 70 * across), uint8_t(60 + 55 * across), uint8_t(35 + 30 * across), 255};
    });
    return canvas;
}

Canvas Parchment(int w, int h)
{
    Canvas canvas(w, h);
    canvas.Shade([&](int x, int y) {
        const float mottle = 0.9f + 0.1f * std::sin(float(x) * 0.07f + std::sin(float(y) * 0.05f) * 2.0f);
        return Rgba{uint8_t(60 * mottle), uint8_t(45 * mottle), uint8_t(70 * mottle), 255};
    });
    return canvas;
}

Canvas Glow(int size, Rgba colour)
{
    Canvas canvas(size, size);
    const float c = float(size) / 2.0f;
    canvas.Shade([&](int x, int y) {
        const float t = std::fmax(0.0f, 1.0f - std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c) / c);
        return Rgba{colour.r, colour.g, colour.b, uint8_t(float(colour.a) * t * t)};
    });
    return canvas;
}

Canvas Ear(bool left)
{
    Canvas canvas(24, 40);
    canvas.Fill(0, 0, 24, 40, [left](float x, float y) {
        const float u = left ? 24.0f - x : x;
        return y > 4.0f && y < 36.0f && u < 20.0f * std::sin(kPi * (y - 4.0f) / 32.0f);
    }, {150, 120, 80, 255});
    return canvas;
}

// An arrow button of the scroll list, pointing up or down.
Canvas Arrow(bool up, Rgba face)
{
    Canvas canvas(24, 24);
    canvas.Fill(0, 0, 24, 24, Rounded(0, 0, 24, 24, 6), kGold);
    canvas.Fill(0, 0, 24, 24, Rounded(2, 2, 22, 22, 5), face);
    canvas.Fill(0, 0, 24, 24, [up](float x, float y) {
        const float t = up ? (y - 7.0f) / 10.0f : (17.0f - y) / 10.0f;
        return t >= 0.0f && t <= 1.0f && std::fabs(x - 12.0f) < t * 6.0f;
    }, {255, 245, 220, 255});
    return canvas;
}

// The end-of-level record ribbons unroll from x 633 (best score) and 643 (best time) beside the results;
// the result scroll's right rod stands from x 730, so they end before it.
constexpr int kRecordRibbonWidth = 84;

// A ribbon with a notched end, 40 pixels high.
Canvas Ribbon(Rgba colour, int width)
{
    constexpr int kHeight = 40;
    Canvas canvas(width, kHeight);
    canvas.Fill(0, 0, width, kHeight, [](float x, float y) {
        const float notch = 10.0f - std::fabs(y - 20.0f) * 0.5f;
        return y > 3.0f && y < 37.0f && x > notch;
    }, colour);
    canvas.Fill(0, 0, width, kHeight, [](float x, float y) {
        return ((y > 7.0f && y < 9.0f) || (y > 31.0f && y < 33.0f)) && x > 14.0f;
    }, kGold);
    return canvas;
}

Canvas Star()
{
    Canvas canvas(48, 48);
    canvas.Fill(0, 0, 48, 48, [](float x, float y) {
        const float a = std::atan2(y - 24.0f, x - 24.0f);
        const float r = std::hypot(x - 24.0f, y - 24.0f);
        return r < 10.0f + 12.0f * std::pow(std::fabs(std::cos(2.5f * a)), 3.0f);
    }, {255, 220, 90, 255});
    return canvas;
}

// One "screenshot" of the screensaver: a little board of chips, in colour or in grey.
Canvas Shot(int index, bool colour)
{
    Canvas canvas(256, 192);
    const Rgba chips[5] = {{220, 60, 60, 255}, {60, 170, 70, 255}, {70, 110, 230, 255}, {240, 200, 60, 255}, {190, 90, 220, 255}};
    canvas.Shade([&](int x, int y) {
        Rgba p = Rgba{uint8_t(40 + index * 30), 50, uint8_t(90 - index * 10), 255};
        const int cx = x / 32, cy = y / 32;
        const float dx = float(x % 32) - 15.5f, dy = float(y % 32) - 15.5f;
        if (dx * dx + dy * dy < 150.0f)
            p = chips[(cx * 3 + cy * 7 + index * 2) % 5];
        if (x < 3 || y < 3 || x > 252 || y > 188)
            p = kGold;
        if (!colour) {
            const uint8_t g = uint8_t((p.r * 30 + p.g * 59 + p.b * 11) / 100);
            p = Rgba{g, g, g, 255};
        }
        return p;
    });
    return canvas;
}

// Light ripples for the water's additive layers: a tile that wraps in both directions.
Canvas Ripples()
{
    Canvas canvas(128, 128);
    canvas.Shade([](int x, int y) {
        const float u = float(x) / 128.0f * 6.2831853f, v = float(y) / 128.0f * 6.2831853f;
        const float wave = std::sin(2.0f * u + std::sin(v)) * std::sin(3.0f * v + std::cos(u));
        return Rgba{140, 200, 255, uint8_t(std::fmax(0.0f, wave) * 90.0f)};
    });
    return canvas;
}

// A row of the players list. The list writes each name just above the row's bottom edge, so the row is a
// band along that edge, under the name, and clear above it.
Canvas PlayerRow(Rgba fill)
{
    Canvas canvas(176, 40);
    canvas.Fill(0, 20, 176, 40, Rounded(0, 20, 176, 40, 6), fill);
    return canvas;
}

// The board's frame: a wooden bar along one side, with a gold line.
Canvas FrameBar(int w, int h)
{
    Canvas canvas(w, h);
    canvas.Fill(0, 0, w, h, Rounded(0, 0, float(w), float(h), 4), kWood);
    canvas.Fill(0, 0, w, h, Rounded(3, 3, float(w - 3), float(h - 3), 3), {150, 105, 60, 255});
    return canvas;
}

// The level screen's plate under its titles: dark wood in a lighter rim with a rivet at each corner, so the
// light titles stand out and the clouds of the sky drift behind it.
Canvas TitlePlate(int w, int h)
{
    Canvas canvas(w, h);
    canvas.Fill(0, 0, w, h, Rounded(0, 0, float(w), float(h), 10), kWood);
    canvas.Fill(0, 0, w, h, Rounded(4, 4, float(w - 4), float(h - 4), 7), {78, 52, 30, 255});
    for (const float x : {11.0f, float(w) - 11.0f})
        for (const float y : {11.0f, float(h) - 11.0f})
            canvas.Fill(0, 0, w, h, [=](float px, float py) { return std::hypot(px - x, py - y) < 3.5f; },
                        {220, 180, 90, 255});
    return canvas;
}

// The board's back wall between its posts, from its top edge up to the screen's: planks in two shades
// with dark seams under a beam, the shadow of the board's edge along the bottom. New chips fall in over it.
Canvas BoardBack(int w, int h)
{
    constexpr int kPlank = 24;
    Canvas canvas(w, h);
    canvas.Shade([&](int x, int y) {
        if (y < 8)
            return y < 2 || y > 5 ? Rgba{80, 54, 28, 255} : kWood;
        if (x % kPlank == 0)
            return Rgba{52, 34, 20, 255};
        const Rgba plank = (x / kPlank) % 2 ? Rgba{98, 66, 38, 255} : Rgba{106, 72, 42, 255};
        return Mix(plank, {30, 20, 12, 255}, std::max(0.0f, float(y - (h - 14)) / 14.0f) * 0.6f);
    });
    return canvas;
}

} // namespace

bool DrawDemoWidgetArt(const std::string& gameFolder)
{
    const std::string folder = gameFolder + "/textures/widgets/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const struct {
        const char* file;
        std::function<Canvas()> draw;
    } pictures[] = {
        {"slider_back.png", [] { return Bar(199, 20, kDark); }},
        {"slider_track.png", [] { return Rim(199, 20); }},
        {"slider_fill.png", [] { return Bar(199, 20, {90, 150, 230, 255}); }},
        {"slider_knob.png", [] { return Knob({220, 180, 100, 255}); }},
        {"slider_knob_over.png", [] { return Knob({255, 220, 140, 255}); }},
        {"panel_up.png", [] { return Jaw(360, 48, true); }},
        {"panel_down.png", [] { return Jaw(360, 48, false); }},
        {"panel_side.png", [] { return Side(16, 240); }},
        {"panel_back.png", [] { return Parchment(320, 240); }},
        {"panel_ear_left.png", [] { return Ear(true); }},
        {"panel_ear_right.png", [] { return Ear(false); }},
        {"panel_eye.png", [] { return Glow(16, {255, 120, 60, 255}); }},
        {"scroll_up.png", [] { return Arrow(true, {90, 140, 220, 255}); }},
        {"scroll_up_over.png", [] { return Arrow(true, {120, 170, 250, 255}); }},
        {"scroll_up_press.png", [] { return Arrow(true, {40, 70, 150, 255}); }},
        {"scroll_down.png", [] { return Arrow(false, {90, 140, 220, 255}); }},
        {"scroll_down_over.png", [] { return Arrow(false, {120, 170, 250, 255}); }},
        {"scroll_down_press.png", [] { return Arrow(false, {40, 70, 150, 255}); }},
        {"scroll_man.png", [] { return Knob({220, 180, 100, 255}); }},
        {"scroll_man_over.png", [] { return Knob({255, 220, 140, 255}); }},
        {"scroll_man_press.png", [] { return Knob({180, 140, 70, 255}); }},
        {"scroll_substrate.png", [] { return Bar(24, 200, kDark); }},
        {"scroll_substrate_long.png", [] { return Bar(24, 350, kDark); }},
        {"scroll_border.png",
         [] {
             Canvas canvas(180, 210);
             canvas.Fill(0, 0, 180, 210, [](float x, float y) { return x < 3 || y < 3 || x > 177 || y > 207; }, kGold);
             return canvas;
         }},
        {"message_tile.png", [] { return Parchment(64, 64); }},
        {"player_row.png", [] { return PlayerRow({100, 80, 135, 255}); }},
        {"player_row_odd.png", [] { return PlayerRow({40, 32, 64, 255}); }},
        {"stat_star.png", Star},
        {"best_time.png", [] { return Ribbon({60, 110, 200, 240}, kRecordRibbonWidth); }},
        {"best_score.png", [] { return Ribbon({200, 60, 60, 240}, kRecordRibbonWidth); }},
        {"challenge_ribbon.png", [] { return Ribbon({60, 150, 80, 240}, 156); }},
        {"halo.png", [] { return Glow(64, {255, 240, 180, 200}); }},
        {"ripples.png", Ripples},
        {"frame_side.png", [] { return FrameBar(14, 340); }},
        {"button_substrate.png", [] { return FrameBar(166, 14); }},
        {"slot_shelf.png", [] { return FrameBar(262, 16); }},
        {"title_plate.png", [] { return TitlePlate(252, 84); }},
        {"board_back.png", [] { return BoardBack(337, 142); }},
        {"art_button_back.png", [] { return Glow(96, {255, 210, 120, 200}); }},
    };
    bool ok = true;
    for (const auto& picture : pictures)
        ok = SavePngImage(picture.draw().ToImage(), folder + picture.file) && ok;
    for (int i = 0; i < 4; ++i) {
        ok = SavePngImage(Shot(i, false).ToImage(), folder + "shot_bw" + std::to_string(i) + ".png") && ok;
        ok = SavePngImage(Shot(i, true).ToImage(), folder + "shot_colour" + std::to_string(i) + ".png") && ok;
    }
    return ok;
}
