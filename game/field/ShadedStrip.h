#pragma once

#include "foundation/KeyTrack.h"

class RectangleTexture;

// A textured rectangle cut into slices whose edges follow a bulging profile: the ropes of the hanging
// ornaments. Built, drawn and dropped within one frame; the caller binds the texture.
class ShadedStrip {
public:
    ShadedStrip();

    // Ignored without a texture; slices below 1 become 1.
    void Setup(RectangleTexture* texture, float uStart, float uEnd, float vStart, float vEnd, int x, int y,
               int width, int height, int slices, bool horizontal);
    void SetAlpha(float alpha);
    // How far the profile displaces the slice edges, in pixels.
    void SetHeight(float displacement) { _displacement = displacement; }
    void Draw() const;

    bool IsOn() const { return _on; }
    // The displacement of the slice edge at t (0..1).
    float Offset(float t) const { return _profile.GetValue(t) * _displacement; }

private:
    bool _on = false;
    RectangleTexture* _texture = nullptr;
    float _uStart = 0.0f, _uEnd = 0.0f, _vStart = 0.0f, _vEnd = 0.0f;
    int _x = 0, _y = 0, _width = 0, _height = 0;
    bool _horizontal = true;
    int _slices = 0;
    float _alpha = 0.0f;
    KeyTrack _profile;
    float _displacement = 0.0f;
};
