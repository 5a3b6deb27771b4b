// What the observer's state shows: the time bar with its glint, the pause caption; and the screensaver's
// move planner.
#include "game/field/GameField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/Random.h"
#include "gui/GUIManager.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"

namespace {

constexpr int BAR_X = 309;
constexpr int BAR_LENGTH = 307;

// A texture of the loaded resources, or null (the bar then draws plain quads).
RectangleTexture* Texture(const char* id)
{
    return g_ResourceManager._textures.Find(id) ? g_ResourceManager.GetTexture(std::string("#") + id) : nullptr;
}

void DrawWhole(RectangleTexture* texture, int x, int y)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.BindTexture(texture->GetD3DTexture(), 0, 1);
    device.DrawTexture(x, y, texture->GetWidth(), texture->GetHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
}

} // namespace

void GameField::DrawBoardFrame()
{
    if (_helpView || _scopeTexture.size() < 2)
        return;
    RectangleTexture* scope = Texture(_scopeTexture.c_str() + 1);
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

void GameField::DrawTimeBar()
{
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    if (player.relax) {
        if (_challengeMode != 1)
            _clock.StopTime();
        _effects->StopTrack("TimeOut");
    }
    if (player.relax && _challengeMode != 1)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    const D3DCOLOR previous = device.VertexColor();
    device.SetVertexColor(0xFFFFFFFF);
    RectangleTexture* frame = Texture("timer_back");
    RectangleTexture* filling = Texture("timer_texture");
    RectangleTexture* top = Texture("timer_empty");
    if (frame) {
        DrawWhole(frame, 260, 0);
    } else {
        device.BindTexture(nullptr, 0, 0);
        device.SetVertexColor(0xC0202020);
        device.DrawQuad(BAR_X - 4, 4, BAR_LENGTH + 8, 22);
        device.SetVertexColor(0xFFFFFFFF);
    }
    const float f = _clock.LevelTime() > 0.0f ? _clock.TimeLeft() / _clock.LevelTime() : -1.0f;
    if (f >= 0.0f && f <= 1.0f) {
        const bool blinking = f < 0.1f && player.levelNotComp && !_clock.TimeStopped();
        const bool shown = !blinking || int(_clock.Now() * 10.0f) % 10 <= 5;
        const int width = int(float(BAR_LENGTH) * f);
        if (shown && width > 0) {
            if (filling) {
                device.BindTexture(filling->GetD3DTexture(), 0, 1);
                device.DrawTexture(BAR_X, 8, width, filling->GetHeight(), 0.0f, f, 0.0f, 1.0f);
            } else {
                device.BindTexture(nullptr, 0, 0);
                device.SetVertexColor(f < 0.1f ? 0xFFE04020 : 0xFF40B0E0);
                device.DrawQuad(BAR_X, 8, width, 14);
                device.SetVertexColor(0xFFFFFFFF);
            }
        }
        if (_timeBarGlint)
            DrawTimeBarGlint(float(BAR_X), float(width));
    }
    if (top)
        DrawWhole(top, 305, 11);
    if (g_GameInfo.editor) {
        char text[96];
        std::snprintf(text, sizeof text, "Time: %i, Full time to Level: %i", int(_clock.TimeLeft()),
                      int(_clock.LevelTime()));
        device.SetFont("arial");
        device.DrawText(310, 5, text, 1.0f, 0, false);
    }
    device.BindTexture(nullptr, 0, 0);
    device.SetVertexColor(previous);
}

void GameField::DrawTimeBarGlint(float left, float width)
{
    if (width <= 0.0f)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.BindTexture(nullptr, 0, 0);
    device.SetBlendMode(2);
    constexpr int SEGMENTS = 120;
    const float segment = width / float(SEGMENTS);
    for (int i = 0; i < SEGMENTS; ++i) {
        const float d = float(i) / 160.0f - _glintPosition;
        float alpha = d >= 0.0f ? 255.0f - std::fabs(2000.0f * d) : 255.0f - std::fabs(2200.0f * d);
        if (alpha < 0.0f || alpha > 255.0f)
            alpha = 0.0f;
        const auto a = D3DCOLOR(alpha * 100.0f / 255.0f);
        if (a == 0)
            continue;
        device.SetVertexColor((a << 24) | 0x00FFFFFF);
        device.DrawQuad(int(left + segment * float(i)), 8, std::max(1, int(segment + 0.5f)), 14);
    }
    device.SetBlendMode(0);
    device.SetVertexColor(0xFFFFFFFF);
}

void GameField::DrawPauseText()
{
    const float fade = 1.0f - _fieldAlpha;
    const auto alpha = D3DCOLOR(std::lround(std::clamp(fade, 0.0f, 1.0f) * 255.0f));
    if (alpha == 0)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    const D3DCOLOR previous = device.VertexColor();
    device.SetVertexColor((alpha << 24) | 0x00FFFF00);
    device.SetFont("Kabel27");
    device.DrawText(550, 30, GetTextResource("GamePaused"), _pauseScale, 2, true);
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
