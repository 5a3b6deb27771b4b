#pragma once

#include <string>

#include "gui/Widget.h"
#include "widgets/WidgetTexture.h"

class RectangleTexture;
class TiXmlElement;

// The bonuses of a level that the active player has not collected yet, per bonus kind (stage and level
// 1-based); returns their sum.
int RemainingBonuses(int stage, int level, int left[5]);

// The tutorial arrow at the challenge button: it shows a little after "Open", or at once when the map's
// tutorial takes it over, and can glide there from another spot.
class ChallengeTutArrow : public Widget {
public:
    ChallengeTutArrow(const std::string& name, const TiXmlElement& element);

    void Draw() override;
    void Update(float seconds) override;
    void AcceptMessage(const Message& message) override;

    bool _drawingAllowed = false;
    bool _scripted = true;
    float _visibleTime = 0.0f;
    float _waitTime = 0.0f;
    int _x = 0;
    int _y = 0;
    int _angle = 0;
    int _curX = 0;
    int _curY = 0;
    int _curAngle = 0;
    bool _moving = false;
    int _fromX = 0;
    int _fromY = 0;
    int _fromAngle = 0;
    float _moveDuration = 0.0f;
    float _moveTime = 0.0f;
    float _showDelay = 1.5f;
};

// A row of small icons for the bonuses still to be collected on the chosen level.
class LittleBonusDrawer : public Widget {
public:
    LittleBonusDrawer(const std::string& name, const TiXmlElement& element);

    void Draw() override;
    void AcceptMessage(const Message& message) override;

    bool _drawingAllowed = false;
    RectangleTexture* _texture = nullptr;
    int _x = 0;
    int _y = 0;
    int _stage = 0;
    int _level = 0;
    int _sum = 0;
};

// A decorative ribbon picture; the "vorsk" edition shows none.
class CeRibbon : public Widget {
public:
    CeRibbon(const std::string& name, const TiXmlElement& element);

    void Draw() override;

    GUI::WidgetTexture _texture;
    int _x = 0;
    int _y = 0;
};
