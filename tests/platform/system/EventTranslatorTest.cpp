/*
 * Checks how SDL input and window events become Windows-style messages. Key symbols and scancodes
 * map to virtual-key codes, keys that Windows types as control characters add a Char message, text
 * input becomes one Char per code point, and mouse, wheel and window events map to their own
 * message types. Small builders zero an SDL_Event and fill only the fields a case reads, and
 * Translate collects whatever one event yields. A translator carries state between events: a
 * left-Alt press swallows the text that follows it, and a minimised window ignores focus until it
 * is restored.
 */
#include "platform/system/EventTranslator.h"
#include "platform/system/KeyCodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Platform;

namespace {

// Builds a key event. Value-initialising the event leaves every field the arguments do not set at
// zero, so the translator never sees stray data.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE, bool repeat = false)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    // SDL keeps repeat as a number, and the translator is expected to turn 1 back into the
    // message's repeat flag.
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

// Builds a mouse-button event. The clicks count is what tells the translator a double click from a
// single one.
SDL_Event ButtonEvent(Uint32 type, Uint8 button, Uint8 clicks)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.clicks = clicks;
    return event;
}

// Builds a window event of the given kind. Only the type and the window sub-event are set.
SDL_Event WindowEvent(Uint8 kind)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = kind;
    return event;
}

// Wraps the out-parameter form so that each call returns only the messages this one event
// produced.
std::vector<WindowMessage> Translate(EventTranslator& translator, const SDL_Event& event)
{
    std::vector<WindowMessage> out;
    translator.Translate(event, out);
    return out;
}

} // namespace

// Each row gives a symbol and scancode and the virtual key expected. Letters and digits map to
// their ASCII capitals and digits (a to 65, 9 to 57). Keypad digits map to 96 to 105 and F1 to F12
// to 112 to 123. A key with no Windows code, such as mute, maps to 0.
TEST(VirtualKeyTable, MapsSdlKeysToWindowsCodes)
{
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        int vk;
    };
    const Case cases[] = {
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
        {SDLK_TAB, SDL_SCANCODE_TAB, 9},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
        {SDLK_LALT, SDL_SCANCODE_LALT, 18},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {SDLK_UP, SDL_SCANCODE_UP, 38},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
        {SDLK_0, SDL_SCANCODE_0, 48},
        {SDLK_9, SDL_SCANCODE_9, 57},
        {SDLK_a, SDL_SCANCODE_A, 65},
        {SDLK_q, SDL_SCANCODE_Q, 81},
        {SDLK_z, SDL_SCANCODE_Z, 90},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
        {SDLK_F1, SDL_SCANCODE_F1, 112},
        {SDLK_F4, SDL_SCANCODE_F4, 115},
        {SDLK_F12, SDL_SCANCODE_F12, 123},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186},
        {SDLK_COMMA, SDL_SCANCODE_COMMA, 188},
        {SDLK_PERIOD, SDL_SCANCODE_PERIOD, 190},
        {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 219},
        {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 221},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
        // A Cyrillic layout reports the typed letter; the key position still names 'F'.
        {0x0430, SDL_SCANCODE_F, 70},
        // AZERTY: the key at the Q position types 'a' and is VK 'A', as on Windows.
        {SDLK_a, SDL_SCANCODE_Q, 65},
        {SDLK_MUTE, SDL_SCANCODE_MUTE, 0},
    };
    // The failure message names the symbol, since several rows share a virtual key. For example,
    // Return and keypad Enter both give 13.
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromSdl(c.sym, c.scancode), c.vk) << "SDL key " << c.sym;
}

// Without Ctrl, only Back, Tab, Return and Escape type their own code. With Ctrl, a letter types
// its position in the alphabet: C gives 3 and Z gives 26. Ctrl+Return gives 10 and Ctrl+Back gives
// 127. Ctrl on a digit or an arrow types nothing.
TEST(VirtualKeyTable, ControlCharactersAsWindowsTypesThem)
{
    struct Case {
        int vk;
        bool ctrl;
        unsigned character;
    };
    const Case cases[] = {
        {VK_BACK, false, 8},    {VK_TAB, false, 9},     {VK_RETURN, false, 13}, {VK_ESCAPE, false, 27},
        {VK_A, true, 1},        {'Z', true, 26},        {'C', true, 3},         {VK_RETURN, true, 10},
        {VK_BACK, true, 127},   {VK_A, false, 0},       {VK_SPACE, false, 0},   {VK_LEFT, true, 0},
        {'5', true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlCharForKey(c.vk, c.ctrl), c.character) << "vk " << c.vk << " ctrl " << c.ctrl;
}

// A plain key down yields KeyDown, plus a Char when the key types a control code. Any Alt, and F10
// on its own, turns the press into SysKeyDown with no Char, even for Return.
TEST(EventTranslator, KeyPressesCarryTypedControlCodes)
{
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Uint16 mod;
        MessageType type;
        int vk;
        unsigned character; // 0: no character message follows
    };
    const Case cases[] = {
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, MessageType::KeyDown, 8, 8},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, MessageType::KeyDown, 13, 13},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, MessageType::KeyDown, 27, 27},
        {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_NONE, MessageType::KeyDown, 9, 9},
        {SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, MessageType::KeyDown, 67, 3},
        {SDLK_a, SDL_SCANCODE_A, KMOD_NONE, MessageType::KeyDown, 65, 0}, // text comes as SDL_TEXTINPUT
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, MessageType::SysKeyDown, 13, 0},
        {SDLK_F4, SDL_SCANCODE_F4, KMOD_RALT, MessageType::SysKeyDown, 115, 0},
        {SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, MessageType::SysKeyDown, 121, 0},
        {SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE, MessageType::SysKeyDown, 18, 0},
    };
    for (const Case& c : cases) {
        // A fresh translator for each row keeps Alt or activation state from one case out of the
        // next.
        EventTranslator translator;
        const auto out = Translate(translator, KeyEvent(SDL_KEYDOWN, c.sym, c.scancode, c.mod));
        // Two messages mean KeyDown followed by its Char. One message means the key types no
        // control code.
        ASSERT_EQ(out.size(), c.character != 0 ? 2u : 1u) << "SDL key " << c.sym;
        EXPECT_EQ(out[0].type, c.type);
        EXPECT_EQ(out[0].key, c.vk);
        if (c.character != 0) {
            EXPECT_EQ(out[1].type, MessageType::Char);
            EXPECT_EQ(out[1].character, c.character);
        }
    }
}

// These calls share one translator. A repeated press keeps its repeat flag, and a key with no
// virtual code yields no message at all, neither down nor up.
TEST(EventTranslator, AutoRepeatPassesThroughAndUnknownKeysVanish)
{
    EventTranslator translator;
    auto out = Translate(translator, KeyEvent(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, true));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, MessageType::KeyDown);
    EXPECT_TRUE(out[0].repeat);

    EXPECT_TRUE(Translate(translator, KeyEvent(SDL_KEYDOWN, SDLK_MUTE, SDL_SCANCODE_MUTE)).empty());

    out = Translate(translator, KeyEvent(SDL_KEYUP, SDLK_LEFT, SDL_SCANCODE_LEFT));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, MessageType::KeyUp);
    EXPECT_EQ(out[0].key, 37);
    // Releasing Return while left Alt is held yields no KeyUp message either.
    EXPECT_TRUE(Translate(translator, KeyEvent(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT)).empty());
}

// Each UTF-8 sequence in the text, of one to four bytes, must become exactly one Char message
// carrying its code point, in order.
TEST(EventTranslator, TextInputBecomesCodePoints)
{
    EventTranslator translator;
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    const char text[] = "a\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80";
    // Copying includes the terminating zero, which marks where the translator stops reading.
    std::copy(std::begin(text), std::end(text), event.text.text);
    const auto out = Translate(translator, event);
    const std::vector<uint32_t> expected = {'a', 0xE9, 0x416, 0x20AC, 0x1F600};
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(out[i].type, MessageType::Char);
        EXPECT_EQ(out[i].character, expected[i]);
    }

    // A broken sequence ends the text without reading past it.
    const char broken[] = "b\xE2\x82";
    std::copy(std::begin(broken), std::end(broken), event.text.text);
    // Only the complete leading character survives, and the two bytes of the unfinished sequence
    // yield nothing.
    const auto cut = Translate(translator, event);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].character, 'b');
}

// Alt+letter types nothing, as on Windows; AltGr (the right Alt of many layouts) still types.
TEST(EventTranslator, LeftAltKeepsTheLetterItPressesFromTheText)
{
    // Builds a text event. strncpy leaves the last byte of the buffer untouched, so the string
    // always stays terminated.
    const auto text = [](const char* typed) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, typed, sizeof event.text.text - 1);
        return event;
    };
    EventTranslator translator;
    EXPECT_EQ(Translate(translator, KeyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LALT))[0].type,
              MessageType::SysKeyDown);
    // The text that follows a left-Alt press is dropped.
    EXPECT_TRUE(Translate(translator, text("a")).empty());

    // A plain press clears that state again, so the next text comes through as one Char.
    Translate(translator, KeyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A));
    ASSERT_EQ(Translate(translator, text("a")).size(), 1u);
    // Right Alt does not swallow text, so the character typed with it arrives.
    Translate(translator, KeyEvent(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q, KMOD_RALT));
    const auto altGr = Translate(translator, text("@"));
    ASSERT_EQ(altGr.size(), 1u);
    EXPECT_EQ(altGr[0].character, static_cast<uint32_t>('@'));
}

// Left-button presses alternate by click count: odd counts give LButtonDown and even counts give
// LButtonDoubleClick, so 3 gives a down and 4 a double click. A right double click yields nothing,
// and the middle button yields no message.
TEST(EventTranslator, DoubleClickReplacesSecondLeftPress)
{
    struct Case {
        Uint8 button;
        Uint8 clicks;
        std::vector<MessageType> expected;
    };
    const Case cases[] = {
        {SDL_BUTTON_LEFT, 1, {MessageType::LButtonDown}},
        {SDL_BUTTON_LEFT, 2, {MessageType::LButtonDoubleClick}},
        {SDL_BUTTON_LEFT, 3, {MessageType::LButtonDown}},
        {SDL_BUTTON_LEFT, 4, {MessageType::LButtonDoubleClick}},
        {SDL_BUTTON_RIGHT, 1, {MessageType::RButtonDown}},
        {SDL_BUTTON_RIGHT, 2, {}},
        {SDL_BUTTON_MIDDLE, 1, {}},
    };
    for (const Case& c : cases) {
        EventTranslator translator;
        const auto out = Translate(translator, ButtonEvent(SDL_MOUSEBUTTONDOWN, c.button, c.clicks));
        ASSERT_EQ(out.size(), c.expected.size()) << "button " << int(c.button) << " clicks " << int(c.clicks);
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i].type, c.expected[i]);
    }
    // Releases ignore the click count, so a left release reported with 2 clicks is still a plain
    // LButtonUp.
    EventTranslator translator;
    EXPECT_EQ(Translate(translator, ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2))[0].type, MessageType::LButtonUp);
    EXPECT_EQ(Translate(translator, ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1))[0].type, MessageType::RButtonUp);
}

// Motion passes its window coordinates through unchanged. For the wheel, 120 units make one notch.
TEST(EventTranslator, MouseMotionAndWheel)
{
    EventTranslator translator;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 12;
    motion.motion.y = 599;
    auto out = Translate(translator, motion);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, MessageType::MouseMove);
    EXPECT_EQ(out[0].x, 12);
    EXPECT_EQ(out[0].y, 599);

    struct Case {
        float preciseY;
        Uint32 direction;
        int delta; // 0: no message
    };
    // The delta is preciseY * 120, negated when the direction is flipped: 0.5 gives 60, -2.0 gives
    // -240, and a flipped 1.0 gives -120. Zero movement yields no message.
    const Case cases[] = {
        {1.0f, SDL_MOUSEWHEEL_NORMAL, 120},
        {-2.0f, SDL_MOUSEWHEEL_NORMAL, -240},
        {0.5f, SDL_MOUSEWHEEL_NORMAL, 60},
        {1.0f, SDL_MOUSEWHEEL_FLIPPED, -120},
        {0.0f, SDL_MOUSEWHEEL_NORMAL, 0},
    };
    for (const Case& c : cases) {
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.preciseY = c.preciseY;
        wheel.wheel.direction = c.direction;
        out = Translate(translator, wheel);
        if (c.delta == 0) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].type, MessageType::MouseWheel);
        EXPECT_EQ(out[0].wheelDelta, c.delta);
    }
}

// One translator for the whole sequence, because activation depends on what came before. Quit and
// a window close both map to Close.
TEST(EventTranslator, WindowLifetimeAndActivation)
{
    EventTranslator translator;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(Translate(translator, quit)[0].type, MessageType::Close);
    EXPECT_EQ(Translate(translator, WindowEvent(SDL_WINDOWEVENT_CLOSE))[0].type, MessageType::Close);
    EXPECT_EQ(Translate(translator, WindowEvent(SDL_WINDOWEVENT_EXPOSED))[0].type, MessageType::Paint);
    EXPECT_EQ(Translate(translator, WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST))[0].type, MessageType::Deactivate);
    EXPECT_EQ(Translate(translator, WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED))[0].type, MessageType::Activate);

    // Minimised: deactivated, and focus alone does not reactivate until the window is restored.
    EXPECT_EQ(Translate(translator, WindowEvent(SDL_WINDOWEVENT_MINIMIZED))[0].type, MessageType::Deactivate);
    EXPECT_TRUE(Translate(translator, WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)).empty());
    EXPECT_EQ(Translate(translator, WindowEvent(SDL_WINDOWEVENT_RESTORED))[0].type, MessageType::Activate);
    // A second restore of a window that is already active yields no Activate message.
    EXPECT_TRUE(Translate(translator, WindowEvent(SDL_WINDOWEVENT_RESTORED)).empty());
}
