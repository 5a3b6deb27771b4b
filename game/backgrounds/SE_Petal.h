#pragma once

#include "game/backgrounds/Sprite.h"
#include "render/VirtualScreen.h"

// A petal that waits, falls rocking down by "path", lies until a gust of wind carries it past the
// right edge, and starts again.
class SE_Petal : public Sprite {
public:
    enum class Phase { Waiting, Falling, Lying };

    explicit SE_Petal(const TiXmlElement& element);
    void Draw() override;
    void Update(float dt) override;

    void SetWind(float wind) { _wind = wind; }
    float GetWind() const { return _wind; }
    Phase GetPhase() const { return _phase; }
    float GetX() const { return _px; }
    float GetY() const { return _py; }
    float GetAngle() const { return _angle; }

private:
    float _v = 1.0f;
    float _vy = 1.0f;
    float _path = 0.0f;
    float _amp = 1.0f;
    float _per = 1.0f;
    float _aMin = 0.0f;
    float _aMax = 0.0f;
    bool _rot = false;
    float _waitTime = 0.0f;
    float _time = 0.0f;
    float _px = kVirtualScreenWidth;  // off the right edge, where every later wait begins
    float _py = 0.0f;
    float _angle = 0.0f;
    float _wind = 0.0f;
    float _drift = 0.0f;
    Phase _phase = Phase::Waiting;
};
