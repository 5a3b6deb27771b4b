// The widget gallery and the widgets placed on the demo's screens, in the real game: each answers the
// player's clicks and keys and draws. With ORVANTHE_TEST_SCREENSHOTS set to a folder the pages are saved
// there as "gallery-*.png".
#include "support/DemoSession.h"

#include "game/backgrounds/GameBackgrounds.h"
#include "gui/Layer.h"
#include "map/MapButtons.h"
#include "profile/GameInfo.h"
#include "screens/SplashWait.h"
#include "widgets/DynamicPanel.h"
#include "widgets/GameButton.h"
#include "widgets/EffectsWidget.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Saves the screen only when ORVANTHE_TEST_SCREENSHOTS names a folder; otherwise nothing is saved,
// and a failed save fails the test.
void Picture(const DemoTest::Driver& d, const std::string& name)
{
    if (const char* folder = std::getenv("ORVANTHE_TEST_SCREENSHOTS")) {
        EXPECT_TRUE(d.Screenshot(std::string(folder) + "/gallery-" + name + ".png"));
    }
}

// A wait condition that holds once the named layer is on top of the screen's stack.
DemoTest::DemoSession::Step TopIs(const std::string& layer)
{
    return [layer](DemoTest::Driver& d) { return d.TopLayer() == layer; };
}

// Clicks the named widget of the layer; the widget's name goes into the failure message when the
// click is not made.
DemoTest::DemoSession::Action Press(const std::string& layer, const std::string& widget)
{
    return [layer, widget](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget(layer, widget)) << widget; };
}

TEST(DemoGallery, EveryPageOfTheGalleryOpensAndGoesBack)
{
    DemoTest::DemoSession session("gallery");
    // The steps are only chained here; they run in order when Run is called below.
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("press Buttons", Press("Menu", "Widgets"))
        .WaitFor("widget screen is up", TopIs("Buttons"))
        .Do("press More widgets", Press("Buttons", "More"))
        .WaitFor("the gallery is up", TopIs("Gallery"))
        .Wait(1.0)
        .Do("picture of the gallery", [](DemoTest::Driver& d) { Picture(d, "main"); })
        .Do("press Records", Press("Gallery", "Shine"))
        .WaitFor("the record ribbons unroll", [](DemoTest::Driver& d) {
            // A missing widget or one of another type reads as not yet, so the wait keeps going
            // until its five-second limit.
            auto* records = dynamic_cast<GUI::EffectsWidget*>(d.FindWidget("Gallery", "F_Records"));
            return records && records->IsBestScoreShown() && records->GetRibbonProgress() >= 1.0f;
        }, 5)
        .Do("picture of the ribbons", [](DemoTest::Driver& d) { Picture(d, "ribbons"); })
        .Do("press Dialog", Press("Gallery", "Dialog"))
        .WaitFor("the dialog frame opens", [](DemoTest::Driver& d) {
            auto* frame = dynamic_cast<GUI::DynamicPanel*>(d.FindWidget("GalleryDialog", "Frame"));
            // The dialog counts as open only when its layer is on top and the frame has reached
            // kOpen, not while it is still moving.
            return d.TopLayer() == "GalleryDialog" && frame && frame->GetState() == GUI::DynamicPanel::kOpen;
        }, 10)
        .Do("picture of the dialog", [](DemoTest::Driver& d) { Picture(d, "dialog"); })
        .Do("press OK on the frame", [](DemoTest::Driver& d) {
            // The button rides on the lower jaw: it is the frame's own, not a widget of the layer.
            auto* frame = dynamic_cast<GUI::DynamicPanel*>(d.FindWidget("GalleryDialog", "Frame"));
            // The OK button belongs to the frame, so it is clicked through its own rectangle: a
            // rect at x 300, width 100 is clicked at x 350, and likewise for y.
            ASSERT_TRUE(frame && frame->GetButton());
            const IntRect& r = frame->GetButton()->GetRect();
            d.ClickGamePoint(GamePoint{r.x + r.w / 2, r.y + r.h / 2});
        })
        .WaitFor("the frame closes back to the gallery", TopIs("Gallery"), 10)
        .Do("press Message", Press("Gallery", "Note"))
        .WaitFor("the message window is up", TopIs("GalleryMessage"))
        .Wait(0.8)
        .Do("picture of the message", [](DemoTest::Driver& d) { Picture(d, "message"); })
        .Do("Escape closes it", [](DemoTest::Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("gallery again", TopIs("Gallery"))
        .Do("press Splash", Press("Gallery", "Splash"))
        .WaitFor("the waiting page is up", TopIs("GallerySplash"))
        .WaitFor("it ends by itself after three seconds", TopIs("Gallery"), 6)
        .Do("press Splash again", Press("Gallery", "Splash"))
        .WaitFor("the waiting page is up again", TopIs("GallerySplash"))
        .Wait(0.5)
        .Do("click the page", [](DemoTest::Driver& d) { d.Click(400, 450); })
        .WaitFor("a click ends it at once", TopIs("Gallery"), 0.5)
        .Do("the page's viewing ended with the click", [](DemoTest::Driver& d) {
            // A click that ends the page must also end the SplashWait's viewing, not just remove
            // its layer.
            auto* wait = dynamic_cast<SplashWait*>(d.FindWidget("GallerySplash", "Wait"));
            ASSERT_NE(wait, nullptr);
            EXPECT_FALSE(wait->IsViewing());
        })
        .Do("press Media text", Press("Gallery", "Media"))
        .WaitFor("the media page is up", TopIs("GalleryMedia"))
        .Wait(1.0)
        .Do("picture of the media text", [](DemoTest::Driver& d) { Picture(d, "media"); })
        .Do("press Back", Press("GalleryMedia", "Back"))
        .WaitFor("gallery again", TopIs("Gallery"))
        .Do("press Texts", Press("Gallery", "Texts"))
        .WaitFor("the text page fades in and its Back slides in", [](DemoTest::Driver& d) {
            Widget* back = d.FindWidget("GalleryTextsBack", "Back");
            // The Back button ends its slide at x 620, so reaching it means the page has fully
            // arrived.
            return d.TopLayer() == "GalleryTextsBack" && back && back->GetPosition().x == 620;
        }, 10)
        .Do("picture of the text widgets", [](DemoTest::Driver& d) { Picture(d, "texts"); })
        .Do("press Back", Press("GalleryTextsBack", "Back"))
        .WaitFor("the gallery comes back over the buttons and the menu", TopIs("Gallery"), 10)
        .Do("click into the gallery", [](DemoTest::Driver& d) { d.Click(200, 330); })
        .Do("press Close", Press("Gallery", "Close"))
        .WaitFor("the gallery darkens and goes", TopIs("Buttons"), 5);
    // Runs every chained step; false means a wait ran out or a step failed.
    EXPECT_TRUE(session.Run());
    // The game must also have logged no error lines during the run.
    session.ExpectNoErrorLines();
}

TEST(DemoGallery, OptionsSlidersSetTheVolumesAndTheListChoosesAPlayer)
{
    DemoTest::DemoSession session("options");
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("press Options", Press("Menu", "Settings"))
        .WaitFor("options are up", TopIs("Options"))
        .Wait(0.3)
        .Do("picture of the options", [](DemoTest::Driver& d) { Picture(d, "options"); })
        .Do("click the music track near its left end", [](DemoTest::Driver& d) { d.Click(315, 265); })
        .Do("click the sound track near its right end", [](DemoTest::Driver& d) { d.Click(480, 325); })
        .Wait(0.2)
        .Do("the volumes follow", [](DemoTest::Driver&) {
            // A click at x 315, near the left end of the music track, must give under 25, and one
            // at x 480, near the sound track's right end, over 75.
            EXPECT_LT(g_GameInfo.getMusicVolume(), 25);
            EXPECT_GT(g_GameInfo.getSoundVolume(), 75);
        })
        .Do("close", Press("Options", "Close"))
        .WaitFor("menu again", TopIs("Menu"))
        .Do("two saved players", [](DemoTest::Driver&) {
            // Both players are added straight to the global game info, with Amber active, so the
            // list has rows to choose from.
            ASSERT_TRUE(g_GameInfo.AddNewPlayer("Amber"));
            ASSERT_TRUE(g_GameInfo.AddNewPlayer("Basil"));
            g_GameInfo.setActivePlayer("Amber");
        })
        .Do("point at the change-user picture", [](DemoTest::Driver& d) { d.MoveTo(112, 132); })
        .Do("press it", [](DemoTest::Driver& d) { d.Click(112, 132); })
        .WaitFor("the players are offered", TopIs("Profiles"), 5)
        .Wait(0.3)
        .Do("picture of the players list", [](DemoTest::Driver& d) { Picture(d, "players"); })
        .Do("double click the second row", [](DemoTest::Driver& d) {
            // The pointer is moved and the row clicked before the double click; the test then
            // expects the double-clicked row to be Basil.
            d.MoveTo(263, 250);
            d.Click(263, 250);
            d.DoubleClick(263, 250);
        })
        .WaitFor("the list's player is chosen", TopIs("Menu"), 5)
        .Do("Basil plays now", [](DemoTest::Driver&) { EXPECT_EQ(g_GameInfo.getName(), "Basil"); });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

// Past the first country the map leads to the artefacts, and the second stage's levels are played before
// its own evening background.
TEST(DemoGallery, TheSecondStageShowsTheArtefactsAndPlaysBeforeItsOwnBackground)
{
    DemoTest::DemoSession session("stage2");
    session.WaitFor("menu is up", TopIs("Menu"))
        .Do("a player in the second stage", [](DemoTest::Driver&) {
            ASSERT_TRUE(g_GameInfo.AddNewPlayer("Traveller"));
            g_GameInfo.setActivePlayer("Traveller");
            PlayerInfo& player = g_GameInfo.getActivePlayer();
            // Reaching and standing at stage 2, level 1 makes the first country count as passed,
            // which the artefacts button needs.
            player.maxStage = 2;
            player.maxLevel = 1;
            player.stage = 2;
            player.level = 1;
        })
        .Do("press Map", Press("Menu", "Map"))
        .WaitFor("map is up", TopIs("Map"))
        .Wait(0.5)
        .Do("past the first country the artefacts button shows", [](DemoTest::Driver& d) {
            // The button's hidden state is read through its static call, then the button is
            // pressed.
            EXPECT_FALSE(Map::ArtButton::IsHidden());
            EXPECT_TRUE(d.ClickWidget("Map", "z_Artefacts"));
        })
        .WaitFor("the artifact screen is up", TopIs("Artifact"), 5)
        .Wait(1.0)
        .Do("Escape goes back", [](DemoTest::Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("map again", TopIs("Map"), 5)
        .Do("press Play", Press("Map", "z_Play"))
        .WaitFor("the field is up", TopIs("Field"), 10)
        .Wait(5.0)
        .Do("the evening background shows, not the first stage's", [](DemoTest::Driver& d) {
            // Each stage has its own background widget on the field; only the second stage's may
            // show, and it holds one background.
            auto* first = dynamic_cast<GameBackgrounds*>(d.FindWidget("Field", "0_AStageLayer_1_bg"));
            auto* second = dynamic_cast<GameBackgrounds*>(d.FindWidget("Field", "0_AStageLayer_2_bg"));
            ASSERT_TRUE(first && second);
            EXPECT_FALSE(first->IsVisible());
            EXPECT_TRUE(second->IsVisible());
            ASSERT_EQ(second->GetBackgrounds().size(), 1u);
            // The board's frame widget must be on the field too.
            EXPECT_NE(d.FindWidget("Field", "Y_border"), nullptr) << "the board's frame";
            Picture(d, "stage2");
        })
        .Do("sweep the mouse over the trap", [](DemoTest::Driver& d) {
            // Eight moves at y 150, from x 620 to 760 in steps of 20, pass the pointer over the
            // trap.
            for (int x = 620; x < 780; x += 20)
                d.MoveTo(x, 150);
        })
        .Wait(0.5)
        .Do("leave the level", [](DemoTest::Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("the field asks first", TopIs("LeaveLevel"), 10)
        .Do("confirm", [](DemoTest::Driver& d) { EXPECT_TRUE(d.ClickWidget("LeaveLevel", "Leave")); })
        .WaitFor("map again", TopIs("Map"), 10);
    // Leaving through the confirmation must bring back the map without error lines.
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
