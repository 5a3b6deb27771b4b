#pragma once

// A player who does anything at random through the window's event path: clicks and double clicks on the
// widgets of the screen on top and anywhere else, drags, right clicks, the wheel, letters, digits and
// other keys, Escape, Alt+Enter (and back), a few moves on the field that a player who knows the game would
// make, and pauses. Seeded: with every frame a full step, a seed gives the same input at the same frames.

#include "support/DemoSession.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>

namespace DemoTest {

class RandomPlayer {
public:
    // Verbose: each action is printed with the time and the screen it was chosen on.
    RandomPlayer(std::uint32_t seed, bool verbose) : _random(seed), _verbose(verbose) {}

    // This frame's input: the next part of the action under way, or a new action.
    void Play(Driver& d);

private:
    // A part of an action: runs once per frame until it returns true or its game time runs out.
    struct Part {
        std::function<bool(Driver&)> run;
        double seconds;
    };

    void Choose(Driver& d);
    void Say(Driver& d, const char* what, int x, int y, const std::string& widget = {}) const;
    void Then(std::function<bool(Driver&)> run, double seconds = 0.0);
    void Pause(double seconds);
    void ThenInput(std::function<void(Driver&)> input);

    int Below(int n) { return int(_random() % std::uint32_t(n)); }
    double Between(double low, double high);
    bool Chance(double p) { return Between(0.0, 1.0) < p; }
    // A point of the virtual screen (y from the top): on a widget of the top screen most of the time.
    bool WidgetPoint(Driver& d, int& x, int& y, std::string* name = nullptr);
    void AnyPoint(int& x, int& y);
    // The name of a widget of the top screen under a point of the virtual screen, Exit before any other
    // (empty over none): a click anywhere may land on Exit too.
    std::string WidgetAt(Driver& d, int x, int y) const;
    // Whether the action would quit the game and is left out: most are, so that a game runs long enough to
    // show memory that grows, and every one in a game's first seconds, which would read as a game that
    // cannot start.
    bool Quits(Driver& d, const std::string& widget);

    std::mt19937 _random;
    std::deque<Part> _parts;
    double _partStart = -1.0;
    bool _fullScreen = false;
    bool _verbose = false;
};

} // namespace DemoTest
