#pragma once

#include <cstdint>

namespace Platform {

// What the window procedure receives: the window system's events, in the shape the game's
// input code was written for (one message per press, typed characters apart from key presses).
enum class MessageType {
    Close,        // close box, window manager or termination request
    Activate,     // the window became the active one and is not minimised
    Deactivate,   // another window became active, or the window was minimised
    Paint,        // the window's contents must be drawn again
    KeyDown,      // key: virtual-key code; repeat set for auto-repeats
    KeyUp,        // key: virtual-key code
    SysKeyDown,   // a key pressed with Alt held (or Alt, F10 themselves)
    Char,         // character: one typed code point, control codes included
    MouseMove,    // x, y: client pixels, y down
    LButtonDown,
    LButtonUp,
    LButtonDoubleClick, // replaces the second press of a double click
    RButtonDown,
    RButtonUp,
    MouseWheel,   // wheelDelta: 120 per notch, positive away from the user
};

struct WindowMessage {
    MessageType type = MessageType::Close;
    int key = 0;
    bool repeat = false;
    uint32_t character = 0;
    int x = 0;
    int y = 0;
    int wheelDelta = 0;
};

} // namespace Platform
