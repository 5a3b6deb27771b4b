#pragma once

#include <string>

#include "game/field/GameEffect.h"

class RectangleTexture;

// The selection and hint frame: small dots every 4 pixels around a rectangle, swelling and jittering in a
// wave that runs around it. It lasts `duration` seconds, then fades in a third of a second, holding while
// the field shows a message.
class SimpleFrame : public GameEffect {
public:
    SimpleFrame(int x, int y, int w, int h, GameField* field, float duration);

    void Update(float seconds) override;
    bool IsFinished() override;
    void Stop() override { _stopped = true; }
    void Draw() override;

    // The dots around the rectangle; 0 for a frame too large for the batch.
    int PieceCount() const { return _pieceCount; }
    float Fade() const { return _fade; }
    // The dots' alpha now, with the field's fade.
    int Alpha() const;

    static constexpr int kPieceStep = 4;
    static constexpr const char* kTexture = "#FramePiece";

private:
    int _x;
    int _y;
    int _w;
    int _h;
    bool _stopped = false;
    int _pieceCount = 0;
    float _phase;
    float _fade = 1.0f;
    RectangleTexture* _texture = nullptr;
    float _uMin = 0.0f;
    float _uMax = 1.0f;
    float _vMin = 0.0f;
    float _vMax = 1.0f;
};
