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

// The scene widget of the layer files' "MainMenu": the pictures and parts behind the menu's buttons, and the
// menu's answers to script commands (stones on the calendar, music volume, the cross-promotion tip).
class MainMenu : public Widget {
public:
    MainMenu(const std::string& name, const TiXmlElement& element);

    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    MenuScene& Scene() { return _scene; }
    bool IsProcessing() const { return _processing; }
    int TipState() const { return _tipState; }
    float TipTime() const { return _tipTime; }

    // Seconds the cross-promotion tip stays after the first return from the map.
    static constexpr float kTipSeconds = 11.0f;

private:
    // The item to the sprite its type names; false for a type of a part.
    bool LoadSprite(const TiXmlElement& item);
    void ShowPlayerStones();
    void Command(const Message& message);
    void FadeMusicDown(float seconds);

    bool _processing = true;
    int _tipState = 0;
    float _tipTime = 0.0f;
    Sprite _background;
    Sprite _borderLeft;
    Sprite _borderTop;
    Sprite _borderBottom;
    Sprite _root;
    Sprite _calendarBacking;
    Sprite _collectorsRibbon;
    MenuScene _scene;
};

} // namespace MainMenu
