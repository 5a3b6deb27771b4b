#pragma once

// Plays the demo's field in the real game with moves the board's move finder offers: a ready board gets a
// move's first click, the next frame its second. Artefact pieces are brought down first. A tutorial window
// that opens on the way is closed as a player closes it.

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

// A move that brings an artefact piece down when there is one, else the lowest move on the board. With
// `lowerPieces` false the other way round: a move that leaves every piece where it is when there is one,
// for a test that must not win the level by chance.
inline bool PickMove(GameField& field, Move& chosen, bool lowerPieces = true)
{
    GameBoard& board = field.Board();
    const std::vector<Move> moves = board.FindMoves(false);
    if (moves.empty())
        return false;
    std::vector<GamePoint> pieces;
    for (const auto& square : board.Squares())
        if (IsArtefactKind(square->_kind))
            pieces.push_back(GamePoint(square->_x, square->_y));
    chosen = moves.front();
    for (const Move& move : moves) {
        if (std::min(move.y1, move.y2) < std::min(chosen.y1, chosen.y2))
            chosen = move;
    }
    const bool swap = true;
    for (const Move& move : moves) {
        if (!board.CanSwapCells(move.x1, move.y1, move.x2, move.y2, swap))
            continue;
        bool lowers = false;
        for (const GamePoint& piece : pieces)
            for (int y = 0; y < piece.y; ++y)
                lowers = lowers || board.IsInLine(piece.x, y, false);
        board.CanSwapCells(move.x1, move.y1, move.x2, move.y2, swap);
        if (lowers == lowerPieces) {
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

// Plays moves until `done` holds: a ready board gets its first click, the next frame the second. The moves
// bring the artefact pieces down unless `lowerPieces` is false (see PickMove).
inline DemoTest::DemoSession::Step PlayUntil(const std::function<bool(DemoTest::Driver&)>& done,
                                             bool lowerPieces = true)
{
    auto pending = std::make_shared<Move>();
    auto half = std::make_shared<bool>(false);
    return [=](DemoTest::Driver& d) {
        if (done(d))
            return true;
        if (CloseTutorial(d)) {
            *half = false;
            return false;
        }
        GameField* field = Field(d);
        if (*half && field) {
            ClickCell(d, *field, pending->x2, pending->y2);
            *half = false;
        } else if (Ready(d) && PickMove(*field, *pending, lowerPieces)) {
            ClickCell(d, *field, pending->x1, pending->y1);
            *half = true;
        }
        return false;
    };
}

} // namespace DemoTest
