#include "menu/MenuScene.h"

#include "menu/SceneItem.h"
#include "profile/GameInfo.h"

#include <tinyxml.h>

namespace MainMenu {

void MenuScene::LoadItems(const TiXmlElement& items)
{
    for (const TiXmlElement* item = items.FirstChildElement("item"); item; item = item->NextSiblingElement("item"))
        LoadItem(*item);
}

bool MenuScene::LoadItem(const TiXmlElement& item)
{
    const std::string type = ItemType(item);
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
    torches.DrawShadow();
    calendar.Draw();
    liana.Draw();
    branches.Draw();
    torches.DrawLights();
}

MainMenu::MainMenu(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    if (const TiXmlElement* items = element.FirstChildElement("Items"))
        _scene.LoadItems(*items);
    const PlayerInfo& player = g_GameInfo.getActivePlayer();
    _scene.calendar.ShowStones(player.cycle > 1 ? 8 : player.maxStage, false, false);
    _scene.totem.StartFall(1);
}

void MainMenu::Update(float dt)
{
    _scene.Update(dt);
}

void MainMenu::Draw()
{
    _scene.DrawBack();
    _scene.DrawFront();
}

} // namespace MainMenu
