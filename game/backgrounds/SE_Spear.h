#pragma once

#include "game/backgrounds/Sprite.h"

#include <memory>

class SE_FlagWave;

// One spear of a marching army: it sways, and over a cycle of 33 to 67 s shrinks toward the point
// (550, 80), fading in at the start and out at the end. It may carry a waving flag.
class SE_Spear : public Sprite {
public:
    explicit SE_Spear(const TiXmlElement& element);
    ~SE_Spear() override;
    void Draw() override;
    void Update(float dt) override;

    float GetCycle() const { return _cycle; }
    float GetCycleSpeed() const { return _cycleSpeed; }
    float GetPhase() const { return _phase; }
    bool HasFlag() const { return _flag != nullptr; }
    // The size curve and the alpha of a cycle position.
    static float SizeCurve(float cycle);
    static int CycleAlpha(float cycle);

private:
    float _fx = 0.0f;
    float _fy = 0.0f;
    float _dx = 0.0f;
    float _dy = 0.0f;
    float _dangle = 0.0f;
    float _timescale = 0.0f;
    float _phase;
    float _cycle;
    float _cycleSpeed;
    std::unique_ptr<SE_FlagWave> _flag;
};
