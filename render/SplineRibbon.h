#pragma once

#include "foundation/SplinePath.h"
#include "platform/d3d8/D3DX8Math.h"
#include "render/Mesh.h"

#include <cstdint>

// The curve's gradient at t in 0..1 over the whole path: the counterpart of getGlobalFrame.
float GetGlobalGradient(const SplinePath& path, float t);

// A textured band along three splines (centre x, centre y, half width), kept as a triangle strip of
// segment count + 1 vertex pairs. A bright section travels along it as the progress goes from 0 to 1, and
// the texture scrolls with the progress (the caller binds a wrapping texture).
class SplineRibbon {
public:
    SplineRibbon() = default;

    // Points with non-finite values are refused with an error line.
    void AddPoint(float x, float y, float width);
    // Replaces the strip with n + 1 pairs, texture coordinates through the bound texture's hook.
    void Build(int n);
    // The same with texture coordinates mapped into (uStart, vStart) .. (uEnd, vEnd).
    void BuildInRect(int n, float uStart, float vStart, float uEnd, float vEnd);
    void UpdateFade(float progress);
    void SetPairColor(int pair, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    // x, y of the head of the bright section; z is 1 once the head has passed the end, else 0.
    D3DXVECTOR3 GetHeadPoint() const;
    // With the texture the caller bound.
    void Draw();

    SplinePath xCurve;
    SplinePath yCurve;
    SplinePath widthCurve;
    Mesh mesh;
    float progress = 0.0f;
    float scroll = -16.0f;  // texture offset per unit of progress, sign inverted
    float repeat = 6.0f;    // texture repeats along the band
    float fade = 0.25f;     // half length of the bright section in units of t
    int segments = 0;
    std::uint8_t red = 255;
    std::uint8_t green = 255;
    std::uint8_t blue = 255;
    std::uint8_t alpha = 255;  // unused: the fade decides the alpha

private:
    struct TexturePoints {
        bool inRect;
        float uStart, vStart, uEnd, vEnd;
    };
    void BuildStrip(int n, const TexturePoints& points);
};
