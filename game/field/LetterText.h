#pragma once

#include <string>

#include "foundation/SplinePath.h"
#include "game/field/GameEffect.h"

// An announcement on the board (level start, no moves, level complete) in one of nine canned animations
// of scale, alpha, stretch, turn and offset. A negative start time delays it; preset 7 holds its last
// state until the field kills it by name.
class LetterText : public GameEffect {
public:
    LetterText(const std::string& text, int anchorX, int anchorY, int textX, int textY, GameField* field,
               float startTime, float speed, int align, bool noText, bool noShadow);
    // The picture form: the picture (shared, not owned; null for none) of size w x h centred on the text
    // position, with its texture rectangle. noText hides the letters only, noShadow every shadow.
    LetterText(const std::string& text, int anchorX, int anchorY, int textX, int textY, GameField* field,
               float startTime, float speed, RectangleTexture* picture, int pictureWidth, int pictureHeight,
               float uMin, float uMax, float vMin, float vMax, int align, bool noText, bool noShadow);

    void Update(float seconds) override;
    bool IsFinished() override;
    void Stop() override { _progress = 1.0f; }
    void Draw() override;

    void SetPreset(int preset);
    void SetFont(const std::string& name) { _font = name; }
    // Played in the first update at which the text has appeared.
    void SetStartSound(const std::string& id);

    // The animation now: rotation (degrees), scale, alpha 0 .. 255, stretch, offset.
    float Rotation() const { return _rotation.getGlobalFrame(_progress); }
    float Scale() const { return _scale.getGlobalFrame(_progress); }
    int Alpha() const;
    float Stretch() const { return (_stretch.getGlobalFrame(_progress) - 1.0f) * 0.5f + 1.0f; }
    float OffsetY() const { return _offsetY.getGlobalFrame(_progress); }
    int Preset() const { return _preset; }

private:
    void DrawLine(unsigned colour, float scale, float drop, bool alphaOnly) const;
    void DrawPicture(unsigned colour, float scale, float drop) const;

    std::string _text;
    int _anchorX;
    int _anchorY;
    int _textX;
    int _textY;
    SplinePath _rotation;
    SplinePath _scale;
    SplinePath _alpha;
    SplinePath _stretch;
    SplinePath _offsetX;
    SplinePath _offsetY;
    int _preset = 0;
    std::string _font = "Letter";
    std::string _startSound;
    bool _soundPending = false;
    int _align;
    bool _noText;
    bool _noShadow;
    RectangleTexture* _picture = nullptr;
    int _pictureWidth = 0;
    int _pictureHeight = 0;
    float _uMin = 0.0f, _uMax = 1.0f, _vMin = 0.0f, _vMax = 1.0f;
};
