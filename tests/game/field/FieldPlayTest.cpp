// The real game on the demo: a level started from the map is played to a win with moves the move finder
// offers, the next one is lost on time, and the game still plays after both. With ORVANTHE_TEST_SCREENSHOTS
// set to a folder the screens are saved there as "field-*.png".
#include "support/DemoSteps.h"
#include "support/FieldMoves.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <memory>
#include <vector>

#include "game/field/GameField.h"
#include "game/field/GameStatistics.h"
#include "gui/EffectList.h"
#include "gui/EffectObserver.h"
#include "gui/ParticleEffectRunner.h"
#include "game/board/SquareKinds.h"
#include "gui/GUIManager.h"
#include "gui/Widget.h"

namespace {

using DemoTest::Field;
using DemoTest::PlayUntil;
using DemoTest::Ready;
using DemoTest::ResultPageOpen;

bool OnMap(DemoTest::Driver& d)
{
    return d.TopLayer() == "Map";
}

void PlayFromMap(DemoTest::Driver& d)
{
    EXPECT_TRUE(d.ClickWidget("Map", "z_Play"));
}

TEST(FieldPlay, ALevelIsWonTheNextLostOnTimeAndTheGameStillPlays)
{
    DemoTest::DemoSession session("field");
    session.CountEveryFrameAsAFullStep();
    DemoTest::StartTheFirstLevel(session)
        .Do("picture of the field", [](DemoTest::Driver&) { DemoTest::SaveScreenshot("field-play.png"); })
        .WaitFor("the level is won", PlayUntil([](DemoTest::Driver& d) { return d.TopLayer() == "Statistics"; }),
                 400)
        .Do("the won level's end", [](DemoTest::Driver& d) {
            GameField* field = Field(d);
            ASSERT_NE(field, nullptr);
            EXPECT_GT(field->MovesMade(), 0);
            EXPECT_NE(d.Log().find("Level complete"), std::string::npos);
        })
        .WaitFor("the result page opens", ResultPageOpen, 10)
        .WaitFor("every result has burnt in", [](DemoTest::Driver& d) {
            auto* page = dynamic_cast<GameStatistics*>(d.FindWidget("Statistics", "GameStatistics"));
            return page && page->_text._allShown;
        }, 20)
        .Do("picture of the won level", [](DemoTest::Driver&) { DemoTest::SaveScreenshot("field-won.png"); })
        .Do("back to the map", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Statistics", "Menu")); })
        .WaitFor("the map again", OnMap)
        .Do("play the next level", PlayFromMap)
        .WaitFor("the second level takes moves", Ready, 20)
        // The clock starts with the first move that makes a line.
        .WaitFor("one move starts the clock", PlayUntil(DemoTest::AMoveIsMade), 30)
        .WaitFor("its clock runs out",
                 [](DemoTest::Driver& d) { return !DemoTest::CloseTutorial(d) && d.TopLayer() == "OutOfTime"; }, 180)
        .Wait(0.5)
        .Do("the screen says the time is up", [](DemoTest::Driver& d) {
            EXPECT_EQ(d.FindWidget("OutOfTime", "Title")->GetText(), GetTextResource("LevelLost"));
            EXPECT_EQ(d.FindWidget("OutOfTime", "Reason")->GetText(), GetTextResource("LevelLostAgain"));
            DemoTest::SaveScreenshot("field-lost.png");
        })
        .Do("back to the map", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("OutOfTime", "Menu")); })
        .WaitFor("the map once more", OnMap)
        .Do("play again", PlayFromMap)
        .WaitFor("the level takes moves again", Ready, 20)
        .WaitFor("a move scores", PlayUntil(DemoTest::AMoveIsMade), 30);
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

TEST(FieldPlay, TheGameClosedWhileTheResultsBurnInEndsCleanly)
{
    const auto statistics = [](DemoTest::Driver& d) {
        return dynamic_cast<GameStatistics*>(d.FindWidget("Statistics", "GameStatistics"));
    };
    DemoTest::DemoSession session("results-burning");
    session.CountEveryFrameAsAFullStep();
    DemoTest::StartTheFirstLevel(session)
        .WaitFor("the level is won", PlayUntil([](DemoTest::Driver& d) { return d.TopLayer() == "Statistics"; }),
                 400)
        .WaitFor("a result burns in with its flame", [&](DemoTest::Driver& d) {
            GameStatistics* page = statistics(d);
            return page && !page->_text._allShown && !page->GetEffects()->Empty();
        }, 10)
        .Do("the flames are the page's own running effects", [&](DemoTest::Driver& d) {
            const EffectList& effects = *statistics(d)->GetEffects();
            for (IEffect* effect : effects.Effects()) {
                EXPECT_TRUE(g_EffectObserver.IsRunning(effect));
                auto* runner = dynamic_cast<ParticleEffectRunner*>(effect);
                ASSERT_NE(runner, nullptr);
                EXPECT_EQ(runner->Effect().GetName(), "Sparks");
            }
        });
    // The last step done, the game is closed as a user closes it, with the flames still burning: the page's
    // destruction at shutdown stops them after the effects were cleared.
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace

// The right button, pressed through the window, takes a selection back; as a left press it would select
// the far square instead.
TEST(FieldPlay, ARightClickTakesTheSelectionBack)
{
    DemoTest::DemoSession session("rightclick");
    session.CountEveryFrameAsAFullStep();
    Move move;
    auto cellPoint = [](const GameField& field, int x, int y) {
        const GameBoard& board = field.Board();
        return GamePoint(board._originX + x * board._cellSize + board._cellSize / 2,
                         board._originY + y * board._cellSize + board._cellSize / 2);
    };
    DemoTest::StartTheFirstLevel(session)
        .Do("select the first square of a move", [&](DemoTest::Driver& d) {
            GameField* field = Field(d);
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(DemoTest::PickMove(*field, move));
            DemoTest::ClickCell(d, *field, move.x1, move.y1);
        })
        .WaitFor("the square is selected", [&](DemoTest::Driver& d) {
            GameField* field = Field(d);
            return field && field->HasSelection() && field->SelectedCell().x == move.x1 && field->SelectedCell().y == move.y1;
        }, 5)
        .Do("right click a plain chip that is no neighbour", [&](DemoTest::Driver& d) {
            GameField* field = Field(d);
            GameBoard& board = field->Board();
            for (int y = 0; y < board._rows; ++y)
                for (int x = 0; x < board._cols; ++x) {
                    const Square* square = board.GetSquare(x, y);
                    if (square && IsPlainChipKind(square->_kind) && std::abs(x - move.x1) + std::abs(y - move.y1) > 2) {
                        const GamePoint at = cellPoint(*field, x, y);
                        d.RightClick(at.x, 599 - at.y);
                        return;
                    }
                }
            FAIL() << "no far plain chip";
        })
        .WaitFor("nothing is selected", [](DemoTest::Driver& d) {
            GameField* field = Field(d);
            return field && !field->HasSelection();
        }, 5);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}
