#include "tools/demogen/DemoFieldArt.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "foundation/MathConstants.h"
#include "render/ImageFiles.h"
#include "tools/demogen/Canvas.h"

// Sheets are painted in the game's texture coordinates: x to the right, y up from the picture's bottom row,
// so that the frame numbers and texel rectangles the field reads land on what is painted here.
namespace {

struct Palette {
    Rgba light;
    Rgba dark;
    Rgba accent;
    Rgba cellA;
    Rgba cellB;
};

// One palette per country: WildWest, Italy, England, China, Scandinavia, Japan, Greece, Africa.
const Palette kCountries[8] = {
    {{214, 160, 98, 255}, {110, 62, 30, 255}, {236, 196, 80, 255}, {120, 84, 52, 255}, {140, 100, 64, 255}},
    {{230, 214, 180, 255}, {120, 96, 70, 255}, {190, 70, 60, 255}, {88, 96, 70, 255}, {104, 112, 84, 255}},
    {{180, 180, 190, 255}, {70, 70, 84, 255}, {200, 60, 50, 255}, {60, 70, 92, 255}, {74, 86, 110, 255}},
    {{230, 70, 50, 255}, {110, 20, 20, 255}, {250, 200, 60, 255}, {90, 40, 36, 255}, {110, 52, 46, 255}},
    {{150, 190, 220, 255}, {50, 70, 100, 255}, {230, 230, 250, 255}, {46, 66, 92, 255}, {58, 82, 110, 255}},
    {{240, 210, 200, 255}, {90, 40, 60, 255}, {220, 60, 90, 255}, {70, 52, 70, 255}, {88, 66, 86, 255}},
    {{240, 240, 230, 255}, {80, 110, 150, 255}, {70, 130, 200, 255}, {70, 96, 120, 255}, {84, 112, 140, 255}},
    {{210, 150, 60, 255}, {90, 50, 20, 255}, {60, 150, 70, 255}, {104, 76, 40, 255}, {124, 92, 50, 255}},
};

const Rgba kWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};

Rgba WithAlpha(Rgba c, int a)
{
    c.a = uint8_t(std::clamp(a, 0, 255));
    return c;
}

// A sheet painted bottom-up.
class Sheet {
public:
    Sheet(int w, int h) : canvas(w, h) {}

    // inside(x, y) in sheet coordinates (y up), over the box [x0, x1) x [y0, y1).
    void Fill(int x0, int y0, int x1, int y1, const std::function<bool(float, float)>& inside, Rgba colour)
    {
        const int h = canvas.Height();
        canvas.Fill(x0, h - y1, x1, h - y0, [&](float x, float y) { return inside(x, float(h) - y); }, colour);
    }
    void Rect(float x0, float y0, float x1, float y1, Rgba colour)
    {
        Fill(int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1)),
             [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, colour);
    }
    void Disc(float cx, float cy, float r, Rgba colour)
    {
        Fill(int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2,
             [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, colour);
    }
    void Ring(float cx, float cy, float r0, float r1, Rgba colour)
    {
        Fill(int(cx - r1) - 1, int(cy - r1) - 1, int(cx + r1) + 2, int(cy + r1) + 2, [=](float x, float y) {
            const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            return d <= r1 * r1 && d >= r0 * r0;
        }, colour);
    }
    void Line(float x0, float y0, float x1, float y1, float width, Rgba colour)
    {
        const float minX = std::min(x0, x1) - width, maxX = std::max(x0, x1) + width;
        const float minY = std::min(y0, y1) - width, maxY = std::max(y0, y1) + width;
        Fill(int(minX), int(minY), int(maxX) + 1, int(maxY) + 1, [=](float x, float y) {
            const float dx = x1 - x0, dy = y1 - y0;
            const float len = dx * dx + dy * dy;
            float t = len > 0 ? ((x - x0) * dx + (y - y0) * dy) / len : 0.0f;
            t = std::clamp(t, 0.0f, 1.0f);
            const float px = x0 + t * dx - x, py = y0 + t * dy - y;
            return px * px + py * py <= width * width / 4.0f;
        }, colour);
    }
    // A soft radial glow, alpha falling to the rim.
    void Glow(float cx, float cy, float r, Rgba colour)
    {
        const int h = canvas.Height();
        for (int y = int(cy - r); y <= int(cy + r); ++y) {
            for (int x = int(cx - r); x <= int(cx + r); ++x) {
                const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) / r;
                if (d < 1.0f)
                    canvas.Blend(x, h - 1 - y, colour, (1.0f - d) * (1.0f - d));
            }
        }
    }
    // Makes the texels x0..x1, y0..y1 transparent again.
    void Clear(int x0, int x1, int y0, int y1)
    {
        const int h = canvas.Height();
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (x >= 0 && x < canvas.Width() && y >= 0 && y < h)
                    canvas.At(x, h - 1 - y) = Rgba{0, 0, 0, 0};
    }
    bool Save(const std::string& path) const { return SavePngImage(canvas.ToImage(), path); }

    Canvas canvas;
};

// The chip colours of the demo: the first six match the chip animations.
const Rgba kChipColours[16] = {{220, 40, 50, 255}, {40, 170, 60, 255}, {50, 90, 220, 255}, {240, 200, 30, 255},
    {160, 60, 200, 255}, {240, 130, 30, 255}, {40, 200, 200, 255}, {240, 240, 240, 255}, {140, 90, 40, 255},
    {255, 130, 190, 255}, {130, 255, 130, 255}, {130, 130, 255, 255}, {180, 180, 180, 255}, {90, 90, 90, 255},
    {255, 190, 130, 255}, {40, 150, 150, 255}};

// Glows and bonus columns by bonus kind: 0 flash, 1 bomb, 2 swap, 3 time.
const Rgba kBonusColours[4] = {{255, 230, 60, 255}, {255, 80, 40, 255}, {80, 150, 255, 255}, {90, 230, 110, 255}};

// Lower-left corner of a 40-pixel chip sheet frame, in sheet pixels.
void ChipFrameAt(int n, float& x, float& y)
{
    x = float(n % 6 * 40);
    y = float(256 - (n / 6 + 1) * 40);
}

void ObjectFrameAt(int n, float& x, float& y)
{
    x = float(n % 6 * 42);
    y = float(256 - (n / 6 + 1) * 42 + 2);
}

void BonusPicture(Sheet& s, int kind, float x, float y)
{
    const float cx = x + 20, cy = y + 20;
    const Rgba colour = kBonusColours[kind];
    s.Disc(cx, cy, 18, Mix(colour, kBlack, 0.55f));
    s.Disc(cx, cy, 16, colour);
    s.Disc(cx - 5, cy + 6, 5, WithAlpha(kWhite, 150));
    switch (kind) {
    case 0: // a lightning bolt
        s.Line(cx + 5, cy + 12, cx - 3, cy + 1, 4, kWhite);
        s.Line(cx - 3, cy + 1, cx + 4, cy - 1, 4, kWhite);
        s.Line(cx + 4, cy - 1, cx - 5, cy - 12, 4, kWhite);
        break;
    case 1: // a bomb with its fuse
        s.Disc(cx, cy - 2, 9, {30, 30, 30, 255});
        s.Line(cx + 5, cy + 6, cx + 10, cy + 12, 2.5f, {120, 80, 40, 255});
        s.Disc(cx + 11, cy + 13, 3, {255, 240, 120, 255});
        break;
    case 2: // two arrows swapping
        s.Line(cx - 10, cy + 4, cx + 10, cy + 4, 3, kWhite);
        s.Line(cx + 10, cy + 4, cx + 5, cy + 9, 3, kWhite);
        s.Line(cx + 10, cy - 4, cx - 10, cy - 4, 3, kWhite);
        s.Line(cx - 10, cy - 4, cx - 5, cy - 9, 3, kWhite);
        break;
    default: // a clock
        s.Ring(cx, cy, 9, 12, kWhite);
        s.Line(cx, cy, cx, cy + 8, 2.5f, kWhite);
        s.Line(cx, cy, cx + 6, cy, 2.5f, kWhite);
        break;
    }
}

// The chip sheet: four bonus glows across the top quarter, then the 40-pixel frames the board uses.
Sheet ChipSheet()
{
    Sheet s(256, 256);
    for (int k = 0; k < 4; ++k)
        s.Glow(float(k * 64 + 32), 224, 32, kBonusColours[k]);
    float x = 0, y = 0;
    for (int k = 0; k < 4; ++k) {
        ChipFrameAt(12 + k, x, y);
        BonusPicture(s, k, x, y);
    }
    // 16: debris, a heap of grey rubble.
    ChipFrameAt(16, x, y);
    for (int i = 0; i < 7; ++i)
        s.Disc(x + 8 + float(i * 37 % 25), y + 8 + float(i * 13 % 20), 6 + float(i % 3), Mix({120, 110, 100, 255}, kBlack, 0.1f * float(i % 4)));
    // 23: a stone boulder.
    ChipFrameAt(23, x, y);
    s.Disc(x + 20, y + 19, 17, {70, 68, 66, 255});
    s.Disc(x + 20, y + 20, 15, {130, 126, 120, 255});
    s.Disc(x + 14, y + 26, 5, {170, 166, 160, 255});
    s.Line(x + 12, y + 12, x + 24, y + 18, 2, {80, 78, 74, 255});
    // 28, 29: the pulsing bonus, a golden ring and its bright core.
    ChipFrameAt(28, x, y);
    s.Ring(x + 20, y + 20, 11, 18, {210, 160, 40, 255});
    s.Ring(x + 20, y + 20, 13, 16, {255, 220, 90, 255});
    ChipFrameAt(29, x, y);
    s.Disc(x + 20, y + 20, 10, {255, 250, 200, 255});
    s.Glow(x + 20, y + 20, 16, {255, 230, 120, 255});
    // 30: the chain, links across the middle of the frame.
    ChipFrameAt(30, x, y);
    for (int i = 0; i < 5; ++i) {
        const float lx = x + 4 + float(i) * 8;
        if (i % 2 == 0)
            s.Ring(lx, y + 20, 3, 6, {150, 150, 160, 255});
        else
            s.Rect(lx - 5, y + 18, lx + 5, y + 22, {110, 110, 120, 255});
    }
    // 31: the padlock.
    ChipFrameAt(31, x, y);
    s.Ring(x + 20, y + 22, 5, 8, {170, 170, 180, 255});
    s.Rect(x + 11, y + 8, x + 29, y + 22, {200, 160, 40, 255});
    s.Rect(x + 13, y + 10, x + 27, y + 20, {240, 200, 70, 255});
    s.Disc(x + 20, y + 16, 2.5f, {60, 40, 10, 255});
    // 32: the ice of ice chips, 33: the thicker ice of frozen chips.
    for (int n : {32, 33}) {
        ChipFrameAt(n, x, y);
        const int alpha = n == 32 ? 90 : 150;
        s.Rect(x + 1, y + 1, x + 39, y + 39, WithAlpha({180, 230, 255, 255}, alpha));
        s.Line(x + 5, y + 30, x + 16, y + 22, 1.5f, WithAlpha(kWhite, 220));
        s.Line(x + 16, y + 22, x + 30, y + 26, 1.5f, WithAlpha(kWhite, 220));
        s.Line(x + 22, y + 8, x + 33, y + 16, 1.5f, WithAlpha(kWhite, 200));
        if (n == 33)
            s.Rect(x + 1, y + 34, x + 39, y + 39, WithAlpha(kWhite, 200));
    }
    return s;
}

// The object sheet: boxes, double boxes, the rolling stone, sand and the time bomb.
Sheet ObjectSheet()
{
    Sheet s(256, 256);
    float x = 0, y = 0;
    for (int n = 0; n < 4; ++n) {
        ObjectFrameAt(n, x, y);
        const Rgba wood = Mix({170, 110, 50, 255}, kBlack, 0.08f * float(n));
        s.Rect(x + 1, y + 1, x + 39, y + 39, Mix(wood, kBlack, 0.4f));
        s.Rect(x + 3, y + 3, x + 37, y + 37, wood);
        s.Line(x + 5, y + 5, x + 35, y + 35, 4, Mix(wood, kBlack, 0.3f));
        s.Rect(x + 3, y + 18, x + 37, y + 22, Mix(wood, kBlack, 0.25f));
    }
    for (int n = 6; n < 10; ++n) {
        ObjectFrameAt(n, x, y);
        const Rgba wood = {120, 80, 40, 255};
        s.Rect(x + 1, y + 1, x + 39, y + 39, {60, 60, 70, 255});
        s.Rect(x + 4, y + 4, x + 36, y + 36, wood);
        s.Rect(x + 4, y + 10, x + 36, y + 14, {150, 150, 160, 255});
        s.Rect(x + 4, y + 26, x + 36, y + 30, {150, 150, 160, 255});
        s.Line(x + 6, y + 6, x + 34, y + 34, 3, Mix(wood, kBlack, 0.3f));
    }
    ObjectFrameAt(18, x, y);
    s.Disc(x + 20, y + 19, 17, {60, 50, 40, 255});
    s.Disc(x + 20, y + 20, 15, {150, 110, 70, 255});
    s.Ring(x + 20, y + 20, 6, 8, {110, 80, 50, 255});
    // 20: sand. The field draws a picture twice the cell's size centred on the frame; the pile stays on its
    // own cell, so it never lies over the board's frame or a neighbour.
    ObjectFrameAt(20, x, y);
    s.Fill(int(x - 20), int(y - 20), int(x + 60), int(y + 60), [=](float px, float py) {
        const float dx = (px - (x + 20)) / 19.0f, dy = (py - (y + 1)) / 25.0f;
        return dx * dx + dy * dy <= 1.0f && py >= y + 1;
    }, {226, 190, 120, 255});
    s.Fill(int(x - 20), int(y - 20), int(x + 60), int(y + 60), [=](float px, float py) {
        const float dx = (px - (x + 15)) / 7.0f, dy = (py - (y + 14)) / 5.0f;
        return dx * dx + dy * dy <= 1.0f;
    }, {246, 222, 160, 255});
    // 30: the time bomb, dynamite sticks above a dark timer window.
    ObjectFrameAt(30, x, y);
    const float bx = x + 30, by = y;
    for (int i = 0; i < 4; ++i)
        s.Rect(bx + 12 + float(i * 9), by + 22, bx + 19 + float(i * 9), by + 39, {200, 40, 30, 255});
    s.Rect(bx + 8, by + 6, bx + 52, by + 24, {40, 40, 40, 255});
    s.Rect(bx + 11, by + 9, bx + 49, by + 21, {30, 90, 40, 255});
    return s;
}

// Fragments: the chips' shards in rows of 20 pixels, the obstacles' in one band, the objects' in 50-pixel frames.
Sheet ChipFragments()
{
    Sheet s(512, 512);
    for (int k = 0; k < 20; ++k) {
        const float y = float(512 - 20 * (k + 1));
        const Rgba colour = kChipColours[k % 16];
        for (int i = 0; i < 10; ++i) {
            const float x = float(i * 20);
            s.Fill(int(x), int(y), int(x + 20), int(y + 20), [=](float px, float py) {
                const float u = px - x, v = py - y;
                return u + v > 4 + float(i % 3) * 2 && u < 18 && v < 18 && u - v < 10;
            }, colour);
        }
    }
    return s;
}

Sheet ObstacleFragments()
{
    Sheet s(512, 64);
    for (int i = 0; i < 10; ++i) {
        const float x = float(i * 20);
        for (int band = 0; band < 3; ++band) {
            const float y = float(4 + band * 20);
            s.Fill(int(x), int(y), int(x + 20), int(y + 20), [=](float px, float py) {
                const float u = px - x, v = py - y;
                return u > 2 && v > 2 && u + v < 32 - float(i % 4) * 2;
            }, band == 0 ? Rgba{150, 150, 160, 255} : Rgba{110, 104, 96, 255});
        }
    }
    return s;
}

Sheet ObjectFragments()
{
    Sheet s(256, 256);
    const auto frame = [&](int row, int column, Rgba colour, bool round) {
        const float x = float(column * 50), y = float(256 - 50 * (row + 1));
        if (round) {
            s.Disc(x + 25, y + 25, 10 + float(column % 3) * 3, colour);
        } else {
            s.Rect(x + 8, y + 20, x + 42, y + 30, Mix(colour, kBlack, 0.3f));
            s.Rect(x + 10, y + 21, x + 40, y + 29, colour);
        }
    };
    for (int i = 0; i < 5; ++i)
        frame(0, i, {170, 110, 50, 255}, false);
    for (int i = 0; i < 4; ++i)
        frame(1, i, {200, 50, 40, 255}, false);
    for (int i = 0; i < 8; ++i)
        frame(2 + i / 5, i % 5, {140, 110, 80, 255}, true);
    return s;
}

// A stage's cell background: 11 x 11 cells of 40 pixels, two tones with a soft bevel.
Sheet CellBackground(const Palette& p)
{
    Sheet s(440, 440);
    for (int cy = 0; cy < 11; ++cy) {
        for (int cx = 0; cx < 11; ++cx) {
            const Rgba base = (cx + cy) % 2 ? p.cellA : p.cellB;
            const float x = float(cx * 40), y = float(cy * 40);
            s.Rect(x, y, x + 40, y + 40, Mix(base, kBlack, 0.25f));
            s.Rect(x + 1, y + 1, x + 39, y + 39, base);
            s.Rect(x + 2, y + 36, x + 38, y + 38, Mix(base, kWhite, 0.12f));
        }
    }
    return s;
}

// ---------------------------------------------------------------------------------------------------------
// The country sheet: the frame pictures, the hanging ornaments and the border decorations

// Frame picture p at the sheet's 40-pixel grid, 11 per row from the top.
void FramePictureAt(int p, float& x, float& y)
{
    x = float(p % 11 * 40);
    y = float(256 - (p / 11 + 1) * 40);
}

// The frame's band around the board for one outline corner: the four cells around the corner point, bit 1
// upper-left, 2 upper-right, 4 lower-left, 8 lower-right; the piece lies at (dx, dy) from the cell grid.
void FramePicture(Sheet& s, int p, int w, int h, int corner, float pieceX, float pieceY, const Palette& pal)
{
    float x = 0, y = 0;
    FramePictureAt(p, x, y);
    const auto filled = [corner](float wx, float wy) {
        const int qx = int(std::floor(wx / 40.0f)), qy = int(std::floor(wy / 40.0f));
        if (qx == -1 && qy == 0)
            return (corner & 1) != 0;
        if (qx == 0 && qy == 0)
            return (corner & 2) != 0;
        if (qx == -1 && qy == -1)
            return (corner & 4) != 0;
        if (qx == 0 && qy == -1)
            return (corner & 8) != 0;
        return false;
    };
    // Distance from a point outside the cells to the nearest filled cell, sampled coarsely.
    const auto distance = [&](float wx, float wy) {
        float best = 99.0f;
        for (int qx = -1; qx <= 0; ++qx) {
            for (int qy = -1; qy <= 0; ++qy) {
                if (!filled(float(qx * 40) + 1, float(qy * 40) + 1))
                    continue;
                const float nx = std::clamp(wx, float(qx * 40), float(qx * 40 + 40));
                const float ny = std::clamp(wy, float(qy * 40), float(qy * 40 + 40));
                best = std::min(best, std::hypot(wx - nx, wy - ny));
            }
        }
        return best;
    };
    const int sx = int(x), sy = int(y);
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            // World position relative to the corner point.
            const float wx = pieceX + float(px) + 0.5f, wy = pieceY + float(py) + 0.5f;
            const bool in = filled(wx, wy);
            const float d = in ? 0.0f : distance(wx, wy);
            Rgba colour{0, 0, 0, 0};
            if (!in && d <= 9.0f)
                colour = d < 2.0f ? pal.dark : (d < 7.0f ? Mix(pal.light, pal.dark, d / 14.0f) : pal.dark);
            if (colour.a == 0)
                continue;
            s.canvas.Blend(sx + px, 255 - (sy + py), colour, 1.0f);
        }
    }
    // The outer corners carry a stud.
    if ((corner == 1 || corner == 2 || corner == 4 || corner == 8) && w == 80 && h == 80) {
        const float cx = x - pieceX + (corner == 1 || corner == 4 ? 6.0f : -6.0f);
        const float cy = y - pieceY + (corner == 1 || corner == 2 ? -6.0f : 6.0f);
        s.Disc(cx, cy, 8, pal.dark);
        s.Disc(cx, cy, 6, pal.accent);
    }
}

void FramePictures(Sheet& s, const Palette& pal)
{
    // Picture, size, outline case and the piece's corner relative to the corner point, as the field places them.
    // The inner-corner pictures are painted for the case that shows them alone; two of them make a diagonal.
    struct Shape {
        int p, w, h, corner;
        float x, y;
    };
    const Shape shapes[] = {
        {47, 80, 80, 1, -20, -60}, {44, 80, 80, 2, -60, -60}, {46, 40, 80, 3, -20, -60}, {14, 80, 80, 4, -20, -20},
        {25, 80, 40, 5, -20, -20}, {5, 40, 40, 7, -20, -20},   {17, 40, 40, 14, -20, -20}, {11, 80, 80, 8, -60, -20},
        {6, 40, 40, 11, -20, -20}, {16, 40, 40, 13, -20, -20}, {22, 80, 40, 10, -60, -20}, {13, 40, 80, 12, -20, -20},
    };
    for (const Shape& shape : shapes)
        FramePicture(s, shape.p, shape.w, shape.h, shape.corner, shape.x, shape.y, pal);
}

// A decoration piece: a framed panel with the country's accent, in the texel rectangle.
void Piece(Sheet& s, int x0, int x1, int y0, int y1, const Palette& pal, int style)
{
    const float w = float(x1 - x0), h = float(y1 - y0);
    const float cx = float(x0) + w / 2, cy = float(y0) + h / 2;
    switch (style) {
    case 0: // a crest: an arch over a plinth
        s.Fill(x0, y0, x1, y1, [=](float x, float y) {
            const float dx = (x - cx) / (w / 2), dy = (y - float(y0)) / h;
            return dx * dx + dy * dy <= 1.0f;
        }, pal.dark);
        s.Fill(x0, y0, x1, y1, [=](float x, float y) {
            const float dx = (x - cx) / (w / 2 - 4), dy = (y - float(y0)) / (h - 4);
            return dx * dx + dy * dy <= 1.0f;
        }, pal.light);
        s.Disc(cx, float(y0) + h * 0.45f, std::min(w, h) * 0.18f, pal.accent);
        break;
    case 1: // a column
        s.Rect(cx - w * 0.3f, float(y0), cx + w * 0.3f, float(y1), pal.dark);
        s.Rect(cx - w * 0.24f, float(y0) + 6, cx + w * 0.24f, float(y1) - 6, pal.light);
        s.Rect(cx - w * 0.45f, float(y1) - 8, cx + w * 0.45f, float(y1), pal.accent);
        s.Rect(cx - w * 0.45f, float(y0), cx + w * 0.45f, float(y0) + 8, pal.accent);
        break;
    default: // a corner knot
        s.Disc(cx, cy, std::min(w, h) * 0.4f, pal.dark);
        s.Disc(cx, cy, std::min(w, h) * 0.32f, pal.accent);
        s.Disc(cx, cy, std::min(w, h) * 0.14f, pal.light);
        break;
    }
}

// The texel rectangles each country's decorations read (see the decoration tables of the field). Where a
// piece reaches over the board's outer cells, that part stays transparent so the chips show.
void Decorations(Sheet& s, int country, const Palette& p)
{
    switch (country) {
    case 1:
        Piece(s, 37, 60, 15, 55, p, 2);
        Piece(s, 60, 83, 15, 55, p, 2);
        Piece(s, 200, 368, 56, 136, p, 0);
        s.Clear(200, 368, 56, 77);
        break;
    case 2:
        Piece(s, 200, 416, 55, 135, p, 0);
        s.Clear(200, 416, 55, 76);
        break;
    case 3:
        Piece(s, 360, 400, 175, 255, p, 2);
        Piece(s, 360, 400, 95, 175, p, 2);
        Piece(s, 400, 440, 175, 255, p, 2);
        Piece(s, 400, 440, 95, 175, p, 2);
        s.Clear(380, 420, 175, 196);
        s.Clear(380, 420, 154, 175);
        Piece(s, 200, 280, 16, 176, p, 1);
        Piece(s, 280, 360, 16, 176, p, 1);
        s.Clear(260, 300, 16, 176);
        // The torches burn in a niche of each column, where the field lights them: 43 and 41 pixels from
        // the left and 97 from the bottom of the left and right column.
        for (const float tx : {243.0f, 321.0f}) {
            s.Clear(int(tx) - 11, int(tx) + 11, 103, 150);
            s.Rect(tx - 9.0f, 103.0f, tx + 9.0f, 109.0f, p.dark);
            s.Rect(tx - 2.0f, 95.0f, tx + 2.0f, 103.0f, p.dark);
        }
        break;
    case 4:
        Piece(s, 300, 424, 176, 246, p, 0);
        s.Clear(300, 424, 176, 197);
        Piece(s, 280, 360, 96, 176, p, 2);
        Piece(s, 200, 280, 96, 176, p, 2);
        s.Clear(280, 329, 96, 147);
        s.Clear(231, 280, 96, 147);
        break;
    case 5:
        Piece(s, 293, 307, 138, 248, p, 1);
        Piece(s, 200, 280, 15, 95, p, 2);
        Piece(s, 200, 280, 96, 176, p, 2);
        Piece(s, 280, 360, 15, 95, p, 2);
        Piece(s, 320, 400, 95, 175, p, 2);
        s.Clear(260, 280, 15, 35);
        s.Clear(200, 220, 96, 116);
        s.Clear(340, 360, 75, 95);
        s.Clear(320, 340, 155, 175);
        break;
    case 6:
        Piece(s, 280, 440, 176, 246, p, 0);
        s.Clear(280, 440, 176, 197);
        break;
    case 7:
        Piece(s, 228, 280, 16, 176, p, 1);
        Piece(s, 280, 332, 16, 176, p, 1);
        s.Clear(256, 300, 16, 176);
        break;
    default:
        Piece(s, 200, 360, 136, 176, p, 0);
        s.Clear(200, 360, 136, 152);
        Piece(s, 200, 320, 55, 135, p, 0);
        s.Clear(200, 320, 114, 135);
        Piece(s, 360, 400, 136, 256, p, 1);
        Piece(s, 400, 440, 136, 256, p, 1);
        s.Clear(380, 420, 136, 256);
        break;
    }
}

// The hanging ornaments of stages 1, 4, 6 and 8: a stiff charm, a rope's top and its lower part.
void Ornaments(Sheet& s, int stage, const Palette& p)
{
    const auto charm = [&](float x0, float x1, float y0, float y1) {
        const float cx = (x0 + x1) / 2;
        s.Line(cx, y1, cx, y0 + (y1 - y0) * 0.35f, 3, p.dark);
        s.Disc(cx, y0 + (y1 - y0) * 0.22f, (x1 - x0) * 0.35f, p.dark);
        s.Disc(cx, y0 + (y1 - y0) * 0.22f, (x1 - x0) * 0.27f, p.accent);
    };
    const auto rope = [&](float x0, float x1, float y0, float y1) {
        const float cx = (x0 + x1) / 2;
        s.Line(cx, y0, cx, y1, 3, p.dark);
    };
    const auto tassel = [&](float x0, float x1, float y0, float y1) {
        const float cx = (x0 + x1) / 2;
        s.Line(cx, y1, cx, y0 + 14, 3, p.dark);
        s.Disc(cx, y0 + 10, (x1 - x0) * 0.3f, p.accent);
    };
    switch (stage) {
    case 1:
        charm(400, 440, 136, 216);
        charm(360, 400, 136, 216);
        rope(320, 360, 176, 216);
        rope(280, 320, 176, 216);
        tassel(320, 360, 136, 176);
        tassel(280, 320, 136, 176);
        break;
    case 4:
        charm(195, 240, 16, 96);
        break;
    case 6:
        charm(200, 240, 56, 136);
        charm(240, 280, 56, 136);
        break;
    case 8:
        charm(400, 440, 56, 136);
        charm(360, 400, 56, 136);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The head-up display

Sheet Panel(int w, int h, Rgba fill, Rgba rim, int radius)
{
    Sheet s(w, h);
    const float r = float(radius);
    const auto rounded = [=](float inset) {
        return [=](float x, float y) {
            const float x0 = inset, y0 = inset, x1 = float(w) - inset, y1 = float(h) - inset;
            const float dx = std::max({x0 + r - x, 0.0f, x - (x1 - r)});
            const float dy = std::max({y0 + r - y, 0.0f, y - (y1 - r)});
            return x >= x0 && x <= x1 && y >= y0 && y <= y1 && dx * dx + dy * dy <= r * r;
        };
    };
    s.Fill(0, 0, w, h, rounded(0), rim);
    s.Fill(0, 0, w, h, rounded(4), fill);
    return s;
}

struct Output {
    std::string folder;
    bool ok = true;
    void Save(const Sheet& sheet, const std::string& name) { ok = sheet.Save(folder + "/" + name) && ok; }
};

constexpr int kAmuletSize = 136;

void AmuletBase(Sheet& sheet, float cx, float cy)
{
    sheet.Disc(cx, cy, 66, {90, 60, 20, 255});
    sheet.Disc(cx, cy, 62, {190, 140, 50, 255});
    sheet.Ring(cx, cy, 50, 54, {120, 80, 30, 255});
    sheet.Disc(cx, cy, 34, {60, 40, 20, 255});
}

void Amulet(Output& out)
{
    constexpr int kSize = kAmuletSize;
    const float c = kSize / 2.0f;
    Sheet base(kSize, kSize);
    AmuletBase(base, c, c);
    out.Save(base, "amulet_base.png");
    for (int i = 0; i < 24; ++i) {
        Sheet ray(kSize, kSize);
        const float a = float(i) / 23.0f * 2.0f * kPi + kPi / 2.0f;
        const float ca = std::cos(a), sa = std::sin(a);
        ray.Line(c + 36 * ca, c + 36 * sa, c + 58 * ca, c + 58 * sa, 7, {255, 210, 60, 255});
        ray.Line(c + 38 * ca, c + 38 * sa, c + 56 * ca, c + 56 * sa, 3, {255, 250, 200, 255});
        out.Save(ray, "amulet_ray_" + std::to_string(i) + ".png");
    }
    for (bool active : {false, true}) {
        Sheet face(kSize, kSize);
        face.Disc(c, c, 30, active ? Rgba{255, 200, 40, 255} : Rgba{150, 120, 70, 255});
        face.Disc(c - 10, c + 6, 4, {40, 20, 0, 255});
        face.Disc(c + 10, c + 6, 4, {40, 20, 0, 255});
        face.Line(c - 10, c - 10, c + 10, c - 10, 3, {40, 20, 0, 255});
        if (active)
            face.Glow(c, c, 40, {255, 240, 150, 160});
        out.Save(face, std::string("amulet_face_") + (active ? "active" : "inactive") + ".png");
    }
}

void BottomBar(Output& out)
{
    // The time bar: a dark groove in a bronze frame, the green filling and the glass over it.
    Sheet back = Panel(364, 34, {30, 24, 18, 255}, {150, 110, 50, 255}, 10);
    out.Save(back, "timer_back.png");
    Sheet fill(308, 22);
    fill.canvas.Shade([](int, int y) {
        return Mix({120, 240, 90, 255}, {30, 130, 40, 255}, float(y) / 21.0f);
    }); // painted rows from the top: the bright edge on top
    out.Save(fill, "timer_texture.png");
    Sheet glass(315, 12);
    glass.Rect(0, 0, 315, 12, {255, 255, 255, 50});
    glass.Rect(0, 8, 315, 12, {255, 255, 255, 90});
    out.Save(glass, "timer_empty.png");
    Sheet star(32, 32);
    star.Disc(16, 16, 12, {255, 220, 60, 255});
    out.Save(star, "timer_star.png");
    out.Save(Panel(240, 28, {40, 30, 24, 255}, {160, 120, 60, 255}, 10), "moves_substrate.png");
}

void Pictures(Output& out)
{
    for (int n = 0; n <= 8; ++n) {
        const Palette& p = kCountries[n % 8];
        Sheet slot = Panel(256, 176, WithAlpha(Mix(p.dark, kBlack, 0.5f), 200), p.light, 14);
        slot.Ring(18, 18, 6, 9, p.accent);
        slot.Ring(238, 18, 6, 9, p.accent);
        slot.Ring(18, 158, 6, 9, p.accent);
        slot.Ring(238, 158, 6, 9, p.accent);
        out.Save(slot, "slot_" + std::to_string(n) + ".png");
    }
    // The cap over the board's top edge and the closed bonus panel.
    Sheet cap(280, 74);
    // A thin bar along the top edge: the challenge panel slides out from under it.
    cap.Fill(0, 0, 280, 74, [](float x, float y) {
        const float dx = (x - 140.0f) / 140.0f;
        return y > 64.0f + 6.0f * dx * dx;
    }, {120, 84, 40, 255});
    cap.Disc(8, 66, 6, {230, 190, 70, 255});
    cap.Disc(272, 66, 6, {230, 190, 70, 255});
    out.Save(cap, "field_cap.png");
    out.Save(Panel(240, 200, {60, 44, 30, 255}, {140, 100, 50, 255}, 8), "close_bonus_up.png");
    out.Save(Panel(240, 80, {60, 44, 30, 255}, {140, 100, 50, 255}, 8), "close_bonus_down.png");
    out.Save(Panel(256, 36, {90, 64, 36, 255}, {180, 130, 60, 255}, 6), "close_bonus_cap.png");
    Sheet star(48, 48);
    star.Fill(0, 0, 48, 48, [](float x, float y) {
        const float a = std::atan2(y - 24, x - 24), r = std::hypot(x - 24, y - 24);
        return r < 12.0f + 10.0f * std::pow(std::fabs(std::cos(2.5f * a)), 3.0f);
    }, {255, 210, 40, 255});
    out.Save(star, "score_star.png");
    // The statistics: the challenge star's empty slot, the sign of a new record, the page the
    // results stand on and the bars and sides of the opening panels (the challenge choice uses them too).
    const auto starShape = [](float size, float inner, float outer) {
        return [=](float x, float y) {
            const float c = size / 2.0f;
            const float a = std::atan2(y - c, x - c), r = std::hypot(x - c, y - c);
            return r < inner + outer * std::pow(std::fabs(std::cos(2.5f * a)), 3.0f);
        };
    };
    Sheet slot(64, 64);
    slot.Fill(0, 0, 64, 64, starShape(64.0f, 17.0f, 13.0f), {90, 60, 30, 255});
    slot.Fill(0, 0, 64, 64, starShape(64.0f, 13.0f, 11.0f), {40, 28, 18, 255});
    out.Save(slot, "slot_star.png");
    Sheet emptyStar(48, 48);
    emptyStar.Fill(0, 0, 48, 48, starShape(48.0f, 12.0f, 10.0f), {90, 60, 30, 255});
    emptyStar.Fill(0, 0, 48, 48, starShape(48.0f, 9.0f, 8.0f), {40, 28, 18, 255});
    out.Save(emptyStar, "star_empty.png");
    Sheet hole(24, 24);
    hole.Fill(0, 0, 24, 24, [](float x, float y) { return std::hypot(x - 12.0f, y - 12.0f) < 11.0f; },
              {200, 40, 30, 255});
    hole.Fill(0, 0, 24, 24, [](float x, float y) { return std::hypot(x - 12.0f, y - 12.0f) < 5.0f; },
              {255, 230, 120, 255});
    out.Save(hole, "statistics_hole.png");
    out.Save(Panel(680, 508, {52, 38, 30, 235}, {150, 110, 50, 255}, 14), "stat_page.png");
    out.Save(Panel(420, 358, {52, 38, 30, 235}, {150, 110, 50, 255}, 14), "choice_page.png");
    out.Save(Panel(700, 28, {110, 70, 35, 255}, {200, 150, 70, 255}, 10), "panel_bar.png");
    out.Save(Panel(440, 28, {110, 70, 35, 255}, {200, 150, 70, 255}, 10), "choice_bar.png");
    out.Save(Panel(14, 508, {110, 70, 35, 255}, {200, 150, 70, 255}, 5), "panel_side.png");
    out.Save(Panel(14, 358, {110, 70, 35, 255}, {200, 150, 70, 255}, 5), "choice_side.png");
    // Arrows: the hint arrow sits in the upper left 40 x 40 of its 64 x 64 picture.
    for (const auto& [name, size] : {std::pair<std::string, int>{"arrow.png", 48}, {"arrow_small.png", 64}}) {
        Sheet arrow(size, size);
        const float w = name == "arrow.png" ? 48.0f : 40.0f, top = float(size);
        const float bottom = top - w;
        arrow.Fill(0, 0, size, size, [=](float x, float y) {
            const float cx = w / 2;
            const float head = bottom + w * 0.45f;
            if (y < bottom || y > top)
                return false;
            if (y < head)
                return std::fabs(x - cx) < (y - bottom) * 0.9f;
            return std::fabs(x - cx) < w * 0.16f;
        }, {255, 200, 40, 255});
        out.Save(arrow, name);
    }
    // The light points, the lightning and its balls, the energy ribbon.
    Sheet light(32, 32);
    light.Glow(16, 16, 16, {255, 240, 180, 255});
    out.Save(light, "light.png");
    Sheet flash(128, 32);
    for (int x = 0; x < 128; ++x) {
        const float y = 16.0f + 7.0f * std::sin(float(x) * 0.21f) * std::sin(float(x) * 0.05f + 1.0f);
        flash.Glow(float(x), y, 6, {200, 220, 255, 255});
        flash.Disc(float(x), y, 1.5f, kWhite);
    }
    out.Save(flash, "flash.png");
    Sheet ball(64, 64);
    ball.Glow(32, 32, 32, {180, 210, 255, 255});
    ball.Disc(32, 32, 6, kWhite);
    out.Save(ball, "flash_ball.png");
    Sheet energy(64, 16);
    energy.canvas.Shade([](int, int y) {
        const float d = std::fabs(float(y) - 7.5f) / 8.0f;
        return Rgba{255, 220, 120, uint8_t(255.0f * (1.0f - d))};
    });
    out.Save(energy, "energy.png");
    // The screensaver caption's frame: a 3 x 3 grid of 40-pixel tiles, a bronze rim round the outer edge.
    Sheet caption(128, 128);
    caption.Rect(0, 0, 120, 120, {60, 44, 30, 220});
    caption.Rect(0, 0, 120, 6, {180, 130, 60, 255});
    caption.Rect(0, 114, 120, 120, {180, 130, 60, 255});
    caption.Rect(0, 0, 6, 120, {180, 130, 60, 255});
    caption.Rect(114, 0, 120, 120, {180, 130, 60, 255});
    out.Save(caption, "caption_frame.png");
    // The help screen's backdrop: dusk blue, lighter towards the bottom.
    Sheet backdrop(800, 600);
    backdrop.canvas.Shade([](int, int y) {
        const float f = float(y) / 600.0f;
        return Rgba{uint8_t(20 + 30 * f), uint8_t(30 + 40 * f), uint8_t(60 + 60 * f), 255};
    });
    out.Save(backdrop, "help_background.png");
    // The help windows' frames: a bronze rim 7 pixels beside and 11 below and above a 280 x 220 window.
    for (int n = 1; n <= 2; ++n) {
        Sheet border(294, 242);
        border.Rect(0, 0, 294, 242, {180, 130, 60, 255});
        border.Rect(3, 3, 291, 239, {90, 60, 30, 255});
        border.Clear(7, 287, 11, 231);
        out.Save(border, "help_border_" + std::to_string(n) + ".png");
    }
    // "Go": two green letters with a dark rim.
    Sheet go(128, 64);
    for (const auto& [colour, grow] : {std::pair<Rgba, float>{{20, 60, 20, 255}, 3.0f}, {{110, 230, 80, 255}, 0.0f}}) {
        go.Ring(36, 32, 14 - grow, 26 + grow, colour);
        go.Rect(36, 22 - grow, 62 + grow, 30 + grow, colour);
        go.Rect(52 - grow, 8 - grow, 62 + grow, 30 + grow, colour);
        go.Ring(94, 32, 14 - grow, 26 + grow, colour);
    }
    go.Clear(48, 64, 34, 52);
    out.Save(go, "go.png");
    // The amulet's lens magnifies the stage's frame picture, the 302 x 600 left-hand side of the screen, around
    // the charged amulet: there the demo's frame holds the amulet's own base in a glow of the country's
    // colour, and nothing elsewhere, so that the lens swells the amulet and not a square of the picture.
    for (int n = 0; n < 8; ++n) {
        const Palette& p = kCountries[n];
        Sheet frame(302, 600);
        const float cx = kAmuletSize / 2.0f + 64.0f, cy = kAmuletSize / 2.0f + 40.0f;
        frame.Glow(cx, cy, 70, WithAlpha(p.accent, 255));
        AmuletBase(frame, cx, cy);
        out.Save(frame, "lens_" + std::to_string(n + 1) + ".png");
    }
}

} // namespace

bool DrawDemoFieldArt(const std::string& gameFolder)
{
    Output out{gameFolder + "/textures/field"};
    std::error_code error;
    std::filesystem::create_directories(out.folder, error);
    const Sheet chips = ChipSheet();
    out.Save(chips, "squares.png");
    out.Save(ObjectSheet(), "objects.png");
    out.Save(ChipFragments(), "pieces_chips.png");
    out.Save(ObstacleFragments(), "pieces_obstacles.png");
    out.Save(ObjectFragments(), "pieces_objects.png");
    for (int country = 1; country <= 8; ++country) {
        const Palette& p = kCountries[country - 1];
        out.Save(CellBackground(p), "cells_" + std::to_string(country) + ".png");
        Sheet scope(512, 256);
        FramePictures(scope, p);
        Ornaments(scope, country, p);
        Decorations(scope, country, p);
        out.Save(scope, "scope_" + std::to_string(country) + ".png");
    }
    Amulet(out);
    BottomBar(out);
    Pictures(out);
    return out.ok;
}
