// The real program on the demo: the menu opens on the whole scene with its underwater effects, a player is
// chosen with the profile button, and the artifact screen shows the demo's artefacts and leads back. With
// ORVANTHE_TEST_SCREENSHOTS set to a folder the screens are saved there as "menu-*.png".
#include "support/DemoSession.h"

#include "menu/ArtifactScreen.h"
#include "menu/MenuEffect.h"
#include "menu/MenuScene.h"
#include "menu/ProfileButton.h"
#include "profile/GameInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace {

MainMenu::ArtifactScreen* Artefacts(DemoTest::Driver& d)
{
    return dynamic_cast<MainMenu::ArtifactScreen*>(d.FindWidget("Artifact", "4_artifact"));
}

TEST(MenuEffectsDemo, ThePlayerIsChosenAndTheArtefactsShown)
{
    DemoTest::DemoSession session("menueffects");
    session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
        .Do("the underwater effects run", [](DemoTest::Driver& d) {
            MainMenuController* c = MainMenuController::Active();
            ASSERT_NE(c, nullptr);
            EXPECT_NE(c->_colonnade, nullptr);
            EXPECT_NE(c->_lightMask, nullptr);
            EXPECT_EQ(c->_waves.size(), 3u);
            EXPECT_EQ(c->_fishTracks.size(), 2u);
            EXPECT_EQ(c->_gemCount, 7);
            EXPECT_FALSE(c->_school._fish.empty());
            auto* button = dynamic_cast<ProfileButton*>(d.FindWidget("Menu", "ProfileButton"));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->ShownName(), "Player");
        })
        .Wait(1.0)
        .Do("the colonnade shows through the scene", [](DemoTest::Driver& d) {
            // A sea-green pillar right of the buttons; a passing fish may hide one point.
            int green = 0;
            for (int y : {320, 350, 380}) {
                const unsigned rgb = d.Pixel(520, y);
                green += int(rgb >> 8 & 0xFF) > int(rgb >> 16 & 0xFF) + 20;
            }
            EXPECT_GE(green, 2);
        })
        .Do("point at the change-user picture", [](DemoTest::Driver& d) { d.MoveTo(112, 132); })
        .Do("press it", [](DemoTest::Driver& d) { d.Click(112, 132); })
        .WaitFor("the players are offered", [](DemoTest::Driver& d) { return d.TopLayer() == "Profiles"; }, 5)
        .Wait(0.5)
        .Do("picture of the players", [](DemoTest::Driver&) { DemoTest::SaveScreenshot("menu-players.png"); })
        .Do("choose Basil", [](DemoTest::Driver& d) { d.ClickWidget("Profiles", "PlayerBasil"); })
        .WaitFor("Basil is greeted", [](DemoTest::Driver& d) {
            auto* button = dynamic_cast<ProfileButton*>(d.FindWidget("Menu", "ProfileButton"));
            return d.TopLayer() == "Menu" && g_GameInfo.getName() == "Basil" && button->ShownName() == "Basil";
        }, 5)
        .Do("Basil has come through three countries", [](DemoTest::Driver& d) {
            PlayerInfo& player = g_GameInfo.getActivePlayer();
            player.maxStage = 4;
            player.stage = 4;
            g_GameInfo.devMode = true;  // the C key that replays a stage's end is a developer's
            d.ClickWidget("Menu", "Artefacts");
        })
        .WaitFor("the artifact screen is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Artifact"; }, 5)
        .Do("three stones to point at", [](DemoTest::Driver& d) {
            ASSERT_NE(Artefacts(d), nullptr);
            EXPECT_EQ(Artefacts(d)->Stones().Count(), 3);
            EXPECT_EQ(Artefacts(d)->Parts().parts.size(), 3u);
            d.MoveTo(746, 170);  // the second stage's stone, at three o'clock on the ring
        })
        .WaitFor("its artefact shows", [](DemoTest::Driver& d) {
            const auto& parts = Artefacts(d)->Parts();
            return parts.current == 1 && parts.parts.at(1).State() == MainMenu::ArtPart::kShown;
        }, 5)
        .Do("picture of the artefacts", [](DemoTest::Driver&) { DemoTest::SaveScreenshot("menu-artefacts.png"); })
        .Do("celebrate the stage with the developer's C key", [](DemoTest::Driver& d) { d.Key(SDLK_c); })
        .WaitFor("the veil stops the ring", [](DemoTest::Driver& d) {
            auto* ring = dynamic_cast<MainMenu::MainMenu*>(d.FindWidget("Artifact", "1_MainMenu"));
            return Artefacts(d)->InFlight() && !ring->IsProcessing();
        }, 5)
        .WaitFor("the picture lands and the stone is called", [](DemoTest::Driver& d) {
            return Artefacts(d)->FadingIn();
        }, 5)
        .Do("back", [](DemoTest::Driver& d) { d.ClickWidget("Artifact", "Back"); })
        .WaitFor("the menu again", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; }, 5)
        .Do("the hi-score panel is due", [](DemoTest::Driver&) {
            MainMenuController::Active()->_panelTime = MainMenuController::kPanelWait;
        })
        .WaitFor("it slides in with the table", [](DemoTest::Driver&) {
            return MainMenuController::Active()->_panelState == MainMenuController::kPanelShown;
        }, 5)
        .Wait(1.0)
        .Do("the panel shows whole over the scene", [](DemoTest::Driver& d) {
            // Inside its four corners (x 25 to 275, y 160 to 520 from the top), where the waterfall, the
            // spears and the boat stand, the panel's dark wood shows.
            for (const auto& [x, y] : {std::pair{31, 166}, {269, 172}, {31, 514}, {269, 514}}) {
                const unsigned rgb = d.Pixel(x, y);
                const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
                EXPECT_TRUE(std::abs(r - 58) < 25 && std::abs(g - 48) < 25 && std::abs(b - 38) < 25)
                    << x << "," << y << ": " << std::hex << rgb;
            }
        })
        .Do("picture of the hi-scores", [](DemoTest::Driver&) { DemoTest::SaveScreenshot("menu-hiscores.png"); });
    EXPECT_TRUE(session.Run());
    session.ExpectNoErrorLines();
}

} // namespace
