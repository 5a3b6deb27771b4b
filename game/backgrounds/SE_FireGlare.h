#pragma once

#include "game/backgrounds/Sprite.h"

// A glowing fire: the picture drawn additively with an alpha that flickers between two bounds.
class SE_FireGlare : public Sprite {
public:
    explicit SE_FireGlare(const TiXmlElement& element);
    void Draw() override;
    void Update(float dt) override;

private:
    float _v = 1.0f;
    int _alphaMin = 0;
    int _alphaMax = 0;
    float _time = 0.0f;
    Flicker _flicker;
};
