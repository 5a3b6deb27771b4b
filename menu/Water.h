#pragma once

#include "gui/IController.h"
#include "gui/Widget.h"
#include "widgets/WidgetTexture.h"

class RectangleTexture;
class TiXmlElement;

// A rectangle lit additively by one texture three times over, each layer drifting its own way.
// The texture is the element's "texture" attribute (a texture id); without one nothing is drawn.
class Water : public Widget {
public:
    Water(const std::string& name, const TiXmlElement& element);
    ~Water() override = default;

    void Draw() override;

    // 0 to 1; a whole cycle takes 50 s.
    float GetPhase() const { return _phase; }
    void Advance(float seconds);

private:
    GUI::WidgetTexture _texture;  // shared, or made for the widget
    float _phase = 0.0f;
};

// Drifts its widget's texture layers; never finishes, goes with its widget.
class WaterMover : public IController {
public:
    explicit WaterMover(Water* water);

    void Update(float seconds) override;
    bool IsFinished() override { return IsOrphaned(); }
    void Stop() override {}

private:
    Water* _water;
};
