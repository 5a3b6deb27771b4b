#include "shell/RandomPlayer.h"

#include "support/FieldMoves.h"
#include "support/SdlEvents.h"

#include "gui/Layer.h"
#include "gui/Widget.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace DemoTest {

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// The share of the menu's Exit clicks and Escapes that go through, after the first seconds of a game.
constexpr double kQuitChance = 0.05;
constexpr double kFirstQuitSeconds = 3.0;

// Keys a player reaches for; the printable ones are typed too.
const SDL_Keycode kKeys[] = {
    SDLK_a, SDLK_b, SDLK_c, SDLK_d, SDLK_e, SDLK_f, SDLK_g, SDLK_h, SDLK_i, SDLK_j, SDLK_k, SDLK_l, SDLK_m,
    SDLK_n, SDLK_o, SDLK_p, SDLK_q, SDLK_r, SDLK_s, SDLK_t, SDLK_u, SDLK_v, SDLK_w, SDLK_x, SDLK_y, SDLK_z,
    SDLK_0, SDLK_1, SDLK_2, SDLK_3, SDLK_4, SDLK_5, SDLK_6, SDLK_7, SDLK_8, SDLK_9, SDLK_SPACE, SDLK_RETURN,
    SDLK_BACKSPACE, SDLK_TAB, SDLK_DELETE, SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_HOME, SDLK_END,
    SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_F1, SDLK_F2, SDLK_F5, SDLK_F10, SDLK_F12, SDLK_LSHIFT, SDLK_LCTRL};

bool Printable(SDL_Keycode key)
{
    return (key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9) || key == SDLK_SPACE;
}

} // namespace

double RandomPlayer::Between(double low, double high)
{
    return low + (high - low) * double(_random() % 1000000u) / 1000000.0;
}

void RandomPlayer::Then(std::function<bool(Driver&)> run, double seconds)
{
    _parts.push_back({std::move(run), seconds});
}

void RandomPlayer::ThenInput(std::function<void(Driver&)> input)
{
    Then([input = std::move(input)](Driver& d) {
        input(d);
        return true;
    });
}

void RandomPlayer::Pause(double seconds)
{
    Then([](Driver&) { return false; }, seconds);
}

bool RandomPlayer::Quits(Driver& d, const std::string& widget)
{
    return d.TopLayer() == "Menu" && (widget == "Exit" || widget == "Escape") &&
           (!Chance(kQuitChance) || d.Seconds() < kFirstQuitSeconds);
}

namespace {

// The widgets of the top screen a click may be aimed at: shown, taking input and on the screen, but not
// covering all of it.
std::vector<const Widget*> ClickableWidgets(Driver& d)
{
    std::vector<const Widget*> widgets;
    const Layer* layer = d.FindLayer(d.TopLayer());
    if (!layer)
        return widgets;
    for (const auto& [widgetName, widget] : layer->GetWidgets()) {
        const IntRect& r = widget->GetRect();
        if (widget->IsVisible() && widget->IsActive() && r.w > 0 && r.h > 0 && r.x < kWidth && r.y < kHeight &&
            r.x + r.w > 0 && r.y + r.h > 0 && (r.w < kWidth || r.h < kHeight))
            widgets.push_back(widget);
    }
    return widgets;
}

} // namespace

std::string RandomPlayer::WidgetAt(Driver& d, int x, int y) const
{
    const int gy = kHeight - 1 - y;
    std::string found;
    for (const Widget* widget : ClickableWidgets(d)) {
        const IntRect& r = widget->GetRect();
        const bool under = x >= r.x && x < r.x + r.w && gy >= r.y && gy < r.y + r.h;
        if (under && (found.empty() || widget->GetName() == "Exit"))
            found = widget->GetName();
    }
    return found;
}

bool RandomPlayer::WidgetPoint(Driver& d, int& x, int& y, std::string* name)
{
    const std::vector<const Widget*> widgets = ClickableWidgets(d);
    if (widgets.empty())
        return false;
    const Widget& widget = *widgets[std::size_t(Below(int(widgets.size())))];
    const IntRect& r = widget.GetRect();
    // Near the middle mostly, anywhere on the widget now and then.
    const bool middle = Chance(0.6);
    const int gx = middle ? r.x + r.w / 2 + Below(5) - 2 : r.x + Below(r.w);
    const int gy = middle ? r.y + r.h / 2 + Below(5) - 2 : r.y + Below(r.h);
    x = std::clamp(gx, 0, kWidth - 1);
    y = std::clamp(kHeight - 1 - gy, 0, kHeight - 1);
    if (name)
        *name = widget.GetName();
    return true;
}

void RandomPlayer::AnyPoint(int& x, int& y)
{
    x = Below(kWidth);
    y = Below(kHeight);
}

void RandomPlayer::Say(Driver& d, const char* what, int x, int y, const std::string& widget) const
{
    if (_verbose)
        std::printf("[player] %8.2f s  %-14s %-16s %4d %4d %s\n", d.Seconds(), d.TopLayer().c_str(), what, x, y,
                    widget.c_str());
}

void RandomPlayer::Play(Driver& d)
{
    if (_parts.empty())
        Choose(d);
    if (_parts.empty())
        return;
    if (_partStart < 0.0)
        _partStart = d.Seconds();
    Part& part = _parts.front();
    if (part.run(d) || d.Seconds() - _partStart >= part.seconds) {
        _parts.pop_front();
        _partStart = -1.0;
    }
}

void RandomPlayer::Choose(Driver& d)
{
    int x = 0, y = 0;
    std::string widget;
    const int roll = Below(100);
    if (roll < 30) {
        // A click on something of the screen on top, as most clicks are.
        if (!WidgetPoint(d, x, y, &widget)) {
            AnyPoint(x, y);
            widget = WidgetAt(d, x, y);
        }
        if (Quits(d, widget))
            return;
        Say(d, "click", x, y, widget);
        ThenInput([x, y](Driver& dr) { dr.Click(x, y); });
        // Often the player waits to see what the click opens before doing anything else.
        if (Chance(0.5)) {
            const std::string screen = d.TopLayer();
            Then([screen](Driver& dr) { return dr.TopLayer() != screen; }, Between(1.0, 4.0));
        }
    } else if (roll < 40) {
        AnyPoint(x, y);
        widget = WidgetAt(d, x, y);
        if (Quits(d, widget))
            return;
        Say(d, "click", x, y, widget);
        ThenInput([x, y](Driver& dr) { dr.Click(x, y); });
    } else if (roll < 45) {
        if (Chance(0.5) || !WidgetPoint(d, x, y, &widget)) {
            AnyPoint(x, y);
            widget = WidgetAt(d, x, y);
        }
        if (Quits(d, widget))
            return;
        Say(d, "double click", x, y, widget);
        ThenInput([x, y](Driver& dr) { dr.Click(x, y); });
        ThenInput([x, y](Driver& dr) { dr.DoubleClick(x, y); });
    } else if (roll < 52) {
        // A drag over a few frames: from a widget or anywhere, to anywhere.
        if (Chance(0.5) || !WidgetPoint(d, x, y))
            AnyPoint(x, y);
        int tx = 0, ty = 0;
        AnyPoint(tx, ty);
        const int steps = 2 + Below(12);
        Say(d, "drag", x, y, "to " + std::to_string(tx) + "," + std::to_string(ty));
        ThenInput([x, y](Driver& dr) { dr.Press(x, y); });
        for (int i = 1; i <= steps; ++i) {
            const int px = x + (tx - x) * i / steps, py = y + (ty - y) * i / steps;
            ThenInput([px, py](Driver& dr) { dr.MoveTo(px, py); });
        }
        ThenInput([tx, ty](Driver& dr) { dr.Release(tx, ty); });
    } else if (roll < 56) {
        // The right button and the wheel, which most screens ignore.
        AnyPoint(x, y);
        const bool wheel = Chance(0.5);
        const int notches = Below(7) - 3;
        Say(d, wheel ? "wheel" : "right click", x, y);
        ThenInput([x, y, wheel, notches](Driver& dr) {
            dr.MoveTo(x, y);
            for (SDL_Event event : wheel ? std::vector<SDL_Event>{SdlEvents::Wheel(notches)}
                                         : std::vector<SDL_Event>{SdlEvents::Button(true, SDL_BUTTON_RIGHT, 1),
                                                                  SdlEvents::Button(false, SDL_BUTTON_RIGHT, 1)})
                SDL_PushEvent(&event);
        });
    } else if (roll < 61) {
        AnyPoint(x, y);
        Say(d, "move", x, y);
        ThenInput([x, y](Driver& dr) { dr.MoveTo(x, y); });
    } else if (roll < 71) {
        // A key, a few keys, or a word typed.
        const int count = Chance(0.7) ? 1 : 2 + Below(8);
        for (int i = 0; i < count; ++i) {
            const SDL_Keycode key = kKeys[Below(int(sizeof kKeys / sizeof kKeys[0]))];
            const bool shift = Printable(key) && Chance(0.3);
            Say(d, "key", key, shift, SDL_GetKeyName(key));
            ThenInput([key, shift](Driver& dr) {
                dr.Key(key, shift ? KMOD_LSHIFT : KMOD_NONE);
                if (Printable(key)) {
                    const char c = char(key);
                    dr.Type(std::string(1, shift && c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c));
                }
            });
        }
    } else if (roll < 74) {
        if (Quits(d, "Escape"))
            return;
        Say(d, "Escape", 0, 0);
        ThenInput([](Driver& dr) { dr.Key(SDLK_ESCAPE); });
    } else if (roll < 75 && !_fullScreen) {
        // Alt+Enter, and back to the window a little later: clicks count in the window's points.
        _fullScreen = true;
        Say(d, "Alt+Enter", 0, 0);
        ThenInput([](Driver& dr) { dr.Key(SDLK_RETURN, KMOD_LALT); });
        Pause(Between(0.5, 4.0));
        ThenInput([this](Driver& dr) {
            dr.Key(SDLK_RETURN, KMOD_LALT);
            _fullScreen = false;
        });
    } else if (roll < 90 && d.TopLayer() == "Field") {
        // A few seconds of moves a player who knows the game makes, so that levels end now and then.
        const double seconds = Between(3.0, 20.0);
        Say(d, "moves for seconds", int(seconds), 0);
        auto until = std::make_shared<double>(-1.0);
        auto play = PlayUntil([until, seconds](Driver& dr) {
            if (*until < 0.0)
                *until = dr.Seconds() + seconds;
            return dr.Seconds() > *until || dr.TopLayer() != "Field";
        });
        Then(play, seconds + 1.0);
    } else {
        Pause(Between(0.1, 2.5));
        return;
    }
    // The screen answers before the next action.
    Pause(Between(0.03, 0.6));
}

} // namespace DemoTest
