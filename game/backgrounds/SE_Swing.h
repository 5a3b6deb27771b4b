#pragma once

#include "game/backgrounds/Sprite.h"

// A picture swinging about a pivot in screen units, its angle flickering between two bounds.
class SE_Swing : public Sprite {
public:
    explicit SE_Swing(const TiXmlElement& element);
    void Draw() override;
    void Update(float dt) override;

    float GetAngle() const { return _angle; }

private:
    float _v = 1.0f;
    float _aMin = 0.0f;
    float _aMax = 0.0f;
    float _pivX = 0.0f;
    float _pivY = 0.0f;
    float _time = 0.0f;
    Flicker _flicker;
    float _angle = 0.0f;
};
