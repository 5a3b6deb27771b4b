/*
 * Draws a ring of small dots, one every kPieceStep pixels, around a rectangle, writing one quad
 * per dot into the shared effect batch mesh each frame. The constructor counts the dots and
 * switches off frames that are empty, negative or too large for the batch. Update advances the
 * wave phase and the progress, and once progress reaches 1 with no field message showing, it runs
 * the fade down. IsFinished waits for that fade to end. Draw lays out the dots, sizes each one by
 * its place in the travelling wave and uploads only its own quads.
 */
#include "game/effects/SimpleFrame.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "game/field/GameField.h"
#include "render/Mesh.h"
#include "render/RectangleTexture.h"
#include "log/HtmlLog.h"

namespace {

constexpr int kBatchQuads = 500;

} // namespace

SimpleFrame::SimpleFrame(int x, int y, int w, int h, GameField* field, float duration)
    : GameEffect("SimpleFrame", duration > 0.0f ? 1.0f / duration : 0.0f, field), _x(x), _y(y), _w(w), _h(h)
{
    if (!(duration > 0.0f)) {
        LogError("SimpleFrame: the duration must be above 0");
        // With speed 0, progress would never reach 1, so it is set there at once and the frame
        // goes straight to its fade.
        _progress = 1.0f;
    }
    // Dots around the perimeter, with each corner counted once: a 40x20 frame gives 2 * (10 + 5) -
    // 4 = 26, matching the four edge loops in Draw (10 + 4 + 8 + 4).
    _pieceCount = 2 * (w / kPieceStep + h / kPieceStep) - 4;
    if (_pieceCount > kBatchQuads || _pieceCount <= 0 || w < 0 || h < 0) {
        _x = _y = _w = _h = 0;
        _pieceCount = 0;
        _stopped = true;
    }
    _phase = RandomFloat(0.0f, 100.0f);
    _texture = FindEffectTexture(kTexture);
    if (_texture) {
        _texture->AdjustPointUV(_uMin, _vMin);
        _texture->AdjustPointUV(_uMax, _vMax);
    }
}

void SimpleFrame::Update(float seconds)
{
    GameField* field = Field();
    if (IsGone())
        return;
    _phase += seconds;
    _progress += _speed * seconds;
    if (_progress >= 1.0f && !field->ShowsMessage())
        _fade -= 3.0f * seconds;
}

bool SimpleFrame::IsFinished()
{
    if (IsGone())
        return true;
    // Stop only skips the wait for progress; the dots still fade out before the frame is finished.
    return (_stopped || _progress >= 1.0f) && _fade <= 0.0f && !Field()->ShowsMessage();
}

int SimpleFrame::Alpha() const
{
    const GameField* field = Field();
    if (_fade < 0.0f || !field)
        return 0;
    // Multiplies the field's alpha, clamped to 0..1, by the frame's fade: a field alpha of 0.5 and
    // a fade of 0.6 give int(76.5) = 76.
    return std::clamp(int(std::clamp(field->FieldAlpha(), 0.0f, 1.0f) * _fade * 255.0f), 0, 255);
}

void SimpleFrame::Draw()
{
    Mesh& mesh = g_EffectBatchMesh;
    // Nothing is drawn unless the batch mesh has at least 6 vertices for every dot.
    if (!Field() || _pieceCount == 0 || int(mesh._vertices.size()) < 6 * _pieceCount)
        return;
    // The dots in order: bottom edge rightwards, right edge upwards, top edge leftwards, left edge down.
    const int across = _w / kPieceStep;
    const int up = _h / kPieceStep;
    std::vector<std::pair<int, int>> pieces;
    pieces.reserve(std::size_t(_pieceCount));
    for (int i = 0; i < across; ++i)
        pieces.emplace_back(_x + kPieceStep * i, _y);
    for (int i = 1; i < up; ++i)
        pieces.emplace_back(_x + _w - kPieceStep, _y + kPieceStep * i);
    for (int i = across - 2; i >= 1; --i)
        pieces.emplace_back(_x + kPieceStep * i, _y + _h - kPieceStep);
    for (int i = up - 1; i >= 1; --i)
        pieces.emplace_back(_x, _y + kPieceStep * i);

    const auto alpha = std::uint8_t(Alpha());
    const int count = std::min(int(pieces.size()), _pieceCount);
    const int wave = int(_phase * 50.0f);
    for (int k = 0; k < count; ++k) {
        // c is each dot's place in the wave, from 0 to 1 around the ring, shifted by 50 dots per
        // second of phase. r = 3.5 sin(pi c) makes a dot 7 pixels wide at c = 0.5 and 0 pixels
        // wide at either end.
        const float c = float((wave + k) % _pieceCount) / float(_pieceCount);
        const float r = std::max(0.0f, 3.5f * std::sin(kPi * c));
        const float jx = 1.5f * std::sin(3.0f * c - 4.0f * _phase);
        const float jy = 1.5f * std::sin(4.0f * c - 3.0f * _phase + 3.0f);
        // Subtracting r centres each quad on a point 2 pixels into the dot's 4-pixel cell,
        // whatever its current size; the jitter is added on top.
        SetQuad(mesh, k, float(pieces[std::size_t(k)].first) + 2.0f - r + jx,
                float(pieces[std::size_t(k)].second) + 2.0f - r + jy, 2.0f * r, 2.0f * r, {255, 255, 32, alpha},
                _uMin, _uMax, _vMin, _vMax);
    }
    Render::RenderDevice& device = Render::g_RenderDevice;
    if (_texture)
        _texture->Bind();
    else
        device.BindTexture(nullptr, 0, 0);
    const int capacity = mesh._vertexCount;
    // The shared mesh's vertex count is narrowed to this frame's quads for the upload and the
    // draw, then put back so that its next user sees the full count.
    mesh._vertexCount = 6 * count;
    device.FillVertexBuffer(mesh);
    device.DrawVertexBuffer(mesh);
    mesh._vertexCount = capacity;
    device.SetVertexColor(0xFFFFFFFF);
}
