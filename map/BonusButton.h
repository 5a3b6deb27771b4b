#pragma once

#include "foundation/GamePoint.h"
#include "map/LockFall.h"
#include "render/GGrid.h"
#include "widgets/GameButton.h"

#include <string>

class TextBlock;
class TiXmlElement;

// A chain hanging across the bonus-levels button: a grid whose middle part sags by its offset, most at
// its active position.
class ChainGrid : public GGrid {
public:
    ChainGrid() = default;
    ChainGrid(RectangleTexture* texture, unsigned cols, unsigned rows) : GGrid(texture, cols, rows) {}
    void Update(float seconds) override;

    float offset = 0.0f;
    float activePos = 0.5f;
};

namespace Map {

// The button to the bonus levels. Until the player has gone far enough in the first play-through a
// padlock on two chains holds it shut: a click rattles the lock, and its tooltip says the levels are
// closed. "lockAnim" lets the lock fall and records that in the profile; from then on it is a plain button.
class BonusButton : public GUI::GameButton {
public:
    struct Part {
        GUI::WidgetTexture texture;
        int x = 0;
        int y = 0;
        ChainGrid grid;
    };

    BonusButton(const std::string& name, const TiXmlElement& element);

    bool MouseDown(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void Update(float seconds) override;
    void AcceptMessage(const Message& message) override;

    bool IsLocked() const;
    bool IsShaking() const { return _shaking; }
    bool IsTooltipShown() const { return _tooltipShown; }
    float TooltipAlpha() const { return _tooltipAlpha; }
    float LockAngle() const { return _lockAngle; }
    const LockFall& Fall() const { return _lockFall; }
    const Part& Chain(int index) const { return index == 0 ? _chain1 : _chain2; }

private:
    void ReadPart(const TiXmlElement& element, const char* child, Part& part);
    void DrawTooltip();

    int _unlockStage = 3;
    int _unlockLevel = 1;
    Part _chain1;
    Part _chain2;
    Part _cover1;
    Part _cover2;
    GUI::WidgetTexture _clips;
    int _clipsX = 0;
    int _clipsY = 0;
    GUI::WidgetTexture _lock;
    int _lockX = 0;
    int _lockY = 0;
    float _lockAngle = 0.0f;
    float _lockDrop = 0.0f;
    float _rotX = 0.0f;
    float _rotY = 0.0f;
    bool _shaking = false;
    float _shakeTime = 0.0f;
    LockFall _lockFall;
    float _shakeDuration = 0.8f;
    float _shakeAngle = 0.17453294f;
    float _shakeDrop = 1.5f;
    bool _tooltipShown = false;
    TextBlock* _tooltipText = nullptr;
    float _tooltipAlpha = 0.0f;
    float _hoverTime = 0.0f;
    int _mouseX = 0;
    int _mouseY = 0;
    int _tipOffsetX = 20;
    int _tipOffsetY = -5;
    // The lock's rectangle on the screen, fixed at the first locked release.
    bool _lockRectKnown = false;
    IntRect _lockRect{0, 0, 0, 0};
};

} // namespace Map
