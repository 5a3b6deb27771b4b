#pragma once

#include <memory>
#include <string>

class EffectList;
class RectangleTexture;
class TiXmlElement;

// One animated element of a stage background, read from a "Sprite" element of
// "BackgroundsSettings.xml". Positions are virtual-screen units with y up, used as read.
// The plain sprite draws its whole (padded) texture at (x, y) and never moves.
class Sprite {
public:
    // Which attributes give the position and texture: the flag a spear carries has its own.
    enum class Form { Plain, Flag };

    explicit Sprite(const TiXmlElement& element, Form form = Form::Plain);
    virtual ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    virtual void Draw();
    virtual void DrawParticles();
    virtual void Update(float dt);
    // A plain picture (no animated kind) drawn shifted by dx paints the whole game area opaquely.
    bool CoversScreen(int dx) const;

    const std::string& GetType() const { return _type; }
    RectangleTexture* GetTexture() const { return _texture; }
    int GetAlpha() const { return _alpha; }
    const std::shared_ptr<EffectList>& GetEffects() const { return _effects; }

protected:
    // The texture's padded (power-of-two) size, 0 without a texture.
    float PaddedWidth() const;
    float PaddedHeight() const;
    // The picture's own size, 0 without a texture.
    int ImageWidth() const;
    int ImageHeight() const;

    std::string _name;
    std::string _type;
    RectangleTexture* _texture = nullptr;  // shared; the resource manager owns it
    int _x = 0;
    int _y = 0;
    int _nX = 0;
    int _nY = 0;
    int _alpha = 255;
    float _scale = 1.0f;
    bool _debug = false;
    std::shared_ptr<EffectList> _effects;
};

// The shared texture of an id ("#" + id in the resource manager), null for an empty id. An id the
// resource manager does not know gives null with an error line, so the sprite draws nothing.
RectangleTexture* FindBackgroundTexture(const std::string& id);

// White with the alpha, clamped to 0..255, in the top byte: the device's vertex colour for a faded picture.
unsigned WhiteWithAlpha(int alpha);

// Truncation toward zero that stays defined for numbers from the file far outside the screen: NaN
// gives 0, values beyond a billion stop there.
int TruncToInt(float value);

// A smooth pseudo-random oscillation in 0..1 with two random constants drawn at construction.
struct Flicker {
    Flicker();
    float At(float t) const;

    float a;
    float b;
};
