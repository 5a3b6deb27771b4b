#pragma once

// Steps of the demo's journey that several end-to-end tests take: the world map, its level points and
// bonus items, the challenge choice, a level won with the field's quick win and the lost level's screen.

#include "support/DemoSession.h"
#include "support/FieldMoves.h"

#include "gui/GUIManager.h"
#include "gui/Message.h"
#include "gui/MessageQueue.h"
#include "map/BonusLevels.h"
#include "map/Map.h"
#include "menu/ArtifactScreen.h"
#include "menu/MenuEffect.h"
#include "menu/MenuScene.h"
#include "profile/GameInfo.h"
#include "render/RenderDevice.h"
#include "widgets/MessageWindow.h"
#include "widgets/StaticText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace DemoTest {

// The demo's first two level points ("LevelMap.xml").
const GamePoint kFirstPoint{300, 60};
const GamePoint kSecondPoint{330, 160};
// The first idol's first level item, once the idol is open: its jaw hangs from (98, 154) and the item's
// caption is centred 88 to the right, 222 up.
const GamePoint kFirstBonusItem{98 + 88, 154 + 222 + 5};

// The demo's bonus levels stand one behind each idol, three idols to a page: the point of bonus level n's item
// (from 0), once its idol is open and its page shown.
inline GamePoint BonusLevelItem(Driver& d, int level)
{
    auto* idols = dynamic_cast<GUI::BonusLevels*>(d.FindWidget("BonusLevels", "BonusLevels"));
    EXPECT_NE(idols, nullptr);
    if (!idols)
        return GamePoint{0, 0};
    const GamePoint jaw = idols->GetJawPosition(level, level % 3, 0);
    return GamePoint{jaw.x + 88, jaw.y + 222 + 5};
}

// The bonus levels turned to the page of bonus level n with their page arrows.
inline DemoSession& TurnToBonusLevelPage(DemoSession& session, int level)
{
    const int page = level / 3;
    return session.WaitFor("the page of the bonus level", [page](Driver& d) {
        auto* idols = dynamic_cast<GUI::BonusLevels*>(d.FindWidget("BonusLevels", "BonusLevels"));
        if (!idols || idols->Scroll() != 0.0f)
            return false;
        if (idols->Screen() == page)
            return true;
        EXPECT_TRUE(d.ClickWidget("BonusLevels", idols->Screen() < page ? "Right" : "Left"));
        return false;
    }, 10);
}

inline DemoSession::Step TopIs(const std::string& layer)
{
    return [layer](Driver& d) { return d.TopLayer() == layer; };
}

inline Map::Map* WorldMap(Driver& d)
{
    return dynamic_cast<Map::Map*>(d.FindWidget("Map", "Map"));
}

inline bool MapIsUp(Driver& d)
{
    return d.TopLayer() == "Map" && WorldMap(d) != nullptr;
}

// A new player, made the active one, who stands on (and has reached) the level of the stage.
inline void NewPlayerAt(const std::string& name, int stage, int level)
{
    ASSERT_TRUE(g_GameInfo.AddNewPlayer(name));
    g_GameInfo.setActivePlayer(name);
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    player.maxStage = player.stage = stage;
    player.maxLevel = player.level = level;
}

// A traveller goes from the menu to the bonus levels and starts the last one there, as its item's click does.
inline DemoSession& StartTheLastBonusLevel(DemoSession& session)
{
    return session.WaitFor("menu is up", TopIs("Menu"))
        .Do("a traveller who has seen the bonus levels", [](Driver&) {
            NewPlayerAt("Traveller", 2, 1);
            g_GameInfo.setMaxBonusLevel(g_GameInfo.getLastBonusLevel());
            g_GameInfo.ShowHint("BonusLevelsHint");
        })
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", MapIsUp)
        .Do("press the bonus button", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Bonus")); })
        .WaitFor("the idols are up", TopIs("BonusLevels"))
        .Do("start the last bonus level", [](Driver&) {
            const int last = g_GameInfo.getLastBonusLevel();
            g_GameInfo.setBonusLevel(last);
            g_MessageQueue.Post(Message("StartBL", last));
        });
}

// A new player goes from the menu to the map and plays the level the map offers, until its board takes moves.
inline DemoSession& StartTheFirstLevel(DemoSession& session)
{
    return session.WaitFor("menu is up", TopIs("Menu"))
        .Do("press Play", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Menu", "Play")); })
        .WaitFor("the map is up", TopIs("Map"))
        .Do("play the selected level", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); })
        .WaitFor("the first level takes moves", Ready, 20);
}

// Clicks a button of the layer on top until the layer has gone (a click in a frame of a busy machine may
// land before the button takes it).
inline DemoSession::Step PressUntilTheLayerGoes(const std::string& layer, const std::string& button)
{
    auto last = std::make_shared<double>(-10.0);
    return [=](Driver& d) {
        if (d.TopLayer() != layer)
            return true;
        if (d.StepSeconds() - *last > 2.0) {
            *last = d.StepSeconds();
            EXPECT_TRUE(d.ClickWidget(layer, button));
        }
        return false;
    };
}

// Clicks a button of the challenge choice until the choice has gone.
inline DemoSession::Step PressOnTheChoice(const std::string& button)
{
    return PressUntilTheLayerGoes("TakeChallenge", button);
}

// Wins the level on the field with the field's own quick win, which completes the level and runs the end
// of level as a won level does (playing it out is the field's tests' business), and leaves the result.
inline void QuickWinTheLevel(DemoSession& session)
{
    session.WaitFor("the level takes moves", Ready, 20)
        .WaitFor("the level is won",
                 [](Driver& d) {
                     if (Ready(d))
                         Field(d)->AcceptMessage(Message("FastCompleteLevel"));
                     return d.TopLayer() == "Statistics";
                 })
        .WaitFor("the result page opens", ResultPageOpen, 10)
        .Do("leave the result", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Statistics", "Menu")); });
}

// Starts the level the player stands on from the map's "Play" and wins it as above.
inline void WinLevelFromTheMap(DemoSession& session)
{
    session.Do("press Play on the map", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("Map", "z_Play")); });
    QuickWinTheLevel(session);
}

// Escape on the field asks before the level is given up; the player leaves it.
inline void LeaveTheLevel(DemoSession& session)
{
    session.Do("Escape", [](Driver& d) { d.Key(SDLK_ESCAPE); })
        .WaitFor("the field asks first", TopIs("LeaveLevel"), 10)
        .Do("leave", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("LeaveLevel", "Leave")); });
}

inline MainMenu::ArtifactScreen* Artefacts(Driver& d)
{
    return dynamic_cast<MainMenu::ArtifactScreen*>(d.FindWidget("Artifact", "4_artifact"));
}

// The artifact screen's way back, whichever of its two buttons answers now (both stand in one place).
inline void LeaveTheArtefacts(Driver& d)
{
    EXPECT_TRUE(d.ClickWidget("Artifact", MainMenu::ArtifactScreen::IsAppearing() ? "BackWhileAppearing" : "Back"));
}

// The stones the calendar ring of a layer's scene shows (at rest or appearing); -1 without a scene.
inline int StonesOn(Driver& d, const std::string& layer)
{
    auto* scene = dynamic_cast<MainMenu::MainMenu*>(d.FindWidget(layer, "1_MainMenu"));
    if (!scene)
        return -1;
    int shown = 0;
    for (const auto& entry : scene->Scene().calendar.Stones())
        shown += entry.second.state == MainMenu::Shown || entry.second.state == MainMenu::Appearing ? 1 : 0;
    return shown;
}

// A string of the menu's hi-score panel ("Name1", "Value1", ...), "(none)" when it has no such string.
inline std::string HiscorePanelString(const std::string& name)
{
    const auto& items = MainMenuController::Active()->_hiscoreText._items;
    const auto found = items.find(name);
    return found == items.end() ? "(none)" : found->second._text;
}

// A window the map opened (on a layer of the window's name) is closed with its OK button once it has
// faded in; done when the layer has gone.
inline DemoSession::Step CloseMapWindow(const std::string& name)
{
    auto last = std::make_shared<double>(-10.0);
    return [=](Driver& d) {
        if (d.TopLayer() != name)
            return *last >= 0.0;
        auto* window = dynamic_cast<MessageWindow*>(d.FindWidget(name, name));
        if (window && window->GetColor().a == 255 && d.StepSeconds() - *last > 1.0) {
            *last = d.StepSeconds();
            PressOk(d, *window);
        }
        return false;
    };
}

// The journey's last level, won from the map: its artefact on the artifact screen, the last country's video
// (skipped), until the map tells of the new journey.
inline DemoSession& WinTheJourneysLastLevel(DemoSession& session)
{
    WinLevelFromTheMap(session);
    return session.WaitFor("the artifact screen takes over", TopIs("Artifact"), 30)
        .Wait(1)
        .Do("back", LeaveTheArtefacts)
        .WaitFor("the last country's video plays", TopIs("zlastMultScene"), 30)
        .Wait(1)
        .Do("skip it", [](Driver& d) { EXPECT_TRUE(d.ClickWidget("zlastMultScene", "SkipVideo")); })
        .WaitFor("the new journey is told", TopIs("NewJourney"), 30);
}

// A new player on the map wins the first two levels, then the first level's challenge, until the map says
// what the challenge was.
inline DemoSession& WinTheFirstChallenge(DemoSession& session)
{
    for (int level = 0; level < 2; ++level) {
        WinLevelFromTheMap(session);
        session.WaitFor("map again", MapIsUp, 20).Wait(4.0);
    }
    session.Do("pick the first level", [](Driver& d) { d.ClickGamePoint(kFirstPoint); })
        .WaitFor("the challenge is offered", TopIs("TakeChallenge"), 10)
        .Wait(1.5)
        .WaitFor("take it", PressOnTheChoice("z_Take"), 10);
    QuickWinTheLevel(session);
    return session.WaitFor("the map says what the challenge was", TopIs("ChallengeTutorialEnding"), 30);
}

// The lost level's screen shows the title and the line of these text ids, each inside its 300-pixel panel.
inline void ExpectLostScreenSays(Driver& d, const std::string& title, const std::string& line)
{
    const std::pair<const char*, std::string> texts[] = {{"Title", title}, {"Reason", line}};
    for (const auto& [widget, id] : texts) {
        auto* text = dynamic_cast<GUI::StaticText*>(d.FindWidget("OutOfTime", widget));
        ASSERT_NE(text, nullptr) << widget;
        EXPECT_FALSE(GetTextResource(id).empty()) << id;
        EXPECT_EQ(text->GetText(), GetTextResource(id)) << widget;
        EXPECT_LE(Render::g_RenderDevice.GetTextWidth(text->GetText(), text->GetFont()) * text->GetScale(), 280.0f)
            << id;
    }
    // The Menu button is drawn over the panel, not under it.
    const unsigned button = d.Pixel(320, 375);
    EXPECT_GT(int(button & 0xFF), int(button >> 16) + 60) << std::hex << button;
}

} // namespace DemoTest
