/*
 * Cloth drawn as a grid of textured quads whose corners are displaced by sines, used for the
 * easel's veil and the ship's sails. Each cloth keeps its own phase, started at a random value and
 * advanced by Update. VertexPosition turns a grid corner into a screen point from the phase,
 * amplitude and edge weights, and Draw asks it for every corner of every cell. MenuEasel and
 * MenuShip build their cloths from scene items, using a Sprite for texture and position.
 */
#include "menu/WavingCloth.h"

#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "foundation/Color.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/TrapezoidWeight.h"

#include <tinyxml.h>

#include <cmath>

using Render::g_RenderDevice;

namespace MainMenu {

namespace {

float DrawPhase()
{
    // A GameRand() of 32767 gives 4.999, so cloths start out of step with each other.
    return float(GameRand()) / 32767.0f * 4.999f;
}

} // namespace

WavingCloth::WavingCloth() : phase(DrawPhase()) {}

WavingCloth::WavingCloth(RectangleTexture* texture_, int x_, int y_, int columns_, int rows_, int period_,
                         int xFactor_, int yFactor_)
    : active(true), texture(texture_), x(x_), y(y_), columns(columns_), rows(rows_), phase(DrawPhase()),
      speed(3.0f), xFactor(xFactor_), yFactor(yFactor_), period(period_)
{
}

void WavingCloth::Update(float dt)
{
    if (!active)
        return;
    phase += speed * dt;
    // With period 0, as both pieces here pass, the amplitude is left as it is. Otherwise it is the
    // sine of phase / period minus 0.2, floored at 0, so between 0 and 0.8.
    if (period != 0)
        amplitude = std::fmax(std::sin(phase / float(period)) - 0.2f, 0.0f);
}

void WavingCloth::VertexPosition(int i, int j, float& sx, float& sy) const
{
    const int w = texture ? static_cast<int>(texture->GetWidth() * scale) : 0;
    const int h = texture ? static_cast<int>(texture->GetHeight() * scale) : 0;
    // Avoids zero divisors: at least 1 column and at least 2 rows, the latter because of the rows
    // - 1 below.
    const int safeColumns = columns > 0 ? columns : 1;
    const int safeRows = rows > 1 ? rows : 2;
    const float lx = float(i) * float(w) / float(safeColumns);
    const float ly = float(j) * float(h) / float(safeRows);
    // Integer division. With rowFalloff 1 and 3 rows, j = 0 to 3 gives f = 1, 1, 0, 0, so the
    // lower rows are held still.
    const int f = 1 - (rowFalloff * j) / (safeRows - 1);
    // TrapezoidWeight of the local point, against the scaled texture rectangle and the four
    // margins, scales the displacement.
    const float weight = TrapezoidWeight(lx, ly, 0, 0, w, w, margins[0], margins[1], h - margins[2], h - margins[3]);
    // Each sine bump is zero at its first edge and near zero at the last. The +0.2 keeps some
    // ripple even at zero amplitude.
    const float d = (std::sin(kRoughPi * float(i) / float(safeColumns)) + std::sin(kRoughPi * float(j) / float(safeRows))) *
                    (amplitude + 0.2f) * float(f) * weight;
    // A ripple runs diagonally across the grid. xFactor and yFactor choose the axes it moves
    // along, so the veil (1, 0) sways only sideways while the sails (1, 1) move on both.
    const float s = std::sin(0.5f * float(i + j) + phase);
    sx = float(x) + lx + float(xFactor) * d * s;
    sy = float(y) + ly + float(yFactor) * d * s;
}

void WavingCloth::Draw() const
{
    // Draws nothing for an inactive cloth, a cloth without a texture, or an empty grid.
    if (!active || !texture || columns <= 0 || rows <= 0)
        return;
    texture->Bind();
    const Color white[4] = {Color(255, 255, 255), Color(255, 255, 255), Color(255, 255, 255), Color(255, 255, 255)};
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            D3DXVECTOR3 corners[4];
            // Neighbouring cells compute shared corners from the same inputs, so they meet without
            // gaps.
            const int vertices[4][2] = {{c, r}, {c + 1, r}, {c, r + 1}, {c + 1, r + 1}};
            for (int k = 0; k < 4; ++k) {
                float sx = 0.0f, sy = 0.0f;
                VertexPosition(vertices[k][0], vertices[k][1], sx, sy);
                corners[k] = D3DXVECTOR3{sx, sy, 0.0f};
            }
            // The texture's hook maps these into the used part of the padded texture.
            g_RenderDevice.DrawTextureQuadColored(corners, white, float(c) / float(columns),
                                                  float(c + 1) / float(columns), float(r) / float(rows),
                                                  float(r + 1) / float(rows));
        }
    }
}

void MenuEasel::Load(const TiXmlElement& item)
{
    const std::string part = ItemPart(item);
    if (part == "stamina") {
        _stamina.Load(item);
    } else if (part == "veil") {
        Sprite place;
        place.Load(item);
        // The Sprite only supplies texture and position. The veil is a 3×3 grid with period 0 that
        // moves on x only.
        _veil = WavingCloth(place.texture, place.x, place.y, 3, 3, 0, 1, 0);
    }
}

void MenuEasel::Draw() const
{
    // The veil is drawn over the stamina picture.
    _stamina.Draw();
    _veil.Draw();
}

void MenuShip::Load(const TiXmlElement& item)
{
    const std::string part = ItemPart(item);
    if (part == "sail1" || part == "sail2") {
        // The sails are 5×5 grids with period 0 that move on both axes. Later items with the same
        // part replace the earlier ones.
        Sprite place;
        place.Load(item);
        (part == "sail1" ? _sail1 : _sail2) = WavingCloth(place.texture, place.x, place.y, 5, 5, 0, 1, 1);
    } else if (part == "boat") {
        _boat.Load(item);
    }
}

void MenuShip::Update(float dt)
{
    _sail1.Update(dt);
    _sail2.Update(dt);
}

void MenuShip::Draw() const
{
    // The boat comes first, so both sails are drawn over it.
    _boat.Draw();
    _sail1.Draw();
    _sail2.Draw();
}

} // namespace MainMenu
