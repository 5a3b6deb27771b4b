#pragma once

#include "foundation/SplinePath.h"

#include <memory>

class FormattedText;
class TiXmlElement;

// A text block whose glyphs are moved vertex by vertex as a progress runs from 0 to 1: it fades in,
// grows about its centre to 1.5 times its size and fades out again.
class MediaText {
public:
    // The "Text" child of the element is the block; without one the block is empty.
    explicit MediaText(const TiXmlElement& element);
    ~MediaText();
    MediaText(const MediaText&) = delete;
    MediaText& operator=(const MediaText&) = delete;

    // One vertex relative to the block's centre: scaled for progress t, alpha from the curve (0 to 255).
    void ApplyEffect(float& px, float& py, int& alpha, float t) const;
    void Draw();

    void Advance(float seconds) { _progress += _speed * seconds; }
    float GetProgress() const { return _progress; }
    void SetProgress(float progress) { _progress = progress; }
    const FormattedText* GetText() const { return _text.get(); }

private:
    std::unique_ptr<FormattedText> _text;
    int _x = 400;
    int _y = 200;
    SplinePath _scaleX;
    SplinePath _scaleY;
    SplinePath _alphaCurve;
    float _progress = 0.0f;
    float _speed = 0.2f;
};
