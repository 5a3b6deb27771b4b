#pragma once

#include "game/backgrounds/Sprite.h"

// A waving flag: the picture as a grid of nX x nY cells whose nodes sway in sine waves, its left
// column held still and its edges softened by a trapezoid weight.
class SE_FlagWave : public Sprite {
public:
    SE_FlagWave(const TiXmlElement& element, Form form = Form::Plain);
    void Draw() override;
    void Update(float dt) override;

    float GetEnvelope() const { return _envelope; }

private:
    float _v = 1.0f;
    int _ampX = 0;
    int _ampY = 0;
    int _stopDown1 = 0;
    int _stopDown2 = 0;
    int _stopUp1 = 0;
    int _stopUp2 = 0;
    int _isUpStatic = 0;
    int _isNotColorize = 0;
    int _isWait = 0;
    float _time = 0.0f;
    float _envelope = 1.0f;
};
