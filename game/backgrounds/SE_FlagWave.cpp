/*
 * A waving flag sprite. Each frame Draw builds a grid of (nX+1) x (nY+1) nodes over the scaled
 * picture. Each node is pushed along a travelling sine wave, scaled by a position-based amplitude,
 * the envelope, a row factor and a trapezoid weight, and each node gets its own grey shade. Each
 * cell is then drawn as a coloured textured quad. Update only advances the wave clock and, when
 * "isWait" is set, the envelope.
 */
#include "game/backgrounds/SE_FlagWave.h"

#include "foundation/MathConstants.h"
#include "foundation/XmlReaders.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/TrapezoidWeight.h"
#include "log/HtmlLog.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A per-vertex RGBA colour passed with each quad corner.
struct NodeColor {
    std::uint8_t r, g, b, a;
};

// Grids beyond this are a data mistake; they would cost a frame's worth of quads.
constexpr int kMaxGridSide = 64;

} // namespace

SE_FlagWave::SE_FlagWave(const TiXmlElement& element, Form form) : Sprite(element, form)
{
    ReadAttributeFloat(&element, "v", &_v);
    ReadXmlInt(&element, "ampX", &_ampX);
    ReadXmlInt(&element, "ampY", &_ampY);
    ReadXmlInt(&element, "stopDown1", &_stopDown1);
    ReadXmlInt(&element, "stopDown2", &_stopDown2);
    ReadXmlInt(&element, "stopUp1", &_stopUp1);
    ReadXmlInt(&element, "stopUp2", &_stopUp2);
    ReadXmlInt(&element, "isUpStatic", &_isUpStatic);
    ReadXmlInt(&element, "isNotColorize", &_isNotColorize);
    ReadXmlInt(&element, "isWait", &_isWait);
    // With "isWait" at 0 the envelope stays at 1. Otherwise Update sets it each frame.
    _envelope = _isWait == 0 ? 1.0f : 0.0f;
    // The grid sides come from the base sprite and must be 1..64. Outside that range they are
    // reset to a single cell.
    if (_nX < 1 || _nY < 1 || _nX > kMaxGridSide || _nY > kMaxGridSide) {
        LogError("Backgrounds: flag \"" + _name + "\" has a bad grid size, drawn as one cell");
        _nX = _nY = 1;
    }
}

void SE_FlagWave::Update(float dt)
{
    _time += _v * dt;
    if (_isWait != 0) {
        // sin minus 0.2, clamped at 0, leaves the flag calm for part of each cycle. Draw still
        // multiplies by envelope + 0.2, so even a calm flag keeps a small wave.
        _envelope = std::sin(_time / float(_isWait)) - 0.2f;
        if (_envelope < 0.0f)
            _envelope = 0.0f;
    }
}

void SE_FlagWave::Draw()
{
    if (!_texture)
        return;
    _texture->Bind();
    const int iw = TruncToInt(float(ImageWidth()) * _scale);
    const int ih = TruncToInt(float(ImageHeight()) * _scale);
    const float pw = PaddedWidth() * _scale;
    const float ph = PaddedHeight() * _scale;
    const float hs = float(ImageHeight()) * _scale;
    const int columns = _nX;
    const int rows = _nY;

    // For example, a 4 x 3 grid has 5 * 4 = 20 nodes.
    const size_t count = size_t(columns + 1) * size_t(rows + 1);
    std::vector<D3DXVECTOR3> positions(count);
    std::vector<NodeColor> colors(count);
    std::vector<float> us(size_t(columns + 1));
    std::vector<float> vs(size_t(rows + 1));
    // Nodes are stored column by column: node(c, r) = c * (rows + 1) + r.
    const auto node = [rows](int c, int r) { return size_t(c) * size_t(rows + 1) + size_t(r); };

    for (int c = 0; c <= columns; ++c) {
        // u covers only the image inside the padded texture. For example, a 200-pixel image in a
        // 256-pixel padding reaches u = 0.78125 at the last column.
        us[size_t(c)] = pw > 0.0f ? float(c) / float(columns) * (float(iw) / pw) : 0.0f;
        for (int r = 0; r <= rows; ++r) {
            // The 64-bit product keeps c * iw from overflowing before the integer division.
            const float bx = float(std::int64_t(c) * iw / columns);
            const float by = float(std::int64_t(r) * ih / rows);
            // The two upper stops are passed as the scaled image height minus "stopUp1" and
            // "stopUp2".
            const float weight = TrapezoidWeight(bx, by, 0, 0, iw, iw, _stopDown1, _stopDown2,
                                                 TruncToInt(hs - float(_stopUp1)), TruncToInt(hs - float(_stopUp2)));
            // One row of nodes has no row above it to divide by; it then counts as free.
            const int rowFactor = rows > 1 ? 1 - (r * _isUpStatic) / (rows - 1) : 1;
            // The two sines make the amplitude largest in the middle of the grid.
            const float amplitude = (std::sin(kRoughPi * float(c) / float(columns)) + std::sin(kRoughPi * float(r) / float(rows))) *
                                    (_envelope + 0.2f) * float(rowFactor) * weight;
            // Adding 0.5 per column and per row shifts the phase, so the wave travels across the
            // grid diagonally.
            const float wave = std::sin(_time + 0.5f * float(c + r));
            positions[node(c, r)] = D3DXVECTOR3{float(_x) + bx + amplitude * float(_ampX) * wave,
                                                float(_y) + by + amplitude * float(_ampY) * wave, 0.0f};
            std::uint8_t level = 255;
            if (!_isNotColorize)
                level = std::uint8_t(int(235.0f + 20.0f * std::sin(_time - 0.1f + 0.5f * float(c + r))));
            colors[node(c, r)] = NodeColor{level, level, level, 255};
        }
    }
    for (int r = 0; r <= rows; ++r)
        vs[size_t(r)] = ph > 0.0f ? float(r) / float(rows) * (float(ih) / ph) : 0.0f;

    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            // The corners are passed in the order (i, j), (i+1, j), (i, j+1), (i+1, j+1), with
            // matching colours and texture bounds.
            const D3DXVECTOR3 corners[4] = {positions[node(i, j)], positions[node(i + 1, j)], positions[node(i, j + 1)],
                                            positions[node(i + 1, j + 1)]};
            const NodeColor cornerColors[4] = {colors[node(i, j)], colors[node(i + 1, j)], colors[node(i, j + 1)],
                                               colors[node(i + 1, j + 1)]};
            Render::g_RenderDevice.DrawTextureQuadColored(corners, cornerColors, us[size_t(i)], us[size_t(i + 1)],
                                                          vs[size_t(j)], vs[size_t(j + 1)]);
        }
}
