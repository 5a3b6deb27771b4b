#pragma once

#include "game/backgrounds/Sprite.h"

// Eyes in the dark: invisible for 10 to 15 s, fading in over 0.3 s, open for 5 s, fading out.
class IndianEyes : public Sprite {
public:
    explicit IndianEyes(const TiXmlElement& element);
    void Draw() override;
    void Update(float dt) override;

    bool IsOpen() const { return _open; }
    float GetWait() const { return _wait; }

private:
    bool _open = false;
    float _fadeTime = 0.0f;
    float _wait;
};
