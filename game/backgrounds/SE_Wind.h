#pragma once

#include "game/backgrounds/Sprite.h"

#include <vector>

class SE_Petal;

// Gusts of wind that blow the petals listed before it in its background; draws nothing.
class SE_Wind : public Sprite {
public:
    // The sprites of its background built so far; it keeps the petals among them, not owning them.
    SE_Wind(const TiXmlElement& element, const std::vector<Sprite*>& earlier);
    void Draw() override {}
    void Update(float dt) override;

    bool IsGusting() const { return _gust; }
    std::size_t PetalCount() const { return _petals.size(); }

private:
    float _v = 0.0f;
    float _t = 0.0f;
    float _duration = 0.0f;
    float _force = 1.0f;
    float _time = 0.0f;
    bool _gust = false;
    std::vector<SE_Petal*> _petals;
};
