/*
 * Maps SDL events onto Windows-style window messages and appends zero or more of them to the
 * caller's vector for each event. Two flags carry over between calls. _minimized makes activation
 * show up only once the window comes back. _dropText is set by every key press and used by the
 * next text event, so left-Alt combinations type nothing. Enter, Tab, Backspace, Escape and
 * Ctrl+letter also yield a Char message from ControlCharForKey, because SDL sends no text for
 * them.
 */
#include "platform/system/EventTranslator.h"

#include "platform/system/KeyCodes.h"

#include <cmath>

namespace Platform {

namespace {

WindowMessage Make(MessageType type)
{
    WindowMessage message;
    message.type = type;
    return message;
}

// Malformed sequences end the text: SDL hands us whole UTF-8 strings from the input method.
void AppendCodePoints(const char* text, std::vector<WindowMessage>& out)
{
    // Decodes UTF-8 by hand. Example: bytes C3 A9 match the two-byte pattern, giving 0x03 with one
    // continuation byte, and (0x03 << 6) | 0x29 gives U+00E9.
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        uint32_t code = 0;
        int extra = 0;
        if (*p < 0x80) {
            code = *p;
        } else if ((*p & 0xE0) == 0xC0) {
            code = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            code = *p & 0x0F;
            extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            code = *p & 0x07;
            extra = 3;
        } else {
            return;
        }
        ++p;
        for (int i = 0; i < extra; ++i, ++p) {
            // The string's terminating zero fails this test, so a sequence cut short at the end
            // stops here without reading past the string.
            if ((*p & 0xC0) != 0x80)
                return;
            code = (code << 6) | (*p & 0x3F);
        }
        WindowMessage message = Make(MessageType::Char);
        message.character = code;
        out.push_back(message);
    }
}

} // namespace

void EventTranslator::Translate(const SDL_Event& event, std::vector<WindowMessage>& out)
{
    switch (event.type) {
    case SDL_QUIT:
        out.push_back(Make(MessageType::Close));
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window, out);
        break;
    case SDL_KEYDOWN:
        TranslateKeyDown(event.key, out);
        break;
    case SDL_KEYUP: {
        const int vk = VirtualKeyFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
        // Releases of system keys reach no one, as on Windows.
        if (vk != VK_NONE && (event.key.keysym.mod & KMOD_ALT) == 0 && vk != VK_MENU && vk != VK_F10) {
            WindowMessage message = Make(MessageType::KeyUp);
            message.key = vk;
            out.push_back(message);
        }
        break;
    }
    case SDL_TEXTINPUT:
        // The flag is cleared after every text event, so only the first text event after a
        // left-Alt press is dropped.
        if (!_dropText)
            AppendCodePoints(event.text.text, out);
        _dropText = false;
        break;
    case SDL_MOUSEMOTION: {
        WindowMessage message = Make(MessageType::MouseMove);
        message.x = event.motion.x;
        message.y = event.motion.y;
        out.push_back(message);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            // Every second click of a series is the double click, as Windows counts them.
            const bool doubleClick = event.button.clicks >= 2 && event.button.clicks % 2 == 0;
            out.push_back(Make(doubleClick ? MessageType::LButtonDoubleClick : MessageType::LButtonDown));
        } else if (event.button.button == SDL_BUTTON_RIGHT) {
            // The second press of a right double click has no handler in the game: no press.
            if (event.button.clicks < 2 || event.button.clicks % 2 != 0)
                out.push_back(Make(MessageType::RButtonDown));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            out.push_back(Make(MessageType::LButtonUp));
        else if (event.button.button == SDL_BUTTON_RIGHT)
            out.push_back(Make(MessageType::RButtonUp));
        break;
    case SDL_MOUSEWHEEL: {
        // preciseY keeps fractional notches. One notch is 120 units: half a notch gives 60, and
        // 0.004 rounds to 0 and sends nothing.
        float notches = event.wheel.preciseY;
        // A flipped wheel is negated back to the physical direction.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        const int delta = static_cast<int>(std::lround(notches * 120.0f));
        if (delta != 0) {
            WindowMessage message = Make(MessageType::MouseWheel);
            message.wheelDelta = delta;
            out.push_back(message);
        }
        break;
    }
    default:
        break;
    }
}

void EventTranslator::TranslateWindowEvent(const SDL_WindowEvent& event, std::vector<WindowMessage>& out)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        out.push_back(Make(MessageType::Close));
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        out.push_back(Make(MessageType::Paint));
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        out.push_back(Make(MessageType::Deactivate));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // The flag stays set until a restore or maximise, so focus events in between send no
        // Activate.
        _minimized = true;
        out.push_back(Make(MessageType::Deactivate));
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Activation while minimised changes nothing.
        if (!_minimized)
            out.push_back(Make(MessageType::Activate));
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        // Activate is sent only on the way back from a minimise; a restore or maximise of a normal
        // window sends nothing.
        if (_minimized) {
            _minimized = false;
            out.push_back(Make(MessageType::Activate));
        }
        break;
    default:
        break;
    }
}

void EventTranslator::TranslateKeyDown(const SDL_KeyboardEvent& event, std::vector<WindowMessage>& out)
{
    // Only the left Alt: the right one is AltGr on many layouts, and its characters are typed.
    _dropText = (event.keysym.mod & KMOD_LALT) != 0;
    const int vk = VirtualKeyFromSdl(event.keysym.sym, event.keysym.scancode);
    if (vk == VK_NONE)
        return;
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (event.keysym.mod & KMOD_CTRL) != 0;
    WindowMessage message;
    // Any Alt combination, and Alt or F10 on their own, become system keys and get no control
    // character.
    message.type = (alt || vk == VK_MENU || vk == VK_F10) ? MessageType::SysKeyDown : MessageType::KeyDown;
    message.key = vk;
    message.repeat = event.repeat != 0;
    out.push_back(message);
    if (message.type == MessageType::SysKeyDown)
        return;
    // SDL types no text for these keys; Windows sends them as characters too.
    const unsigned control = ControlCharForKey(vk, ctrl);
    // Zero means the key types no control character.
    if (control != 0) {
        WindowMessage typed = Make(MessageType::Char);
        typed.character = control;
        out.push_back(typed);
    }
}

} // namespace Platform
