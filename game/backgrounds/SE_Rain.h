#pragma once

#include "game/backgrounds/Sprite.h"
#include "render/VirtualScreen.h"

#include <vector>

// Rain in spells: dry for "tdW" seconds, then n slanted drops for "tdR" seconds, each drop that
// reaches the ground splashing a particle effect and starting again from the top.
class SE_Rain : public Sprite {
public:
    struct Drop {
        float sx, ex, sy, ey, speed, progress;
    };

    explicit SE_Rain(const TiXmlElement& element);
    void Draw() override;
    void Update(float dt) override;

    int GetState() const { return _state; }
    const std::vector<Drop>& GetDrops() const { return _drops; }

private:
    Drop NewDrop() const;
    void StartSpell();

    int _count = 10;
    float _x1 = 0.0f;
    float _x2 = kVirtualScreenWidth;
    float _xa = 0.5f;
    float _y1 = kVirtualScreenHeight;
    float _y2 = 20.0f;
    float _v = 1.0f;
    int _peMax = 10;
    float _peX = 0.0f;
    float _peY = 0.0f;
    std::string _peName;
    float _splashDx = 0.0f;
    int _r = 255;
    int _g = 255;
    int _b = 255;
    float _dryDuration = 0.0f;
    float _rainDuration = 0.0f;
    int _state = 0;
    float _dryTime = 0.0f;
    float _rainTime = 0.0f;
    std::vector<Drop> _drops;
};
