#pragma once

#include "render/RectangleTexture.h"

// The game's own mouse cursor: three pictures (normal, over something that takes clicks, pressed)
// and the flags widgets set while the mouse is over them.
class Cursor {
public:
    Cursor();

    // Loads and uploads the pictures and makes the normal one current.
    void LoadTextures();
    void ReleaseTextures();
    // Top-left corner of the picture at the point (virtual units, y up).
    void Draw(int x, int y);
    bool IsHand() const { return _current != &_normal; }
    bool HasTextures() const { return _normal.GetHeight() > 0; }
    // Back to the normal picture with no hover and no press, at the start of every message and frame.
    void ResetState();

    RectangleTexture _normal;
    RectangleTexture _active;
    RectangleTexture _press;
    RectangleTexture* _current;
    bool _hover = false;
    bool _pressed = false;
};

extern Cursor g_Cursor;
