#include "tools/demogen/DemoMenuEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/MathConstants.h"
#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"

namespace {

// The hi-score panel stands at x 25 (45 at the end of its slide), y 80 from the bottom: this size keeps it
// left of the menu's buttons (x 300) and under the profile button (its lowest point 456 from the bottom).
constexpr int kPanelWidth = 250;
constexpr int kPanelHeight = 360;

uint8_t Byte(float v)
{
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

float Soft(float d, float radius)
{
    return std::clamp(1.0f - d / radius, 0.0f, 1.0f);
}

// Stone pillars with capitals, sea-green and half clear, standing on a ledge. The effects draw over the
// scene, so the colonnade keeps to the open water between the waterfall and the calendar (x 300 to 556):
// one pillar behind the buttons, one right of them.
Canvas Colonnade()
{
    Canvas c(800, 200);
    c.Shade([](int x, int y) {
        if (x < 300 || x >= 556)
            return Rgba{0, 0, 0, 0};
        const int column = (x + 40) % 160;
        const bool shaft = column >= 60 && column < 100 && y > 40;
        const bool capital = column >= 48 && column < 112 && y > 24 && y <= 40;
        const bool ledge = y > 180;
        const bool arch = y <= 24 && y > 8;
        if (!(shaft || capital || ledge || arch))
            return Rgba{0, 0, 0, 0};
        const float flute = shaft ? 0.8f + 0.2f * std::cos((column - 60) * kPi / 10.0f) : 1.0f;
        const float light = flute * (0.75f + 0.25f * std::sin(x * 0.01f));
        return Rgba{Byte(90 * light), Byte(150 * light), Byte(150 * light), 150};
    });
    return c;
}

// Light falling through the water: soft slanted shafts from the top, brightest at the top.
Canvas LightMask()
{
    Canvas c(800, 600);
    c.Shade([](int x, int y) {
        float light = 0.0f;
        for (int i = 0; i < 6; ++i) {
            const float centre = 80.0f + i * 130.0f + y * 0.35f;
            light += Soft(std::fabs(x - centre), 28.0f + 6.0f * (i % 3));
        }
        const float fall = 1.0f - float(y) / 600.0f;
        return Rgba{255, 255, 255, Byte(70.0f * std::min(light, 1.0f) * fall)};
    });
    return c;
}

// A small fish of the school, head to the right.
Canvas SchoolFish()
{
    Canvas c(16, 8);
    c.Fill(0, 0, 16, 8, [](float x, float y) {
        const float body = std::hypot((x - 9.0f) / 6.0f, (y - 4.0f) / 2.5f);
        const bool tail = x < 4.0f && std::fabs(y - 4.0f) < (4.0f - x) * 0.9f;
        return body < 1.0f || tail;
    }, Rgba{220, 230, 255, 255});
    return c;
}

// One frame of a large fish: the tail swings with the frame.
Canvas BigFish(Rgba colour, int frame)
{
    Canvas c(64, 32);
    const float swing = std::sin(frame * kPi / 2.0f) * 5.0f;
    c.Fill(0, 0, 64, 32, [swing](float x, float y) {
        const float body = std::hypot((x - 36.0f) / 22.0f, (y - 16.0f) / 10.0f);
        const float tailY = y - 16.0f - swing * (16.0f - x) / 16.0f;
        const bool tail = x < 16.0f && x > 2.0f && std::fabs(tailY) < (16.0f - x) * 0.7f + 1.0f;
        return body < 1.0f || tail;
    }, colour);
    c.Fill(46, 11, 52, 17, [](float x, float y) { return std::hypot(x - 49.0f, y - 14.0f) < 2.0f; },
           Rgba{20, 20, 30, 255});
    return c;
}

// A strand of seaweed for the swaying strips.
Canvas Seaweed()
{
    Canvas c(32, 128);
    c.Shade([](int x, int y) {
        const float edge = std::fabs(x - 15.5f) / (10.0f + 4.0f * std::sin(y * 0.15f));
        if (edge > 1.0f)
            return Rgba{0, 0, 0, 0};
        const float light = 0.7f + 0.3f * (1.0f - edge);
        return Rgba{Byte(40 * light), Byte(150 * light), Byte(80 * light), Byte(220.0f * std::min(1.0f, (1.0f - edge) * 4.0f))};
    });
    return c;
}

Canvas Gem(Rgba colour)
{
    Canvas c(28, 28);
    c.Shade([colour](int x, int y) {
        const float d = std::hypot(x - 13.5f, y - 13.5f);
        if (d > 12.5f)
            return Rgba{0, 0, 0, 0};
        const float light = 0.6f + 0.5f * Soft(std::hypot(x - 9.0f, y - 9.0f), 10.0f);
        return Rgba{Byte(colour.r * light), Byte(colour.g * light), Byte(colour.b * light),
                    Byte(255.0f * std::min(1.0f, 12.5f - d))};
    });
    return c;
}

// A bright streak across the picture, for the additive rays (black is clear).
Canvas Ray(float width, float stripes)
{
    Canvas c(128, 32, Rgba{0, 0, 0, 255});
    c.Shade([width, stripes](int x, int y) {
        const float across = Soft(std::fabs(y - 15.5f), width);
        const float along = 0.6f + 0.4f * std::sin(x * stripes * 2.0f * kPi / 128.0f);
        const uint8_t v = Byte(255.0f * across * along);
        return Rgba{v, v, v, 255};
    });
    return c;
}

Canvas Plaque(int w, int h, Rgba colour, Rgba edge)
{
    Canvas c(w, h);
    c.Shade([w, h, colour, edge](int x, int y) {
        const int border = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
        if (border < 0)
            return Rgba{0, 0, 0, 0};
        if (border < 3)
            return edge;
        const float grain = 0.9f + 0.1f * std::sin(x * 0.3f + std::sin(y * 0.2f) * 2.0f);
        return Rgba{Byte(colour.r * grain), Byte(colour.g * grain), Byte(colour.b * grain), colour.a};
    });
    return c;
}

// A round medallion with a compass star: the greeting before the player's name.
Canvas Medallion()
{
    Canvas c(40, 40);
    c.Shade([](int x, int y) {
        const float dx = x - 19.5f, dy = y - 19.5f;
        const float d = std::hypot(dx, dy);
        if (d > 19.0f)
            return Rgba{0, 0, 0, 0};
        if (d > 16.0f)
            return Rgba{200, 160, 80, 255};
        const float angle = std::atan2(dy, dx);
        const float star = 5.0f + 9.0f * std::pow(std::fabs(std::cos(2.0f * angle)), 8.0f);
        return d < star ? Rgba{240, 220, 150, 255} : Rgba{70, 55, 40, 240};
    });
    return c;
}

// Two arrows chasing each other on a plaque: "change the player".
Canvas ChangeUser()
{
    Canvas c = Plaque(96, 24, {50, 80, 90, 230}, {150, 210, 220, 255});
    const auto arrow = [&c](float x0, float dir) {
        c.Fill(0, 0, 96, 24, [x0, dir](float x, float y) {
            const float u = (x - x0) * dir;
            const bool shaft = u >= 0.0f && u < 14.0f && std::fabs(y - 12.0f) < 2.0f;
            const bool head = u >= 14.0f && u < 22.0f && std::fabs(y - 12.0f) < (22.0f - u) * 0.8f;
            return shaft || head;
        }, Rgba{230, 245, 250, 255});
    };
    arrow(14.0f, 1.0f);
    arrow(82.0f, -1.0f);
    return c;
}

Canvas Glow(int w, int h, Rgba colour)
{
    Canvas c(w, h);
    c.Shade([w, h, colour](int x, int y) {
        const float d = std::hypot((x - w / 2.0f) / (w / 2.0f), (y - h / 2.0f) / (h / 2.0f));
        return Rgba{colour.r, colour.g, colour.b, Byte(colour.a * Soft(d, 1.0f))};
    });
    return c;
}

// The strings the hi-score panel fills, ten lines under a title, inside the panel's picture (kPanelWidth by
// kPanelHeight): names left, scores ending at one column, the play-through right of them.
std::string HiScoresEffects()
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<!-- The hi-score panel of the menu: name, score and play-through of ten lines. -->\n"
           "<TextEffects>\n  <Text>\n";
    out << "    <String name=\"0Title\" value=\"Best travellers\" font=\"Kabel22\" x=\"" << kPanelWidth / 2
        << "\" y=\"" << kPanelHeight - 40 << "\" align=\"Center\" startMode=\"StringBoom\"/>\n";
    const struct {
        const char* kind;
        int x;
        const char* align;
    } columns[] = {{"Name", 14, "Left"}, {"Value", 178, "Right"}, {"Adventure", 186, "Left"}};
    for (int i = 1; i <= 10; ++i) {
        const int y = kPanelHeight - 70 - 27 * i;
        const float start = 0.1f * i;
        for (const auto& column : columns)
            out << "    <String name=\"" << column.kind << i << "\" font=\"Europe14\" x=\"" << column.x << "\" y=\""
                << y << "\" align=\"" << column.align << "\" startTime=\"" << start << "\" startMode=\"StringBoom\"/>\n";
    }
    out << "  </Text>\n</TextEffects>\n";
    return out.str();
}

// Seaweed, two tracks of the fish school and the column of gems beside the colonnade.
std::string MenuEffects()
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<!-- The menu's underwater effects: seaweed, the fish school's tracks and the seven stage gems. -->\n"
           "<MenuEffects numOfFishes=\"4\">\n";
    // The effects draw over the scene: the seaweed and the gems keep to the open water right of the buttons.
    for (int i = 0; i < 3; ++i) {
        out << "  <Wave width=\"18\" height=\"" << 110 + 15 * i << "\" count=\"12\" timeScale=\"" << 0.8f + 0.2f * i
            << "\">\n    <position x=\"" << 503 + 16 * i << "\" y=\"" << 170 << "\"/>\n";
        for (float key : {0.0f, 3.0f, -2.0f, 4.0f, -3.0f, 1.0f})
            out << "    <key value=\"" << key << "\"/>\n";
        out << "  </Wave>\n";
    }
    // Screen places at depth 0, farther back with a negative z.
    const char* tracks[2][5] = {{"-100 300 -150", "200 360 -100", "400 300 -40", "600 380 -90", "900 320 -160"},
                                {"900 420 -200", "640 350 -60", "400 400 -20", "150 340 -110", "-100 400 -180"}};
    for (const auto& track : tracks) {
        out << "  <FishTrack numFishes=\"40\" timeScale=\"0.35\">\n";
        for (const char* key : track) {
            float x = 0, y = 0, z = 0;
            std::istringstream(key) >> x >> y >> z;
            out << "    <key x=\"" << x << "\" y=\"" << y << "\" z=\"" << z << "\" vx=\"40\" vy=\"25\" vz=\"20\"/>\n";
        }
        out << "  </FishTrack>\n";
    }
    const int colours[7][3] = {{230, 70, 70}, {240, 160, 60}, {235, 215, 80}, {90, 210, 100},
                               {80, 200, 220}, {90, 120, 235}, {170, 90, 225}};
    for (int i = 0; i < 7; ++i)
        out << "  <Gem x=\"514\" y=\"" << 178 + 34 * i << "\" r=\"" << colours[i][0] << "\" g=\"" << colours[i][1]
            << "\" b=\"" << colours[i][2] << "\" tex=\"#MenuGem" << i << "\"/>\n";
    out << "</MenuEffects>\n";
    return out.str();
}

bool WriteText(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    return bool(file);
}

} // namespace

bool DrawDemoMenuEffects(const std::string& gameFolder)
{
    const std::string folder = gameFolder + "/textures/menueffects/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    const auto save = [&](const Canvas& canvas, const std::string& name) {
        ok = SavePngImage(canvas.ToImage(), folder + name) && ok;
    };
    save(Colonnade(), "colonada.png");
    save(LightMask(), "mask.png");
    save(SchoolFish(), "fish.png");
    save(Seaweed(), "seaweed.png");
    const Rgba fishColours[5] = {{240, 150, 60, 255}, {90, 170, 230, 255}, {230, 210, 90, 255},
                                 {200, 110, 200, 255}, {120, 210, 140, 255}};
    for (int kind = 0; kind < 5; ++kind)
        for (int frame = 0; frame < 4; ++frame)
            save(BigFish(fishColours[kind], frame), "fish" + std::to_string(kind) + "_0" + std::to_string(frame) + ".png");
    const Rgba gems[7] = {{230, 70, 70, 255},  {240, 160, 60, 255},  {235, 215, 80, 255}, {90, 210, 100, 255},
                          {80, 200, 220, 255}, {90, 120, 235, 255}, {170, 90, 225, 255}};
    for (int i = 0; i < 7; ++i)
        save(Gem(gems[i]), "gem" + std::to_string(i) + ".png");
    save(Plaque(kPanelWidth, kPanelHeight, {60, 50, 40, 245}, {200, 170, 110, 255}), "hiscore_panel.png");
    save(Medallion(), "welcome.png");
    save(ChangeUser(), "change_user.png");
    save(Glow(96, 24, {150, 230, 255, 200}), "change_user_glow.png");
    save(Glow(40, 40, {255, 240, 200, 255}), "stone_glow.png");
    save(Glow(240, 180, {255, 230, 160, 200}), "art_glow.png");
    ok = SaveJpegImage(Ray(4.0f, 3.0f).ToImage(), gameFolder + "/textures/ray.jpg", 90) && ok;
    ok = SaveJpegImage(Ray(8.0f, 2.0f).ToImage(), gameFolder + "/textures/ray1.jpg", 90) && ok;
    ok = SaveJpegImage(Ray(12.0f, 5.0f).ToImage(), gameFolder + "/textures/ray2.jpg", 90) && ok;
    ok = WriteText(gameFolder + "/MenuEffects.xml", MenuEffects()) && ok;
    ok = WriteText(gameFolder + "/HiScoresEffects.xml", HiScoresEffects()) && ok;
    return ok;
}
