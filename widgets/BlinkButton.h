#pragma once

#include "foundation/KeyTrack.h"
#include "render/GGrid.h"
#include "widgets/GameButton.h"

#include <memory>

class EffectList;

// A light spot that sweeps over a button's picture every 15 to 25 seconds, with a spark near its right
// edge; the spot is the node alphas of a grid drawn additively.
class BlinkGrid : public GGrid {
public:
    // Only as a target of copies.
    BlinkGrid();
    BlinkGrid(RectangleTexture* texture, unsigned cols, unsigned rows);

    void Update(float seconds) override;
    void Draw(int x, int y) override;

    float GetWait() const { return _wait; }
    float GetSweep() const { return _sweep; }
    const std::shared_ptr<EffectList>& GetSparks() const { return _sparks; }

private:
    void SetUpTracks();

    float _sweep = 0.0f;
    bool _sparked = false;
    float _wait = 15.0f;
    KeyTrack _alphaTrack;
    KeyTrack _radiusTrack;
    KeyTrack _spotX;
    KeyTrack _spotY;
    float _diagonal = 0.0f;
    GamePoint _sparkOffset{0, 0};
    std::shared_ptr<EffectList> _sparks;
};

// A game button that catches the eye with a sweeping light. Switched off it is neither drawn nor
// clickable.
class BlinkButton : public GUI::GameButton {
public:
    BlinkButton(const std::string& name, const TiXmlElement& element);
    ~BlinkButton() override = default;

    bool MouseDown(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void Update(float seconds) override;

    const BlinkGrid& GetGrid() const { return _grid; }

private:
    BlinkGrid _grid;
};

// The main menu's cross-promotion button: a blinking button the banner finds through GetMenuBraxButton.
class MenuBraxButton : public BlinkButton {
public:
    MenuBraxButton(const std::string& name, const TiXmlElement& element);
    ~MenuBraxButton() override;
};

// The menu's cross-promotion button that registered last; null when there is none (or it is gone).
void SetMenuBraxButton(MenuBraxButton* button);
MenuBraxButton* GetMenuBraxButton();
