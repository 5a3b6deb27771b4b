#pragma once

#include <memory>
#include <vector>

#include "foundation/GamePoint.h"
#include "foundation/SplinePath.h"
#include "game/field/GameEffect.h"
#include "render/SplineRibbon.h"

class Square;

// The chips of a long line fly into the sun; the first to arrive brings the energy of the whole line.
class ChipSunEnergy : public GameEffect {
public:
    ChipSunEnergy(const std::vector<GamePoint>& cells, GameField& field);
    ~ChipSunEnergy() override;

    void Update(float dt) override;
    bool IsFinished() override;
    void Draw() override;

    int Flying() const { return int(_chips.size()); }

private:
    struct Chip {
        std::unique_ptr<Square> look;
        float progress = 0.0f;
        float speed = 1.0f;
        SplinePath x;
        SplinePath y;
        SplinePath scale;
    };
    std::vector<Chip> _chips;
    float _glow = 0.0f;
    int _ballSize = 0;
    bool _arrived = false;
    bool _firstArrival = true;
    RectangleTexture* _ball = nullptr;
};

// A ring of 24 rays flashing one after another around the full sun.
class SunRing : public GameEffect {
public:
    SunRing(GameField& field, float speed, unsigned colour, float step);
    ~SunRing() override;

    void Draw() override;

    static constexpr int kRays = 24;

private:
    SplinePath _alpha;
    unsigned _colour;
    float _step;
};

// The fired sun: a ray to every target cell, each destroying its square and taking its share of the
// sun's energy; the board refills when the last ray is gone.
class KillerSun : public GameEffect {
public:
    KillerSun(const std::vector<GamePoint>& targets, GameField& field);
    ~KillerSun() override;

    void Update(float dt) override;
    bool IsFinished() override;
    void Draw() override;

    int RaysLeft() const { return int(_rays.size()); }

private:
    struct Ray {
        float progress = 0.0f;
        float speed = 1.0f;
        float delay = 0.0f;
        SplineRibbon ribbon;
        int x = 0;
        int y = 0;
        bool destroyed = false;
        bool soundPending = true;
        float alpha = 80.0f;
    };
    std::vector<std::unique_ptr<Ray>> _rays;
    float _share = 0.0f;
    RectangleTexture* _ball = nullptr;
    RectangleTexture* _energy = nullptr;
    RectangleTexture* _energy2 = nullptr;
    RectangleTexture* _chargedSun = nullptr;
};
