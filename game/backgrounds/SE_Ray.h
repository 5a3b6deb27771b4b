#pragma once

#include "game/backgrounds/Sprite.h"

#include <vector>

// A fan of light rays from (x, y): each ray fades in and out, growing and shrinking, at a random angle.
class SE_Ray : public Sprite {
public:
    struct Ray {
        float progress;
        float speed = 0.5f;
        float angle = 0.0f;
        float angularSpeed = 0.0f;
        float peakAlpha = 0.0f;
    };

    explicit SE_Ray(const TiXmlElement& element);
    void Draw() override;
    void Update(float dt) override;

    const std::vector<Ray>& GetRays() const { return _rays; }

private:
    float _rayX = 0.0f;
    float _rayY = 0.0f;
    float _aMin = 0.0f;
    float _aMax = 0.0f;
    float _sMax = 3.0f;
    float _direction = 0.0f;
    float _sunRadius = 0.0f;
    bool _additive = false;
    std::vector<Ray> _rays;
};
