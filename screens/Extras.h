#pragma once

#include "foundation/KeyTrack.h"
#include "gui/Widget.h"
#include "render/GGrid.h"
#include "widgets/WidgetTexture.h"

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
    GUI::WidgetTexture lowerNormal, lowerOver, lowerPressed;
    GUI::WidgetTexture upperNormal, upperOver, upperPressed;
    RectangleTexture* lower = nullptr;  // one of the three flat pictures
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
        GUI::WidgetTexture texture;
        int x = 0, y = 0;
    };
    void DrawShadow();

    float _time = 0.0f;
    // Drawn under the shadow and the glows, so not the widget's own list (which is drawn after the widget).
    std::shared_ptr<EffectList> _screenEffects;
    GUI::WidgetTexture _background;
    int _backgroundX = 0, _backgroundY = 0;
    GUI::WidgetTexture _title;
    int _titleX = 0, _titleY = 0;
    GUI::WidgetTexture _shadow;
    std::vector<BorderPiece> _border;
    std::vector<ExtrasButton> _buttons;
};
