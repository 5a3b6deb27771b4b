// Draws the demo's pictures and bakes its bitmap fonts from the DejaVu faces.
// Usage: orv_demogen <demo folder> <folder of the DejaVu .ttf files>
// The demo's working folder is <demo folder>/game; the splash pictures lie
// beside it, where the game looks for them ("../fsdata", "../screenbranding").
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/MathConstants.h"
#include "render/HitMask.h"
#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"
#include "tools/demogen/DemoAnimation.h"
#include "tools/demogen/DemoArtefacts.h"
#include "tools/demogen/DemoStoryArt.h"
#include "tools/demogen/DemoBackgrounds.h"
#include "tools/demogen/DemoBonus.h"
#include "tools/demogen/DemoFieldArt.h"
#include "tools/demogen/DemoFieldEffects.h"
#include "tools/demogen/DemoLogo.h"
#include "tools/demogen/DemoMap.h"
#include "tools/demogen/DemoMenuEffects.h"
#include "tools/demogen/DemoWorldMap.h"
#include "tools/demogen/DemoWidgetArt.h"
#include "tools/demogen/DemoMenuScene.h"
#include "tools/demogen/DemoAtlas.h"
#include "tools/demogen/DemoParticles.h"
#include "tools/demogen/FontBaker.h"

namespace {

// The demo folder that every saved path is relative to, taken from the first argument.
std::string g_Root;
// The folder FacePath looks in for font files, taken from the second argument.
std::string g_Faces;
// Cleared by Check on any failure and turned into main's exit code, so one failed file still lets
// every later picture be drawn.
bool g_Ok = true;

std::string FacePath(const char* file)
{
    return g_Faces + "/" + file;
}

// Only reports the failure and marks the run as failed, without stopping it, so one unwritable
// file does not keep the rest from being produced.
void Check(bool ok, const std::string& what)
{
    if (!ok) {
        std::fprintf(stderr, "demogen: could not write %s\n", what.c_str());
        g_Ok = false;
    }
}

// The path is taken relative to g_Root, and the same relative path is what Check prints on
// failure.
void SavePng(const Canvas& canvas, const std::string& path)
{
    Check(SavePngImage(canvas.ToImage(), g_Root + "/" + path), path);
}

// Saves at quality 90; JPEG keeps no alpha, so only opaque pictures such as the splashes go this
// way.
void SaveJpeg(const Canvas& canvas, const std::string& path)
{
    Check(SaveJpegImage(canvas.ToImage(), g_Root + "/" + path, 90), path);
}

// Returns a point test rather than drawing, so it can be passed to Canvas::Fill or combined;
// points exactly on the rim count as inside.
auto Circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// dx and dy are how far a point lies beyond the rectangle shrunk by r on each side, and both are 0
// inside that core, so only the corners are cut. For RoundRect(0, 0, 440, 68, 14), point (4, 4)
// gives dx = dy = 10 and 200 > 196, so it is outside, while (5, 5) gives 162 and is inside.
auto RoundRect(float x0, float y0, float x1, float y1, float r)
{
    return [=](float x, float y) {
        const float dx = std::max({x0 + r - x, 0.0f, x - (x1 - r)});
        const float dy = std::max({y0 + r - y, 0.0f, y - (y1 - r)});
        return x >= x0 && x <= x1 && y >= y0 && y <= y1 && dx * dx + dy * dy <= r * r;
    };
}

// A regular polygon (or star, with an inner radius) around a centre.
std::vector<std::pair<float, float>> Star(float cx, float cy, float outer, float inner, int points, float turn)
{
    std::vector<std::pair<float, float>> result;
    // With an inner radius the corners double and every odd one uses it, which makes the points of
    // a star.
    const int corners = inner > 0 ? points * 2 : points;
    for (int i = 0; i < corners; ++i) {
        const float radius = (inner > 0 && i % 2) ? inner : outer;
        // Angles run clockwise from straight up, since x takes the sine and y subtracts the cosine
        // on a canvas whose y grows downwards. Four points with turn 0 give a diamond with a
        // corner at the top; a quarter-pi turn puts the corners on the diagonals instead.
        const float angle = turn + 2 * kPi * i / corners;
        result.emplace_back(cx + radius * std::sin(angle), cy - radius * std::cos(angle));
    }
    return result;
}

void Gradient(Canvas& canvas, Rgba top, Rgba bottom)
{
    const int height = canvas.Height();
    // Row 0 takes the top colour and the last row the bottom one, mixed linearly in between.
    canvas.Shade([&](int, int y) { return Mix(top, bottom, y / float(height - 1)); });
}

void CentreText(Canvas& canvas, FontBaker& font, const std::string& text, int baseline, Rgba colour)
{
    // The text is centred on its measured width, and a translucent black copy two pixels right and
    // down is drawn first so the coloured text lies on top of its shadow.
    const int x = (canvas.Width() - font.Measure(text)) / 2;
    font.Draw(canvas, text, x + 2, baseline + 2, {0, 0, 0, 140});
    font.Draw(canvas, text, x, baseline, colour);
}

// Indexed by kind modulo 6 in DrawChip, which picks the shape the same way, so each colour always
// goes with the same shape.
const Rgba kChipColours[] = {{220, 40, 50, 255}, {40, 170, 60, 255}, {50, 90, 220, 255}, {240, 200, 30, 255},
    {160, 60, 200, 255}, {240, 130, 30, 255}};

// A gem of one of six shapes, with a soft highlight.
void DrawChip(Canvas& canvas, int kind, float cx, float cy, float size)
{
    const Rgba colour = kChipColours[kind % 6];
    const Rgba dark = Mix(colour, {0, 0, 0, 255}, 0.45f);
    // The box that every Fill below is limited to, one pixel past the chip's radius on the right
    // and bottom.
    const int x0 = int(cx - size), y0 = int(cy - size), x1 = int(cx + size) + 1, y1 = int(cy + size) + 1;
    std::vector<std::pair<float, float>> outline;
    switch (kind % 6) {
    case 0: break; // round
    case 1: outline = Star(cx, cy, size, 0, 4, 0); break;
    // This square is the diamond turned onto its diagonals, so it is drawn 10 percent larger to
    // look about as big as the other shapes.
    case 2: outline = Star(cx, cy, size * 1.1f, 0, 4, kPi / 4); break;
    case 3: outline = Star(cx, cy, size, 0, 3, 0); break;
    case 4: outline = Star(cx, cy, size, 0, 6, 0); break;
    default: outline = Star(cx, cy, size, size * 0.5f, 5, 0); break;
    }
    // shape(scale) tests a point by moving it away from the centre by 1 / scale, so the outline
    // appears scaled by scale about the centre. At 0.82 a point 0.82 * size out maps onto the full
    // outline, which leaves an 18 percent dark rim around the coloured face. The inner test
    // captures this function's locals by reference, so it is only used while DrawChip runs.
    auto shape = [&](float scale) {
        return [&, scale](float x, float y) {
            const float sx = cx + (x - cx) / scale, sy = cy + (y - cy) / scale;
            return outline.empty() ? Circle(cx, cy, size)(sx, sy) : InPolygon(outline, sx, sy);
        };
    };
    canvas.Fill(x0, y0, x1, y1, shape(1.0f), dark);
    canvas.Fill(x0, y0, x1, y1, shape(0.82f), colour);
    // A small translucent white circle up and to the left of the centre is the highlight.
    canvas.Fill(x0, y0, x1, y1, Circle(cx - size * 0.3f, cy - size * 0.3f, size * 0.22f), {255, 255, 255, 170});
}

void PublisherSplash(FontBaker& title, FontBaker& small)
{
    Canvas canvas(800, 600);
    // The shade darkens outwards and reaches the dark colour at 500 pixels, which is exactly the
    // distance from the centre to each corner of 800 by 600.
    canvas.Shade([](int x, int y) {
        const float d = std::hypot(x - 400.0f, y - 300.0f) / 500.0f;
        return Mix({40, 70, 130, 255}, {5, 10, 30, 255}, std::min(d, 1.0f));
    });
    CentreText(canvas, title, "Tamberlo Entertainment", 300, {240, 240, 255, 255});
    CentreText(canvas, small, "presents", 350, {200, 210, 240, 255});
    SaveJpeg(canvas, "fsdata/splash1.jpg");
}

void LoadingSplash(FontBaker& title, FontBaker& small)
{
    Canvas canvas(800, 600);
    Gradient(canvas, {70, 30, 110, 255}, {20, 110, 120, 255});
    // Twelve chips take kinds 0 to 11, so each of the six shapes appears twice; x runs from 80 to
    // 718 and y waves up to 25 pixels about 470.
    for (int i = 0; i < 12; ++i) {
        DrawChip(canvas, i, 80.0f + i * 58.0f, 470.0f + 25.0f * std::sin(i * 0.9f), 22.0f);
    }
    CentreText(canvas, title, "Orvanthe", 260, {255, 235, 180, 255});
    CentreText(canvas, small, "Loading\xE2\x80\xA6", 560, {255, 255, 255, 255});
    SaveJpeg(canvas, "screenbranding/splash1.jpg");
}

// The menu's corner ribbon of the collector's edition: a band across the top-right corner, its words along it.
void CollectorsRibbon(FontBaker& font)
{
    constexpr int kSize = 224;
    Canvas band(kSize, kSize);
    // The band runs from the top edge (x 120) to the right edge (y 104) at 45 degrees, 34 pixels wide.
    const auto across = [](float x, float y) { return (x - y) * 0.70710678f; };
    band.Shade([&](int x, int y) {
        const float d = across(x + 0.5f, y + 0.5f) - 120.0f * 0.70710678f;
        // Beyond 17 pixels from the centre line the corner stays clear; from 14 to 17 is the gold
        // edge, and inside it the red darkens across the band as d goes from -14 to 14.
        if (std::fabs(d) > 17.0f)
            return Rgba{0, 0, 0, 0};
        if (std::fabs(d) > 14.0f)
            return Rgba{235, 200, 110, 255};
        return Mix({150, 25, 35, 255}, {100, 10, 20, 255}, (d + 14.0f) / 28.0f);
    });
    // The words, drawn level and turned onto the band.
    const std::string words = "Collector's Edition";
    // The words are laid out level on a canvas twice the ribbon's width and 40 high, baseline at
    // 25, then sampled back onto the band below.
    Canvas text(kSize * 2, 40);
    font.Draw(text, words, (text.Width() - font.Measure(words)) / 2, 25, {255, 240, 200, 255});
    constexpr float kCos = 0.70710678f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Back along the band: u along it from its middle, v across it from its centre line.
            const float fx = x + 0.5f - 172.0f, fy = y + 0.5f - 52.0f;
            const float u = (fx + fy) * kCos, v = (fy - fx) * kCos;
            const int tx = int(u + text.Width() / 2.0f), ty = int(v + 20.0f);
            if (tx >= 0 && tx < text.Width() && ty >= 0 && ty < text.Height()) {
                const Rgba t = text.At(tx, ty);
                // The text's alpha becomes the blend weight while its colour is laid on opaque, so
                // the letters keep their soft edges on the band.
                band.Blend(x, y, {t.r, t.g, t.b, 255}, t.a / 255.0f);
            }
        }
    }
    SavePng(band, "game/textures/menuscene/collectors_ribbon.png");
}

// The rows of the achievements list: the plate a row lies on (its medal's niche 36 pixels in, where the list
// centres the medal), the gold ring around an earned medal, the locked medal of one not yet earned and the
// tag of a new one.
void AchievementRows(FontBaker& label)
{
    Canvas plate(440, 68);
    // The gold rim is what is left of the outer rounded rectangle after the inner one, inset 2
    // pixels, is painted over it.
    plate.Fill(0, 0, 440, 68, RoundRect(0, 0, 440, 68, 14), {230, 200, 120, 255});
    plate.Fill(0, 0, 440, 68, RoundRect(2, 2, 438, 66, 12), {45, 32, 62, 255});
    // The niche is a darker circle centred 36 pixels in and midway down the 68-pixel plate.
    plate.Fill(0, 0, 440, 68, Circle(36, 34, 31), {28, 20, 40, 255});
    SavePng(plate, "game/textures/ui/ach_row.png");
    Canvas ring(72, 72);
    // A ring between radii 29 and 34 around the middle of a 72-pixel picture, with the centre left
    // clear.
    ring.Fill(0, 0, 72, 72, [](float x, float y) {
        const float d = std::hypot(x - 36.0f, y - 36.0f);
        return d >= 29.0f && d <= 34.0f;
    }, {235, 200, 110, 255});
    SavePng(ring, "game/textures/ui/ach_ring.png");
    Canvas locked(64, 64);
    locked.Fill(0, 0, 64, 64, Circle(32, 32, 28), {70, 66, 74, 255});
    locked.Fill(0, 0, 64, 64, Circle(32, 32, 24), {110, 104, 116, 255});
    // Only the upper half of a thin ring is kept (y up to 30), forming an arch that meets the
    // rounded block below.
    locked.Fill(0, 0, 64, 64, [](float x, float y) {
        const float d = std::hypot(x - 32.0f, y - 28.0f);
        return y <= 30.0f && d >= 6.0f && d <= 9.0f;
    }, {50, 46, 54, 255});
    locked.Fill(0, 0, 64, 64, RoundRect(21, 29, 43, 46, 3), {50, 46, 54, 255});
    SavePng(locked, "game/textures/ui/ach_locked.png");
    Canvas tag(40, 18);
    tag.Fill(0, 0, 40, 18, RoundRect(0, 0, 40, 18, 6), {120, 15, 20, 255});
    tag.Fill(0, 0, 40, 18, RoundRect(1, 1, 39, 17, 5), {215, 40, 40, 255});
    // The word is centred on its measured width with its baseline at 14 in the 18-pixel tag.
    label.Draw(tag, "NEW", (40 - label.Measure("NEW")) / 2, 14, {255, 245, 210, 255});
    SavePng(tag, "game/textures/ui/ach_new.png");
}

// The credits' three logo pictures: the publisher's, the sound studio's and the game's own.
void CreditsLogos(FontBaker& title, FontBaker& small)
{
    // Every logo lies on the same kind of plate: a rounded rim colour with the fill inset 5 pixels
    // and a smaller corner radius.
    const auto plate = [](int w, int h, Rgba rim, Rgba fill) {
        Canvas canvas(w, h);
        canvas.Fill(0, 0, w, h, RoundRect(0, 0, float(w), float(h), 18), rim);
        canvas.Fill(0, 0, w, h, RoundRect(5, 5, float(w) - 5, float(h) - 5, 14), fill);
        return canvas;
    };
    Canvas publisher = plate(360, 120, {200, 210, 240, 255}, {30, 50, 100, 235});
    for (int i = 0; i < 3; ++i)
        DrawChip(publisher, i, 150.0f + i * 30.0f, 36.0f, 12.0f);
    CentreText(publisher, small, "Tamberlo Entertainment", 90, {240, 240, 255, 255});
    SavePng(publisher, "game/textures/story/credits_tamberlo.png");

    Canvas audio = plate(280, 120, {240, 200, 120, 255}, {60, 30, 20, 235});
    for (int bar = 0; bar < 9; ++bar) {
        // Bar heights run from 10 to 36 pixels, following the size of a sine; each bar's bottom
        // stays at y 56, so they rise from a common base.
        const float h = 10.0f + 26.0f * std::fabs(std::sin(bar * 0.9f));
        audio.Fill(0, 0, 280, 120, RoundRect(68.0f + bar * 16, 56 - h, 78.0f + bar * 16, 56, 3), {250, 210, 120, 255});
    }
    CentreText(audio, small, "Sound by Wavecraft", 94, {255, 235, 200, 255});
    SavePng(audio, "game/textures/story/audio_logo.png");

    Canvas game = plate(420, 160, {250, 225, 160, 255}, {40, 25, 60, 235});
    CentreText(game, title, "Orvanthe", 112, {255, 230, 170, 255});
    SavePng(game, "game/textures/story/game_logo.png");
}

void Cursors()
{
    // One polygon serves all three cursor states; only the fill colour differs.
    const std::vector<std::pair<float, float>> arrow = {
        {1, 1}, {1, 23}, {6.5f, 18}, {10.5f, 27}, {14, 25.5f}, {10, 17}, {17, 17}};
    const struct {
        const char* file;
        Rgba fill;
    } kinds[] = {{"textures/cur_normal.png", {255, 255, 255, 255}}, {"textures/cur_active.png", {255, 215, 80, 255}},
        {"textures/cur_press.png", {200, 140, 30, 255}}};
    for (const auto& kind : kinds) {
        Canvas canvas(32, 32);
        canvas.Fill(0, 0, 32, 32, [&](float x, float y) { return InPolygon(arrow, x, y); }, {0, 0, 0, 255});
        // The fill is the outline shrunk towards the tip's inside.
        canvas.Fill(
            0, 0, 32, 32,
            [&](float x, float y) {
                // A pixel is filled only when the outline also covers four points shifted 1 to 1.6
                // pixels in different directions, which erodes the shape and leaves the black
                // first fill as a border about that wide.
                return InPolygon(arrow, x - 1.2f, y - 1.6f) && InPolygon(arrow, x + 1.0f, y + 1.0f) &&
                    InPolygon(arrow, x - 0.2f, y + 1.4f) && InPolygon(arrow, x + 1.4f, y - 0.8f);
            },
            kind.fill);
        SavePng(canvas, std::string("game/") + kind.file);
    }
}

void SideArt()
{
    for (int side = 0; side < 2; ++side) {
        Canvas canvas(240, 600);
        canvas.Shade([side](int x, int y) {
            // edge is 0 at the outer side and 1 at the side facing the game area, which is the
            // right edge for the left picture and the left edge for the right one; squaring it
            // keeps the brightening close to that side.
            const float edge = (side == 0 ? x : 239 - x) / 239.0f; // 1 at the game area
            const float wave = 0.5f + 0.5f * std::sin(y / 37.0f + x / 53.0f);
            return Mix(Mix({15, 10, 35, 255}, {60, 30, 90, 255}, wave * 0.6f), {90, 50, 120, 255}, edge * edge);
        });
        for (int i = 0; i < 8; ++i)
            DrawChip(canvas, i + side * 3, 120, 40.0f + i * 75, 18);
        SavePng(canvas, side == 0 ? "game/textures/WidescreenLeft.png" : "game/textures/WidescreenRight.png");
    }
}

void Background()
{
    Canvas canvas(800, 600);
    canvas.Shade([](int x, int y) {
        // Alternate 50-pixel squares are brightened 8 percent towards white, forming a faint
        // checkerboard.
        const float tile = ((x / 50 + y / 50) % 2) ? 0.08f : 0.0f;
        const Rgba base = Mix({30, 60, 110, 255}, {10, 20, 50, 255}, y / 599.0f);
        const float vignette = std::min(1.0f, std::hypot(x - 400.0f, y - 300.0f) / 500.0f);
        Rgba colour = Mix(base, {255, 255, 255, 255}, tile);
        // Alpha falls from 255 at the centre to 160 at the corners, where the vignette reaches 1.
        colour.a = static_cast<uint8_t>(255 - 95 * vignette * vignette);
        return colour;
    });
    // JPEG keeps no alpha, so the colour and the alpha go to two files, the alpha as a grey
    // picture; their suffixes match the jpg_pb and jpg_pa attributes that Database writes for
    // textures/background.
    Check(SaveJpegImage(canvas.ToImage(), g_Root + "/game/textures/background_pb.jpg", 90), "background");
    Check(SaveJpegImage(canvas.AlphaAsGrey(), g_Root + "/game/textures/background_pa.jpg", 95), "background alpha");
}

// The colour of the picture at a point of its own, transparent outside (nearest pixel).
Rgba PixelAt(const Canvas& canvas, float x, float y)
{
    // floor rather than truncation, so a point such as x = -0.5 lands on pixel -1 and counts as
    // outside instead of falling onto column 0.
    const int px = int(std::floor(x)), py = int(std::floor(y));
    if (px < 0 || py < 0 || px >= canvas.Width() || py >= canvas.Height())
        return {0, 0, 0, 0};
    return canvas.At(px, py);
}

// A chip's animation, 64-pixel frames 16 to a row: frames 0..35 turn the chip about its upright axis by 10
// degrees each (its back a shade darker, edge on at 90 and 270), frames 36..71 sweep a light across its face.
Canvas ChipTurnSheet(const Canvas& face)
{
    // 16 columns by 8 rows give 128 frame places, of which the two runs fill the first 72; frameAt
    // returns a reference into the sheet so each frame's pixels are written in place.
    constexpr int kSide = 64, kColumns = 16;
    Canvas sheet(kColumns * kSide, 8 * kSide);
    const auto frameAt = [&](int f, int x, int y) -> Rgba& {
        return sheet.At(f % kColumns * kSide + x, f / kColumns * kSide + y);
    };
    for (int f = 0; f < 36; ++f) {
        // c is the cosine of the turn; it is below 0.05 in size only at frames 9 and 27, since 85
        // degrees already gives about 0.087.
        const float c = std::cos(float(f) * 10.0f * kPi / 180.0f);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                Rgba colour{0, 0, 0, 0};
                if (std::fabs(c) < 0.05f) {
                    // Edge on: the chip's rim as a line two pixels wide.
                    const Rgba rim = PixelAt(face, 32.0f, float(y) + 0.5f);
                    // Only columns 31 and 32 pass this test, taking the colour of the face's
                    // centre column darkened by 45 percent.
                    if (std::fabs(float(x) + 0.5f - 32.0f) < 1.0f && rim.a > 0)
                        colour = Mix(rim, {0, 0, 0, 255}, 0.45f);
                } else {
                    // Each output column reads the face at its offset from the centre divided by
                    // c, which squeezes the face to |c| of its width and mirrors it once c turns
                    // negative. At frame 6 c is 0.5, so x = 47 reads face x 64, outside the face,
                    // and the chip fills half the frame's width.
                    colour = PixelAt(face, 32.0f + (float(x) + 0.5f - 32.0f) / c, float(y) + 0.5f);
                    if (c < 0.0f)
                        colour = Mix(colour, {0, 0, 0, colour.a}, 0.3f);
                }
                frameAt(f, x, y) = colour;
            }
    }
    for (int i = 0; i < 36; ++i) {
        // The light's centre moves from -0.3 to 2.3 while (x + y) / 64 runs from 0 to about 1.97,
        // so the light starts off the top-left corner and leaves past the bottom-right one.
        const float band = -0.3f + 2.6f * float(i) / 35.0f;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // Reads the face directly at frame coordinates, so the face must be at least 64 by
                // 64, as Chips passes it.
                Rgba colour = face.At(x, y);
                // The light falls linearly to nothing 0.25 from its centre, 16 pixels of x + y on
                // either side, and lightens by at most 70 percent while keeping the face's alpha.
                const float light = std::max(0.0f, 1.0f - std::fabs(float(x + y) / kSide - band) / 0.25f);
                colour = Mix(colour, {255, 255, 255, colour.a}, 0.7f * light);
                frameAt(36 + i, x, y) = colour;
            }
    }
    return sheet;
}

void Chips()
{
    for (int kind = 0; kind < 6; ++kind) {
        Canvas canvas(64, 64);
        DrawChip(canvas, kind, 32, 32, 28);
        SavePng(canvas, "game/textures/chips/chip" + std::to_string(kind + 1) + ".png");
        SavePng(ChipTurnSheet(canvas), "game/textures/chips/turn" + std::to_string(kind + 1) + ".png");
    }
    // A 4 x 4 sheet of a pulsing gem for frame animations.
    Canvas sheet(256, 256);
    for (int frame = 0; frame < 16; ++frame) {
        // The radius swings 6 pixels either side of 22 over the 16 frames: 22 at frame 0, 28 at
        // frame 4 and 16 at frame 12.
        const float size = 22 + 6 * std::sin(frame * 2 * kPi / 16);
        DrawChip(sheet, 0, 32.0f + (frame % 4) * 64, 32.0f + (frame / 4) * 64, size);
    }
    SavePng(sheet, "game/textures/chips.png");
}

void Buttons()
{
    const struct {
        const char* file;
        Rgba top, bottom;
    } states[] = {{"button", {90, 140, 220, 255}, {40, 70, 150, 255}},
        {"button_over", {120, 170, 250, 255}, {60, 100, 190, 255}},
        {"button_press", {40, 70, 150, 255}, {90, 140, 220, 255}},
        {"button_disabled", {110, 115, 130, 255}, {70, 74, 88, 255}}};
    // The menu's big buttons and the small ones of its bottom row.
    const struct {
        const char* prefix;
        int width, height;
    } sizes[] = {{"", 200, 60}, {"small_", 150, 44}};
    for (const auto& size : sizes) {
        const int w = size.width, h = size.height;
        // Corner radius 18 for the big buttons and 13.2 for the small ones; the inner face uses 3
        // less so its corners follow the outline.
        const float radius = h * 0.3f;
        for (const auto& state : states) {
            Canvas canvas(w, h);
            // A pressed button uses the normal gradient upside down, so its face looks lit from
            // below.
            canvas.Fill(0, 0, w, h, RoundRect(1, 1, w - 1, h - 1, radius), {20, 20, 40, 255});
            Canvas face(w, h);
            Gradient(face, state.top, state.bottom);
            // The face is first filled white only as a mask of its shape; the loop below swaps
            // every pixel whose red and green are 255 for the gradient's colour at that point,
            // keeping the mask's alpha so the face keeps its soft edge.
            canvas.Fill(0, 0, w, h, RoundRect(4, 4, w - 4, h - 4, radius - 3), {255, 255, 255, 255});
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    Rgba& p = canvas.At(x, y);
                    if (p.r == 255 && p.g == 255)
                        p = {face.At(x, y).r, face.At(x, y).g, face.At(x, y).b, p.a};
                }
            }
            const std::string file = std::string(size.prefix) + state.file;
            SavePng(canvas, "game/textures/ui/" + file + ".png");
            // Only the normal big button gets a hit mask.
            if (file == "button") {
                // The hit mask beside the picture, one bit per pixel.
                HitMask mask;
                mask.Build(canvas.ToImage(), 128, w, h, 1, 1);
                std::ofstream out(g_Root + "/game/textures/ui/button.alphamap", std::ios::binary);
                // The mask's bytes are written as they are, with nothing before them; out.good()
                // after the write shows whether it succeeded.
                out.write(reinterpret_cast<const char*>(mask.GetBits()), static_cast<std::streamsize>(mask.GetByteCount()));
                Check(out.good(), "button.alphamap");
            }
        }
    }
}

void Panels()
{
    Canvas popup(128, 128);
    // The gold rim is 8 pixels wide, and the translucent violet fill is painted over everything
    // inside it.
    popup.Fill(0, 0, 128, 128, RoundRect(0, 0, 128, 128, 30), {230, 200, 120, 255});
    popup.Fill(0, 0, 128, 128, RoundRect(8, 8, 120, 120, 24), {60, 40, 80, 235});
    SavePng(popup, "game/textures/ui/popup_back.png");
    // The achievements' medals: bronze for the board, silver for the journey, gold for the champions and
    // violet for the ring's keepers and the collector.
    const Rgba medals[] = {{205, 127, 50, 255}, {200, 205, 215, 255}, {245, 200, 60, 255}, {170, 110, 230, 255}};
    for (int m = 0; m < 4; ++m) {
        Canvas medal(64, 64);
        medal.Fill(0, 0, 64, 64, Circle(32, 34, 28), Mix(medals[m], {0, 0, 0, 255}, 0.45f));
        medal.Fill(0, 0, 64, 64, Circle(32, 34, 24), medals[m]);
        // A five-pointed star between radii 7 and 17, centred like the medal's discs, lightened 55
        // percent towards white, with a small translucent white highlight added up and to the
        // left.
        medal.Fill(0, 0, 64, 64, [](float x, float y) { return InPolygon(Star(32, 34, 17, 7, 5, 0), x, y); },
                   Mix(medals[m], {255, 255, 255, 255}, 0.55f));
        medal.Fill(0, 0, 64, 64, Circle(24, 24, 5), {255, 255, 255, 150});
        SavePng(medal, "game/textures/ui/ach_medal" + std::to_string(m + 1) + ".png");
    }
    // The tooltip frame: its corners and edges are drawn around the text's box, so they stay thin.
    Canvas tip(30, 30);
    tip.Fill(0, 0, 30, 30, RoundRect(0, 0, 30, 30, 8), {230, 200, 120, 255});
    tip.Fill(0, 0, 30, 30, RoundRect(2, 2, 28, 28, 6), {60, 40, 80, 235});
    SavePng(tip, "game/textures/ui/tooltip_frame.png");
    // The name field's background, drawn at the size it is shown.
    Canvas field(208, 30);
    field.Fill(0, 0, 208, 30, RoundRect(0, 0, 208, 30, 8), {230, 200, 120, 255});
    field.Fill(0, 0, 208, 30, RoundRect(2, 2, 206, 28, 7), {25, 25, 45, 255});
    SavePng(field, "game/textures/ui/name_field.png");
    // An 8 by 8 opaque white square, the size the textures/white entry in Database gives.
    SavePng(Canvas(8, 8, {255, 255, 255, 255}), "game/textures/white.png");
}

void Fonts()
{
    std::vector<uint32_t> codes;
    // Printable ASCII (32 to 126), the upper half of Latin-1 (160 to 255), the block 0x401 to
    // 0x45F and eight typographic marks are baked into every font.
    for (uint32_t c = 32; c < 127; ++c)
        codes.push_back(c);
    for (uint32_t c = 160; c < 256; ++c)
        codes.push_back(c);
    for (uint32_t c = 0x401; c < 0x460; ++c)
        codes.push_back(c);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2026u, 0x20ACu}) {
        codes.push_back(c);
    }
    // The names the game's screens ask for, several sharing one face.
    const struct {
        const char* name;
        const char* face;
        int size;
    } fonts[] = {
        {"arial", "DejaVuSans.ttf", 14},
        {"Arial10", "DejaVuSans.ttf", 10},
        {"text", "DejaVuSans.ttf", 16},
        {"Europe11", "DejaVuSans.ttf", 11},
        {"Europe13", "DejaVuSans.ttf", 13},
        {"Europe14", "DejaVuSans.ttf", 14},
        {"Europe15", "DejaVuSans.ttf", 15},
        {"Europe18", "DejaVuSans.ttf", 18},
        {"Kabel15", "DejaVuSans-Bold.ttf", 15},
        {"Kabel18", "DejaVuSans-Bold.ttf", 18},
        {"Kabel22", "DejaVuSans-Bold.ttf", 22},
        {"Kabel24", "DejaVuSans-Bold.ttf", 24},
        {"Kabel26", "DejaVuSans-Bold.ttf", 26},
        {"Kabel27", "DejaVuSans-Bold.ttf", 27},
        {"Kabel30", "DejaVuSans-Bold.ttf", 30},
        {"Kabel36", "DejaVuSans-Bold.ttf", 36},
        {"Kabel60", "DejaVuSans-Bold.ttf", 60},
        {"scores", "DejaVuSans-Bold.ttf", 20},
        // The completion page pulses its hint in "Europe18" over the "TitleLight" line: one face and size.
        {"TitleLight", "DejaVuSans.ttf", 18},
        {"Letter", "DejaVuSerif.ttf", 18},
        {"Albertus_Medium14", "DejaVuSerif.ttf", 14},
    };
    // A FreeType instance of its own, since main ends its instance before calling this.
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        Check(false, "fonts (FreeType did not start)");
        return;
    }
    for (const auto& font : fonts) {
        FontBaker baker(library, FacePath(font.face), font.size);
        // Each name becomes its own baked font in game/font; a failed bake is reported and the
        // others still go ahead.
        Check(baker.Bake(codes, g_Root + "/game/font", font.name), std::string("font ") + font.name);
    }
    FT_Done_FreeType(library);
}

void Database()
{
    // Binary mode keeps the CRLF line ends exactly as written; the three entries describe pictures
    // that Panels and Background save.
    std::ofstream out(g_Root + "/game/GfxFileInfo.xml", std::ios::binary);
    out << "<GfxFileInfo>\r\n"
           "  <file path=\"textures/ui/popup_back\" width=\"128\" height=\"128\" png=\"\"/>\r\n"
           "  <file path=\"textures/white\" width=\"8\" height=\"8\" png=\"\" alphaChannel=\"\"/>\r\n"
           "  <file path=\"textures/background\" width=\"800\" height=\"600\" jpg=\"\" jpg_pb=\"\" jpg_pa=\"\"/>\r\n"
           "</GfxFileInfo>\r\n";
    Check(out.good(), "GfxFileInfo.xml");
}

} // namespace

int main(int argc, char** argv)
{
    // A wrong number of arguments gives exit code 2, while failed files give 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <demo folder> <DejaVu font folder>\n", argv[0]);
        return 2;
    }
    g_Root = argv[1];
    g_Faces = argv[2];
    for (const char* folder : {"fsdata", "screenbranding", "game/textures/ui", "game/textures/chips", "game/font",
                               "game/textures/menuscene", "game/textures/story"}) {
        std::error_code error;
        // The error-code overload ignores a failed folder creation; any save into it then fails
        // and Check reports it.
        std::filesystem::create_directories(g_Root + "/" + folder, error);
    }

    FT_Library library;
    if (FT_Init_FreeType(&library) != 0)
        return 1;
    {
        FontBaker title(library, FacePath("DejaVuSerif-Bold.ttf"), 96);
        FontBaker publisher(library, FacePath("DejaVuSans-Bold.ttf"), 48);
        FontBaker small(library, FacePath("DejaVuSans.ttf"), 24);
        // Missing faces end the run before any picture is drawn, with only the folders made.
        if (!title.IsOpen() || !publisher.IsOpen() || !small.IsOpen()) {
            std::fprintf(stderr, "demogen: DejaVu faces not found in %s\n", g_Faces.c_str());
            return 1;
        }
        PublisherSplash(publisher, small);
        LoadingSplash(title, small);
        Buttons();
        FontBaker label(library, FacePath("DejaVuSans-Bold.ttf"), 13);
        FontBaker logo(library, FacePath("DejaVuSerif-Bold.ttf"), 72);
        CollectorsRibbon(label);
        AchievementRows(label);
        CreditsLogos(logo, small);
    }
    FT_Done_FreeType(library);
    Cursors();
    SideArt();
    Background();
    Chips();
    Panels();
    Fonts();
    Database();
    // Each module is given the game folder; DrawDemoFieldEffects creates its own subfolder there,
    // and every result feeds g_Ok through Check.
    Check(DrawDemoAtlas(g_Root + "/game"), "the texture sheet");
    Check(DrawDemoParticles(g_Root + "/game"), "the particle pictures and effects");
    Check(DrawDemoAnimation(g_Root + "/game"), "the sparkle sequence");
    Check(DrawDemoArtefacts(g_Root + "/game"), "the artefact pictures");
    Check(DrawDemoBackgrounds(g_Root + "/game"), "the stage background pictures");
    Check(DrawDemoFieldEffects(g_Root + "/game"), "the field effect pictures");
    Check(DrawDemoBonus(g_Root + "/game"), "the bonus and sun pictures");
    Check(DrawDemoFieldArt(g_Root + "/game"), "the field pictures");
    Check(DrawDemoLogo(g_Root + "/game"), "the logo pictures");
    Check(DrawDemoMap(g_Root + "/game"), "the world map pictures");
    Check(DrawDemoWorldMap(g_Root + "/game"), "the world map screen pictures");
    Check(DrawDemoStoryArt(g_Root + "/game"), "the story, cut-scene, extras and cross-promotion pictures");
    Check(DrawDemoMenuScene(g_Root + "/game"), "the menu scene pictures and effect files");
    Check(DrawDemoMenuEffects(g_Root + "/game"), "the menu effects, profile button and artifact screen pictures");
    Check(DrawDemoWidgetArt(g_Root + "/game"), "the widget gallery pictures");
    // Succeeds only if every save and bake above succeeded.
    return g_Ok ? 0 : 1;
}
