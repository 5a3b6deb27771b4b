#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "render/Image.h"

struct Rgba {
    uint8_t r, g, b, a;
};

// An RGBA picture, rows from the top, that the demo pictures are painted on.
class Canvas {
public:
    Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});

    int Width() const { return _width; }
    int Height() const { return _height; }
    Rgba& At(int x, int y) { return _pixels[static_cast<size_t>(y) * _width + x]; }
    const Rgba& At(int x, int y) const { return _pixels[static_cast<size_t>(y) * _width + x]; }

    // Paints colour over the pixel, coverage 0..1 scaling its alpha.
    void Blend(int x, int y, Rgba colour, float coverage);
    // Paints every pixel of the box by how much of it inside(x, y) covers, from 4 x 4 samples.
    template <class Inside> void Fill(int x0, int y0, int x1, int y1, Inside inside, Rgba colour)
    {
        for (int y = y0 < 0 ? 0 : y0; y < y1 && y < _height; ++y) {
            for (int x = x0 < 0 ? 0 : x0; x < x1 && x < _width; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy) {
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4);
                }
                if (hits)
                    Blend(x, y, colour, hits / 16.0f);
            }
        }
    }
    // Paints every pixel with a colour of its own.
    template <class ShadeFn> void Shade(ShadeFn shade)
    {
        for (int y = 0; y < _height; ++y) {
            for (int x = 0; x < _width; ++x)
                At(x, y) = shade(x, y);
        }
    }

    // B,G,R,A rows from the bottom, as the game's images hold them.
    Image ToImage() const;
    // The alpha channel as a grey picture, for the alpha file of a JPEG pair.
    Image AlphaAsGrey() const;

private:
    int _width;
    int _height;
    std::vector<Rgba> _pixels;
};

Rgba Mix(Rgba a, Rgba b, float t);
// Whether the point lies inside the polygon (even-odd rule).
bool InPolygon(const std::vector<std::pair<float, float>>& points, float x, float y);
