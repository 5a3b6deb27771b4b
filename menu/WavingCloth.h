#pragma once

#include "menu/SceneItem.h"

class RectangleTexture;
class TiXmlElement;

namespace MainMenu {

// A picture drawn as a grid of quads whose inner vertices sway in slow sine waves, like cloth in the
// wind. The first column and row of vertices and the last two vertex rows hold still.
class WavingCloth {
public:
    // An inactive cloth: updates and draws nothing.
    WavingCloth();
    WavingCloth(RectangleTexture* texture, int x, int y, int columns, int rows, int period, int xFactor, int yFactor);

    void Update(float dt);
    void Draw() const;

    // Where vertex (i, j) of the grid is drawn; rows below 2 are taken as 2.
    void VertexPosition(int i, int j, float& sx, float& sy) const;

    bool active = false;
    RectangleTexture* texture = nullptr;
    int x = 0, y = 0;
    int alpha = 255;
    float scale = 1.0f;
    int columns = 0, rows = 0;
    float phase = 0.0f;
    float speed = 1.0f;
    float amplitude = 1.0f;
    int xFactor = 0, yFactor = 0;
    int margins[4] = {0, 0, 0, 0};
    int rowFalloff = 1;
    int period = 0;
};

// The easel: a picture and a veil over it that moves sideways.
class MenuEasel {
public:
    void Load(const TiXmlElement& item);
    void Update(float dt) { _veil.Update(dt); }
    void Draw() const;

    const WavingCloth& Veil() const { return _veil; }

private:
    Sprite _stamina;
    WavingCloth _veil;
};

// The ship: a boat and two sails.
class MenuShip {
public:
    void Load(const TiXmlElement& item);
    void Update(float dt);
    void Draw() const;

    const WavingCloth& Sail(int index) const { return index == 0 ? _sail1 : _sail2; }

private:
    WavingCloth _sail1, _sail2;
    Sprite _boat;
};

} // namespace MainMenu
