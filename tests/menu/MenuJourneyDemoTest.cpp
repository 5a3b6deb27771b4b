// The menu around the journey, in the real program on the demo: a won level's result shows in the hi-score
// panel ("Best travellers"), whose timer rests while the player travels; a journey begun anew empties the
// ring and sends the gems flying; the story's voices lower the menu's music. With ORVANTHE_TEST_SCREENSHOTS
// set to a folder the menu is saved there as "journey-*.png".
#include "support/DemoSteps.h"

#include "foundation/OpenWithShell.h"
#include "gui/ControllerManager.h"
#include "menu/MenuEffect.h"
#include "menu/MenuScene.h"
#include "menu/MusicFader.h"
#include "widgets/GameButton.h"
#include "profile/GameInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using DemoTest::Driver;
using DemoTest::TopIs;

// Dereferences MainMenuController::Active() without a check. Only call it from steps where a menu
// controller exists; each step here that uses it runs after the menu or the map has come up.
MainMenuController& Underwater()
{
    return *MainMenuController::Active();
}

// Looks up the menu layer's "1_MainMenu" widget. The dynamic_cast gives null if the widget is
// missing or of another type, and callers use the result without checking.
MainMenu::MainMenu* Scene(Driver& d)
{
    return dynamic_cast<MainMenu::MainMenu*>(d.FindWidget("Menu", "1_MainMenu"));
}

// Looks up the menu layer's "BRAXButton" widget as a GameButton, or null if it is missing or of
// another type. Callers dereference it directly.
GUI::GameButton* BraxButton(Driver& d)
{
    return dynamic_cast<GUI::GameButton*>(d.FindWidget("Menu", "BRAXButton"));
}

// Only queues steps on the session; they run later, inside session.Run(). That is why the lambdas
// capture name by value: the caller's string may be gone by the time they run.
void ChooseANewPlayer(DemoTest::DemoSession& session, const std::string& name)
{
    // The change-user picture of the profile button takes the press of a mouse that came over it.
    session.Do("point at the change-user picture", [](Driver& d) { d.MoveTo(112, 132); })
        .Do("press it", [](Driver& d) { d.Click(112, 132); })
        .WaitFor("the players are offered", TopIs("Profiles"), 5)
        .Do("type a name", [name](Driver& d) { d.Type(name); })
        .Do("create the player", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Profiles", "Ok")); })
        .WaitFor("the player is greeted", [name](Driver& d) {
            // This succeeds only once the profile layer has closed and the new profile has become
            // the active player. A name match alone would also hold for an older player of the
            // same name.
            return d.TopLayer() == "Menu" && g_GameInfo.getName() == name;
        }, 5);
}

// Plays a new player's first level to a win, then follows the result from the hi-score table into
// the menu's panel. It also checks the gem sync for one finished country and the cross-promotion
// tip, which goes from state 1 on the first return to state 2 after that screen has been visited.
TEST(MenuJourneyDemo, AWonLevelShowsAmongTheBestTravellers)
{
    DemoTest::DemoSession session("besttravellers");
    // The step lambdas are copied into the session and run later, so the score read in one step
    // reaches later steps only through this shared int. A captured plain int would stay 0 in every
    // copy.
    auto score = std::make_shared<int>(0);
    session.WaitFor("menu is up", TopIs("Menu"))
        .Wait(0.5)
        .Do("the scene's frame and the ring's stone disc are drawn", [](Driver& d) {
            // The left strip is carved wood with a vine where the waterfall's grey rock stands behind it.
            for (int y : {300, 400}) {
                const unsigned rgb = d.Pixel(3, y);
                const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
                // Pixels come packed as 0xRRGGBB. A warm or green channel more than 30 above blue
                // marks the wood or the vine; the grey rock behind, with its channels close
                // together, would fail.
                EXPECT_TRUE(r > b + 30 || g > b + 30) << y << ": " << std::hex << rgb;
            }
            // The ring's hole shows the dark disc behind it.
            const unsigned hole = d.Pixel(670, 170);
            // All three channels below 100 counts as dark. A brighter stone or scene colour
            // showing through the hole fails.
            EXPECT_TRUE((hole >> 16 & 0xFF) < 100 && (hole >> 8 & 0xFF) < 100 && (hole & 0xFF) < 100)
                << std::hex << hole;
        });
    // Steps run in the order they were added, so the new player is created after the pixel check
    // and before Play is pressed.
    ChooseANewPlayer(session, "Wren");
    session.Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", DemoTest::MapIsUp)
        .Do("the panel's timer rests while the player travels", [](Driver&) {
            // While the map is up, the panel's timer is switched off and the panel stays hidden.
            // Both must be restored when the menu returns.
            EXPECT_FALSE(Underwater()._hiscoreEnabled);
            EXPECT_EQ(Underwater()._panelState, MainMenuController::kPanelHidden);
        });
    // Queues the steps that win a level from the map. The wait after it allows 20 seconds for play
    // to end and the map to return.
    DemoTest::WinLevelFromTheMap(session);
    session.WaitFor("the map again", DemoTest::MapIsUp, 20)
        .Do("the result is among the hi-scores", [score](Driver&) {
            *score = g_GameInfo.getActivePlayer().score;
            EXPECT_GT(*score, 0);
            // The ASSERT stops the step if the table does not hold exactly one line, so the line
            // checks after it never read a missing entry.
            ASSERT_EQ(g_GameInfo.HiScores().size(), 1u);
            EXPECT_EQ(g_GameInfo.getHiScoresLine(1).name, "Wren");
            EXPECT_EQ(g_GameInfo.getHiScoresLine(1).score, *score);
        })
        .Do("the first country counts as done", [](Driver&) { g_GameInfo.getActivePlayer().maxStage = 2; })
        .Do("back to the menu", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Back")); })
        .WaitFor("the menu again", TopIs("Menu"), 5)
        .Do("the country's gem is being set in place", [](Driver&) {
            // Setting maxStage to 2 before leaving the map makes the menu set one gem starting at
            // index 0. That is, _syncFirst is 0 and _syncCount is 1.
            EXPECT_TRUE(Underwater()._syncActive);
            EXPECT_EQ(Underwater()._syncFirst, 0);
            EXPECT_EQ(Underwater()._syncCount, 1);
        })
        .Do("the panel's timer runs again from the start", [](Driver& d) {
            // Also checked here, since this is the first return to the menu.
            EXPECT_EQ(Scene(d)->TipState(), 1) << "the cross-promotion's tip comes with the first return";
            EXPECT_TRUE(BraxButton(d)->IsToolTipShown());
            // Enabled again, with the timer restarted, so it is still under one second right after
            // the return.
            EXPECT_TRUE(Underwater()._hiscoreEnabled);
            EXPECT_LT(Underwater()._panelTime, 1.0f);
            // Its 30 seconds are the controller's business; here they are skipped.
            Underwater()._panelTime = MainMenuController::kPanelWait;
        })
        .WaitFor("the panel slides in", [](Driver&) {
            // The panel reaches kPanelShown only after its slide has finished, not as soon as it
            // starts.
            return Underwater()._panelState == MainMenuController::kPanelShown;
        }, 5)
        .Do("it names the traveller with the score and the journey", [score](Driver&) {
            // Only one traveller has scored, so row 1 holds Wren's score and the first journey.
            // The journey appears as the "Cycle" text followed by " 1", and row 2's name is empty.
            EXPECT_EQ(DemoTest::HiscorePanelString("Name1"), "Wren");
            EXPECT_EQ(DemoTest::HiscorePanelString("Value1"), std::to_string(*score));
            EXPECT_EQ(DemoTest::HiscorePanelString("Adventure1"), GetTextResource("Cycle") + " 1");
            EXPECT_EQ(DemoTest::HiscorePanelString("Name2"), "");
        })
        .Wait(2.0)
        .Do("the gem is in place", [](Driver&) {
            // The sync has run its course within the two seconds, and menuParam1 now records the
            // one gem set.
            EXPECT_FALSE(Underwater()._syncActive);
            EXPECT_EQ(g_GameInfo.getActivePlayer().menuParam1, 1);
        })
        .Do("picture of the best travellers and the cross-promotion's tip", [](Driver& d) {
            // Saved only when ORVANTHE_TEST_SCREENSHOTS names a folder.
            DemoTest::SaveScreenshot("journey-hiscores.png");
            // The cross-promotion's tooltip lies over the middle of the bottom row, where the scene puts it:
            // its light letters in its dark frame, where the row's buttons are blue and the scene green.
            int letters = 0;
            // The box is 70 by 37 pixels (2590 in all). A pixel counts when all three channels
            // exceed 200, which the blue buttons and the green scene do not reach.
            for (int y = 555; y < 592; ++y)
                for (int x = 330; x < 400; ++x) {
                    const unsigned c = d.Pixel(x, y);
                    letters += (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200 ? 1 : 0;
                }
            // More than 20 near-white pixels means the tip's letters are drawn in the box.
            EXPECT_GT(letters, 20);
        })
        .Do("press More games", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "BRAXButton")); })
        .WaitFor("more games", TopIs("BraxLayer"), 5)
        .Do("back", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("BraxLayer", "Back")); })
        .WaitFor("the menu again", TopIs("Menu"), 5)
        .Do("the tip is done with", [](Driver& d) {
            // Visiting the more-games layer and returning moves the tip to state 2 and hides its
            // tooltip for good.
            EXPECT_EQ(Scene(d)->TipState(), 2);
            EXPECT_FALSE(BraxButton(d)->IsToolTipShown());
        });
    // Run executes every queued step in order and reports failure if a wait times out.
    EXPECT_TRUE(session.Run());
    // Also fails the test if the program logged any error line during the run.
    session.ExpectNoErrorLines();
}

// Starts from a player whose journey ended at the last country. Opening the map must offer a new
// journey, reset the progress and run the map's bursts; back on the menu the ring empties and the
// gems fly out. Finally, the story must lower the menu's music and give it back.
TEST(MenuJourneyDemo, AJourneyBegunAnewEmptiesTheRingAndTheStoryQuietsTheMusic)
{
    DemoTest::DemoSession session("journeyanew");
    session.WaitFor("menu is up", TopIs("Menu"));
    ChooseANewPlayer(session, "Fern");
    session
        .Do("Fern's journey ended as the last country's video began, and the game was left then", [](Driver&) {
            // These fields describe a won journey, left at stage 1 level 1 with maxStage 4 in
            // cycle 2. With them, pressing Map opens the NewJourney window rather than the plain
            // map.
            PlayerInfo& player = g_GameInfo.getActivePlayer();
            player.maxStage = 4;
            player.maxLevel = player.level = 1;
            player.stage = 1;
            player.win = true;
            player.cycle = 2;
        })
        .Do("press Map", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Map")); })
        .WaitFor("the map tells of the new journey", TopIs("NewJourney"), 10)
        .Do("the journey's progress is still there", [](Driver&) {
            // The reset has not happened yet while the window is open; it comes only once the
            // window is closed.
            EXPECT_EQ(g_GameInfo.getActivePlayer().maxStage, 4);
            DemoTest::SaveScreenshot("journey-window.png");
        })
        .WaitFor("close the window", DemoTest::CloseMapWindow("NewJourney"), 15)
        .WaitFor("the map's points burst as the journey begins anew", [](Driver& d) {
            // Both run (a controller that is not running counts as finished).
            return DemoTest::MapIsUp(d) && !g_ControllerManager.AllFinished("Kestrune") &&
                   !g_ControllerManager.AllFinished("CycleFinishing");
        }, 5)
        .Do("the progress has gone", [](Driver&) {
            // After the window closes, win is cleared and both maxStage and maxLevel are back at
            // 1.
            const PlayerInfo& player = g_GameInfo.getActivePlayer();
            EXPECT_FALSE(player.win);
            EXPECT_EQ(player.maxStage, 1);
            EXPECT_EQ(player.maxLevel, 1);
        })
        .WaitFor("the bursts end", [](Driver&) {
            // Both must report finished before leaving. Otherwise the map would still be busy with
            // its bursts when the menu returns.
            return g_ControllerManager.AllFinished("Kestrune") && g_ControllerManager.AllFinished("CycleFinishing");
        }, 15)
        .Do("back to the menu", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Back")); })
        .WaitFor("the menu again", TopIs("Menu"), 5)
        .Do("the ring's stones vanish and the gems fly out", [](Driver& d) {
            // The menu has noticed that the progress was reset: the calendar starts to vanish, the
            // gem fly-out starts, and menuParam1 has dropped to 0.
            EXPECT_TRUE(Scene(d)->Scene().calendar.IsDisappearing());
            EXPECT_TRUE(Underwater()._gemOutActive);
            EXPECT_EQ(g_GameInfo.getActivePlayer().menuParam1, 0);
        })
        .Wait(3.0)
        .Do("picture of the journey's end", [](Driver&) { DemoTest::SaveScreenshot("journey-anew.png"); })
        .Do("press Story", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Story")); })
        .WaitFor("the story is up", TopIs("Story"), 5)
        .Do("the menu's music falls under the story", [](Driver&) {
            // The story makes the fader start down toward a fifth of the player's music volume,
            // for example 20 for a volume of 100.
            EXPECT_EQ(MusicFader::Instance()._state, MusicFader::kFadingDown);
            EXPECT_EQ(MusicFader::Instance()._targetVolume, g_GameInfo.getMusicVolume() / 5);
        })
        .WaitFor("it holds low", [](Driver&) { return MusicFader::Instance()._state == MusicFader::kHolding; }, 3)
        .Do("leave the story", [](Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("the menu again", TopIs("Menu"), 5)
        .WaitFor("the music comes back", [](Driver&) { return MusicFader::Instance()._state == MusicFader::kIdle; }, 3)
        .Do("press Play while the gems still fly", [](Driver& d) {
            // ASSERT rather than EXPECT, so Play is not pressed at all if the fly-out has already
            // ended. The point of the step is to leave the menu mid-flight.
            ASSERT_TRUE(Underwater()._gemOutActive);
            EXPECT_TRUE(d.ClickWidget("Menu", "Play"));
        })
        .WaitFor("the map is up", DemoTest::MapIsUp)
        .Do("the fly-out has ended on the gems of the new journey", [](Driver&) {
            // Leaving for the map cuts the fly-out short, and menuParam1 stays at 0 for the new
            // journey.
            EXPECT_FALSE(Underwater()._gemOutActive);
            EXPECT_EQ(g_GameInfo.getActivePlayer().menuParam1, 0);
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// For the publisher whose logos lie beside the game, the menu shows its logo; a click opens the publisher's
// site from the shortcut beside the game.
TEST(MenuJourneyDemo, ThePublishersLogoTakesThePlayerToItsSite)
{
    // Each session works in its own game folder, so the files changed below belong to this run.
    DemoTest::DemoSession session("publisherlogo");
    // The folder one level above the game, where the settings, the fsdata logos and the shortcut
    // are placed.
    const std::string beside = session.GameFolder() + "/..";
    {
        // The whole file is read in binary, so its bytes and line ends are written back unchanged
        // apart from the publisher entry.
        std::ifstream in(beside + "/settings.xml", std::ios::binary);
        std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string ours = "publisher=\"tamberlo\"";
        const std::size_t at = settings.find(ours);
        // Stops the test if the settings have no publisher entry of that exact form to replace.
        ASSERT_NE(at, std::string::npos);
        settings.replace(at, ours.size(), "publisher=\"driftwell\"");
        std::ofstream(beside + "/settings.xml", std::ios::binary) << settings;
    }
    // An existing game picture is copied under both logo names, so the menu finds pictures for the
    // logo.
    std::filesystem::create_directories(beside + "/fsdata");
    for (const char* logo : {"logo_na.png", "logo_a.png"})
        std::filesystem::copy_file(session.GameFolder() + "/textures/chips/chip1.png", beside + "/fsdata/" + logo);
    // An Internet shortcut with CRLF line ends; the URL line is where the test expects the click's
    // target to come from.
    std::ofstream(beside + "/website.url", std::ios::binary) << "[InternetShortcut]\r\nURL=https://example.com/orvanthe\r\n";

    // Shared between the opener installed below and the later steps, which all run inside
    // session.Run().
    auto opened = std::make_shared<std::vector<std::string>>();
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("keep links in the game", [opened](Driver&) {
            // Clicks then record their target here instead of being handed to the system's shell.
            // Returning true reports the open as done.
            SetShellOpener([opened](const std::string& target) {
                opened->push_back(target);
                return true;
            });
        })
        .Do("the publisher's logo is on the menu", [](Driver& d) {
            Widget* logo = d.FindWidget("Menu", "FreemiumLogo");
            ASSERT_NE(logo, nullptr);
            // The logo must be found and visible before it is clicked; the ASSERT stops the step
            // on a missing widget.
            EXPECT_TRUE(logo->IsVisible());
            DemoTest::SaveScreenshot("journey-publisher-logo.png");
        })
        .Do("click it", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "FreemiumLogo")); })
        .WaitFor("the site opens", [opened](Driver&) { return !opened->empty(); }, 5)
        .Do("it is the publisher's", [opened](Driver&) {
            // Exactly one target, the shortcut's URL. Then the recording opener is removed with
            // nullptr while the session is still running.
            EXPECT_EQ(*opened, std::vector<std::string>{"https://example.com/orvanthe"});
            SetShellOpener(nullptr);
        });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
