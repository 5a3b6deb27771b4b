// The frame around the board.
#include "game/field/GameField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/Random.h"
#include "game/field/FieldSheets.h"
#include "gui/GUIManager.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"

// Returns early in help view, or when _scopeTexture is shorter than two characters, because the
// texture is looked up by the name after its first character. Each piece's alpha is _fieldAlpha
// times piece.alpha, clamped to 0..255 (for example 0.5 × 200 gives 100), placed in the top byte
// over white. The texture is then unbound and the earlier vertex color restored so later draws are
// not tinted.
void GameField::DrawBoardFrame()
{
    if (_helpView || _scopeTexture.size() < 2)
        return;
    RectangleTexture* scope = FieldSheets::LoadedTexture(_scopeTexture.c_str() + 1);
    if (!scope)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    const D3DCOLOR previous = device.VertexColor();
    device.BindTexture(scope->GetD3DTexture(), 0, 1);
    for (const FramePiece& piece : _framePieces) {
        const auto alpha = D3DCOLOR(std::lround(std::clamp(_fieldAlpha * piece.alpha, 0.0f, 255.0f)));
        device.SetVertexColor((alpha << 24) | 0x00FFFFFF);
        device.DrawTexture(_board._originX + int(piece.x), _board._originY + int(piece.y), piece.width, piece.height,
                           piece.left, piece.right, piece.bottom, piece.top);
    }
    device.BindTexture(nullptr, 0, 0);
    device.SetVertexColor(previous);
}
