/*
 * Declares the bird sprite. Its getters expose the live body point, the facing sign, the glide or
 * flap state and both wing angles.
 */
#pragma once

#include "game/backgrounds/Sprite.h"

// A bird of a body and two wings gliding and flapping along a looping path; mirrored while it flies left.
class SE_Bird : public Sprite {
public:
    explicit SE_Bird(const TiXmlElement& element);
    void Draw() override;
    void Update(float dt) override;

    float GetX() const { return _bx; }
    float GetY() const { return _by; }
    float GetFacing() const { return _facing; }
    int GetState() const { return _state; }
    float GetLeftAngle() const { return _left.angle; }
    float GetRightAngle() const { return _right.angle; }

private:
    struct Wing {
        float x = 0.0f, y = 0.0f, angle = 0.0f, pivotX = 0.0f, pivotY = 0.0f, angleMin = 0.0f, angleMax = 0.0f;
        RectangleTexture* texture = nullptr;
    };
    static Wing ReadWing(const TiXmlElement& element, char side);
    void DrawWing(const Wing& wing, unsigned color) const;
    void DrawLabel(const char* text, float x, float y) const;

    // The far end of the flight loop, read from "fx" and "fy".
    float _fx = 0.0f;
    float _fy = 0.0f;
    // "vt" sets how fast the path phase advances per second; "v" sets the wing-beat rate.
    float _vt = 1.0f;
    float _v = 0.0f;
    // "s" scales the whole bird, and is multiplied by the facing sign; "sb" adds an extra scale
    // for the body alone.
    float _s = 1.0f;
    float _sb = 1.0f;
    float _a = 0.0f;
    float _ax = 0.0f;
    float _ay = 0.0f;
    // 0 means gliding and 1 means flapping. Update ignores any other value.
    int _state = 0;
    float _glideDuration = 0.0f;
    float _flapDuration = 0.0f;
    float _time = 0.0f;
    float _dirX = 1.0f;
    float _dirY = 1.0f;
    Wing _right;
    Wing _left;
    int _color = 0;
    float _bx;
    float _by;
    // A sign only: -1 or 1. It starts at -1.
    float _facing = -1.0f;
    float _previousX = 0.0f;
    float _glideTime = 0.0f;
    float _flapTime = 0.0f;
    float _beatTime = 0.0f;
};
