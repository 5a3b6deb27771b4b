// Tutorials, the idle hint and the help screen in the real game: a new player's first level opens its
// tutorial windows, an idle player is shown a move, and the field's "Help" opens the help screen whose two
// windows play their demonstrations.
#include "support/DemoSession.h"
#include "support/FieldMoves.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "game/GameField.h"
#include "game/SquareKinds.h"
#include "gui/ControllerManager.h"
#include "profile/GameInfo.h"
#include "screens/Help.h"
#include "widgets/MessageWindow.h"

namespace {

using DemoTest::Field;

Help::Help* HelpWidget(DemoTest::Driver& d)
{
    return dynamic_cast<Help::Help*>(d.FindWidget("HelpScreen", "Help"));
}

// Both demonstrations have been played: their boards loaded, moves made and the refills taken.
bool DemonstrationsPlayed(DemoTest::Driver& d)
{
    Help::Help* help = HelpWidget(d);
    if (!help || help->Fields().size() != 2)
        return false;
    for (GameField* field : help->Fields())
        if (!field->_demoActions.IsIdle() || field->_helpRefillIndex == 0)
            return false;
    return true;
}

// The clock runs after the first move; once the player has been idle for the level's tip time the hint
// lights a move (its square lights run) and the idle time starts again. Tutorials are closed on the way.
DemoTest::DemoSession::Step IdleHintShown()
{
    auto idleSeen = std::make_shared<bool>(false);
    auto moves = std::make_shared<int>(0);
    return [=](DemoTest::Driver& d) {
        GameField* field = Field(d);
        if (DemoTest::CloseTutorial(d) || !field)
            return false;
        if (field->_idleTime > field->_tipTime - 0.5f) {
            *idleSeen = true;
            *moves = field->_movesMade;
        }
        return *idleSeen && field->_idleTime < 1.0f && field->_movesMade == *moves &&
               !g_ControllerManager.AllFinished(field->ControllerName("SquareLight"));
    };
}

// A move whose lines cannot reach the artefact piece's column, so that the level goes on after it.
DemoTest::DemoSession::Step FirstMoveAwayFromThePiece()
{
    auto pending = std::make_shared<Move>();
    auto half = std::make_shared<bool>(false);
    return [=](DemoTest::Driver& d) {
        GameField* field = Field(d);
        if (field && field->_movesMade > 0)
            return true;
        if (*half && field) {
            DemoTest::ClickCell(d, *field, pending->x2, pending->y2);
            *half = false;
            return false;
        }
        if (!DemoTest::Ready(d))
            return false;
        int pieceX = -100;
        for (const auto& square : field->Board().Squares())
            if (IsArtefactKind(square->_kind))
                pieceX = square->_x;
        const std::vector<Move> moves = field->Board().FindMoves(false);
        for (const Move& move : moves)
            if (std::abs(move.x1 - pieceX) > 2 && std::abs(move.x2 - pieceX) > 2) {
                *pending = move;
                DemoTest::ClickCell(d, *field, move.x1, move.y1);
                *half = true;
                break;
            }
        return false;
    };
}

TEST(DemoHelp, TutorialsAHintAndTheHelpScreenWithItsDemonstrations)
{
    DemoTest::DemoSession session("help");
    auto shown = std::make_shared<std::string>();
    session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("press Play", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Map"; })
        .Do("play the first level", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("a tutorial window opens on the first level",
                 [](DemoTest::Driver& d) { return DemoTest::OpenTutorialWindow(d) && Field(d)->_messageTime > 1.0f; }, 30)
        .Do("its OK button closes it", [shown](DemoTest::Driver& d) {
            MessageWindow* window = DemoTest::OpenTutorialWindow(d);
            ASSERT_NE(window, nullptr);
            *shown = window->GetName();
            EXPECT_TRUE(g_GameInfo.IsHintShow(*shown)) << *shown;
            DemoTest::PressOk(d, *window);
        })
        .WaitFor("the window has gone", [shown](DemoTest::Driver& d) { return !d.FindWidget("Field", *shown); }, 5)
        .WaitFor("a first move away from the artefact piece is played", FirstMoveAwayFromThePiece(), 30)
        // "msg_1" comes with the artefact tutorial of the first move; a first move that has already brought
        // the piece down skips that tutorial, and until "msg_1" is shown the hint offers only moves that make a
        // horizontal line, which the board may lack.
        .Do("the tutorial about moves has been seen", [](DemoTest::Driver&) { g_GameInfo.ShowHint("msg_1"); })
        .WaitFor("an idle player is shown a move", IdleHintShown(), 60)
        .WaitFor("no tutorial is open", [](DemoTest::Driver& d) { return !DemoTest::CloseTutorial(d); }, 10)
        .Do("press Help", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Field", "z_FieldHelp")); })
        .WaitFor("the help screen is up", [](DemoTest::Driver& d) { return d.TopLayer() == "HelpScreen"; })
        .Do("its script runs", [](DemoTest::Driver& d) {
            Help::Help* help = HelpWidget(d);
            ASSERT_NE(help, nullptr);
            EXPECT_TRUE(help->IsRunning());
            ASSERT_EQ(help->Fields().size(), 2u);
            EXPECT_EQ(help->Fields()[0]->GetName(), "pole1");
            EXPECT_EQ(help->Fields()[1]->GetName(), "pole2");
        })
        .WaitFor("both windows have played their demonstrations", DemonstrationsPlayed, 20)
        .Do("the artefact piece has left the second board", [](DemoTest::Driver& d) {
            for (const auto& square : HelpWidget(d)->Fields()[1]->Board().Squares())
                EXPECT_FALSE(IsArtefactKind(square->_kind));
        })
        .Do("back to the level", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("HelpScreen", "z_HelpBack")); })
        .WaitFor("the level again", [](DemoTest::Driver& d) { return d.TopLayer() == "Field"; })
        .WaitFor("it still takes moves", DemoTest::Ready, 10);
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
