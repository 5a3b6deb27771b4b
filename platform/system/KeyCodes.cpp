/*
 * Translates SDL key codes into Windows virtual-key numbers and gives the control characters
 * Windows types for some keys. Ranges of key codes and the pairs table are tried first. Only after
 * them is the physical scan code used for letters and digits, so layouts whose keys report
 * non-Latin characters still give A to Z and 0 to 9.
 */
#include "platform/system/KeyCodes.h"

#include <SDL_keyboard.h>

namespace Platform {

namespace {

struct KeyPair {
    SDL_Keycode sdl;
    int vk;
};

// Left and right Shift, Ctrl and Alt share one code each, and three Enter keys map to VK_RETURN.
// The table is searched in order.
constexpr KeyPair kKeyTable[] = {
    {SDLK_BACKSPACE, VK_BACK},       {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},        {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_RETURN2, VK_RETURN},       {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},         {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},        {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},            {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},     {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},          {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},        {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},            {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},                {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},            {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_INSERT, VK_INSERT},        {SDLK_DELETE, VK_DELETE},
    {SDLK_LGUI, VK_LWIN},            {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},     {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},          {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK}, {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_SEMICOLON, VK_OEM_1},      {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},      {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},      {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},      {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
};

int FromKeycode(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return VK_A + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return VK_0 + (key - SDLK_0);
    // SDL's F1 to F12 codes are consecutive, so one offset covers them.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    // SDL puts keypad 0 after keypad 9, so 1 to 9 are one range and 0 is matched on its own;
    // keypad 3 gives VK_NUMPAD0 + 3.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    if (key == SDLK_KP_0)
        return VK_NUMPAD0;
    for (const KeyPair& pair : kKeyTable) {
        if (pair.sdl == key)
            return pair.vk;
    }
    return VK_NONE;
}

int FromScancode(int scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return VK_A + (scancode - SDL_SCANCODE_A);
    // SDL's digit scan codes run 1 to 9 and then 0, hence the +1 and the separate case for 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return VK_0 + 1 + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0)
        return VK_0;
    return VK_NONE;
}

} // namespace

int VirtualKeyFromSdl(int32_t sdlKeycode, int sdlScancode)
{
    const int vk = FromKeycode(sdlKeycode);
    if (vk != VK_NONE)
        return vk;
    // A non-Latin layout reports the typed character as the key code; use the key's position.
    if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_0)
        return FromScancode(sdlScancode);
    return VK_NONE;
}

unsigned ControlCharForKey(int virtualKey, bool ctrl)
{
    switch (virtualKey) {
    case VK_BACK:
        // Ctrl+Backspace types 127 and Ctrl+Enter types 10 instead of 8 and 13.
        return ctrl ? 127u : 8u;
    case VK_TAB:
        return 9u;
    case VK_RETURN:
        return ctrl ? 10u : 13u;
    case VK_ESCAPE:
        return 27u;
    default:
        break;
    }
    // Ctrl+A gives 1 and Ctrl+Z gives 26.
    if (ctrl && virtualKey >= VK_A && virtualKey < VK_A + 26)
        return static_cast<unsigned>(virtualKey - VK_A + 1);
    // Zero means no control character.
    return 0u;
}

} // namespace Platform
