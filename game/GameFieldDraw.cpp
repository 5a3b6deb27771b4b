/*
 * Draws the board in plain colours: a translucent dark quad for each cell with a non-zero code,
 * then each square as its animation frame or as a coloured tile, then the field's effects. Every
 * alpha is scaled by the field's fade. The device's vertex colour is restored when drawing ends.
 * The effects that throw squares off the board also call DrawSquare, with their own position and
 * alpha.
 */
#include "game/GameField.h"

#include <algorithm>

#include "game/SquareKinds.h"
#include "render/FrameAnimation.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"

// ---------------------------------------------------------------------------------------------------------
// Drawing: the cells and the squares in plain colours, enough to follow the play.

namespace {

// ARGB tile colours, indexed by the colour that KindColour gives a chip's kind.
const D3DCOLOR kChipColours[MAX_CHIP_COLOURS] = {
    0xFFE04040, 0xFF40C040, 0xFF4060E0, 0xFFE0D040, 0xFFC050E0, 0xFFFF9030, 0xFF40D0D0, 0xFFF0F0F0,
    0xFF906030, 0xFFFF80C0, 0xFF80FF80, 0xFF8080FF, 0xFFB0B0B0, 0xFF606060, 0xFFFFC080, 0xFF30A0A0};

D3DCOLOR WithAlpha(D3DCOLOR colour, float alpha)
{
    // The alpha is held to 0..255 and placed in the top byte. For example, 160 × 0.5 = 80 turns
    // 0xFF203040 into 0x50203040.
    const auto a = D3DCOLOR(std::clamp(alpha, 0.0f, 255.0f));
    return (colour & 0x00FFFFFF) | (a << 24);
}

D3DCOLOR SquareColour(const Square& square)
{
    // A negative colour means the square is not a chip: boxes are brown, sand kinds or
    // sand-flagged squares tan, anything else grey.
    const int colour = KindColour(square._kind);
    if (colour >= 0)
        return kChipColours[colour];
    if (IsBoxKind(square._kind))
        return 0xFF8B5A2B;
    if (IsSandKind(square._kind) || square._isSand)
        return 0xFFD8C080;
    return 0xFF707070;
}

} // namespace

void GameField::Draw()
{
    // A board without a valid size draws nothing.
    if (!_board.HasValidSize())
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    const D3DCOLOR previous = device._vertexColor;
    // No texture is bound, so the cells and the tiles are plain quads.
    device.BindTexture(nullptr, 0, 0);
    const int size = _board._cellSize;
    for (int x = 0; x < _board._cols; ++x) {
        for (int y = 0; y < _board._rows; ++y) {
            if (_board.CellCode(x, y) == 0)
                continue;
            device._vertexColor = WithAlpha(0xFF203040, 160.0f * _fieldAlpha);
            // Each cell is inset one pixel on every side, leaving a two-pixel gap between cells.
            device.DrawQuad(_board._originX + x * size + 1, _board._originY + y * size + 1, size - 2, size - 2);
        }
    }
    for (const auto& square : _board.Squares()) {
        DrawSquare(*square, _board._originX + int(square->_posX), _board._originY + int(square->_posY),
                   square->_alpha * _fieldAlpha);
    }
    _effects->DrawEffects(_fieldAlpha);
    device._vertexColor = previous;
}

void GameField::DrawSquare(const Square& square, int x, int y, float alpha) const
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    const int size = _board._cellSize;
    // A chip with its animation ("ChipAnim" + colour) shows the animation's frame; the rest a plain tile.
    const FrameAnimation* chip =
        square._anim.name.empty() ? nullptr : g_ResourceManager._animations.Get(square._anim.name);
    if (chip && chip->_texture && chip->_frameCount > 0) {
        // The frame is set on a copy, so the shared animation resource is left unchanged.
        FrameAnimation frame = *chip;
        frame.SetFrame(square._anim.frame);
        BindTexturePtr(frame);
        device._vertexColor = WithAlpha(0xFFFFFFFF, alpha);
        device.DrawTexture(x, y, size, size, frame._uLeft, frame._uRight, frame._vBottom, frame._vTop);
        // The texture is unbound so that later quads draw untextured.
        device.BindTexture(nullptr, 0, 0);
        return;
    }
    // A selected square draws larger: with 40-pixel cells it is 36 pixels wide instead of 30.
    const int inset = square._selected ? 2 : 5;
    device._vertexColor = WithAlpha(SquareColour(square), alpha);
    device.DrawQuad(x + inset, y + inset, size - 2 * inset, size - 2 * inset);
}
