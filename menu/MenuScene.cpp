/*
 * Holds the animated main-menu scene and the widget that shows it. MenuScene routes each scene
 * item by type to one of its parts, then steps and draws the parts in fixed orders. MainMenu is
 * built from an "Items" element: each item goes first to its own background and border sprites,
 * and only then to the scene. Its Draw layers those sprites between the scene's back and front
 * passes. Messages pass through Command, which drives the calendar stones, the totem, sound and
 * music fades and the cross-promotion tip; _processing gates Update and Draw.
 */
#include "menu/MenuScene.h"

#include "menu/MusicFader.h"
#include "menu/SceneItem.h"
#include "foundation/OpenUrl.h"
#include "gui/Message.h"
#include "gui/BannerSlot.h"
#include "sound/SoundSystemImpl.h"
#include "profile/GameInfo.h"

#include <tinyxml.h>

namespace MainMenu {

void MenuScene::LoadItems(const TiXmlElement& items)
{
    // The result of LoadItem is dropped, so items of an unknown type are skipped.
    for (const TiXmlElement* item = items.FirstChildElement("item"); item; item = item->NextSiblingElement("item"))
        LoadItem(*item);
}

bool MenuScene::LoadItem(const TiXmlElement& item)
{
    const std::string type = ItemType(item);
    // Types are matched exactly; repeated items of one type all go to the same part, as with each
    // "leaf" adding one leaf.
    if (type == "calendar")
        calendar.Load(item);
    else if (type == "sandglass")
        sandglass.Load(item);
    else if (type == "spears")
        spears.Load(item);
    else if (type == "waterfall")
        waterfall.Load(item);
    else if (type == "totem")
        totem.Load(item);
    else if (type == "liana")
        liana.Load(item);
    else if (type == "torch")
        torches.Load(item);
    else if (type == "leaf")
        leaves.Load(item);
    else if (type == "branches")
        branches.Load(item);
    else if (type == "ship")
        ship.Load(item);
    else if (type == "easel")
        easel.Load(item);
    else if (type == "tower")
        tower.Load(item);
    else
        return false;
    return true;
}

void MenuScene::Update(float dt)
{
    waterfall.Update(dt);
    spears.Update(dt);
    totem.Update(dt);
    ship.Update(dt);
    leaves.Update(dt);
    sandglass.Update(dt);
    calendar.Update(dt);
    liana.Update(dt);
    easel.Update(dt);
    branches.Update(dt);
    torches.Update(dt);
}

// Drawn before MainMenu's root and calendar-backing sprites, so these parts sit behind them.
void MenuScene::DrawBack()
{
    waterfall.Draw();
    ship.Draw();
    leaves.Draw();
    tower.Draw();
    spears.Draw();
    totem.Draw();
    sandglass.Draw();
    easel.Draw();
}

void MenuScene::DrawFront()
{
    // Torch shadows go under the calendar, liana and branches, and torch lights go over them.
    torches.DrawShadow();
    calendar.Draw();
    liana.Draw();
    branches.Draw();
    torches.DrawLights();
}

MainMenu::MainMenu(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    if (const TiXmlElement* items = element.FirstChildElement("Items")) {
        for (const TiXmlElement* item = items->FirstChildElement("item"); item;
             item = item->NextSiblingElement("item")) {
            // Sprite types are tried first; only items LoadSprite rejects reach the scene, and
            // there an unknown type is dropped silently.
            if (!LoadSprite(*item))
                _scene.LoadItem(*item);
        }
    }
    // As soon as the menu is built, it shows the active player's stones and starts the totem's
    // fall with argument 1.
    ShowPlayerStones();
    _scene.totem.StartFall(1);
}

bool MainMenu::LoadSprite(const TiXmlElement& item)
{
    const std::string type = ItemType(item);
    Sprite* sprite = nullptr;
    if (type == "background")
        sprite = &_background;
    else if (type == "bgroot")
        sprite = &_root;
    else if (type == "bgcalendar")
        sprite = &_calendarBacking;
    else if (type == "collectorsEdition")
        sprite = &_collectorsRibbon;
    else if (type == "border") {
        // A border with any other part is consumed without loading, so it never reaches the scene.
        const std::string part = ItemPart(item);
        if (part == "left")
            sprite = &_borderLeft;
        else if (part == "top")
            sprite = &_borderTop;
        else if (part == "bottom")
            sprite = &_borderBottom;
        else
            return true;
    } else
        return false;
    sprite->Load(item);
    return true;
}

void MainMenu::ShowPlayerStones()
{
    const PlayerInfo& player = g_GameInfo.getActivePlayer();
    // Past the first cycle all 8 stones show; otherwise maxStage of them, so cycle 1 with maxStage
    // 3 shows 3. Both flags are false.
    _scene.calendar.ShowStones(player.cycle > 1 ? 8 : player.maxStage, false, false);
}

void MainMenu::Update(float dt)
{
    if (!_processing)
        return;
    _scene.Update(dt);
    // While the calendar's stones disappear, every frame moves the main banner to (1600, 1600) and
    // sends InitBanner again.
    if (_scene.calendar.IsDisappearing()) {
        // Out of the screen while the stones go.
        g_MainBannerPos = GamePoint{1600, 1600};
        SendIfPresent("Menu", "MainBanner", Message("InitBanner"));
    }
    // Tip state 0 keeps the tip hidden (parameter 2) and the timer at zero. State 1, reached by
    // the first ReturnFromMap, shows the tip (parameter 0) every frame until kTipSeconds pass,
    // then moves to 2. State 2 or above keeps it hidden.
    if (_tipState == 1) {
        _tipTime += dt;
        if (_tipTime > kTipSeconds) {
            _tipState = 2;
            SendIfPresent("Menu", "BRAXButton", Message("ShowToolTip", 2));
        } else {
            SendIfPresent("Menu", "BRAXButton", Message("ShowToolTip", 0));
        }
    } else {
        _tipTime = 0.0f;
        SendIfPresent("Menu", "BRAXButton", Message("ShowToolTip", 2));
    }
    // The music fader advances only while the menu is processing.
    MusicFader::Instance().Update(dt);
}

void MainMenu::Draw()
{
    if (!_processing)
        return;
    _background.Draw();
    _scene.DrawBack();
    _root.Draw();
    _calendarBacking.Draw();
    _scene.DrawFront();
    _borderLeft.Draw();
    _borderTop.Draw();
    _borderBottom.Draw();
    const GameSettings& settings = g_GameInfo.Settings();
    // The collector's ribbon needs the collector setting, a loaded texture and a publisher other
    // than the one named here.
    if (settings.collectors && _collectorsRibbon.texture && settings.publisher != "vorsk")
        _collectorsRibbon.Draw();
}

void MainMenu::FadeMusicDown(float seconds)
{
    MusicFader& fader = MusicFader::Instance();
    // The target is a fifth of the current music volume, so 80 gives 16. The start is captured
    // before the duration and the fade command are set; killMusicAtOnce passes 0 seconds.
    fader.SetTarget(static_cast<int>(g_SoundSystem.GetMusicVolume() * 0.2f));
    fader.CaptureStart();
    fader.SetDuration(seconds);
    fader.Command(MusicFader::kFadeDown, false);
}

void MainMenu::AcceptMessage(const Message& message)
{
    Command(message);
    // Every message, including those Command sends back through here, also notifies the overlay.
    // StonesDisappear therefore produces three "someEvent" sends: two from its nested messages and
    // one of its own.
    SendIfPresent("Menu", "1_overlay", Message("someEvent"));
}

void MainMenu::Command(const Message& message)
{
    // The message's publisher name is what selects the command.
    const std::string name = message.getPublisher();
    PlayerInfo& player = g_GameInfo.getActivePlayer();
    // Debug keys work only in dev mode: '0' removes the stones, '1' to '8' bring in stones 0 to 7,
    // '9' drops the totem and 'X' fades all tracks over a second.
    if (name == "KeyPress" && g_GameInfo.devMode) {
        const int key = message.getIntegerParam();
        if (key == '0')
            _scene.calendar.StartDisappearing();
        else if (key >= '1' && key <= '8')
            _scene.calendar.AppearStone(key - '1');
        else if (key == '9')
            _scene.totem.StartFall(1);
        else if (key == 'X')
            g_SoundSystem.FadeOutAllTracks(1.0f);
    } else if (name == "ReturnFromMap") {
        _scene.totem.StartFall(1);
        // This increments rather than sets, so only a return from state 0 starts the tip timer; a
        // second return before the timeout raises the state to 2 and hides the tip.
        ++_tipState;
        _scene.calendar.ShowStones(player.maxStage, false, false);
        AcceptMessage(Message("restoreVolume"));
    } else if (name == "ReturnFromBrax") {
        _tipState = 2;
        SendIfPresent("Menu", "BRAXButton", Message("ShowToolTip", 2));
    } else if (name == "StonesDisappear") {
        _scene.calendar.StartDisappearing();
        AcceptMessage(Message("restoreVolume"));
        AcceptMessage(Message("restoreMusic"));
    } else if (name == "ProfileChanged") {
        _scene.calendar.InterruptDisappearing();
        ShowPlayerStones();
        _scene.totem.StartFall(1);
        AcceptMessage(Message("restoreVolume"));
    } else if (name == "PrepareStoneAppear" || name == "StoneAppear") {
        const bool appear = name == "StoneAppear";
        // While stages remain, stage - 2 stones are shown with the last flag set, so stage 4 of 6
        // gives 2; at the last stage, maxStage - 1 are shown. Only the preparing message starts
        // the totem's fall, with argument 0.
        if (player.stage < player.maxStage)
            _scene.calendar.ShowStones(player.stage - 2, appear, true);
        else
            _scene.calendar.ShowStones(player.maxStage - 1, appear, false);
        if (!appear)
            _scene.totem.StartFall(0);
    } else if (name == "debugShowAllStones") {
        _scene.calendar.ShowStones(8, true, false);
    } else if (name == "interruptDisappearing") {
        _scene.calendar.InterruptDisappearing();
        AcceptMessage(Message("mute"));
    } else if (name == "interruptAppearing") {
        _scene.calendar.InterruptAppearing();
    } else if (name == "mute") {
        g_SoundSystem.FadeOutTagTracks("Menu", 1.0f);
    } else if (name == "restoreVolume") {
        g_SoundSystem.FadeInTagTracks("Menu", 1.0f, true);
    } else if (name == "killMusic") {
        FadeMusicDown(1.0f);
    } else if (name == "killMusicAtOnce") {
        FadeMusicDown(0.0f);
    } else if (name == "restoreMusic") {
        MusicFader& fader = MusicFader::Instance();
        fader.SetDuration(1.0f);
        fader.Command(MusicFader::kFadeBack, false);
    } else if (name == "setProcessing") {
        // Any nonzero parameter turns processing on; zero stops both Update and Draw.
        _processing = message.getIntegerParam() != 0;
    } else if (name == "FreemiumLogoPressed") {
        // Opens a shortcut file by a path relative to the working folder.
        OpenUrl("..\\website.url");
    }
}

} // namespace MainMenu
