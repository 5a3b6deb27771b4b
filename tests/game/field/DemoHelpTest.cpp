// Tutorials and the help screen in the real game: a new player's first level opens its tutorial windows,
// and the field's "Help" opens the help screen whose two windows play their demonstrations. With
// ORVANTHE_TEST_SCREENSHOTS set to a folder the screens are saved there as "help-*.png".
#include "support/DemoSession.h"
#include "support/FieldMoves.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/field/GameField.h"
#include "game/board/SquareKinds.h"
#include "profile/GameInfo.h"
#include "screens/Help.h"
#include "widgets/MessageWindow.h"

namespace {

using DemoTest::Field;

// Returns null when the widget is missing or is not a Help::Help, because dynamic_cast yields
// null. DemonstrationsPlayed checks for that, while the later steps use it only after the help
// screen is up.
Help::Help* HelpWidget(DemoTest::Driver& d)
{
    return dynamic_cast<Help::Help*>(d.FindWidget("HelpScreen", "Help"));
}

// Both demonstrations have been played: their boards loaded, moves made and the refills taken.
bool DemonstrationsPlayed(DemoTest::Driver& d)
{
    Help::Help* help = HelpWidget(d);
    // Before the help screen opens, or while it has other than two fields, the wait keeps polling
    // instead of passing.
    if (!help || help->Fields().size() != 2)
        return false;
    // Every field must be idle and have taken at least one refill, so a single field still playing
    // keeps the wait going.
    for (GameField* field : help->Fields())
        if (!field->DemoIdle() || field->HelpRefillsTaken() == 0)
            return false;
    return true;
}

TEST(DemoHelp, TutorialsAndTheHelpScreenWithItsDemonstrations)
{
    DemoTest::DemoSession session("help");
    // This is shared so that the step reading the tutorial window's name and the later wait for
    // that window to close see the same string. Each lambda holds its own copy of the pointer.
    auto shown = std::make_shared<std::string>();
    // These calls only queue the steps; they run in this order when session.Run is called below.
    session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("press Play", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Map"; })
        .Do("play the first level", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("a tutorial window opens on the first level",
                 [](DemoTest::Driver& d) { return DemoTest::OpenTutorialWindow(d) && Field(d)->MessageTime() > 1.0f; }, 30)
        .Do("picture of the tutorial", [](DemoTest::Driver&) { DemoTest::SaveScreenshot("help-tutorial.png"); })
        .Do("its OK button closes it", [shown](DemoTest::Driver& d) {
            MessageWindow* window = DemoTest::OpenTutorialWindow(d);
            ASSERT_NE(window, nullptr);
            *shown = window->GetName();
            EXPECT_TRUE(g_GameInfo.IsHintShow(*shown)) << *shown;
            // The name is stored before OK is pressed, since the wait that follows looks the
            // window up by that name to see it gone.
            DemoTest::PressOk(d, *window);
        })
        .WaitFor("the window has gone", [shown](DemoTest::Driver& d) { return !d.FindWidget("Field", *shown); }, 5)
        .WaitFor("no tutorial is open", [](DemoTest::Driver& d) { return !DemoTest::CloseTutorial(d); }, 10)
        .Do("press Help", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("Field", "z_FieldHelp")); })
        .WaitFor("the help screen is up", [](DemoTest::Driver& d) { return d.TopLayer() == "HelpScreen"; })
        .Do("its script runs", [](DemoTest::Driver& d) {
            Help::Help* help = HelpWidget(d);
            ASSERT_NE(help, nullptr);
            EXPECT_TRUE(help->IsRunning());
            // ASSERT ends the step if the count differs, so the indexing into the two fields below
            // never runs past the end.
            ASSERT_EQ(help->Fields().size(), 2u);
            EXPECT_EQ(help->Fields()[0]->GetName(), "pole1");
            EXPECT_EQ(help->Fields()[1]->GetName(), "pole2");
        })
        .WaitFor("the second window's view drifts with its piece", [](DemoTest::Driver& d) {
            const auto& windows = HelpWidget(d)->SubWindows();
            // This passes once the second window's view has moved past both bounds, with fieldY
            // above -130 and fieldX below -335.
            return windows.size() == 2 && windows[1].fieldY > -130 && windows[1].fieldX < -335;
        }, 5)
        .Wait(1.0)
        .Do("picture of the demonstrations", [](DemoTest::Driver&) { DemoTest::SaveScreenshot("help-screen.png"); })
        .WaitFor("both windows have played their demonstrations", DemonstrationsPlayed, 20)
        .Do("the artefact piece has left the second board", [](DemoTest::Driver& d) {
            // Every square of the second board is scanned once its demonstration is over, and any
            // artefact kind still on it fails the test.
            for (const auto& square : HelpWidget(d)->Fields()[1]->Board().Squares())
                EXPECT_FALSE(IsArtefactKind(square->_kind));
        })
        .Do("back to the level", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("HelpScreen", "z_HelpBack")); })
        .WaitFor("the level again", [](DemoTest::Driver& d) { return d.TopLayer() == "Field"; })
        .WaitFor("it still takes moves", DemoTest::Ready, 10);
    EXPECT_TRUE(session.Run());
    // This check comes after Run, so the log of the whole session is covered.
    session.ExpectNoErrorLines();
}

} // namespace
