/*
 * Builds single SDL events of the kinds a player's mouse and keyboard make. Each builder
 * zero-initialises the whole event, so any field it does not set, such as the timestamp or window
 * id, stays zero.
 */
#pragma once

// The SDL events a player's mouse and keyboard make, as the window's event path receives them.

#include <SDL.h>

namespace SdlEvents {

inline SDL_Event Motion(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

inline SDL_Event Button(bool down, Uint8 button, Uint8 clicks)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = clicks;
    return event;
}

inline SDL_Event Wheel(int notches)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    // Both the whole-number and the precise wheel amounts carry the same notch count, so code
    // reading either field sees the same scroll.
    event.wheel.preciseY = float(notches);
    return event;
}

inline SDL_Event Key(bool down, SDL_Keycode key, Uint16 modifiers)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    // The scancode is derived from the keycode, so handlers that read either field see the same
    // key.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = modifiers;
    return event;
}

} // namespace SdlEvents
