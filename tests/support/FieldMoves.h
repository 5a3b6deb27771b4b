#pragma once

// Plays the demo's field in the real game with moves the board's move finder offers: a settled board gets a
// move's first click, and its second once the first has selected the square. The quick player's move is
// the one that brings the artefact pieces down furthest, as far as the board shows it (its lines, their
// cascades and the best move after it), so that a level is won in a few moves whatever the fill; a
// newcomer takes a move that is easy to see, after a look at the board. A tutorial window that opens on
// the way is closed as a player closes it.

#include "support/DemoSession.h"

#include "game/field/GameField.h"
#include "game/board/SquareKinds.h"
#include "gui/Layer.h"
#include "gui/Widget.h"
#include "profile/GameInfo.h"
#include "widgets/GameButton.h"
#include "widgets/MessageWindow.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace DemoTest {

inline GameField* Field(DemoTest::Driver& d)
{
    return dynamic_cast<GameField*>(d.FindWidget("Field", "Field"));
}

// The field has taken at least one move since its level began.
inline bool AMoveIsMade(DemoTest::Driver& d)
{
    GameField* field = Field(d);
    return field && field->MovesMade() > 0;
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
    if (!field || !field->ShowsMessage())
        return false;
    MessageWindow* window = OpenTutorialWindow(d);
    // Pressed only while the window is still open (a press after the close would reach the board), and
    // again only when a press has not closed it within a few frames.
    static long lastPress = -100;
    const bool open = !field->MessageClosed() && field->MessageTime() > 0.5f;
    if (window && open && (d.Frame() < lastPress || d.Frame() - lastPress > 10)) {
        PressOk(d, *window);
        lastPress = d.Frame();
    } else if (open && field->MessageTime() > 3.0f && d.Frame() % 30 == 0) {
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
    return d.TopLayer() == "Field" && field && field->IsPlaying() && !field->Blocked() && field->AcceptsMouse() &&
           !field->Clock().TimerFilling() && field->FlightsRunning() == 0;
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

// The board as the move player sees it: what lies in each cell, and what a move is sure to bring, its lines
// and the cascades of the squares already on the board; the chips that fall in from above are unknown
// and make no lines here.
class BoardForecast {
public:
    explicit BoardForecast(GameBoard& board)
        : _cols(board._cols), _rows(board._rows)
    {
        board.RebuildKindGrid();
        for (int x = 0; x < _cols; ++x)
            for (int y = 0; y < _rows; ++y) {
                const int kind = board._kinds[x][y];
                _present[Index(x, y)] = board.CellCode(x, y) != CELL_NONE;
                Content& c = At(x, y);
                c.taken = kind != KIND_NONE;
                c.colour = KindColour(kind);
                c.piece = IsArtefactKind(kind);
                c.swaps = !IsFixedKind(kind);
                c.stays = IsNonFallingKind(kind);
                c.flies = IsBonusKind(kind) || kind == KIND_DEBRIS || c.piece;
            }
    }

    // Plays the swap here; -1, and nothing changed, when it makes no line, else how far it brings the
    // artefact pieces down: the rows they come down, and a piece that reaches the bottom counts a few
    // rows more. One round counts the move's own lines only, not the cascades after them.
    int Play(const Move& move, int rounds = 20)
    {
        if (!MakesLine(move))
            return -1;
        const int before = PieceHeights();
        Swap(move);
        for (int round = 0; round < rounds && ClearLines(); ++round)
            Fall();
        return before - PieceHeights();
    }

    // Every swap that makes a line.
    std::vector<Move> Moves()
    {
        std::vector<Move> moves;
        for (int x = 0; x < _cols; ++x)
            for (int y = 0; y < _rows; ++y)
                for (const Move& move : {Move{x, y, x + 1, y}, Move{x, y, x, y + 1}})
                    if (MakesLine(move))
                        moves.push_back(move);
        return moves;
    }

private:
    struct Content {
        bool taken = false;  // something lies here (an unknown chip, after a fall)
        bool swaps = true;
        bool stays = false;  // does not fall
        bool piece = false;
        bool flies = false;  // leaves the board from the bottom row (pieces, bonuses, debris)
        int colour = -1;     // -1: none, or unknown
    };
    static constexpr int kCollectedBonus = 3;

    int Index(int x, int y) const { return x * _rows + y; }
    Content& At(int x, int y) { return _contents[std::size_t(Index(x, y))]; }
    bool Present(int x, int y) const { return x >= 0 && x < _cols && y >= 0 && y < _rows && _present[Index(x, y)]; }

    bool MakesLine(const Move& m)
    {
        if (!Present(m.x1, m.y1) || !Present(m.x2, m.y2))
            return false;
        const Content& a = At(m.x1, m.y1);
        const Content& b = At(m.x2, m.y2);
        if (!a.swaps || !b.swaps || (!a.taken && !b.taken))
            return false;
        Swap(m);
        const bool line = InLine(m.x1, m.y1) || InLine(m.x2, m.y2);
        Swap(m);
        return line;
    }

    void Swap(const Move& m) { std::swap(At(m.x1, m.y1), At(m.x2, m.y2)); }

    int ColourAt(int x, int y) { return Present(x, y) ? At(x, y).colour : -1; }

    bool InLine(int x, int y)
    {
        const int colour = ColourAt(x, y);
        if (colour < 0)
            return false;
        for (const auto& [dx, dy] : {std::pair<int, int>{1, 0}, std::pair<int, int>{0, 1}}) {
            int run = 0;
            for (int step = -2; step <= 2; ++step) {
                run = ColourAt(x + dx * step, y + dy * step) == colour ? run + 1 : 0;
                if (run >= 3)
                    return true;
            }
        }
        return false;
    }

    // Empties every cell of a line; false when there is none.
    bool ClearLines()
    {
        std::vector<int> cleared;
        for (int x = 0; x < _cols; ++x)
            for (int y = 0; y < _rows; ++y)
                if (InLine(x, y))
                    cleared.push_back(Index(x, y));
        for (int index : cleared)
            _contents[std::size_t(index)] = Content{};
        return !cleared.empty();
    }

    // Squares come down their columns onto the empty cells (one that does not fall holds up those above
    // it); what reaches the bottom flies off and leaves its cell empty in turn; unknown chips fill the rest.
    void Fall()
    {
        for (int x = 0; x < _cols; ++x) {
            for (bool flew = true; flew;) {
                for (int y = 0; y < _rows; ++y) {
                    if (!Present(x, y) || At(x, y).taken)
                        continue;
                    int above = y + 1;
                    while (above < _rows && (!Present(x, above) || !At(x, above).taken))
                        ++above;
                    if (above < _rows && !At(x, above).stays) {
                        At(x, y) = At(x, above);
                        At(x, above) = Content{};
                    } else {
                        At(x, y).taken = true;
                    }
                }
                int bottom = 0;
                while (bottom < _rows && !Present(x, bottom))
                    ++bottom;
                flew = bottom < _rows && At(x, bottom).flies;
                if (flew) {
                    _collected += At(x, bottom).piece ? 1 : 0;
                    At(x, bottom) = Content{};
                }
            }
        }
    }

    // The pieces' heights: the cells below each in its column, less a bonus for each piece collected.
    int PieceHeights()
    {
        int sum = -kCollectedBonus * _collected;
        for (int x = 0; x < _cols; ++x) {
            int below = 0;
            for (int y = 0; y < _rows; ++y) {
                if (!Present(x, y))
                    continue;
                if (At(x, y).piece)
                    sum += below;
                ++below;
            }
        }
        return sum;
    }

    int _cols;
    int _rows;
    int _collected = 0;
    std::vector<bool> _present = std::vector<bool>(std::size_t(MAX_BOARD_SIZE * MAX_BOARD_SIZE));
    std::vector<Content> _contents = std::vector<Content>(std::size_t(MAX_BOARD_SIZE * MAX_BOARD_SIZE));
};

// How far a move brings the pieces down, looking one move beyond it on the board it leaves (half counted:
// the chips that fall in may spoil it); -1 when the move makes no line.
inline double ForecastDescent(const BoardForecast& board, const Move& move)
{
    BoardForecast after = board;
    const int now = after.Play(move);
    if (now < 0)
        return -1.0;
    int next = 0;
    for (const Move& second : after.Moves()) {
        BoardForecast later = after;
        next = std::max(next, later.Play(second));
    }
    return now + 0.5 * next;
}

// A move that serves the aim: bringing the pieces down furthest (looking one move ahead), or leaving them
// where they are; among equals the lowest move (lines low on the board stir more squares), or, sparing
// the pieces, the highest.
inline bool PickMove(GameField& field, Move& chosen, Aim aim = Aim::LowerPieces)
{
    GameBoard& board = field.Board();
    const std::vector<Move> moves = board.FindMoves(false);
    if (moves.empty())
        return false;
    const BoardForecast forecast(board);
    const auto low = [](const Move& m) { return std::min(m.y1, m.y2); };
    double best = 0.0;
    bool found = false;
    for (const Move& move : moves) {
        const double descent = ForecastDescent(forecast, move);
        double value = 0.0;
        if (aim == Aim::LowerPieces)
            value = 100.0 * descent - low(move);
        else
            value = (descent > 0.0 ? -10000.0 : 0.0) + low(move);
        if (!found || value > best) {
            best = value;
            chosen = move;
            found = true;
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

// How a player of these tests plays: the move it takes on a settled board, and the seconds of game time it
// looks at the board before each move (none, unless said).
struct MovePlayer {
    std::function<bool(GameField&, Move&)> choose;
    std::function<double()> thinking = [] { return 0.0; };
};

// The quick player: the move that serves the aim, at once.
inline MovePlayer Aiming(Aim aim)
{
    return MovePlayer{[aim](GameField& field, Move& chosen) { return PickMove(field, chosen, aim); }};
}

// A newcomer: sees the lines a move makes right under an artefact piece, not the cascades after them nor
// the move after it, and takes any one of those moves; without one, any move lower on the board than the
// lowest piece (the rows that must go for it to come down), else any move that makes a line. It looks at
// the board for 2 to 3 seconds of game time before each move. The seed fixes its picks and pauses.
inline MovePlayer Newcomer(unsigned seed)
{
    auto random = std::make_shared<std::mt19937>(seed);
    MovePlayer player;
    player.choose = [random](GameField& field, Move& chosen) {
        GameBoard& board = field.Board();
        const std::vector<Move> moves = board.FindMoves(false);
        if (moves.empty())
            return false;
        const BoardForecast forecast(board);
        int lowestPiece = -1;
        for (const auto& square : board.Squares())
            if (IsArtefactKind(square->_kind) && (lowestPiece < 0 || square->_y < lowestPiece))
                lowestPiece = square->_y;
        std::vector<Move> underAPiece, low;
        for (const Move& move : moves) {
            BoardForecast after = forecast;
            if (after.Play(move, 1) > 0)
                underAPiece.push_back(move);
            if (std::min(move.y1, move.y2) < lowestPiece)
                low.push_back(move);
        }
        const std::vector<Move>& seen = !underAPiece.empty() ? underAPiece : !low.empty() ? low : moves;
        chosen = seen[std::uniform_int_distribution<std::size_t>(0, seen.size() - 1)(*random)];
        return true;
    };
    player.thinking = [random] { return std::uniform_real_distribution<double>(2.0, 3.0)(*random); };
    return player;
}

// Plays moves until `done` holds, sure-footed on a busy machine: a move waits for a board that has been
// ready for a few frames running (and for the player's look at it), its first click must have selected
// the move's first square, and the second click goes out only while the move is still on the board; a
// selection left from a click the board did not take is cleared first.
inline DemoTest::DemoSession::Step PlayUntil(const std::function<bool(DemoTest::Driver&)>& done,
                                            const MovePlayer& player)
{
    constexpr long kSettledFrames = 3;
    struct State {
        Move move{};
        bool firstClicked = false;
        long readySince = -1;
        double readyAt = 0.0;
        double thinking = -1.0;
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
        if (state->readySince < 0) {
            state->readySince = d.Frame();
            state->readyAt = d.Seconds();
        }
        if (d.Frame() - state->readySince < kSettledFrames)
            return false;
        const Move& move = state->move;
        if (state->firstClicked) {
            state->readySince = -1;
            state->firstClicked = false;
            if (field->HasSelection() && field->SelectedCell().x == move.x1 && field->SelectedCell().y == move.y1 &&
                StillOffered(field->Board(), move)) {
                ClickCell(d, *field, move.x2, move.y2);
                state->thinking = -1.0;
                return false;
            }
        }
        if (field->HasSelection()) {
            // A click on the selected square takes the selection back.
            state->readySince = -1;
            ClickCell(d, *field, field->SelectedCell().x, field->SelectedCell().y);
            return false;
        }
        if (state->thinking < 0.0)
            state->thinking = player.thinking();
        if (d.Seconds() - state->readyAt < state->thinking)
            return false;
        // Every click is followed by a few settled frames before the next look at the board.
        state->readySince = -1;
        if (player.choose(*field, state->move)) {
            ClickCell(d, *field, state->move.x1, state->move.y1);
            state->firstClicked = true;
        }
        return false;
    };
}

inline DemoTest::DemoSession::Step PlayUntil(const std::function<bool(DemoTest::Driver&)>& done,
                                            Aim aim = Aim::LowerPieces)
{
    return PlayUntil(done, Aiming(aim));
}

} // namespace DemoTest
