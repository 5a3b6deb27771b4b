#pragma once

#include "game/backgrounds/Sprite.h"

// A cloud drifting right; past the right edge it jumps back by its drawn width plus 700.
class SE_Clouds : public Sprite {
public:
    explicit SE_Clouds(const TiXmlElement& element);
    void Draw() override;
    void Update(float dt) override;

    float GetX() const { return _fx; }

private:
    float _v = 1.0f;
    float _fx = 0.0f;
    float _fy = 0.0f;
};
