// The real game on the demo: a level is played to a win with moves the move finder offers, the next one
// is lost on time, and the game still plays after both.
#include "support/DemoSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <memory>
#include <vector>

#include "game/GameField.h"
#include "game/SquareKinds.h"
#include "gui/Widget.h"

namespace {

GameField* Field(DemoTest::Driver& d)
{
    return dynamic_cast<GameField*>(d.FindWidget("Field", "Field"));
}

// The board takes a move: the level runs and nothing moves on it.
bool Ready(DemoTest::Driver& d)
{
    GameField* field = Field(d);
    return d.TopLayer() == "Field" && field && field->_isActive && !field->_isBlocked && field->_canAcceptMouse &&
           !field->_timerFilling && field->_artInFly == 0;
}

// A move that brings an artefact piece down when there is one, else the lowest move on the board.
bool PickMove(GameField& field, Move& chosen)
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
        if (lowers) {
            chosen = move;
            break;
        }
    }
    return true;
}

void ClickCell(DemoTest::Driver& d, const GameField& field, int x, int y)
{
    const GameBoard& board = field.Board();
    d.ClickGamePoint(GamePoint(board._originX + x * board._cellSize + board._cellSize / 2,
                               board._originY + y * board._cellSize + board._cellSize / 2));
}

// Plays moves until `done` holds: a ready board gets its first click, the next frame the second.
DemoTest::DemoSession::Step PlayUntil(const std::function<bool(DemoTest::Driver&)>& done)
{
    auto pending = std::make_shared<Move>();
    auto half = std::make_shared<bool>(false);
    return [=](DemoTest::Driver& d) {
        if (done(d))
            return true;
        GameField* field = Field(d);
        if (*half && field) {
            ClickCell(d, *field, pending->x2, pending->y2);
            *half = false;
        } else if (Ready(d) && PickMove(*field, *pending)) {
            ClickCell(d, *field, pending->x1, pending->y1);
            *half = true;
        }
        return false;
    };
}

TEST(FieldPlay, ALevelIsWonTheNextLostOnTimeAndTheGameStillPlays)
{
    DemoTest::DemoSession session("field");
    session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("press Play", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the first level takes moves", Ready, 20)
        .WaitFor("the level is won", PlayUntil([](DemoTest::Driver& d) { return d.TopLayer() == "Statistics"; }),
                 240)
        .Do("the won level's end", [](DemoTest::Driver& d) {
            GameField* field = Field(d);
            ASSERT_NE(field, nullptr);
            EXPECT_GT(field->_movesMade, 0);
            EXPECT_NE(d.Log().find("Level complete"), std::string::npos);
        })
        .Wait(0.5)
        .Do("back to the menu", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Statistics", "Menu")); })
        .WaitFor("menu again", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("play the next level", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the second level takes moves", Ready, 20)
        // The clock starts with the first move that makes a line.
        .WaitFor("one move starts the clock", PlayUntil([](DemoTest::Driver& d) {
                     GameField* field = Field(d);
                     return field && field->_movesMade > 0;
                 }),
                 30)
        .WaitFor("its clock runs out", [](DemoTest::Driver& d) { return d.TopLayer() == "OutOfTime"; }, 90)
        .Wait(0.5)
        .Do("back to the menu", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("OutOfTime", "Menu")); })
        .WaitFor("menu once more", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("play again", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the level takes moves again", Ready, 20)
        .WaitFor("a move scores", PlayUntil([](DemoTest::Driver& d) {
                     GameField* field = Field(d);
                     return field && field->_movesMade > 0;
                 }),
                 30);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();

    // One statistics row per ended level, won (1) and lost (0), in the player's file of the data folder.
    std::stringstream rows;
    for (const auto& entry : std::filesystem::directory_iterator(session.DataFolder())) {
        const std::string name = entry.path().filename().string();
        // A player without a name has the file ".csv".
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".csv") == 0) {
            std::ifstream file(entry.path(), std::ios::binary);
            rows << file.rdbuf();
        }
    }
    EXPECT_EQ(rows.str().rfind("WinOrLose;Stage;Level;", 0), 0u) << rows.str();
    EXPECT_NE(rows.str().find("\r\n1;1;1;"), std::string::npos) << rows.str();
    EXPECT_NE(rows.str().find("\r\n0;1;2;"), std::string::npos) << rows.str();
}

} // namespace
