#pragma once

#include <cstdint>

namespace Platform {

// Windows virtual-key codes the game's input code and key scripts are written against.
enum VirtualKey : int {
    VK_NONE = 0,
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_PAUSE = 19,
    VK_CAPITAL = 20,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_SNAPSHOT = 44,
    VK_INSERT = 45,
    VK_DELETE = 46,
    VK_0 = 48,
    VK_A = 65,
    VK_LWIN = 91,
    VK_RWIN = 92,
    VK_APPS = 93,
    VK_NUMPAD0 = 96,
    VK_MULTIPLY = 106,
    VK_ADD = 107,
    VK_SUBTRACT = 109,
    VK_DECIMAL = 110,
    VK_DIVIDE = 111,
    VK_F1 = 112,
    VK_F4 = 115,
    VK_F10 = 121,
    VK_F12 = 123,
    VK_NUMLOCK = 144,
    VK_SCROLL = 145,
    VK_OEM_1 = 186,      // ;
    VK_OEM_PLUS = 187,   // =
    VK_OEM_COMMA = 188,  // ,
    VK_OEM_MINUS = 189,  // -
    VK_OEM_PERIOD = 190, // .
    VK_OEM_2 = 191,      // /
    VK_OEM_3 = 192,      // `
    VK_OEM_4 = 219,      // [
    VK_OEM_5 = 220,      // backslash
    VK_OEM_6 = 221,      // ]
    VK_OEM_7 = 222,      // '
};

// Virtual-key code of an SDL key; 0 for keys Windows has no code for. Letters and digits are
// taken from the physical key when the layout gives no Latin key code (e.g. Cyrillic), as
// Windows keeps 'A'..'Z' per key position there.
int VirtualKeyFromSdl(int32_t sdlKeycode, int sdlScancode);

// The character Windows types for a key press that produces no printable text: Backspace 8,
// Tab 9, Enter 13 (Ctrl+Enter 10), Escape 27, Ctrl+Backspace 127, Ctrl+letter 1..26; 0 otherwise.
unsigned ControlCharForKey(int virtualKey, bool ctrl);

} // namespace Platform
