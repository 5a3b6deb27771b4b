#pragma once

#include <string>

#include "foundation/SplinePath.h"
#include "game/field/GameEffect.h"

class RectangleTexture;

// Points won by a match: the text swells in, rises 20 pixels and fades over 1/0.9 s. A text that ends
// small shrinks back to nothing; the others leave "ChainLetter" sparks behind. Size step n scales it by
// 0.08 n + 0.4.
class ScoreLevitation : public GameEffect {
public:
    ScoreLevitation(const std::string& text, int x, int y, GameField* field, bool endsSmall, int n);

    void Draw() override;

    // Alpha 0 .. 255 and the text's scale now.
    int Alpha() const;
    float Scale() const;
    int TextY() const { return _y + int(20.0f * _progress); }
    const std::string& Text() const { return _text; }

    static constexpr const char* kFont = "scores";

private:
    std::string _text;
    int _x;
    int _y;
    SplinePath _scale;
    SplinePath _alpha;
    float _sizeFactor;
};

// A chain message spinning in over 2.2 s: a picture when one is given, else the text with a shadow.
class ComboText : public GameEffect {
public:
    ComboText(const std::string& text, int x, int y, GameField* field, RectangleTexture* picture);

    void Draw() override;

    int Alpha() const;
    float Scale() const { return 0.8f * _scale.getGlobalFrame(_progress); }
    float Rotation() const { return _rotation.getGlobalFrame(_progress); }

    static constexpr const char* kFont = "Kabel30";

private:
    void DrawPicture(float scale) const;

    std::string _text;
    int _x;
    int _y;
    SplinePath _scale;
    SplinePath _alpha;
    SplinePath _rotation;
    RectangleTexture* _picture;
};
