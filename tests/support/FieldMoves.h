#pragma once

// Plays the demo's field in the real game with moves the board's move finder offers: a settled board gets a
// move's first click, and its second once the first has selected the square. Artefact pieces are brought
// down first. A tutorial window that opens on the way is closed as a player closes it.

#include "support/DemoSession.h"

#include "game/GameField.h"
#include "game/SquareKinds.h"
#include "gui/Layer.h"
#include "gui/Widget.h"
#include "profile/GameInfo.h"
#include "widgets/GameButton.h"
#include "widgets/MessageWindow.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace DemoTest {

inline GameField* Field(DemoTest::Driver& d)
{
    return dynamic_cast<GameField*>(d.FindWidget("Field", "Field"));
}

// The tutorial window open on the field's layer, if any.
inline MessageWindow* OpenTutorialWindow(DemoTest::Driver& d)
{
    Layer* layer = d.FindLayer("Field");
    if (!layer)
        return nullptr;
    for (const auto& entry : layer->GetWidgets())
        if (auto* window = dynamic_cast<MessageWindow*>(entry.second))
            return window;
    return nullptr;
}

// Presses the window's OK button where it is hit: raised by 9 pixels and shifted by the pop-in offset.
inline void PressOk(DemoTest::Driver& d, const MessageWindow& window)
{
    const GUI::GameButton* ok = window.GetButton();
    if (!ok)
        return;
    const IntRect& r = ok->GetRect();
    const int o = int(window.GetPopOffset());
    d.ClickGamePoint(GamePoint(r.x + r.w / 2 - o, r.y + r.h / 2 + o + 9));
}

// A tutorial window is open: the player closes it with its OK button once it has popped in. False when
// none is open.
inline bool CloseTutorial(DemoTest::Driver& d)
{
    GameField* field = Field(d);
    if (!field || !field->_isShowMessage)
        return false;
    MessageWindow* window = OpenTutorialWindow(d);
    // Pressed only while the window is still open (a press after the close would reach the board), and
    // again only when a press has not closed it within a few frames.
    static long lastPress = -100;
    const bool open = !field->_messageClosed && field->_messageTime > 0.5f;
    if (window && open && (d.Frame() < lastPress || d.Frame() - lastPress > 10)) {
        PressOk(d, *window);
        lastPress = d.Frame();
    } else if (open && field->_messageTime > 3.0f && d.Frame() % 30 == 0) {
        d.ClickGamePoint(GamePoint(60, 300));  // the field closes a window that has been up for a while
    }
    return true;
}

// The board takes a move: the level runs and nothing moves on it. An open tutorial window holds the board
// (the pieces flying to their places wait for it), so it is closed first.
inline bool Ready(DemoTest::Driver& d)
{
    if (CloseTutorial(d))
        return false;
    GameField* field = Field(d);
    return d.TopLayer() == "Field" && field && field->_isActive && !field->_isBlocked && field->_canAcceptMouse &&
           !field->_timerFilling && field->_artInFly == 0;
}

// The player switches the tutorials off (as the check box of a tutorial window does) and closes the one
// that is open; true once none is open.
inline bool TutorialsOff(DemoTest::Driver& d)
{
    g_GameInfo.getActivePlayer().hintsEnabled = false;
    return !CloseTutorial(d);
}

// What the player is after: bringing the artefact pieces down, or moves that leave them where they are
// (a player who lets the clock run out).
enum class Aim { LowerPieces, SparePieces };

// The move swapped in forms a line under an artefact piece (the board swaps it back).
inline bool LowersAPiece(GameBoard& board, const Move& move, const std::vector<GamePoint>& pieces)
{
    const bool swap = true;
    if (!board.CanSwapCells(move.x1, move.y1, move.x2, move.y2, swap))
        return false;
    bool lowers = false;
    for (const GamePoint& piece : pieces)
        for (int y = 0; y < piece.y; ++y)
            lowers = lowers || board.IsInLine(piece.x, y, false);
    board.CanSwapCells(move.x1, move.y1, move.x2, move.y2, swap);
    return lowers;
}

// A move that serves the aim when there is one, else the lowest (or, sparing the pieces, the highest) move.
inline bool PickMove(GameField& field, Move& chosen, Aim aim = Aim::LowerPieces)
{
    GameBoard& board = field.Board();
    const std::vector<Move> moves = board.FindMoves(false);
    if (moves.empty())
        return false;
    std::vector<GamePoint> pieces;
    for (const auto& square : board.Squares())
        if (IsArtefactKind(square->_kind))
            pieces.push_back(GamePoint(square->_x, square->_y));
    // Lines low on the board move more pieces than lines high up.
    const auto lower = [](const Move& a, const Move& b) { return std::min(a.y1, a.y2) < std::min(b.y1, b.y2); };
    chosen = aim == Aim::LowerPieces ? *std::min_element(moves.begin(), moves.end(), lower)
                                     : *std::max_element(moves.begin(), moves.end(), lower);
    for (const Move& move : moves) {
        if (LowersAPiece(board, move, pieces) == (aim == Aim::LowerPieces)) {
            chosen = move;
            break;
        }
    }
    return true;
}

inline void ClickCell(DemoTest::Driver& d, const GameField& field, int x, int y)
{
    const GameBoard& board = field.Board();
    d.ClickGamePoint(GamePoint(board._originX + x * board._cellSize + board._cellSize / 2,
                               board._originY + y * board._cellSize + board._cellSize / 2));
}

// The page of a won level's results has opened: its buttons take clicks.
inline bool ResultPageOpen(DemoTest::Driver& d)
{
    Widget* menu = d.FindWidget("Statistics", "Menu");
    return d.TopLayer() == "Statistics" && menu && menu->IsActive();
}

// The move is still one the board offers.
inline bool StillOffered(GameBoard& board, const Move& move)
{
    const std::vector<Move> moves = board.FindMoves(false);
    return std::find(moves.begin(), moves.end(), move) != moves.end();
}

// Plays moves until `done` holds, sure-footed on a busy machine: a move waits for a board that has been
// ready for a few frames running, its first click must have selected the move's first square, and the
// second click goes out only while the move is still on the board; a selection left from a click the
// board did not take is cleared first.
inline DemoTest::DemoSession::Step PlayUntil(const std::function<bool(DemoTest::Driver&)>& done,
                                            Aim aim = Aim::LowerPieces)
{
    constexpr long kSettledFrames = 3;
    struct State {
        Move move{};
        bool firstClicked = false;
        long readySince = -1;
    };
    auto state = std::make_shared<State>();
    return [=](DemoTest::Driver& d) {
        if (done(d))
            return true;
        GameField* field = Field(d);
        if (!Ready(d) || !field) {
            state->readySince = -1;
            return false;
        }
        if (state->readySince < 0)
            state->readySince = d.Frame();
        if (d.Frame() - state->readySince < kSettledFrames)
            return false;
        // Every click is followed by a few settled frames before the next look at the board.
        state->readySince = -1;
        const Move& move = state->move;
        if (state->firstClicked) {
            state->firstClicked = false;
            if (field->_hasSelection && field->_selX == move.x1 && field->_selY == move.y1 &&
                StillOffered(field->Board(), move)) {
                ClickCell(d, *field, move.x2, move.y2);
                return false;
            }
        }
        if (field->_hasSelection) {
            // A click on the selected square takes the selection back.
            ClickCell(d, *field, field->_selX, field->_selY);
            return false;
        }
        if (PickMove(*field, state->move, aim)) {
            ClickCell(d, *field, state->move.x1, state->move.y1);
            state->firstClicked = true;
        }
        return false;
    };
}

} // namespace DemoTest
