#pragma once

#include "menu/MenuCalendar.h"
#include "menu/MenuLeaf.h"
#include "menu/MenuSandglass.h"
#include "menu/MenuTotem.h"
#include "menu/SceneSprites.h"
#include "menu/WavingCloth.h"

#include "gui/Widget.h"

#include <string>

class TiXmlElement;

namespace MainMenu {

// The animated parts of the main-menu scene, each filled from the scene's items of its type, updated
// and drawn in the scene's fixed order.
class MenuScene {
public:
    MenuScene() = default;

    // Every "item" of an "Items" element, in document order.
    void LoadItems(const TiXmlElement& items);
    // One item to the part of its type; false for a type no part takes.
    bool LoadItem(const TiXmlElement& item);
    void Update(float dt);
    // The parts under the root and calendar-backing pictures.
    void DrawBack();
    // The calendar between the torches' two passes, the liana and the branches.
    void DrawFront();

    MenuSpears spears;
    MenuCalendar calendar;
    MenuSandglass sandglass;
    MenuWaterfall waterfall;
    MenuTotem totem;
    MenuLiana liana;
    MenuTorches torches;
    MenuLeaf leaves;
    MenuTower tower;
    MenuBranches branches;
    MenuShip ship;
    MenuEasel easel;
};

// The scene widget of the layer files' "MainMenu": the parts behind the menu's buttons.
class MainMenu : public Widget {
public:
    MainMenu(const std::string& name, const TiXmlElement& element);

    void Draw() override;
    void Update(float dt) override;

    MenuScene& Scene() { return _scene; }

private:
    MenuScene _scene;
};

} // namespace MainMenu
