/*
 * Paints the map screen's textures procedurally and saves them as PNG files in the game folder.
 * Small helpers return shape tests (disc, ring, thick segment) or polygons (stars, countries).
 * These are handed to Canvas fills, while Shade computes every pixel, sometimes from what is
 * already drawn. Each picture has its own builder, and DrawDemoMap builds all of them before
 * writing each file. Map positions are written y-up as the game counts them and flipped to
 * top-down rows with Flip.
 */
#include "tools/demogen/DemoMap.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/MathConstants.h"
#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"

namespace {

using Polygon = std::vector<std::pair<float, float>>;

// Map points are given as the game counts them (y up from the bottom of 600).
Polygon Flip(Polygon points, float height = 600.0f)
{
    // Mirrors each y within the height, e.g. a game y of 185 becomes row 415.
    for (auto& point : points)
        point.second = height - point.second;
    return points;
}

auto Disc(float cx, float cy, float r)
{
    // Compares squared distances, so no square root is needed per pixel.
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

auto Ring(float cx, float cy, float r, float width)
{
    return [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) <= width / 2; };
}

// A thick segment between two points.
auto Segment(float x0, float y0, float x1, float y1, float width)
{
    return [=](float x, float y) {
        const float dx = x1 - x0, dy = y1 - y0;
        // t is the point's projection onto the segment as a fraction of its length, clamped so
        // that points beyond either end measure to the nearest endpoint.
        const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2;
    };
}

Polygon StarShape(float cx, float cy, float outer, float inner)
{
    Polygon result;
    for (int i = 0; i < 10; ++i) {
        // Ten vertices alternate outer tip and inner notch. Angle 0 puts the first tip straight
        // above the centre because rows grow downward.
        const float radius = i % 2 ? inner : outer;
        const float angle = 2 * kPi * i / 10;
        result.emplace_back(cx + radius * std::sin(angle), cy - radius * std::cos(angle));
    }
    return result;
}

uint8_t Byte(float value)
{
    // Clamping before the cast keeps values such as 270 or -5 within 0..255 rather than wrapping.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

// The painted map: sea, the three countries, their roads and level marks, the clock face at (208, 185)
// and the compass dial at (576, 428).
Canvas Background()
{
    Canvas canvas(800, 600);
    canvas.Shade([](int x, int y) {
        // wave stays within 0..1, so the sea's blue channel stays within 140..170.
        const float wave = 0.5f + 0.5f * std::sin(x * 0.05f + y * 0.02f) * std::cos(y * 0.07f);
        return Rgba{Byte(40 + 20 * wave), Byte(90 + 25 * wave), Byte(140 + 30 * wave), 255};
    });
    const Polygon wildWest =
        Flip({{20, 20}, {370, 12}, {385, 190}, {335, 330}, {250, 385}, {120, 400}, {20, 360}});
    const Polygon italy = Flip({{355, 260}, {420, 235}, {560, 225}, {605, 300}, {560, 410}, {470, 425}, {380, 345}});
    const Polygon england =
        Flip({{585, 150}, {700, 115}, {790, 170}, {792, 430}, {720, 440}, {645, 340}, {592, 250}});
    canvas.Fill(0, 0, 800, 600, [&](float x, float y) { return InPolygon(wildWest, x, y); }, Rgba{214, 170, 104, 255});
    canvas.Fill(0, 0, 800, 600, [&](float x, float y) { return InPolygon(italy, x, y); }, Rgba{128, 176, 92, 255});
    canvas.Fill(0, 0, 800, 600, [&](float x, float y) { return InPolygon(england, x, y); }, Rgba{104, 132, 112, 255});
    // Texture of the land.
    canvas.Shade([&](int x, int y) {
        Rgba pixel = canvas.At(x, y);
        // Tells land from sea by colour: the sea's blue is at least 140, while the three country
        // colours have blue 104, 92 and 112. The grain scales them by 0.84..1.
        if (pixel.b < 120) {
            const float grain = 0.92f + 0.08f * std::sin(x * 0.31f) * std::sin(y * 0.27f);
            pixel = Rgba{Byte(pixel.r * grain), Byte(pixel.g * grain), Byte(pixel.b * grain), 255};
        }
        return pixel;
    });
    // Roads through the level points of the countries ("MapLightPath.xml"); the border points between
    // the countries are not marked.
    const Polygon road = Flip({{240, 30}, {300, 60}, {330, 160}, {270, 280}, {340, 295}, {400, 300}, {450, 370},
                               {520, 300}, {580, 250}, {630, 200}, {690, 270}, {740, 350}, {775, 410}});
    // 13 road points give 12 segments, each 5 pixels wide.
    for (size_t i = 0; i + 1 < road.size(); ++i)
        canvas.Fill(0, 0, 800, 600, Segment(road[i].first, road[i].second, road[i + 1].first, road[i + 1].second, 5),
                    Rgba{120, 84, 46, 220});
    // Marks only the inner points 1..11 and skips 4 and 8, the border crossings, leaving nine
    // marks. The dark radius-9 disc is filled before the light radius-6 one, leaving a dark rim.
    for (size_t i = 1; i < road.size() - 1; ++i) {
        if (i % 4 == 0)
            continue;
        canvas.Fill(0, 0, 800, 600, Disc(road[i].first, road[i].second, 9), Rgba{90, 50, 30, 255});
        canvas.Fill(0, 0, 800, 600, Disc(road[i].first, road[i].second, 6), Rgba{250, 230, 180, 255});
    }
    // Clock face and compass dial where the map's clock and compass stand.
    const float clockX = 208, clockY = 600 - 185, compassX = 576, compassY = 600 - 428;
    canvas.Fill(0, 0, 800, 600, Disc(clockX, clockY, 50), Rgba{238, 226, 196, 255});
    canvas.Fill(0, 0, 800, 600, Ring(clockX, clockY, 50, 5), Rgba{96, 64, 32, 255});
    for (int hour = 0; hour < 12; ++hour) {
        const float a = 2 * kPi * hour / 12;
        // Hour marks sit on radius 41; hours 0, 3, 6 and 9 get radius 4 and the others radius 2.
        canvas.Fill(0, 0, 800, 600, Disc(clockX + 41 * std::sin(a), clockY - 41 * std::cos(a), hour % 3 ? 2 : 4),
                    Rgba{70, 40, 20, 255});
    }
    canvas.Fill(0, 0, 800, 600, Disc(compassX, compassY, 60), Rgba{230, 222, 200, 255});
    canvas.Fill(0, 0, 800, 600, Ring(compassX, compassY, 60, 6), Rgba{150, 110, 40, 255});
    // A compass rose with eight points: tips at radius 52 and notches at radius 12 inside the
    // dial.
    canvas.Fill(0, 0, 800, 600, [&](float x, float y) { return InPolygon(StarShape(compassX, compassY, 52, 12), x, y); },
                Rgba{190, 170, 130, 255});
    return canvas;
}

// A paper ticket with a punched hole and a stamp in the country's colour.
Canvas Ticket(Rgba stamp, float holeX)
{
    Canvas canvas(120, 50);
    canvas.Fill(0, 0, 120, 50, [](float x, float y) { return x > 2 && x < 118 && y > 2 && y < 48; },
                Rgba{246, 236, 206, 255});
    canvas.Fill(0, 0, 120, 50, [](float x, float y) { return (x > 2 && x < 5) || (x > 115 && x < 118) || y < 5 || y > 45; },
                Rgba{160, 120, 70, 255});
    // The stamp goes on the half opposite the hole: hole x 100 puts it at x 35, and hole x 20 puts
    // it at x 85.
    canvas.Fill(0, 0, 120, 50, Disc(holeX < 60 ? 85 : 35, 25, 14), stamp);
    canvas.Shade([&](int x, int y) {
        Rgba pixel = canvas.At(x, y);
        // The hole of radius 6 is punched by zeroing alpha after all fills, so later drawing
        // cannot cover it.
        if (std::hypot(x + 0.5f - holeX, y + 0.5f - 25) < 6)
            pixel.a = 0;
        return pixel;
    });
    return canvas;
}

Canvas RouteDot()
{
    Canvas canvas(12, 12);
    canvas.Fill(0, 0, 12, 12, Disc(6, 6, 5.5f), Rgba{90, 40, 20, 255});
    canvas.Fill(0, 0, 12, 12, Disc(6, 6, 3.5f), Rgba{255, 210, 90, 255});
    return canvas;
}

Canvas Glow(int size, Rgba colour)
{
    Canvas canvas(size, size);
    canvas.Shade([&](int x, int y) {
        const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
        const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
        // Alpha falls with the square of the distance from the centre: halfway out a is 0.5,
        // giving alpha 63.
        return Rgba{colour.r, colour.g, colour.b, Byte(255 * a * a)};
    });
    return canvas;
}

Canvas CloudShadow()
{
    Canvas canvas(200, 100);
    canvas.Shade([](int x, int y) {
        float a = 0;
        // Three overlapping circles; each pixel keeps the strongest falloff among them.
        for (const auto& [cx, cy, r] : {std::tuple{60.f, 55.f, 40.f}, {110.f, 45.f, 48.f}, {150.f, 60.f, 35.f}})
            a = std::max(a, 1.0f - std::hypot(x - cx, y - cy) / r);
        // Scaling by 1.5 saturates once a reaches 2/3, so the inner third of each circle's radius
        // is at full alpha 180.
        return Rgba{20, 20, 40, Byte(180 * std::clamp(a * 1.5f, 0.0f, 1.0f))};
    });
    return canvas;
}

// A clock hand centred on its picture: the pointer in the upper half, a short tail below the centre.
Canvas Hand(int width, int length, Rgba colour)
{
    Canvas canvas(width, 2 * length);
    canvas.Fill(0, 0, width, 2 * length, [&](float x, float y) {
        // The shape ends length/5 below the centre row; e.g. length 30 stops at row 36 of 60.
        if (y > length + length / 5.0f)
            return false;
        // The half-width grows from 30% at the top tip to full at the centre and stays full below.
        // Width 8 gives 1.2 at the tip and 4 from the centre down.
        const float half = (width / 2.0f) * (0.3f + 0.7f * std::min(y / length, 1.0f));
        return std::abs(x - width / 2.0f) <= half;
    }, colour);
    return canvas;
}

Canvas Needle()
{
    Canvas canvas(80, 16);
    // The red point fills the right half, narrowing from half-height 7 at x 40 to 0 at x 80.
    canvas.Fill(0, 0, 80, 16, [](float x, float y) { return x >= 40 && std::abs(y - 8) <= 7 * (80 - x) / 40; },
                Rgba{200, 30, 30, 255});
    // The dark tail mirrors the red point on the left half, widening from 0 at x 0 to 7 at x 40.
    canvas.Fill(0, 0, 80, 16, [](float x, float y) { return x < 40 && std::abs(y - 8) <= 7 * x / 40; },
                Rgba{40, 40, 60, 255});
    canvas.Fill(0, 0, 80, 16, Disc(40, 8, 4), Rgba{230, 190, 80, 255});
    return canvas;
}

// A film-frame button: grey when inactive, warm when released, bright when hovered, dark when pressed.
Canvas VideoButton(Rgba face, Rgba frame)
{
    Canvas canvas(48, 36);
    canvas.Fill(0, 0, 48, 36, [](float x, float y) { return x > 1 && x < 47 && y > 1 && y < 35; }, frame);
    canvas.Fill(0, 0, 48, 36, [](float x, float y) { return x > 6 && x < 42 && y > 7 && y < 29; }, face);
    // Six sprocket holes in the top and bottom strips; i 0..5 gives x spans from 4..8 up to
    // 39..43.
    for (int i = 0; i < 6; ++i) {
        canvas.Fill(0, 0, 48, 36, [i](float x, float y) { return x > 4 + 7 * i && x < 8 + 7 * i && y > 2 && y < 6; },
                    Rgba{20, 20, 20, 255});
        canvas.Fill(0, 0, 48, 36, [i](float x, float y) { return x > 4 + 7 * i && x < 8 + 7 * i && y > 30 && y < 34; },
                    Rgba{20, 20, 20, 255});
    }
    const Polygon play = {{20, 11}, {20, 25}, {31, 18}};
    canvas.Fill(0, 0, 48, 36, [&](float x, float y) { return InPolygon(play, x, y); }, Rgba{255, 255, 255, 230});
    return canvas;
}

Canvas ChallengeTicket()
{
    Canvas canvas(64, 40);
    canvas.Fill(0, 0, 64, 40, [](float x, float y) { return x > 1 && x < 63 && y > 1 && y < 39; }, Rgba{120, 30, 40, 255});
    canvas.Fill(0, 0, 64, 40, [](float x, float y) { return x > 4 && x < 60 && y > 4 && y < 36; }, Rgba{200, 60, 70, 255});
    return canvas;
}

Canvas Badge()
{
    Canvas canvas(24, 24);
    canvas.Fill(0, 0, 24, 24, Disc(12, 12, 11.5f), Rgba{140, 20, 20, 255});
    canvas.Fill(0, 0, 24, 24, Disc(12, 12, 9.5f), Rgba{220, 50, 40, 255});
    return canvas;
}

// The bonus icons: four 40 x 40 icons side by side in the band 136..176 from the top of a 256 picture.
Canvas Bonuses()
{
    Canvas canvas(256, 256);
    const Rgba colours[4] = {{240, 80, 60, 255}, {80, 180, 240, 255}, {120, 220, 90, 255}, {250, 210, 60, 255}};
    // Centres at x 20, 60, 100 and 140 on the band's middle row 156; radius 17 keeps each disc
    // inside its 40-pixel cell.
    for (int i = 0; i < 4; ++i)
        canvas.Fill(0, 0, 256, 256, Disc(20 + 40 * i, 156, 17), colours[i]);
    return canvas;
}

Canvas Border()
{
    Canvas canvas(800, 20);
    canvas.Shade([](int x, int y) {
        const float stripe = 0.8f + 0.2f * std::sin(x * 0.2f);
        // The bottom four rows fade out: rows 16..19 get alpha 205, 155, 105 and 55.
        return Rgba{Byte(110 * stripe), Byte(70 * stripe), Byte(36 * stripe), Byte(y < 16 ? 255 : 255 - (y - 15) * 50)};
    });
    return canvas;
}

// The soft dark band the video widget lays under its subtitles.
Canvas SubtitleShadow()
{
    Canvas canvas(256, 64);
    canvas.Shade([](int x, int y) {
        const float dx = std::abs(x + 0.5f - 128.0f) / 128.0f, dy = std::abs(y + 0.5f - 32.0f) / 32.0f;
        // The larger of the two squared distances shapes the fade like a rounded rectangle: alpha
        // 200 at the centre and 0 at the edges.
        const float a = std::clamp(1.0f - std::max(dx * dx, dy * dy), 0.0f, 1.0f);
        return Rgba{0, 0, 0, Byte(200 * a)};
    });
    return canvas;
}

} // namespace

// A dark star with a smaller gold star filled after it, leaving a dark outline. For size 28 the
// dark tips reach radius 13 and the gold ones radius 11.
Canvas GoldStar(int size)
{
    Canvas canvas(size, size);
    const float c = size / 2.0f;
    canvas.Fill(0, 0, size, size, [&](float x, float y) { return InPolygon(StarShape(c, c, c - 1, c * 0.45f), x, y); },
                Rgba{120, 70, 10, 255});
    canvas.Fill(0, 0, size, size, [&](float x, float y) { return InPolygon(StarShape(c, c, c - 3, c * 0.35f), x, y); },
                Rgba{255, 214, 40, 255});
    return canvas;
}

bool DrawDemoMap(const std::string& gameFolder)
{
    const std::string folder = gameFolder + "/textures/map/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Every canvas is built here, before any file is written.
    const std::pair<Canvas, const char*> pictures[] = {
        {Background(), "map_back.png"},
        {Ticket(Rgba{200, 90, 40, 255}, 100), "ticket_wildwest.png"},
        {Ticket(Rgba{60, 140, 60, 255}, 20), "ticket_italy.png"},
        {Ticket(Rgba{60, 90, 160, 255}, 20), "ticket_england.png"},
        {RouteDot(), "route_dot.png"},
        {GoldStar(28), "star.png"},
        {Glow(128, Rgba{255, 240, 180, 255}), "light.png"},
        {CloudShadow(), "cloud_shadow.png"},
        {Hand(8, 30, Rgba{40, 30, 20, 255}), "clock_hour.png"},
        {Hand(6, 42, Rgba{40, 30, 20, 255}), "clock_minute.png"},
        {Hand(2, 46, Rgba{170, 30, 30, 255}), "clock_second.png"},
        {Glow(12, Rgba{60, 40, 20, 255}), "clock_shaft.png"},
        {Needle(), "compass_arrow.png"},
        {Glow(10, Rgba{90, 70, 30, 255}), "compass_shaft.png"},
        {ChallengeTicket(), "challenge_ticket.png"},
        {Glow(64, Rgba{255, 230, 120, 255}), "challenge_glow.png"},
        {VideoButton(Rgba{120, 120, 120, 255}, Rgba{70, 70, 70, 255}), "video_inactive.png"},
        {VideoButton(Rgba{200, 120, 50, 255}, Rgba{90, 50, 20, 255}), "video_released.png"},
        {VideoButton(Rgba{250, 170, 70, 255}, Rgba{130, 70, 30, 255}), "video_over.png"},
        {VideoButton(Rgba{150, 80, 30, 255}, Rgba{60, 30, 10, 255}), "video_pressed.png"},
        {Badge(), "ach_counter.png"},
        {Bonuses(), "big_bonus.png"},
        {Border(), "border_top.png"},
        {SubtitleShadow(), "subtitle_shadow.png"},
    };
    bool ok = true;
    // Calling SavePngImage before && ok means a failed file does not stop the remaining pictures
    // from being written.
    for (const auto& [canvas, name] : pictures)
        ok = SavePngImage(canvas.ToImage(), folder + name) && ok;
    return ok;
}
