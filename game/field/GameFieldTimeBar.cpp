// The frame around the board, and the screensaver's move planner.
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

// One decision of the screensaver: a bonus, the sun or an ordinary move, as pointer actions.
void GameField::PlanDemoMove()
{
    const int cols = _board._cols;
    const int rows = _board._rows;
    if (!_board.HasValidSize())
        return;
    const int size = _board._cellSize;
    const auto centre = [&](int x, int y) {
        return FloatPoint(float(_board._originX + x * size + size / 2 + RandomInt(-4, 4)),
                          float(_board._originY + y * size + size / 2 + RandomInt(-4, 4)));
    };
    FloatPoint from = _demoPointer;
    const auto add = [&](const FloatPoint& to) {
        DemoAction action;
        action.from = from;
        action.to = to;
        action.bend = RandomFloat(-50.0f, 50.0f);
        const float distance = std::hypot(to.x - from.x, to.y - from.y);
        action.speed = distance > 1.0f ? RandomFloat(100.0f, 200.0f) / distance : 10.0f;
        _demoPlan.push_back(action);
        from = to;
    };
    const PlayerInfo& player = g_GameInfo.getActivePlayer();
    // Random cells are drawn a bounded number of times; without a hit the planner makes a plain move.
    constexpr int MAX_DRAWS = 200;
    if (GameRand() % 19 == 0 && player.bonusCounts[3] > 0 && cols > 1 && rows > 1) {
        for (int draw = 0; draw < MAX_DRAWS; ++draw) {
            const int x = RandomInt(0, cols - 1);
            const int y = RandomInt(0, rows - 1);
            if (_board.CellCode(x, y) == 0)
                continue;
            const BonusPanel::BonusButton& bomb = _bonuses.Button(3);
            add(FloatPoint(bomb.x + 18.0f, bomb.y + 22.0f));
            add(centre(x, y));
            return;
        }
    }
    if (_sun.SunReady() && GameRand() % 3 == 0) {
        add(FloatPoint(float(_sun.SunX()), float(_sun.SunY())));
        return;
    }
    std::vector<Move> moves = _board.FindMoves(false);
    if (moves.empty())
        return;
    const int n = int(moves.size());
    if (n > 1)
        for (int i = 0; i < 32; ++i)
            std::swap(moves[size_t(RandomInt(0, n - 1))], moves[size_t(RandomInt(0, n - 1))]);
    Move chosen = moves.front();
    _board.RebuildKindGrid();
    for (const auto& square : _board.Squares()) {
        const int kind = square->_kind;
        if (!((kind >= 65 && kind <= 159) || IsArtefactKind(kind)))
            continue;
        for (const Move& move : moves)
            if (move.y1 <= square->_y && (move.x1 == square->_x || move.x2 == square->_x))
                chosen = move;
    }
    add(centre(chosen.x2, chosen.y2));
    add(centre(chosen.x1, chosen.y1));
}
