// Input for the targets that hold screens: what a player's mouse and keyboard send, through the window.
#include "tests/fuzz/FuzzSupport.h"

#include "platform/system/EventTranslator.h"
#include "shell/Window.h"
#include "tests/support/SdlEvents.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace Fuzz {
namespace {

// Caps the events decoded from one input, so a long input yields at most 400 events (1200 bytes).
constexpr std::size_t kMostEvents = 400;
constexpr int kEventsPerFrame = 6;

// Keys the screens know, then any key.
const SDL_Keycode kKeys[] = {SDLK_ESCAPE, SDLK_RETURN, SDLK_TAB, SDLK_BACKSPACE, SDLK_SPACE, SDLK_LEFT,
                             SDLK_RIGHT,  SDLK_UP,     SDLK_DOWN, SDLK_DELETE,    SDLK_a,     SDLK_z,
                             SDLK_1,      SDLK_3,      SDLK_9,    SDLK_F1,        SDLK_HOME,  SDLK_END};

// Sends SDL events along the window's own path and calls the frame callback after every sixth
// event.
class Player {
public:
    // Only a reference to `frame` is kept, so the caller's function must outlive the Player;
    // `PlayInput`'s parameter does.
    explicit Player(const std::function<void()>& frame) : _frame(frame) {}

    void Send(const SDL_Event& event)
    {
        // The message list starts empty for each event, so only that event's messages reach
        // `Core::WindowProc`.
        _messages.clear();
        _translator.Translate(event, _messages);
        for (const Platform::WindowMessage& message : _messages)
            Core::WindowProc(message);
        if (++_sent % kEventsPerFrame == 0)
            _frame();
    }

    void Move(int x, int y) { Send(SdlEvents::Motion(x, y)); }
    void Button(bool down, Uint8 button, Uint8 clicks) { Send(SdlEvents::Button(down, button, clicks)); }
    void Wheel(int notches) { Send(SdlEvents::Wheel(notches)); }

    void Key(SDL_Keycode key, Uint16 modifiers)
    {
        Send(SdlEvents::Key(true, key, modifiers));
        // A printable key types its character, as SDL's text input does.
        if (key >= SDLK_SPACE && key < 127 && (modifiers & KMOD_ALT) == 0) {
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            // Zero-initialized, so the one character is followed by a terminating zero.
            text.text.text[0] = char(key);
            Send(text);
        }
        Send(SdlEvents::Key(false, key, modifiers));
    }

    void Text(unsigned code)
    {
        // One code point in UTF-8, whatever it is: the window's decoder decides what it takes.
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        char* out = event.text.text;
        if (code < 0x80) {
            out[0] = char(code);
        } else if (code < 0x800) {
            out[0] = char(0xC0 | (code >> 6));
            out[1] = char(0x80 | (code & 0x3F));
        } else {
            out[0] = char(0xE0 | (code >> 12));
            out[1] = char(0x80 | ((code >> 6) & 0x3F));
            out[2] = char(0x80 | (code & 0x3F));
        }
        Send(event);
    }

    void Frame() { _frame(); }

private:
    const std::function<void()>& _frame;
    Platform::EventTranslator _translator;
    std::vector<Platform::WindowMessage> _messages;
    long _sent = 0;
};

void Tour(Player& player)
{
    // A 7 by 7 grid, with x from 40 to 760 and y from 30 to 570; each point is clicked, which is
    // three events.
    for (int y = 30; y < 600; y += 90)
        for (int x = 40; x < 800; x += 120) {
            player.Move(x, y);
            player.Button(true, SDL_BUTTON_LEFT, 1);
            player.Button(false, SDL_BUTTON_LEFT, 1);
        }
    player.Move(400, 300);
    player.Button(true, SDL_BUTTON_LEFT, 1);
    player.Button(false, SDL_BUTTON_LEFT, 1);
    player.Button(true, SDL_BUTTON_LEFT, 2);
    player.Button(false, SDL_BUTTON_LEFT, 2);
    // The button is held through the moves below, so they form a drag; it is released after the
    // last move, at (50, 550).
    player.Button(true, SDL_BUTTON_LEFT, 1);
    for (int x = 400; x > 0; x -= 50)
        player.Move(x, 600 - x);
    player.Button(false, SDL_BUTTON_LEFT, 1);
    player.Button(true, SDL_BUTTON_RIGHT, 1);
    player.Button(false, SDL_BUTTON_RIGHT, 1);
    player.Wheel(2);
    player.Wheel(-3);
    for (SDL_Keycode key : kKeys)
        player.Key(key, KMOD_NONE);
    player.Text(0xE9);
    player.Frame();
}

} // namespace

void PlayInput(std::string_view events, const std::function<void()>& frame)
{
    Player player(frame);
    if (events.empty()) {
        Tour(player);
        return;
    }
    // Bytes past the end read as zero, so a trailing event with only one or two bytes still
    // decodes.
    const auto byte = [&](std::size_t i) { return i < events.size() ? std::uint8_t(events[i]) : std::uint8_t(0); };
    for (std::size_t i = 0, n = 0; i < events.size() && n < kMostEvents; i += 3, ++n) {
        const std::uint8_t a = byte(i + 1), b = byte(i + 2);
        switch (byte(i) % 8) {
        // Byte values are scaled onto an 800 by 600 area; for example, a = 128 and b = 64 give
        // (400, 150).
        case 0: player.Move(a * 800 / 256, b * 600 / 256); break;
        case 1: player.Button(true, (b & 1) ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT, 1); break;
        case 2: player.Button(false, (b & 1) ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT, 1); break;
        case 3:
            player.Button(true, SDL_BUTTON_LEFT, Uint8(2 + (b & 1)));
            player.Button(false, SDL_BUTTON_LEFT, Uint8(2 + (b & 1)));
            break;
        // The byte is read as signed and divided by 16. For example, 0xF0 is -16 and gives -1
        // notch, while values from -15 to 15 give 0.
        case 4: player.Wheel(int(std::int8_t(a)) / 16); break;
        // Values below 18 pick from `kKeys`; any other value is used as a keycode directly.
        case 5: player.Key(a < sizeof kKeys / sizeof kKeys[0] ? kKeys[a] : SDL_Keycode(a), (b & 1) ? KMOD_LALT : KMOD_NONE); break;
        case 6: player.Text(unsigned(a) | unsigned(b) << 8); break;
        default:
            // Draws between 1 and 4 frames, one more than a % 4.
            for (int f = 0; f <= a % 4; ++f)
                player.Frame();
            break;
        }
    }
    player.Frame();
}

} // namespace Fuzz
