// Tutorials and hints: the field explains itself the first time something is met, and shows a possible
// move to an idle player. Each tutorial is shown once per player (the player's set of shown hints).
#include "game/field/FieldTutor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "game/field/GameField.h"
#include "game/field/ShowMessage.h"
#include "game/board/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "profile/GameInfo.h"

namespace {

constexpr int KIND_TIME_BOMB_KEY = 2457;  // the developer keys' stand-in kind for a chip with a time bomb

// This is true once the key is in the active player's set of shown hints. Every tutorial checks it
// before opening a window.
bool Shown(const std::string& key)
{
    return g_GameInfo.IsHintShow(key);
}

// The tutorial key of a square, empty for a square no tutorial explains.
std::string SquareKey(int kind, bool timeBomb)
{
    // Kinds below KIND_ARTEFACT are matched first by their high four bits: kind 19 gives 19 & 0xf0
    // = 16, so "locked_chip".
    if (kind >= 0 && kind < KIND_ARTEFACT) {
        switch (kind & 0xf0) {
        case 16: return "locked_chip";
        case 48: return "stone";
        case 176: return "not_falling_locked_chip";
        case 192: return "not_falling_double_locked_chip";
        case 208: return "thisIsMusor";
        case 160: return "ice";
        default: break;
        }
        if (IsBonusKind(kind)) {
            // A bonus picks its number by its low four bits: a bonus kind with low bits 8 is at
            // index 4, so it gives "bonus_5".
            static const int kColours[] = {0, 1, 2, 3, 8, 9, 10};
            for (int i = 0; i < 7; ++i)
                if (kind % 16 == kColours[i])
                    return "bonus_" + std::to_string(i + 1);
        }
    }
    // The later checks follow a fixed order. A chip whose high bits match a case above, or a
    // listed bonus, keeps that key even when it carries a time bomb.
    if (kind == KIND_SAND)
        return "Sand";
    if (kind == KIND_SANDSTORM)
        return "Sandstorm";
    if (kind == KIND_GARBAGE)
        return "Rollingstone";
    if (timeBomb || kind == KIND_TIME_BOMB_KEY)
        return "TimeBomb";
    if (kind >= 224 && kind <= 227)
        return "Box";
    return {};
}

bool IsChipWithoutPiece(int kind)
{
    // True for kinds below 80 and for 160 .. 255. ShowHint uses it to find a move in which neither
    // cell holds a kind above 255.
    return kind < 80 || (kind >= 160 && kind <= 255);
}

} // namespace

void FieldTutor::BeginLevel()
{
    // Tip state is reset for each level; -1 in _tipX2 and _tipY2 means there is no second pointer.
    _tipWindowUsed = false;
    _tipPointerShown = false;
    _tipX2 = -1;
    _tipY2 = -1;
    _tipDropRows = 0;
}

void FieldTutor::HidePointer()
{
    _tipPointerShown = false;
    _tipX2 = -1;
    _tipY2 = -1;
}

void FieldTutor::GrowDrop()
{
    // The step stops at twice the row count: a drop of 3 rows allows 6 steps.
    if (_tipDropStep < 2 * _tipDropRows)
        ++_tipDropStep;
}

void FieldTutor::ClearHighlights()
{
    _tipArtefactHighlight = false;
    _tipBonusHighlight = false;
}

bool FieldTutor::ShowTipWindow(const std::string& key, const GamePoint& point, bool autoPlace, bool pointerStyle)
{
    const PlayerInfo& player = g_GameInfo.getActivePlayer();
    // The window is declined when the level's time is over, hints are off, tips are not allowed, a
    // bonus is armed, or a swap is moving (except for "msg_3", the swap's own tip). Callers record
    // the hint only when this returns true.
    if (player.levelTime > player.timeToLevel || !player.hintsEnabled || !_tipsAllowed ||
        (_field.SwapMoving() && key != "msg_3") || _field.Bonuses().ArmedBonus() != -1)
        return false;
    _field.Effects().PlaySample("TipWindow");
    // Setting _tipWindowUsed later raises the timer tip's threshold from half to 0.66 of the level
    // time.
    g_ControllerManager.addController(new ShowMessage(key, point.x, point.y, _field, autoPlace));
    _tipWindowUsed = true;
    _tipPointerStyle = pointerStyle;
    return true;
}

namespace {

// The point of a cell's square: below it for the window-beside variant, above it otherwise.
GamePoint CellTipPoint(const GameBoard& board, int x, int y, bool beside)
{
    // With origin (100, 50), cell 40 and cell (2, 3): x = 100 + 2.5·40 = 200. y is 50 + 2·40 = 130
    // for the beside variant, and 50 + 4·40 = 210 otherwise.
    const int px = board._originX + int((float(x) + 0.5f) * float(board._cellSize));
    const int py = board._originY + (beside ? y - 1 : y + 1) * board._cellSize;
    return GamePoint{px, py};
}

GamePoint BesidePoint(const GamePoint& p, int d, int t)
{
    // The window moves d pixels right when x is below t and d pixels left otherwise. It moves 150
    // up when y is below 201, or 50 down. Tip (250, 130) with d = 220 and t = 301 gives (470,
    // 280).
    return GamePoint{p.x < t ? p.x + d : p.x - d, p.y < 201 ? p.y + 150 : p.y - 50};
}

} // namespace

void FieldTutor::CheckTutorial(int trigger, int value)
{
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    GameBoard& board = _field.Board();
    // No tutorial opens in the editor, after the level ends, before it loads, while a message or
    // help view is up, in the screensaver, or once the level's time is spent.
    if (g_GameInfo.editor || _field.LevelEnded() || !_field.LevelLoaded() || _field.ShowsMessage() || _field.HelpView() ||
        _field.Screensaver().ScreensaverMode() || player.timeToLevel <= player.levelTime)
        return;

    // The drop pointer of a piece that has to fall: how far it falls, counted from the holes at the bottom.
    const auto setDrop = [this, &board](const Square& square) {
        // Empty cells are counted from row 0 upward in the square's column. A square at y = 5 over
        // 2 empty cells drops 3 rows.
        int holes = 0;
        while (holes < board._rows && board.CellCode(square._x, holes) == 0)
            ++holes;
        _tipDropRows = square._y - holes;
        _tipDropStep = 0;
    };
    // The hint is recorded only when the window actually opens, so a declined tutorial can still
    // appear on a later trigger.
    const auto openAt = [this](const std::string& key, const GamePoint& tip, const GamePoint& window, bool beside) {
        _tipX = tip.x;
        _tipY = tip.y;
        const bool opened = ShowTipWindow(key, window, !beside, beside);
        if (opened)
            g_GameInfo.ShowHint(key);
        return opened;
    };
    const int cell = board._cellSize;
    // On stage 1, levels 1 and 2, the sun tutorials stay silent.
    const bool firstLevels = _field.Stage() == 1 && (_field.Level() == 1 || _field.Level() == 2);

    switch (trigger) {
    case 10:
        if (_field.ChallengeMode() > 0 && _field.Level() == 1 && _field.Stage() == 1 &&
            !player.hints.count("FirstChallenge")) {
            // The challenge hint is recorded before the window is tried, so it is recorded even
            // when ShowTipWindow declines.
            g_GameInfo.ShowHint("FirstChallenge");
            ShowTipWindow("FirstChallenge", GamePoint{535, 178}, true, false);
        }
        return;
    case 8:
    case 9: {
        const std::string key = trigger == 8 ? "soYouCollectSun" : "youTakeSun";
        const bool wanted = trigger == 8 ? _field.Sun().SunEnergy() > 0.02f : _field.Sun().SunReady();
        if (!wanted || firstLevels || Shown(key))
            return;
        // "soYouCollectSun" is recorded whether or not the window opens; "youTakeSun" is recorded
        // only through openAt when it succeeds.
        if (trigger == 8)
            g_GameInfo.ShowHint(key);
        // The pointer sits at a fixed offset from the sun's centre; ShowTutorialMessage uses the
        // same offset.
        const GamePoint sun{_field.Sun().SunX() + 66, _field.Sun().SunY() + 140};
        _tipPointerShown = openAt(key, sun, sun, false);
        return;
    }
    case 1:
    case 2: {
        const std::string key = trigger == 1 ? "msg_2" : "msg_4";
        const bool wanted = trigger == 1 ? player.level == 1 && _field.Stage() == 1 && _field.MovesMade() == 1
                                         : player.level == 2 && _field.Stage() == 1 && _field.ArtefactIds().size() == 2;
        if (!wanted || Shown(key))
            return;
        const Square* first = nullptr;
        const Square* last = nullptr;
        // Pieces are squares with kinds above 255. first and last are the first and last such
        // squares in the board's list.
        for (const auto& square : board.Squares())
            if (square->_kind > 255) {
                first = first ? first : square.get();
                last = square.get();
            }
        if (!last)
            return;
        // The second pointer, on the first piece, is set only once per level, while _tipX2 and
        // _tipY2 still hold -1.
        if (trigger == 2 && first && _tipX2 == -1 && _tipY2 == -1) {
            const GamePoint second = CellTipPoint(board, first->_x, first->_y, true);
            _tipX2 = second.x;
            _tipY2 = second.y;
        }
        const GamePoint tip = CellTipPoint(board, last->_x, last->_y, true);
        _tipPointerShown = openAt(key, tip, BesidePoint(tip, trigger == 1 ? 220 : 200, 301), true);
        if (_tipPointerShown) {
            _field.CreateArtefactFlash();
            _tipArtefactHighlight = true;
            setDrop(*last);
            // Recording "msg_1" here means ShowHint no longer treats its next call as the first
            // hint.
            if (trigger == 1)
                g_GameInfo.ShowHint("msg_1");
        }
        return;
    }
    case 3:
        if (player.level == 1 && _field.Stage() == 1 && player.cycle == 1) {
            const std::array<int, 4>& swap = _field.LastSwap();
            // This is the pixel midpoint of the last swap, using integer division. Swap (2, 3, 3,
            // 3) with cell 40 and origin (100, 50) gives x = (5·40 + 200)/2 = 200 and y = (6·40 +
            // 100)/2 = 170.
            const GamePoint at{((swap[0] + swap[2]) * cell + 2 * board._originX) / 2,
                               ((swap[1] + swap[3]) * cell + 2 * board._originY) / 2};
            if (ShowTipWindow("msg_3", at, true, false))
                g_GameInfo.ShowHint("msg_3");
        }
        return;
    case 4:
        // Only the first square in the list with an unseen key is explained; the call returns
        // after it.
        for (const auto& square : board.Squares()) {
            const std::string key = SquareKey(square->_kind, square->_hasTimeBomb);
            if (key.empty() || Shown(key))
                continue;
            const Square* target = square.get();
            // Among boxes with kinds up to 227, the one with the smallest y is chosen, and the
            // leftmost of those on ties.
            if (key == "Box") {
                for (const auto& other : board.Squares())
                    if (IsBoxKind(other->_kind) && other->_kind <= 227 &&
                        (other->_y < target->_y || (other->_y == target->_y && other->_x < target->_x)))
                        target = other.get();
            }
            // Kinds 64..67 open the window beside the square, light up the bonus and start a drop
            // pointer. Every other kind opens the window right at the square.
            if (square->_kind >= 64 && square->_kind <= 67) {
                _tipBonusHighlight = true;
                const GamePoint tip = CellTipPoint(board, target->_x, target->_y, true);
                _tipPointerShown = openAt(key, tip, BesidePoint(tip, 200, 401), true);
                setDrop(*target);
            } else {
                const GamePoint tip = CellTipPoint(board, target->_x, target->_y, false);
                _tipPointerShown = openAt(key, tip, tip, false);
            }
            return;
        }
        return;
    case 5: {
        // Bonus button indices 0..3 map to the keys "clickBonus_1" .. "clickBonus_4".
        if (value < 0 || value > 3)
            return;
        const std::string key = "clickBonus_" + std::to_string(value + 1);
        if (Shown(key))
            return;
        const BonusPanel::BonusButton& button = _field.Bonuses().Button(value);
        // With cell 40, the pointer sits 20 px right of and 48 px above the button's corner.
        const GamePoint tip{int(button.x + float(cell) * 0.5f), int(button.y + float(cell) * 1.2f)};
        _tipPointerShown = openAt(key, tip, tip, false);
        return;
    }
    case 6: {
        // For a 120 s level the timer tip waits for 60 s, or for 79.2 s if a tip window has
        // already been used this level.
        const float share = _tipWindowUsed ? 0.66f : 0.5f;
        if (_field.Blocked() || _field.ChallengeMode() == 2 || !(_field.Clock().TimeUsed() > _field.Clock().LevelTime() * share) ||
            Shown("thisIsTimer"))
            return;
        const GamePoint tip{537, 30};
        _tipPointerShown = openAt("thisIsTimer", tip, tip, false);
        return;
    }
    case 7: {
        if (!(player.level > 2 || _field.Stage() > 1) || player.isArtefactSwapped || Shown("artefactSwap"))
            return;
        const std::vector<Move> moves = board.FindMoves(false);
        const Move* found = nullptr;
        // The last move in the list that touches a piece is kept.
        for (const Move& move : moves)
            if (board._kinds[move.x1][move.y1] > 255 || board._kinds[move.x2][move.y2] > 255)
                found = &move;
        if (!found)
            return;
        const Move m = *found;
        // A vertical move points at the column's centre. A horizontal move points at the edge
        // shared by its two columns: x1 = 2, x2 = 3 and cell 40 give (2 + 1 + 3)·40/2 = 120 =
        // 3·40.
        const int x = m.x1 == m.x2 ? m.x1 * cell + cell / 2 : (m.x1 + 1 + m.x2) * cell / 2;
        // The pointer goes one row above the higher cell of a vertical move, or above the row of a
        // horizontal one.
        const int y = m.x1 == m.x2 ? std::max(m.y1, m.y2) : m.y1;
        const GamePoint tip{board._originX + x, board._originY + (y + 1) * cell};
        _tipPointerShown = openAt("artefactSwap", tip, tip, false);
        if (_tipPointerShown)
            _field.ShowMoveHint(m.x1, m.y1, m.x2, m.y2, 10.0f);
        return;
    }
    default:
        return;
    }
}

void FieldTutor::ShowHint()
{
    GameBoard& board = _field.Board();
    if (_field.HelpView() || _field.ShowsMessage() || _field.Screensaver().ScreensaverMode() || !board.HasValidSize())
        return;
    const bool firstHint = !Shown("msg_1");
    const std::vector<Move> moves = board.FindMoves(firstHint);
    if (moves.empty())
        return;
    // The first move is replaced only while it is vertical, by the first horizontal move whose x1
    // is within the vertical move's distance plus 3 of the middle column. After that the choice no
    // longer changes. With 8 columns and a first move at x1 = 0, any horizontal move with |x1 - 4|
    // < 7 qualifies.
    const int middle = board._cols / 2;
    Move chosen = moves.front();
    for (const Move& move : moves)
        if (chosen.y1 != chosen.y2 && move.y1 == move.y2 &&
            std::abs(move.x1 - middle) < std::abs(chosen.x1 - middle) + 3)
            chosen = move;
    const auto piece = [&board](const Move& m) {
        return board._kinds[m.x1][m.y1] > 255 || board._kinds[m.x2][m.y2] > 255;
    };
    // Until the piece swap has been taught, the hint avoids moves that touch a piece: the first
    // move with two plain cells replaces it. If there is no such move, the choice stays.
    if (piece(chosen) && !Shown("artefactSwap")) {
        for (const Move& move : moves)
            if (IsChipWithoutPiece(board._kinds[move.x1][move.y1]) &&
                IsChipWithoutPiece(board._kinds[move.x2][move.y2])) {
                chosen = move;
                break;
            }
    }
    _field.Effects().PlaySample("Hint");
    _field.ShowMoveHint(chosen.x1, chosen.y1, chosen.x2, chosen.y2, 10.0f);
    // On the very first hint, before any move on level 1, stage 1, the "msg_1" window also opens
    // at the chosen swap's edge.
    if (_field.MovesMade() == 0 && g_GameInfo.getActivePlayer().level == 1 && _field.Stage() == 1 && firstHint) {
        g_GameInfo.ShowHint("msg_1");
        const int cell = board._cellSize;
        _tipX = board._originX + (chosen.x2 + 1 + chosen.x1) * cell / 2;
        _tipY = board._originY + (std::max(chosen.y1, chosen.y2) + 1) * cell;
        _tipPointerShown = ShowTipWindow("msg_1", GamePoint{_tipX, _tipY}, true, false);
    }
    // Resetting the idle clock restarts the wait before the next automatic hint.
    _field.Clock().ResetIdle();
}

// Opens a chosen tutorial directly. Unlike CheckTutorial, it skips the shown-before, level and
// time checks; only the screen-state guards remain.
void FieldTutor::ShowTutorialMessage(int trigger, int index, int kind)
{
    const GameBoard& board = _field.Board();
    if (g_GameInfo.editor || _field.LevelEnded() || !_field.LevelLoaded() || _field.ShowsMessage() || _field.HelpView() ||
        _field.Screensaver().ScreensaverMode())
        return;
    const auto open = [this](const std::string& key, const GamePoint& tip, const GamePoint& window, bool beside) {
        _tipX = tip.x;
        _tipY = tip.y;
        _tipPointerShown = ShowTipWindow(key, window, !beside, beside);
        if (_tipPointerShown)
            g_GameInfo.ShowHint(key);
    };
    const GamePoint middle{300, 300};
    const GamePoint sun{_field.Sun().SunX() + 66, _field.Sun().SunY() + 140};
    switch (trigger) {
    case 1:
    case 2: {
        const Square* last = nullptr;
        for (const auto& square : board.Squares())
            if (square->_kind > 255)
                last = square.get();
        if (!last)
            return;
        const GamePoint tip = CellTipPoint(board, last->_x, last->_y, true);
        open(trigger == 1 ? "msg_2" : "msg_4", tip, BesidePoint(tip, trigger == 1 ? 220 : 200, 301), true);
        return;
    }
    case 3: open("msg_3", middle, middle, false); return;
    case 4: {
        const auto& squares = board.Squares();
        const std::string key = SquareKey(kind, false);
        if (squares.empty() || key.empty())
            return;
        // The tip for a given kind is placed at the middle square of the board's list, whatever
        // that square holds.
        const Square& square = *squares[squares.size() / 2];
        const bool beside = kind >= 64 && kind <= 67;
        const GamePoint tip = CellTipPoint(board, square._x, square._y, beside);
        open(key, tip, beside ? BesidePoint(tip, 200, 401) : tip, beside);
        return;
    }
    case 5: {
        if (index < 0 || index > 3)
            return;
        const BonusPanel::BonusButton& button = _field.Bonuses().Button(index);
        const int cell = board._cellSize;
        const GamePoint tip{int(button.x + float(cell) * 0.5f), int(button.y + float(cell) * 1.2f)};
        open("clickBonus_" + std::to_string(index + 1), tip, tip, false);
        return;
    }
    case 6: open("thisIsTimer", GamePoint{537, 30}, GamePoint{537, 30}, false); return;
    case 7: open("artefactSwap", middle, middle, false); return;
    case 8: open("soYouCollectSun", sun, sun, false); return;
    case 9: open("youTakeSun", sun, sun, false); return;
    case 10: open("FirstChallenge", GamePoint{535, 178}, GamePoint{535, 178}, false); return;
    default: return;
    }
}

namespace {

// The developer keys of the tutorial test mode: key, trigger, index, kind.
struct TutorialKey {
    int key;
    int trigger;
    int index;
    int kind;
};
// Trigger 4 takes its kind from this table, not from the board, so each key shows one square
// tutorial.
constexpr TutorialKey kTutorialKeys[] = {
    {'4', 4, 0, 16},  {'5', 2, 0, 16},  {'6', 3, 0, 16},  {'7', 4, 0, 16},   {'8', 4, 0, 48},
    {'9', 4, 0, 176}, {'0', 4, 0, 192}, {'Q', 4, 0, 208}, {'W', 4, 0, 208},  {'E', 4, 0, 64},
    {'R', 4, 0, 65},  {'T', 4, 0, 66},  {'Y', 4, 0, 67},  {'U', 4, 0, 225},  {'I', 4, 0, 235},
    {'O', 4, 0, 160}, {'P', 4, 0, 232}, {219, 4, 0, 233}, {221, 4, 0, 2457}, {'A', 5, 0, 16},
    {'S', 5, 1, 16},  {'D', 5, 2, 16},  {'F', 5, 3, 16},  {'G', 6, 0, 16},   {'H', 7, 0, 16},
    {'1', 10, 0, 16}, {'2', 8, 0, 16},  {'3', 9, 0, 16}};

} // namespace

void FieldTutor::ShowTutorialKey(int key)
{
    // Every entry whose key matches opens its tutorial.
    for (const TutorialKey& entry : kTutorialKeys)
        if (entry.key == key)
            ShowTutorialMessage(entry.trigger, entry.index, entry.kind);
}
