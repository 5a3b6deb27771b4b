#pragma once

#include <vector>

#include "game/field/GameEffect.h"

// A flickering lightning bolt between two points with a glowing ball at each end (the wonder bonus). It
// lasts until the field stops it.
class Flash : public GameEffect {
public:
    Flash(int x1, int y1, int x2, int y2, float speed, GameField* field);

    void Update(float seconds) override;
    bool IsFinished() override { return _stopped || IsGone(); }
    void Stop() override { _stopped = true; }
    void Draw() override;

    float Length() const { return _length; }
    int BallSize(int end) const { return end == 0 ? _ball1 : _ball2; }

private:
    int _x1, _y1, _x2, _y2;
    float _length;
    float _timer = 0.0f;
    int _ball1 = 1;
    int _ball2 = 1;
    bool _stopped = false;
};

// A diagonal band of light that sweeps once across the board: it brightens the frame pieces it crosses
// and lights the chips it passes. It stands still while the field is fully faded out.
class LevelContourLighting : public GameEffect {
public:
    LevelContourLighting(float speed, GameField* field);

    void Update(float seconds) override;
    bool IsFinished() override { return IsGone() || _progress > 1.0f; }
    void Draw() override;

    // The band's position: -1500 at the start, 1500 at the end.
    int BandPosition() const;
    // How brightly a screen point is lit for a brightness a (0 .. 255).
    int Light(float x, float y, float brightness) const;
    // Where a screen point stands in the band: 0 .. 35 while the band passes over it.
    int BandValue(float x, float y) const;

private:
    std::vector<bool> _passed;
};

// The board fading in (direction 0) or out (1) cell by cell, and its frame pieces with it, after a delay.
// Modes: 1 diagonal, 2 from the left, 3 from the right, 4 from the middle. The board is blocked meanwhile.
class FieldAppearance : public GameEffect {
public:
    FieldAppearance(float speed, float unused1, float unused2, int mode, GameField* field, int direction, float delay);
    ~FieldAppearance() override;

    void Update(float seconds) override;
    bool IsFinished() override { return IsGone() || _done; }
    void Draw() override {}

private:
    int _direction;
    int _mode;
    float _delay;
    bool _done = false;
};
