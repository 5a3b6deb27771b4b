/*
 * Keeps a top-down Rgba grid for painting demo pictures, blends colour into it with the over
 * operator scaled by coverage, and turns it into the game's bottom-up B,G,R,A Image; Mix and
 * InPolygon serve the painting code.
 */
#include "tools/demogen/Canvas.h"

#include <algorithm>

Canvas::Canvas(int width, int height, Rgba fill)
    : _width(width), _height(height), _pixels(static_cast<size_t>(width) * height, fill)
{
}

void Canvas::Blend(int x, int y, Rgba colour, float coverage)
{
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return;
    Rgba& under = At(x, y);
    // Over operator with unpremultiplied alpha: half coverage of an opaque colour on a clear pixel
    // gives a = 0.5, b = 0, out = 0.5, the colour unchanged and alpha 128.
    const float a = colour.a / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
    const float b = under.a / 255.0f;
    const float out = a + b * (1 - a);
    // With both alphas zero the pixel stays as it is and the division below is never by zero.
    if (out <= 0)
        return;
    auto channel = [&](uint8_t top, uint8_t bottom) {
        return static_cast<uint8_t>((top * a + bottom * b * (1 - a)) / out + 0.5f);
    };
    under = {channel(colour.r, under.r), channel(colour.g, under.g), channel(colour.b, under.b),
        static_cast<uint8_t>(out * 255 + 0.5f)};
}

Image Canvas::ToImage() const
{
    PixelBuffer pixels(new uint8_t[static_cast<size_t>(_width) * _height * 4]);
    for (int y = 0; y < _height; ++y) {
        // Canvas row y lands at row height - 1 - y, so the top row comes last.
        uint8_t* row = pixels.get() + static_cast<size_t>(_height - 1 - y) * _width * 4;
        for (int x = 0; x < _width; ++x) {
            const Rgba& p = At(x, y);
            row[x * 4] = p.b;
            row[x * 4 + 1] = p.g;
            row[x * 4 + 2] = p.r;
            row[x * 4 + 3] = p.a;
        }
    }
    Image image;
    image.SetPixels(_width, _height, 4, kPixel8888, true, pixels);
    return image;
}

Image Canvas::AlphaAsGrey() const
{
    Canvas grey(_width, _height);
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            const uint8_t a = At(x, y).a;
            grey.At(x, y) = {a, a, a, 255};
        }
    }
    return grey.ToImage();
}

Rgba Mix(Rgba a, Rgba b, float t)
{
    auto lerp = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * t + 0.5f); };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

bool InPolygon(const std::vector<std::pair<float, float>>& points, float x, float y)
{
    bool inside = false;
    // j trails i, starting at the last point, so the last edge closes the polygon; with no points
    // the loop never runs and the answer is false.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const auto& [xi, yi] = points[i];
        const auto& [xj, yj] = points[j];
        // Horizontal edges fail the first test, so the division is never by zero.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}
