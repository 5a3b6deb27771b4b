#pragma once

// The game's own mouse cursor: three pictures (normal, over something that takes clicks, pressed)
// and the flags widgets set while the mouse is over them.
class Cursor {
public:
    enum Look { Normal = 0, Active = 1, Press = 2 };

    // Loads the pictures and makes the normal one current.
    void LoadTextures();
    // Top-left corner of the picture at the point (virtual units, y up).
    void Draw(int x, int y) const;
    bool IsHand() const { return _current != Normal; }
    bool HasTextures() const { return _loaded; }
    // Back to the normal look with no hover and no press, at the start of every message and frame.
    void ResetState();

    Look _current = Normal;
    bool _hover = false;
    bool _pressed = false;
    bool _loaded = false;
};

extern Cursor g_Cursor;
