#pragma once

#include "game/backgrounds/Sprite.h"

// A band of clouds scrolling right without a gap: drawn twice side by side, restarting at x after one
// texture width times "texScale".
class SE_CloudsStrip : public Sprite {
public:
    explicit SE_CloudsStrip(const TiXmlElement& element);
    void Draw() override;
    void Update(float dt) override;

    float GetX() const { return _fx; }

private:
    float _v = 1.0f;
    float _texScale = 1.0f;
    float _fx = 0.0f;
};
