/*
 * Plays the field by itself: each Update fades the cover, and while the cover is set and the field
 * is not blocked it holds the level time at zero and walks a plan of pointer actions, passing
 * moves and clicks to the field as mouse input. PlanDemoMove adds one decision at a time whenever
 * the plan runs out.
 */
#include "game/field/FieldScreensaver.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/MathConstants.h"
#include "foundation/Random.h"
#include "game/board/SquareKinds.h"
#include "game/field/GameField.h"
#include "profile/GameInfo.h"

namespace {

// The cover fades in or out at this many alpha steps a second.
constexpr float COVER_FADE = 128.0f;

} // namespace

void FieldScreensaver::Update(float dt)
{
    // Without the cover the alpha rises at 128 a second, about two seconds from 0 to 255; with it,
    // it falls the same way.
    if (!_screensaverCover) {
        _screensaverCoverAlpha = std::min(255.0f, _screensaverCoverAlpha + COVER_FADE * dt);
        return;
    }
    _screensaverCoverAlpha = std::max(0.0f, _screensaverCoverAlpha - COVER_FADE * dt);
    if (_field.Blocked())
        return;
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    player.levelTime = 0.0f;
    _field.Clock().SetTimeUsed(0.0f);
    player.timeToLevel = 100.0f;
    // Mouse input is accepted only for the plan's step and refused again right after.
    _field.SetAcceptMouse(true, "GameFieldObserver::Update");
    PlayPlan(dt);
    _field.SetAcceptMouse(false, "GameFieldObserver::Update");
}

// The pointer moves along the current action's path and clicks at its end; an exhausted plan is made anew.
void FieldScreensaver::PlayPlan(float dt)
{
    if (_demoPlanIndex >= _demoPlan.size()) {
        ClearPlan();
        PlanDemoMove();
        return;
    }
    DemoAction& action = _demoPlan[_demoPlanIndex];
    action.progress += action.speed * dt;
    if (action.progress >= 0.0f && action.progress <= 1.0f) {
        float t = action.progress;
        // E.g. t = 0.2 becomes 0.1; at 0.4 both forms give 0.4, so the slow start joins the
        // straight run without a jump.
        t = t < 0.4f ? t * t / 0.4f : t;  // a gentle start
        const float x = action.from.x + (action.to.x - action.from.x) * t;
        // The bend shifts the path vertically by up to its value at the middle and by nothing at
        // the ends.
        const float y = action.from.y + (action.to.y - action.from.y) * t + action.bend * std::sin(t * kPi);
        _demoPointer = FloatPoint(x, y);
        _field.MouseMove(GamePoint(int(x), int(y)));
    } else if (action.progress > 1.0f) {
        _demoPointer = action.to;
        const GamePoint at(int(action.to.x), int(action.to.y));
        _field.MouseDown(at);
        _field.MouseUp(at);
        action.progress = -0.3f;
        ++_demoPlanIndex;
    }
}

void FieldScreensaver::ClearPlan()
{
    _demoPlan.clear();
    _demoPlanIndex = 0;
}

// One decision of the screensaver: a bonus, the sun or an ordinary move, as pointer actions.
void FieldScreensaver::PlanDemoMove()
{
    GameBoard& board = _field.Board();
    const int cols = board._cols;
    const int rows = board._rows;
    // An invalid board leaves the plan empty, so the next step plans again.
    if (!board.HasValidSize())
        return;
    const int size = board._cellSize;
    const auto centre = [&](int x, int y) {
        return FloatPoint(float(board._originX + x * size + size / 2 + RandomInt(-4, 4)),
                          float(board._originY + y * size + size / 2 + RandomInt(-4, 4)));
    };
    FloatPoint from = _demoPointer;
    const auto add = [&](const FloatPoint& to) {
        DemoAction action;
        action.from = from;
        action.to = to;
        action.bend = RandomFloat(-50.0f, 50.0f);
        const float distance = std::hypot(to.x - from.x, to.y - from.y);
        // Speed is in path lengths a second: at 150 pixels a second a 300-pixel path takes 2
        // seconds.
        action.speed = distance > 1.0f ? RandomFloat(100.0f, 200.0f) / distance : 10.0f;
        _demoPlan.push_back(action);
        from = to;
    };
    const PlayerInfo& player = g_GameInfo.getActivePlayer();
    // Random cells are drawn a bounded number of times; without a hit the planner makes a plain move.
    constexpr int MAX_DRAWS = 200;
    // About one decision in 19, with bonus 3 held and a board at least 2 by 2, takes bonus button
    // 3 to a random non-empty cell.
    if (GameRand() % 19 == 0 && player.bonusCounts[3] > 0 && cols > 1 && rows > 1) {
        for (int draw = 0; draw < MAX_DRAWS; ++draw) {
            const int x = RandomInt(0, cols - 1);
            const int y = RandomInt(0, rows - 1);
            if (board.CellCode(x, y) == 0)
                continue;
            const BonusPanel::BonusButton& bomb = _field.Bonuses().Button(3);
            add(FloatPoint(bomb.x + 18.0f, bomb.y + 22.0f));
            add(centre(x, y));
            return;
        }
    }
    if (_field.Sun().SunReady() && GameRand() % 3 == 0) {
        add(FloatPoint(float(_field.Sun().SunX()), float(_field.Sun().SunY())));
        return;
    }
    std::vector<Move> moves = board.FindMoves(false);
    if (moves.empty())
        return;
    const int n = int(moves.size());
    // 32 random swaps vary the fallback choice.
    if (n > 1)
        for (int i = 0; i < 32; ++i)
            std::swap(moves[size_t(RandomInt(0, n - 1))], moves[size_t(RandomInt(0, n - 1))]);
    Move chosen = moves.front();
    board.RebuildKindGrid();
    // For each square of kinds 65 to 159 or an artefact, a move in its column with y1 not past its
    // row is preferred, the last match winning.
    for (const auto& square : board.Squares()) {
        const int kind = square->_kind;
        if (!((kind >= 65 && kind <= 159) || IsArtefactKind(kind)))
            continue;
        for (const Move& move : moves)
            if (move.y1 <= square->_y && (move.x1 == square->_x || move.x2 == square->_x))
                chosen = move;
    }
    // The pointer visits the second cell first, then the first.
    add(centre(chosen.x2, chosen.y2));
    add(centre(chosen.x1, chosen.y1));
}
