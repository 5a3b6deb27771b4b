#pragma once

#include "foundation/KeyTrack.h"
#include "gui/Widget.h"
#include "render/GGrid.h"

#include <memory>
#include <vector>

class EffectList;
class RectangleTexture;
class TiXmlElement;

// The glow picture of an extras button as a 20 x 20 grid lit by thirteen wandering light spots.
class XtrBtnGrid : public GGrid {
public:
    // A light spot: centre x, centre y and radius factor over the time range 0..1.
    struct LightSpot {
        KeyTrack x, y, radius;
    };
    static constexpr int kSpotCount = 13;

    XtrBtnGrid();
    XtrBtnGrid(RectangleTexture* texture, unsigned cols, unsigned rows);

    void Update(float dt) override;
    // New tracks for every spot, starting where the old ones end.
    void Regenerate();
    const std::vector<LightSpot>& Spots() const { return _spots; }

private:
    void MakeSpots();

    std::vector<LightSpot> _spots;
};

// A link button of the extras screen: a flat picture per state and, under the pointer, a glow.
struct ExtrasButton {
    enum State { Normal = 0, Over = 1, Pressed = 2 };

    ExtrasButton(const std::string& name, const TiXmlElement& element);

    bool MouseDown(const GamePoint& point);
    void MouseMove(const GamePoint& point);
    void MouseUp(const GamePoint& point);
    void Update(float dt);
    void DrawLower();
    void DrawGlow();
    bool Contains(const GamePoint& point) const;
    void Enter(State state);

    std::string name;
    std::string link;
    int x = 0, y = 0;
    int state = Normal;
    float elapsed = 0.0f;
    RectangleTexture *lowerNormal = nullptr, *lowerOver = nullptr, *lowerPressed = nullptr;
    RectangleTexture *upperNormal = nullptr, *upperOver = nullptr, *upperPressed = nullptr;
    RectangleTexture* lower = nullptr;
    XtrBtnGrid glowGrid;
    int glowTarget = 0;
    int glowAlpha = 0;
};

// The extras screen: background, title, decoration, effects, a breathing corner shadow and link buttons
// that open their web pages. Everything comes from the layer element; it takes no messages.
class Extras : public Widget {
public:
    Extras(const std::string& name, const TiXmlElement& element);

    bool MouseDown(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void Update(float dt) override;

    std::vector<ExtrasButton>& Buttons() { return _buttons; }
    // The side of the breathing shadow square t seconds in.
    static int ShadowSize(float t);

private:
    struct BorderPiece {
        RectangleTexture* texture = nullptr;
        int x = 0, y = 0;
    };
    void DrawShadow();

    float _time = 0.0f;
    // Drawn under the shadow and the glows, so not the widget's own list (which is drawn after the widget).
    std::shared_ptr<EffectList> _screenEffects;
    RectangleTexture* _background = nullptr;
    int _backgroundX = 0, _backgroundY = 0;
    RectangleTexture* _title = nullptr;
    int _titleX = 0, _titleY = 0;
    RectangleTexture* _shadow = nullptr;
    std::vector<BorderPiece> _border;
    std::vector<ExtrasButton> _buttons;
};
