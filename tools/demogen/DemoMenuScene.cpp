/*
 * Draws every picture of the demo's main-menu scene into "textures/menuscene/", writes the scene's
 * particle effects and the files that place them, and encodes two looping sounds. Each picture
 * comes from a function that shades each pixel of a Canvas from simple shapes plus the hashed
 * Noise, so the same run always gives the same pixels. The calendar constants are shared:
 * kStoneSize sizes the stone pictures and, through Stone, sets where EdgeGraphs puts the spark
 * paths. DrawDemoMenuScene calls the drawing functions in turn and folds each save into one flag,
 * so a failed file does not stop the rest and shows up only in the returned false.
 */
#include "tools/demogen/DemoMenuScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/MathConstants.h"
#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"
#include "tools/demogen/SoundWriter.h"

// The places below are those of the "Items" of the menu layer (demo/game/gui/menu.xml), y up.
namespace {

// The calendar ring: its centre, the distance of the stones from it and the stones' size.
constexpr int kRingX = 670;
constexpr int kRingY = 430;
// Stone puts the eight stones on a circle of this radius around the ring's centre; part 0 sits
// straight above it at (670, 506).
constexpr float kStoneRadius = 76.0f;
// Also sets the spark paths: EdgeGraphs uses kStoneSize / 2 - 2 = 18, which keeps the path 2
// pixels inside the stone's edge.
constexpr int kStoneSize = 40;

// The clamp comes before the cast because a float out of the uint8_t range has no defined
// conversion; a light of 1.3 on 220 gives 286, which is stored as 255.
uint8_t Byte(float v)
{
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// A light above 1 brightens until Byte clamps it; the default alpha of 1 keeps the colour's own
// alpha.
Rgba Shaded(Rgba colour, float light, float alpha = 1.0f)
{
    return {Byte(colour.r * light), Byte(colour.g * light), Byte(colour.b * light), Byte(colour.a * alpha)};
}

// A cheap repeatable noise in 0..1.
float Noise(int x, int y, int seed)
{
    // Unsigned arithmetic wraps modulo 2^32, so negative coordinates cast to uint32_t still give a
    // well-defined hash.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    // The xor-shift and multiply move the high bits into the low ones, so neighbouring pixels get
    // unrelated values.
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits divided by 65535 give 0 to 1 inclusive; the same x, y and seed always give
    // the same value.
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Coverage of a soft-edged ellipse at a pixel.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry, float soft = 1.0f)
{
    // d is the distance scaled to each radius: 0 at the centre and 1 on the rim.
    const float d = std::hypot((x - cx) / rx, (y - cy) / ry);
    // (1 - d) times the smaller radius roughly counts the pixels inside the rim, so coverage ramps
    // from 0 to 1 over about `soft` pixels; with both radii 10 and d 0.95 it gives 0.5.
    return std::clamp((1.0f - d) * std::min(rx, ry) / soft, 0.0f, 1.0f);
}

Canvas Branch()
{
    Canvas c(160, 64);
    c.Shade([](int x, int y) {
        // The stem follows a sine centre line, and its half-thickness narrows from 3 at x 0 to
        // about 1.1 at x 159.
        const float stem = std::fabs(y - (36 + 10 * std::sin(x * 0.03f))) < 3.0f - x * 0.012f ? 1.0f : 0.0f;
        float leaf = 0.0f;
        for (int i = 0; i < 7; ++i) {
            // Seven leaves 20 px apart from x 12, sitting on the stem's curve and alternating 10
            // below and 12 above it.
            const float lx = 12.0f + i * 20.0f, ly = 36 + 10 * std::sin(lx * 0.03f) + (i % 2 ? 10.0f : -12.0f);
            // The maximum, not a sum, keeps overlapping leaves from adding up their coverage.
            leaf = std::max(leaf, Ellipse(x, y, lx, ly, 11, 6));
        }
        // Leaves are tested before the stem, so they cover it; Noise at x / 3 and y / 3 mottles
        // them in 3-pixel blocks.
        if (leaf > 0.0f)
            return Shaded({60, 130, 50, 255}, 0.7f + 0.4f * Noise(x / 3, y / 3, 1), leaf);
        return stem > 0.0f ? Rgba{90, 60, 35, 255} : Rgba{0, 0, 0, 0};
    });
    return c;
}

Canvas Spear()
{
    Canvas c(128, 12);
    c.Shade([](int x, int y) {
        // The first 18 columns form the point: its half-width grows from 0 at x 0 to 6 at x 18, so
        // the tip is on the left.
        if (x < 18) {
            const float half = (x / 18.0f) * 6.0f;
            if (std::fabs(y - 5.5f) <= half)
                return Shaded({200, 200, 210, 255}, 0.8f + 0.2f * (y < 6));
            return Rgba{0, 0, 0, 0};
        }
        // Noise with y fixed at 0 gives a grain that changes only along the shaft. Because this
        // test comes first, the binding below shows only above and below the shaft, on rows 2-3
        // and 8-9.
        if (y >= 4 && y <= 7)
            return Shaded({130, 90, 50, 255}, 0.8f + 0.3f * Noise(x, 0, 2));
        if (x > 20 && x < 26 && y >= 2 && y <= 9)
            return Rgba{170, 40, 30, 255};  // a binding
        return Rgba{0, 0, 0, 0};
    });
    return c;
}

Canvas Glow(int w, int h, Rgba colour)
{
    Canvas c(w, h);
    c.Shade([&](int x, int y) {
        // Adding 0.5 samples each pixel's centre; d reaches 1 at the canvas edge along both axes.
        const float d = std::hypot((x + 0.5f - w / 2.0f) / (w / 2.0f), (y + 0.5f - h / 2.0f) / (h / 2.0f));
        const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
        // Alpha falls as (1 - d)^2, so d 0.5 gives 63. The torch shadow uses the same fall-off in
        // black.
        return Rgba{colour.r, colour.g, colour.b, Byte(255 * a * a)};
    });
    return c;
}

Canvas Tower()
{
    Canvas c(64, 256);
    c.Shade([](int x, int y) {
        // The top 16 rows are cut away on every other 10-column block (x 10-19, 30-39, 50-59),
        // which leaves the crenels.
        const bool crenel = y < 16 && (x / 10) % 2 == 1;
        if (crenel || x < 4 || x > 59)
            return Rgba{0, 0, 0, 0};
        // A joint every 16 rows, and every 16 columns with an 8-column shift on alternate courses,
        // so the bricks are staggered.
        const bool joint = (y % 16 == 0) || ((x + (y / 16 % 2) * 8) % 16 == 0);
        // (x > 44) darkens the right-hand 15 columns as the tower's shaded side.
        const float light = 0.65f + 0.25f * Noise(x / 2, y / 2, 3) - 0.25f * (x > 44);
        return Shaded({150, 140, 125, 255}, joint ? light * 0.6f : light);
    });
    return c;
}

Canvas Embrasure()
{
    Canvas c(24, 32);
    c.Shade([](int x, int y) {
        // Below row 12 the opening is a plain rectangle; above it, a circle of radius 10 centred
        // at (11.5, 12) rounds the top.
        const bool arch = y >= 12 || std::hypot(x - 11.5f, y - 12.0f) < 10.0f;
        if (!arch || x < 2 || x > 21)
            return Rgba{0, 0, 0, 0};
        // The firelight grows from 0.35 at the top to about 0.65 at the bottom row.
        return Shaded({255, 150, 60, 255}, 0.35f + 0.3f * (y / 32.0f));
    });
    return c;
}

Canvas Ledge()
{
    Canvas c(32, 8);
    // Each row is 0.05 darker than the one above, with a little noise on top.
    c.Shade([](int x, int y) { return Shaded({120, 110, 100, 255}, 0.9f - 0.05f * y + 0.1f * Noise(x, y, 4)); });
    return c;
}

// The two glass bulbs of the sandglass, 64 x 128: inside (1) or not (0) at a pixel.
float Bulb(float x, float y)
{
    // The half-width is 4 at the neck (y 64) and 26 where |y - 64| reaches 54 (y 10 and 118); the
    // 0.6 power makes the glass widen quickly just off the neck.
    const float half = 4.0f + 22.0f * std::pow(std::fabs(y - 64.0f) / 54.0f, 0.6f);
    // Rows outside 10-118 are never glass; the caps of GlassFront cover them.
    return (y > 10 && y < 118 && std::fabs(x - 32.0f) < half) ? 1.0f : 0.0f;
}

Canvas GlassBack()
{
    Canvas c(64, 128);
    c.Shade([](int x, int y) {
        return Bulb(x + 0.5f, y + 0.5f) > 0 ? Rgba{150, 190, 220, 70} : Rgba{0, 0, 0, 0};
    });
    return c;
}

Canvas Sand()
{
    Canvas c(64, 128);
    c.Shade([](int x, int y) {
        if (Bulb(x + 0.5f, y + 0.5f) == 0)
            return Rgba{0, 0, 0, 0};
        // The lower heap's surface is at row 82 in the middle and near row 93 at the walls, since
        // cos(32 / 24) is about 0.24.
        const float pile = 96.0f - 14.0f * std::cos((x - 32) / 24.0f);  // lower bulb: a heap
        const bool lower = y > 64 && y > pile;
        // The upper sand starts below row 40 at the centre and about row 50 at the walls, a funnel
        // sloping towards the neck.
        const bool upper = y < 64 && y > 40 + std::fabs(x - 32) * 0.3f;
        if (!lower && !upper)
            return Rgba{0, 0, 0, 0};
        return Shaded({220, 180, 100, 255}, 0.8f + 0.3f * Noise(x, y, 5));
    });
    return c;
}

Canvas GlassFront()
{
    Canvas c(64, 128);
    c.Shade([](int x, int y) {
        // The caps fill rows 0-9 and 118-127, exactly the rows Bulb leaves out.
        if (y < 10 || y >= 118)
            return Shaded({110, 70, 40, 255}, 0.8f + 0.3f * Noise(x / 2, y, 6));  // caps
        if (x < 5 || x > 58)
            return Shaded({110, 70, 40, 255}, 0.7f);  // posts
        const float inside = Bulb(x + 0.5f, y + 0.5f);
        // A pixel is edge when it is inside the glass but the point 2 px to its left or right is
        // not, which gives an outline about two pixels wide.
        const float edge = inside > 0 && (Bulb(x - 1.5f, y) == 0 || Bulb(x + 2.5f, y) == 0);
        if (edge)
            return Rgba{220, 240, 255, 150};
        // A thin highlight down x 20, left out within 14 rows of the neck, where the glass is
        // narrower than that.
        if (inside > 0 && std::fabs(x - 20.0f) < 1.5f && std::fabs(y - 64.0f) > 14)
            return Rgba{255, 255, 255, 90};  // a highlight
        return Rgba{0, 0, 0, 0};
    });
    return c;
}

Canvas Ornament()
{
    Canvas c(64, 16);
    c.Shade([](int x, int y) {
        // A wide flat band plus a small knob above its middle; min caps the sum at 1 where the two
        // overlap.
        const float a = Ellipse(x, y, 32, 10, 30, 6) + Ellipse(x, y, 32, 4, 6, 4);
        return Shaded({230, 190, 80, 255}, 0.8f + 0.2f * (y < 8), std::min(a, 1.0f));
    });
    return c;
}

Canvas SandStream()
{
    Canvas c(8, 32);
    c.Shade([](int x, int y) {
        const float grain = Noise(x, y, 7);
        // Grains above 0.45 get alpha 160-255, the rest keep a faint 40, so the stream never turns
        // fully clear.
        return grain > 0.45f ? Rgba{235, 200, 120, Byte(160 + 95 * grain)} : Rgba{235, 200, 120, 40};
    });
    return c;
}

Canvas Rocks(int w, int h, int seed, float (*shape)(int, int))
{
    Canvas c(w, h);
    c.Shade([&](int x, int y) {
        // The shape function returns the coverage, which also becomes the pixel's alpha; zero or
        // less leaves the pixel clear.
        const float inside = shape(x, y);
        if (inside <= 0.0f)
            return Rgba{0, 0, 0, 0};
        // Coarse 6-pixel blotches plus fine per-pixel noise; seed + 1 keeps the two layers from
        // matching.
        const float light = 0.5f + 0.35f * Noise(x / 6, y / 6, seed) + 0.15f * Noise(x, y, seed + 1);
        return Shaded({120, 115, 110, 255}, light, inside);
    });
    return c;
}

// The cliff around the waterfall: rock walls left and right of a channel at x 44..84.
float Cliff(int x, int y)
{
    // The channel sways up to 5 px left and right along its height.
    const float wobble = 5.0f * std::sin(y * 0.07f);
    if (x > 44 + wobble && x < 84 + wobble)
        return 0.0f;
    // Rows 0-6 stay clear above the rock.
    return y > 6 ? 1.0f : 0.0f;
}

float Boulders(int x, int y)
{
    float a = 0.0f;
    for (int i = 0; i < 5; ++i)
        a = std::max(a, Ellipse(x, y, 12.0f + i * 26.0f, 34.0f - (i % 2) * 6.0f, 18, 14));
    return a;
}

Canvas Pillar()
{
    Canvas c(64, 256);
    c.Shade([](int x, int y) {
        if (x < 8 || x > 55)
            return Rgba{0, 0, 0, 0};
        // sin above 0.85 marks a narrow dark band about every 31 rows, which gives the carved
        // rings.
        const float carving = std::sin(y * 0.2f) > 0.85f ? 0.6f : 1.0f;
        // Two eye sockets of radius 8 at (22, 60) and (42, 60). Each is capped at 1 before the
        // sum, and the 0.5 threshold below gives them a hard edge.
        const float socket = std::min(Ellipse(x, y, 22, 60, 8, 8), 1.0f) + std::min(Ellipse(x, y, 42, 60, 8, 8), 1.0f);
        if (socket > 0.5f)
            return Rgba{245, 235, 210, 255};  // the whites of the eyes
        // A dark mouth across rows 97-103, and the right-hand columns past 44 are 20% darker.
        const float mouth = (y > 96 && y < 104 && x > 18 && x < 46) ? 0.4f : 1.0f;
        const float light = (0.75f + 0.2f * Noise(x / 2, y / 8, 8)) * carving * mouth * (x > 44 ? 0.8f : 1.0f);
        return Shaded({150, 95, 50, 255}, light);
    });
    return c;
}

Canvas Pupil()
{
    Canvas c(10, 10);
    c.Shade([](int x, int y) {
        const float a = Ellipse(x + 0.5f, y + 0.5f, 5, 5, 4.5f, 4.5f);
        // A white catchlight near the upper left of the pupil; both parts fade with the disc's
        // soft rim.
        if (std::hypot(x - 3.5f, y - 3.5f) < 1.2f)
            return Rgba{255, 255, 255, Byte(255 * a)};
        return Rgba{20, 15, 10, Byte(255 * a)};
    });
    return c;
}

Canvas Eyelid()
{
    Canvas c(16, 12);
    c.Shade([](int x, int y) { return Shaded({140, 85, 45, 255}, 0.8f + 0.2f * Noise(x, y, 9)); });
    return c;
}

Canvas Grass()
{
    Canvas c(128, 48);
    c.Shade([](int x, int y) {
        // Each pair of columns gets one blade 20-44 px tall, and 48 - y is the height above the
        // bottom row.
        const float blade = 20.0f + 24.0f * Noise(x / 2, 0, 10);
        if (48 - y > blade)
            return Rgba{0, 0, 0, 0};
        return Shaded({70, 140, 50, 255}, 0.6f + 0.4f * (48 - y) / 48.0f);
    });
    return c;
}

Canvas Easel()
{
    Canvas c(96, 160);
    c.Shade([](int x, int y) {
        const auto leg = [&](float x0, float x1) {
            // The leg's x moves from x0 at the top row to x1 at the bottom, so legs (40, 8) and
            // (56, 88) splay outwards and (48, 48) stands straight.
            const float lx = x0 + (x1 - x0) * y / 160.0f;
            return std::fabs(x - lx) < 3.0f;
        };
        // The painting canvas and the ledge are tested before the legs, so they cover the legs
        // where they cross.
        if (x >= 14 && x < 82 && y >= 20 && y < 100)
            return Shaded({235, 225, 200, 255}, 0.9f + 0.1f * Noise(x, y, 11));  // the canvas
        if (y >= 100 && y < 106 && x >= 8 && x < 88)
            return Rgba{110, 70, 40, 255};  // the ledge
        if (leg(40, 8) || leg(56, 88) || leg(48, 48))
            return Rgba{120, 80, 45, 255};
        return Rgba{0, 0, 0, 0};
    });
    return c;
}

// A cloth; a sail tapers towards its top and bellies at its free edge.
Canvas Cloth(int w, int h, Rgba colour, int seed, bool sail = false)
{
    Canvas c(w, h);
    c.Shade([&](int x, int y) {
        if (sail) {
            // The sail reaches 35% of the width at the top and all of it at the bottom, plus a
            // belly of up to 3 px at mid-height; for w 48 that is about 17 px at the top and 48 at
            // the bottom.
            const float reach = w * (0.35f + 0.65f * y / float(h)) + 3.0f * std::sin(kPi * y / float(h));
            if (x > reach)
                return Rgba{0, 0, 0, 0};
        }
        // The seed shifts the folds, so the veil and the two sails get different folds.
        const float fold = 0.8f + 0.2f * std::sin(x * 0.4f + seed);
        return Shaded(colour, fold * (0.9f + 0.1f * Noise(x, y, seed)));
    });
    return c;
}

Canvas Boat()
{
    Canvas c(128, 48);
    c.Shade([](int x, int y) {
        // The bottom line is row 44 at the middle and row 14 at the ends; it rises above row 20
        // beyond about 57 px from the centre, so the hull spans roughly x 7 to 121.
        const float bottom = 44.0f - 10.0f * std::pow(std::fabs(x - 64.0f) / 64.0f, 2.0f) * 3.0f;
        // Above row 20 only columns 60-63 are drawn, and they form the mast.
        if (y < 20 || y > bottom)
            return (x >= 60 && x < 64 && y < 20) ? Rgba{100, 70, 40, 255} : Rgba{0, 0, 0, 0};  // the mast
        // The top four hull rows are lit as the gunwale; below them, planks alternate every 5
        // rows.
        return Shaded({120, 75, 40, 255}, y < 24 ? 1.1f : 0.75f + 0.1f * ((y / 5) % 2));
    });
    return c;
}

Canvas Leaf()
{
    Canvas c(64, 32);
    c.Shade([](int x, int y) {
        // The half-width follows a sine: 0 at both tips and 14 at the middle.
        const float half = 14.0f * std::sin(kPi * (x + 0.5f) / 64.0f);
        const float d = std::fabs(y + 0.5f - 16.0f);
        if (d > half)
            return Rgba{0, 0, 0, 0};
        // The midrib within 1 px of the centre line is 20% brighter.
        const float vein = d < 1.0f ? 1.2f : 1.0f;
        return Shaded({70, 150, 60, 255}, (0.7f + 0.3f * (1.0f - d / 16.0f)) * vein);
    });
    return c;
}

Canvas Liana()
{
    Canvas c(128, 16);
    c.Shade([](int x, int y) {
        // (x + 2y) slants the twist stripes across the strand.
        const float twist = std::sin((x + y * 2) * 0.35f);
        const float d = std::fabs(y + 0.5f - 8.0f) / 8.0f;
        // (1 - d) * 3 keeps the middle two thirds opaque and fades only the outer third of each
        // side.
        return Shaded({80, 120, 45, 255}, 0.6f + 0.3f * twist * (1.0f - d), std::clamp((1.0f - d) * 3.0f, 0.0f, 1.0f));
    });
    return c;
}

Canvas Ring()
{
    Canvas c(224, 224);
    c.Shade([](int x, int y) {
        const float r = std::hypot(x + 0.5f - 112.0f, y + 0.5f - 112.0f);
        // Only the band between radius 44 and 110 is stone; the hole shows CalendarBacking through
        // it.
        if (r > 110.0f || r < 44.0f)
            return Rgba{0, 0, 0, 0};
        // The groove darkens radii 52 to 100.
        const float groove = std::fabs(r - 76.0f) < 24.0f ? 0.8f : 1.0f;
        // Runes sit in a band 96-104 from the centre. The angle times 30 picks a step of 1/30
        // radian, and Noise marks about 40% of the steps.
        const float rune = (std::fabs(r - 100.0f) < 4.0f && Noise(int(std::atan2(y - 112.0f, x - 112.0f) * 30), 0, 12) > 0.6f)
                               ? 0.6f
                               : 1.0f;
        return Shaded({140, 135, 125, 255}, (0.7f + 0.25f * Noise(x / 3, y / 3, 13)) * groove * rune);
    });
    return c;
}

// The dark stone disc the ring is set in; its centre shows through the ring's hole.
Canvas CalendarBacking()
{
    Canvas c(240, 240);
    c.Shade([](int x, int y) {
        const float r = std::hypot(x + 0.5f - 120.0f, y + 0.5f - 120.0f);
        // Alpha ramps from 0 to 1 between radius 118 and 117, so the disc edge is one pixel soft.
        const float edge = std::clamp(118.0f - r, 0.0f, 1.0f);
        if (edge <= 0.0f)
            return Rgba{0, 0, 0, 0};
        const float rim = r > 110.0f ? 1.3f : 1.0f;
        // The rim past radius 110 is 30% brighter, and the whole disc darkens by up to 30% towards
        // the bottom.
        return Shaded({70, 62, 55, 255}, (0.55f + 0.2f * Noise(x / 4, y / 4, 21)) * rim * (1.0f - 0.3f * (y / 240.0f)),
                      edge);
    });
    return c;
}

// The rock ledge under the ring, where the torches' shadow falls.
Canvas Plinth()
{
    Canvas c(256, 40);
    c.Shade([](int x, int y) {
        // The top edge waves with a sine, and noise in 8-column steps roughens it.
        const float top = 6.0f + 3.0f * std::sin(x * 0.09f) + 2.0f * Noise(x / 8, 0, 22);
        // Within 10 columns of either end, the top drops by up to 10 px, so the plinth's ends
        // slope.
        const float side = std::min(x, 255 - x) < 10 ? 10.0f - std::min(x, 255 - x) : 0.0f;
        if (y < top + side)
            return Rgba{0, 0, 0, 0};
        // The first 4 rows under the surface are lit at 1.25 as the ledge's top face.
        const float surface = y < top + side + 4.0f ? 1.25f : 1.0f;
        return Shaded({125, 110, 95, 255}, (0.55f + 0.3f * Noise(x / 5, y / 5, 23)) * surface * (1.0f - 0.35f * y / 40.0f));
    });
    return c;
}

// A frame strip of carved wood with a vine along it, w x h; along x unless upright.
Canvas BorderStrip(int w, int h, bool upright)
{
    Canvas c(w, h);
    c.Shade([&](int x, int y) {
        const float along = upright ? float(y) : float(x);
        // across runs 0 to 1 over the strip's width, whichever way it lies, so one formula serves
        // all three strips.
        const float across = upright ? float(x) / float(w) : float(y) / float(h);
        const float grain = 0.8f + 0.2f * std::sin(along * 0.35f + 3.0f * Noise(int(along) / 9, 0, 24));
        // The bevel is 1 down the middle and 0.75 at both sides.
        const float bevel = 1.0f - 0.5f * std::fabs(across - 0.5f);
        Rgba wood = Shaded({110, 75, 45, 255}, grain * bevel);
        // The vine wanders up to 0.3 of the width off the middle, once every 2π / 0.08 ≈ 79 px
        // along the strip.
        const float vine = std::fabs(across - (0.5f + 0.3f * std::sin(along * 0.08f)));
        if (vine < 0.12f)
            wood = Mix(wood, {70, 130, 60, 255}, 0.8f);
        return wood;
    });
    return c;
}

// The warm glow of the evening sky over the treetops, fading out downwards.
Canvas SkyGlow()
{
    Canvas c(800, 200);
    c.Shade([](int x, int y) {
        const float fade = 1.0f - y / 200.0f;
        // The glow is centred on the top row at x 420, with radii of 420 across and 160 down.
        const float sun = std::clamp(1.0f - std::hypot((x - 420.0f) / 420.0f, y / 160.0f), 0.0f, 1.0f);
        // At (420, 0), fade and sun are both 1, so alpha is 255 × 0.42 ≈ 107; the far corners keep
        // only the faint 0.12 × fade.
        return Rgba{255, Byte(170 + 60 * sun), Byte(110 + 40 * sun), Byte(255 * (0.12f * fade + 0.3f * sun * sun))};
    });
    return c;
}

Canvas Gem(Rgba colour)
{
    Canvas c(kStoneSize, kStoneSize);
    c.Shade([&](int x, int y) {
        const float cx = kStoneSize / 2.0f;
        // Each pixel's distance is the larger offset plus 0.4 of the smaller one. An axis point
        // reaches the cutoff of 19 at offset 19, a diagonal point at 19 / 1.4 ≈ 13.6, so the
        // corners are cut and the stone looks faceted.
        const float d = std::max(std::fabs(x + 0.5f - cx), std::fabs(y + 0.5f - cx)) +
                        0.4f * std::min(std::fabs(x + 0.5f - cx), std::fabs(y + 0.5f - cx));
        if (d > cx - 1)
            return Rgba{0, 0, 0, 0};
        // Brightest at the centre and dimmer outwards, with the upper-left side lighter than the
        // lower-right.
        const float light = 1.15f - 0.6f * d / cx - 0.2f * (x + y) / (2.0f * kStoneSize);
        return Shaded(colour, light);
    });
    return c;
}

// Value noise smoothed between the corners of cells of the size, repeating every period cells across.
float SmoothNoise(float x, float y, int cell, int period, int seed)
{
    // floor, rather than truncation, keeps negative coordinates in the right cell.
    const int cx = static_cast<int>(std::floor(x / cell)), cy = static_cast<int>(std::floor(y / cell));
    const float fx = x / cell - cx, fy = y / cell - cy;
    // Only the column index wraps, by a positive modulo. Cells of 16 with a period of 4, and of 8
    // with a period of 8, both repeat every 64 px, the width of the Smoke picture, so it tiles
    // sideways.
    const auto at = [&](int i, int j) { return Noise(((i % period) + period) % period, j, seed); };
    // The smoothstep 3f² - 2f³ removes the creases a straight blend would leave at the cell edges.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = at(cx, cy) + (at(cx + 1, cy) - at(cx, cy)) * sx;
    const float bottom = at(cx, cy + 1) + (at(cx + 1, cy + 1) - at(cx, cy + 1)) * sx;
    return top + (bottom - top) * sy;
}

Canvas Smoke(float softness, float strength, int seed)
{
    Canvas c(64, 64);
    c.Shade([&](int x, int y) {
        const float across = std::sin(kPi * (y + 0.5f) / 64.0f);  // the band's width runs over v
        const float n = 0.6f * SmoothNoise(x + 0.5f, y + 0.5f, 16, 4, seed) +
                        0.4f * SmoothNoise(x + 0.5f, y + 0.5f, 8, 8, seed + 1);
        // The band is 0 at the top and bottom rows. The larger softness of 1.5 narrows it, while
        // the blur version's 0.6 widens it.
        const float a = std::pow(across, softness) * n * strength;
        return Rgba{240, 240, 250, Byte(255 * a)};
    });
    return c;
}

Canvas Lightning()
{
    Canvas c(128, 32);
    float path[129];
    float y = 16.0f;
    // The path is a random walk that moves up to 2 px per column and is pulled 8% back towards row
    // 16 each step, so it jitters without drifting off the picture.
    for (int x = 0; x <= 128; ++x) {
        y += (Noise(x, 0, 14) - 0.5f) * 4.0f;
        y += (16.0f - y) * 0.08f;
        path[x] = y;
    }
    c.Shade([&](int x, int row) {
        const float d = std::fabs(row + 0.5f - path[x]);
        const float core = std::clamp(1.5f - d, 0.0f, 1.0f);
        const float halo = std::clamp(1.0f - d / 9.0f, 0.0f, 1.0f);
        // ends is 0 at both ends of the bolt, so it fades in and out along its length.
        const float ends = std::sin(kPi * (x + 0.5f) / 128.0f);
        // The core is near-opaque, and the halo's alpha falls as a square out to 9 px.
        return Rgba{Byte(180 + 75 * core), Byte(200 + 55 * core), 255, Byte(255 * ends * std::max(core, halo * halo * 0.6f))};
    });
    return c;
}

// ---- effect files ----

struct StonePlace {
    // In the menu's coordinates, y up, like kRingX and kRingY.
    int x, y;  // centre
};

StonePlace Stone(int part)
{
    // Part 0 sits at the top, at π/2, and each later part is 45° further clockwise. Part 1 gives
    // 76 × 0.707 ≈ 53.7, rounded to 54, so its centre is (724, 484); part 2 is (746, 430).
    const float angle = kPi / 2.0f - part * kPi / 4.0f;
    return {kRingX + static_cast<int>(std::lround(kStoneRadius * std::cos(angle))),
            kRingY + static_cast<int>(std::lround(kStoneRadius * std::sin(angle)))};
}

// Eight points on the rim of a stone and its centre, the last point: the rim runs round, the mid-edge
// points lead inwards.
std::string EdgeGraphs()
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Written by the demo generator: the paths of the "
           "sparks over each calendar stone. -->\n<Stones>\n";
    // With kStoneSize 40, h is 18; for stone 0 at (670, 506), point 0 lands at (652, 488).
    const int h = kStoneSize / 2 - 2;
    // The points run round the rim from the corner at (-h, -h); even ids are corners and odd ids
    // are mid-edges.
    const int rim[8][2] = {{-h, -h}, {0, -h}, {h, -h}, {h, 0}, {h, h}, {0, h}, {-h, h}, {-h, 0}};
    for (int part = 0; part < 8; ++part) {
        const StonePlace s = Stone(part);
        out << "  <stone name=\"stone" << part << "\">\n    <points>";
        for (int i = 0; i < 8; ++i)
            out << "<point id=\"" << i << "\" x=\"" << s.x + rim[i][0] << "\" y=\"" << s.y + rim[i][1] << "\"/>";
        // The centre is always id 8, named again as lastPoint below.
        out << "<point id=\"8\" x=\"" << s.x << "\" y=\"" << s.y << "\"/></points>\n";
        out << "    <lastPoint id=\"8\"/>\n    <edges>";
        for (int i = 0; i < 8; ++i)
            out << "<edge id1=\"" << i << "\" id2=\"" << (i + 1) % 8 << "\"/>";
        // The odd ids, the mid-edges, each join the centre, which gives four spokes.
        for (int i = 1; i < 8; i += 2)
            out << "<edge id1=\"" << i << "\" id2=\"8\"/>";
        out << "</edges>\n  </stone>\n";
    }
    out << "</Stones>\n";
    return out.str();
}

// The effect name must match an Effect in kParticleEffects, which goes to fx/menuscene.xml.
const char* kSandglassEffects = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- Written by the demo generator: the dust where the sand lands. -->
<Effects>
  <effect name="MenuSandDust"><pos x="602" y="118"/></effect>
</Effects>
)";

// Both names must match Effects in kParticleEffects: the water is drawn under the scene and the
// mist above it.
const char* kWaterfallEffects = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- Written by the demo generator: the falling water behind the rocks and the mist in front. -->
<Effects>
  <undereffect name="MenuWaterfall" x="74" y="452"/>
  <aboveeffect name="MenuWaterfallMist" x="74" y="214"/>
</Effects>
)";

// The particle effects of the scene; every texture is the demo's spark. A rect emitter's angle counts from
// straight up, a point emitter's from the right.
const char* kParticleEffects = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- Written by the demo generator: the particle effects of the main-menu scene. -->
<Effects version="2">
  <Effect name="MenuWaterfall">
    <ParticleSystem name="water" texture="spark.png" numOfParticles="140" lifeInitial="1.6" lifeVariation="0.1"
                    startTime="1.6" additive="false" isVelocity="true" emitterType="rect" rectWidth="26" rectHeight="4"
                    emitterAngle="180" emitterRange="6">
      <Param name="v"><Key time="0" valueLower="110" valueUpper="130"/><Key time="1" valueLower="160" valueUpper="180"/></Param>
      <Param name="size"><Key time="0" valueLower="9" valueUpper="12"/><Key time="1" valueLower="12" valueUpper="15"/></Param>
      <Param name="red"><Key time="0" valueLower="150" valueUpper="180"/><Key time="1" valueLower="200" valueUpper="220"/></Param>
      <Param name="green"><Key time="0" valueLower="200" valueUpper="220"/><Key time="1" valueLower="230" valueUpper="240"/></Param>
      <Param name="blue"><Key time="0" valueLower="255" valueUpper="255"/><Key time="1" valueLower="255" valueUpper="255"/></Param>
      <Param name="alpha"><Key time="0" valueLower="200" valueUpper="230"/><Key time="0.9" valueLower="180" valueUpper="200"/><Key time="1" valueLower="0" valueUpper="0"/></Param>
    </ParticleSystem>
  </Effect>
  <Effect name="MenuWaterfallMist">
    <ParticleSystem name="mist" texture="spark.png" numOfParticles="40" lifeInitial="1.4" lifeVariation="0.4"
                    startTime="1.0" additive="true" isVelocity="true" emitterType="rect" rectWidth="40" rectHeight="6"
                    emitterAngle="0" emitterRange="120">
      <Param name="v"><Key time="0" valueLower="20" valueUpper="40"/><Key time="1" valueLower="5" valueUpper="10"/></Param>
      <Param name="size"><Key time="0" valueLower="8" valueUpper="12"/><Key time="1" valueLower="18" valueUpper="24"/></Param>
      <Param name="red"><Key time="0" valueLower="220" valueUpper="240"/><Key time="1" valueLower="220" valueUpper="240"/></Param>
      <Param name="green"><Key time="0" valueLower="235" valueUpper="250"/><Key time="1" valueLower="235" valueUpper="250"/></Param>
      <Param name="blue"><Key time="0" valueLower="255" valueUpper="255"/><Key time="1" valueLower="255" valueUpper="255"/></Param>
      <Param name="alpha"><Key time="0" valueLower="60" valueUpper="90"/><Key time="1" valueLower="0" valueUpper="0"/></Param>
    </ParticleSystem>
  </Effect>
  <Effect name="MenuSandDust">
    <ParticleSystem name="dust" texture="spark.png" numOfParticles="12" lifeInitial="0.8" lifeVariation="0.3"
                    startTime="0.5" additive="true" isVelocity="true" emitterType="point"
                    emitterAngle="90" emitterRange="140">
      <Param name="v"><Key time="0" valueLower="10" valueUpper="25"/><Key time="1" valueLower="2" valueUpper="5"/></Param>
      <Param name="size"><Key time="0" valueLower="2" valueUpper="4"/><Key time="1" valueLower="1" valueUpper="2"/></Param>
      <Param name="red"><Key time="0" valueLower="255" valueUpper="255"/><Key time="1" valueLower="255" valueUpper="255"/></Param>
      <Param name="green"><Key time="0" valueLower="210" valueUpper="230"/><Key time="1" valueLower="190" valueUpper="210"/></Param>
      <Param name="blue"><Key time="0" valueLower="120" valueUpper="150"/><Key time="1" valueLower="90" valueUpper="110"/></Param>
      <Param name="alpha"><Key time="0" valueLower="160" valueUpper="200"/><Key time="1" valueLower="0" valueUpper="0"/></Param>
    </ParticleSystem>
  </Effect>
  <Effect name="MenuTowerFire">
    <ParticleSystem name="fire" texture="spark.png" numOfParticles="24" lifeInitial="0.7" lifeVariation="0.2"
                    startTime="0.5" additive="true" isVelocity="true" emitterType="rect" rectWidth="12" rectHeight="4"
                    emitterAngle="0" emitterRange="30">
      <Param name="v"><Key time="0" valueLower="20" valueUpper="35"/><Key time="1" valueLower="5" valueUpper="10"/></Param>
      <Param name="size"><Key time="0" valueLower="8" valueUpper="11"/><Key time="1" valueLower="3" valueUpper="4"/></Param>
      <Param name="red"><Key time="0" valueLower="255" valueUpper="255"/><Key time="1" valueLower="255" valueUpper="255"/></Param>
      <Param name="green"><Key time="0" valueLower="180" valueUpper="210"/><Key time="1" valueLower="70" valueUpper="90"/></Param>
      <Param name="blue"><Key time="0" valueLower="80" valueUpper="100"/><Key time="1" valueLower="20" valueUpper="30"/></Param>
      <Param name="alpha"><Key time="0" valueLower="200" valueUpper="230"/><Key time="1" valueLower="0" valueUpper="0"/></Param>
    </ParticleSystem>
  </Effect>
  <Effect name="MenuTowerSmoke">
    <ParticleSystem name="smoke" texture="spark.png" numOfParticles="16" lifeInitial="2.5" lifeVariation="0.5"
                    startTime="1.0" additive="false" isVelocity="true" emitterType="point"
                    emitterAngle="90" emitterRange="20">
      <Param name="v"><Key time="0" valueLower="15" valueUpper="20"/><Key time="1" valueLower="8" valueUpper="10"/></Param>
      <Param name="size"><Key time="0" valueLower="6" valueUpper="8"/><Key time="1" valueLower="20" valueUpper="26"/></Param>
      <Param name="red"><Key time="0" valueLower="120" valueUpper="130"/><Key time="1" valueLower="150" valueUpper="160"/></Param>
      <Param name="green"><Key time="0" valueLower="120" valueUpper="130"/><Key time="1" valueLower="150" valueUpper="160"/></Param>
      <Param name="blue"><Key time="0" valueLower="125" valueUpper="135"/><Key time="1" valueLower="155" valueUpper="165"/></Param>
      <Param name="alpha"><Key time="0" valueLower="90" valueUpper="110"/><Key time="1" valueLower="0" valueUpper="0"/></Param>
    </ParticleSystem>
  </Effect>
  <Effect name="Menu_calendar_Edge">
    <ParticleSystem name="spark" texture="spark.png" numOfParticles="30" lifeInitial="0.5" lifeVariation="0.1"
                    startTime="0.3" additive="true" isVelocity="true" emitterType="point"
                    emitterAngle="0" emitterRange="360">
      <Param name="v"><Key time="0" valueLower="10" valueUpper="20"/><Key time="1" valueLower="2" valueUpper="4"/></Param>
      <Param name="size"><Key time="0" valueLower="6" valueUpper="8"/><Key time="1" valueLower="2" valueUpper="3"/></Param>
      <Param name="red"><Key time="0" valueLower="180" valueUpper="200"/><Key time="1" valueLower="120" valueUpper="140"/></Param>
      <Param name="green"><Key time="0" valueLower="220" valueUpper="240"/><Key time="1" valueLower="180" valueUpper="200"/></Param>
      <Param name="blue"><Key time="0" valueLower="255" valueUpper="255"/><Key time="1" valueLower="255" valueUpper="255"/></Param>
      <Param name="alpha"><Key time="0" valueLower="230" valueUpper="255"/><Key time="1" valueLower="0" valueUpper="0"/></Param>
    </ParticleSystem>
  </Effect>
  <Effect name="MenuStoneAppear">
    <ParticleSystem name="burst" texture="spark.png" numOfParticles="60" lifeInitial="1.2" lifeVariation="0.3"
                    startTime="0.4" additive="true" isVelocity="true" isEqual="true" emitterType="point"
                    emitterAngle="0" emitterRange="360" needStartDeadCounter="true" deadCountTime="1.5">
      <Param name="v"><Key time="0" valueLower="60" valueUpper="90"/><Key time="1" valueLower="5" valueUpper="10"/></Param>
      <Param name="size"><Key time="0" valueLower="8" valueUpper="12"/><Key time="1" valueLower="3" valueUpper="4"/></Param>
      <Param name="red"><Key time="0" valueLower="255" valueUpper="255"/><Key time="1" valueLower="200" valueUpper="220"/></Param>
      <Param name="green"><Key time="0" valueLower="240" valueUpper="255"/><Key time="1" valueLower="200" valueUpper="220"/></Param>
      <Param name="blue"><Key time="0" valueLower="200" valueUpper="220"/><Key time="1" valueLower="255" valueUpper="255"/></Param>
      <Param name="alpha"><Key time="0" valueLower="255" valueUpper="255"/><Key time="1" valueLower="0" valueUpper="0"/></Param>
    </ParticleSystem>
  </Effect>
  <Effect name="MenuStoneInner">
    <ParticleSystem name="sink" texture="spark.png" numOfParticles="40" lifeInitial="1.5" lifeVariation="0.3"
                    startTime="0.5" additive="true" isVelocity="true" emitterType="rect" rectWidth="36" rectHeight="36"
                    emitterAngle="0" emitterRange="40" needStartDeadCounter="true" deadCountTime="2">
      <Param name="v"><Key time="0" valueLower="20" valueUpper="40"/><Key time="1" valueLower="60" valueUpper="80"/></Param>
      <Param name="size"><Key time="0" valueLower="5" valueUpper="8"/><Key time="1" valueLower="2" valueUpper="3"/></Param>
      <Param name="red"><Key time="0" valueLower="230" valueUpper="255"/><Key time="1" valueLower="160" valueUpper="180"/></Param>
      <Param name="green"><Key time="0" valueLower="230" valueUpper="255"/><Key time="1" valueLower="160" valueUpper="180"/></Param>
      <Param name="blue"><Key time="0" valueLower="255" valueUpper="255"/><Key time="1" valueLower="220" valueUpper="240"/></Param>
      <Param name="alpha"><Key time="0" valueLower="200" valueUpper="230"/><Key time="1" valueLower="0" valueUpper="0"/></Param>
    </ParticleSystem>
  </Effect>
</Effects>
)";

// A seamless loop of filtered noise: a low rumble for the waterfall, a thin hiss for the falling sand.
std::vector<float> NoiseLoop(int rate, float seconds, float smoothing, float loudness, int seed)
{
    // 22050 × 3 s gives 66150 samples before the cross-fade.
    const int count = static_cast<int>(rate * seconds);
    std::vector<float> out(static_cast<std::size_t>(count));
    float low = 0.0f;
    for (int i = 0; i < count; ++i) {
        // The hash is seeded by the sample index, so each run gives the same sound; white runs
        // from -1 to 1.
        const float white = Noise(i, 0, seed) * 2.0f - 1.0f;
        // A one-pole low-pass: a small smoothing step follows the noise slowly, and a large one
        // follows it closely.
        low += (white - low) * smoothing;
        // Below 0.5, the low-passed rumble is boosted three times. Otherwise, subtracting it from
        // the white noise leaves the high hiss.
        out[static_cast<std::size_t>(i)] = smoothing < 0.5f ? low * 3.0f : white - low;
    }
    // Cross-fade the last tenth into the start so the loop has no click.
    const int fade = count / 10;
    // The first fade samples blend from all tail at i 0 towards all start, so the head picks up
    // where the tail leaves off.
    for (int i = 0; i < fade; ++i) {
        const float t = float(i) / float(fade);
        out[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(i)] * t +
                                           out[static_cast<std::size_t>(count - fade + i)] * (1.0f - t);
    }
    // The tail, now blended into the head, is dropped: 66150 becomes 59535 samples for the
    // waterfall. With fewer than 10 samples, fade is 0 and nothing is blended.
    out.resize(static_cast<std::size_t>(count - fade));
    for (float& v : out)
        v = std::clamp(v * loudness, -1.0f, 1.0f);
    return out;
}

bool WriteText(const std::string& path, const std::string& text)
{
    // Binary mode writes the text byte for byte, with no newline translation.
    std::ofstream out(path, std::ios::binary);
    out << text;
    // The stream's state reports a failed open or a failed write as false.
    return bool(out);
}

} // namespace

bool DrawDemoMenuScene(const std::string& gameFolder)
{
    const std::string folder = gameFolder + "/textures/menuscene/";
    std::error_code error;
    // The error_code form does not throw; a folder that cannot be made shows up only as failed
    // saves below.
    std::filesystem::create_directories(folder, error);
    std::filesystem::create_directories(gameFolder + "/fx", error);
    bool ok = true;
    const auto save = [&](const Canvas& canvas, const char* name) {
        // The save is on the left of &&, so it runs even after an earlier failure; ok only
        // collects the results.
        ok = SavePngImage(canvas.ToImage(), folder + name) && ok;
    };
    save(Branch(), "branch.png");
    save(Spear(), "spear.png");
    save(Glow(64, 64, {255, 190, 90, 255}), "torch_light.png");
    save(Glow(128, 64, {0, 0, 0, 255}), "torch_shadow.png");
    save(Tower(), "tower.png");
    save(Embrasure(), "embrasure.png");
    save(Ledge(), "embrasure_sec.png");
    save(GlassBack(), "sandglass_back.png");
    save(Sand(), "sandglass_sand.png");
    save(GlassFront(), "sandglass_front.png");
    save(Ornament(), "sandglass_decole.png");
    save(SandStream(), "sandglass_stream.png");
    // Both rock pictures share Rocks; the shape function decides where rock stands, and the seeds
    // give each its own grain.
    save(Rocks(128, 256, 20, &Cliff), "waterfall_mask.png");
    save(Rocks(128, 48, 22, &Boulders), "waterfall_border.png");
    save(Pillar(), "totem_pillar.png");
    save(Pupil(), "totem_eye.png");
    save(Eyelid(), "totem_eyelid.png");
    save(Grass(), "totem_grass.png");
    save(Easel(), "easel.png");
    save(Cloth(64, 64, {170, 40, 50, 255}, 3), "easel_veil.png");
    save(Boat(), "ship_boat.png");
    save(Cloth(48, 64, {235, 225, 205, 255}, 5, true), "ship_sail1.png");
    save(Cloth(40, 48, {225, 215, 195, 255}, 7, true), "ship_sail2.png");
    save(Leaf(), "leaf.png");
    save(Liana(), "liana.png");
    save(Ring(), "calendar_ring.png");
    save(CalendarBacking(), "calendar_backing.png");
    save(Plinth(), "calendar_plinth.png");
    save(BorderStrip(18, 600, true), "border_left.png");
    save(BorderStrip(800, 14, false), "border_top.png");
    // The top and bottom strips are drawn alike; the left strip runs upright.
    save(BorderStrip(800, 14, false), "border_bottom.png");
    save(SkyGlow(), "sky_glow.png");
    const Rgba gems[8] = {{220, 60, 60, 255},  {240, 150, 50, 255}, {230, 210, 70, 255},  {80, 200, 90, 255},
                          {70, 190, 210, 255}, {70, 110, 230, 255}, {150, 80, 220, 255}, {230, 230, 240, 255}};
    for (int i = 0; i < 8; ++i)
        ok = SavePngImage(Gem(gems[i]).ToImage(), folder + "calendar_stone" + std::to_string(i) + ".png") && ok;
    save(Smoke(1.5f, 0.6f, 30), "calendar_smoke.png");
    save(Smoke(0.6f, 0.35f, 40), "calendar_smoke_blur.png");
    save(Lightning(), "calendar_light.png");

    // The particle effects go to the fx folder; the three placement files and the spark paths go
    // to the game folder's root.
    ok = WriteText(gameFolder + "/fx/menuscene.xml", kParticleEffects) && ok;
    ok = WriteText(gameFolder + "/MenuSandglassEffects.xml", kSandglassEffects) && ok;
    ok = WriteText(gameFolder + "/MenuWaterfallEffects.xml", kWaterfallEffects) && ok;
    ok = WriteText(gameFolder + "/MenuCalendarEdgeEffect.xml", EdgeGraphs()) && ok;
    std::filesystem::create_directories(gameFolder + "/sound", error);
    const auto loop = [&](const std::vector<float>& samples, const char* name) {
        // Mono at 22050 Hz, the rate NoiseLoop is called with below.
        const std::vector<std::uint8_t> bytes = EncodeVorbis(1, 22050, samples);
        // An empty encoding counts as a failure and skips WriteBytes, since && stops there.
        ok = !bytes.empty() && WriteBytes(gameFolder + "/sound/" + name, bytes) && ok;
    };
    // Smoothing 0.08 takes the low-pass branch: a deep 3-second rumble, 2.7 s after the
    // cross-fade.
    loop(NoiseLoop(22050, 3.0f, 0.08f, 0.5f, 50), "waterfall.ogg");
    // Smoothing 0.9 takes the high-pass branch, which gives the thin, quieter hiss of the sand.
    loop(NoiseLoop(22050, 2.0f, 0.9f, 0.15f, 60), "sandflow.ogg");
    return ok;
}
