#pragma once

// The real game, in this process, on a fresh copy of the demo with a data folder of its own, driven by
// test steps that run once per drawn frame, in a child process of the test. Input reaches the game as SDL events, through the window's
// own event path.
//
//     DemoTest::DemoSession session("field");
//     session.WaitFor("menu is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Menu"; })
//            .Do("press Play", [](DemoTest::Driver& d) { d.ClickWidget("Menu", "Play"); })
//            .WaitFor("field is up", [](DemoTest::Driver& d) { return d.TopLayer() == "Game"; });
//     session.Run();
//     session.ExpectNoErrorLines();

#include "foundation/GamePoint.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Layer;
class Widget;
class TempFolder;

namespace DemoTest {

// The longest step one frame of a driven game counts.
constexpr float kMaxFrameStep = 1.0f / 30.0f;

// What a step sees and does; valid between two frames of the running game.
class Driver {
public:
    // Frames drawn and seconds of game time passed since this run of the game started. Game time is what
    // the frames counted: each frame counts at most kMaxFrameStep, so a loaded machine slows the game and
    // its steps alike instead of failing them.
    long Frame() const { return _frame; }
    double Seconds() const { return _seconds; }
    // Seconds of game time since the current step started.
    double StepSeconds() const { return _seconds - _stepStart; }

    std::string TopLayer() const;
    // Null when the layer is not loaded or has no such widget; neither logs anything.
    Layer* FindLayer(const std::string& name) const;
    Widget* FindWidget(const std::string& layer, const std::string& widget) const;

    // Points of the 800x600 virtual screen with y counted from the top, as in GUI files.
    void MoveTo(int x, int y);
    void Click(int x, int y);
    // A second click of a quick pair: the window reports it as a double click.
    void DoubleClick(int x, int y);
    // The left button pressed or released at a point (a drag is a press, moves and a release).
    void Press(int x, int y);
    void Release(int x, int y);
    // The right button pressed and released at a point.
    void RightClick(int x, int y);
    // A point as the game keeps it (y counted from the bottom).
    void ClickGamePoint(const GamePoint& point);
    // The centre of the widget's rectangle; false (and nothing sent) when there is no such widget.
    bool ClickWidget(const std::string& layer, const std::string& widget);
    // Pressed and released with the modifiers held (KMOD_LALT for Alt+Enter, say).
    void Key(SDL_Keycode key, Uint16 modifiers = KMOD_NONE);
    void Type(const std::string& text);

    // The colour (0xRRGGBB) of a point of the frame drawn so far, y from the top.
    unsigned Pixel(int x, int y) const;
    // The frame as drawn so far, written as an RGB PNG file; false when it cannot be read or written.
    bool Screenshot(const std::string& path) const;

    // "log.htm" as written so far.
    std::string Log() const;

private:
    friend class DemoSession;
    void PushButton(Uint32 type, Uint8 clicks);

    long _frame = 0;
    double _seconds = 0.0;
    double _stepStart = 0.0;
    std::string _logPath;
};

// With ORVANTHE_TEST_SCREENSHOTS set to a folder, the frame drawn so far is saved there under the name
// (for a look at the screens; nothing is checked).
void SaveScreenshot(const std::string& name);

class DemoSession {
public:
    using Step = std::function<bool(Driver&)>;
    using Action = std::function<void(Driver&)>;

    // A fresh copy of the demo in a temporary folder, removed again with the session.
    explicit DemoSession(const std::string& name);
    ~DemoSession();
    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;

    // Runs once per frame until it returns true; a test failure naming the step after the timeout.
    DemoSession& WaitFor(const std::string& what, Step step, double timeoutSeconds = 30);
    // Runs once, in the next frame.
    DemoSession& Do(const std::string& what, Action action);
    // Lets the game run for a while.
    DemoSession& Wait(double seconds);
    // From the next step on, runs in every frame until the run ends, before the frame's step: for what must
    // hold on every screen the steps pass through.
    DemoSession& WatchEveryFrame(Action watch);
    // The last step: the game ends by itself (its own quit button, say) within the timeout.
    DemoSession& WaitForTheGameToEnd(const std::string& what, double timeoutSeconds = 30);
    // The last step: runs once per frame until it returns true, unless the game ends by itself first; either
    // way the run has done what it was asked.
    DemoSession& WaitForOrTheEnd(const std::string& what, Step step, double timeoutSeconds);

    // Starts the game (WinMain, in a child process) and runs the steps; the game is closed as a user
    // closes it after the last step or on a timeout. Failures inside the steps are printed by the child
    // and fail the test here. The steps and watches are used up: a second Run (a restart on the same
    // folders) takes new ones. True when every step finished without a failure.
    bool Run();

    std::string Log() const;
    // Every error line of "log.htm" (the bold red captions), empty when there is none.
    std::vector<std::string> ErrorLines() const;
    void ExpectNoErrorLines() const;

    // Every frame of the runs to come counts kMaxFrameStep of game time however quickly it was drawn, as on
    // a machine that draws 30 frames a second: a long journey takes less wall time where frames come faster.
    void CountEveryFrameAsAFullStep() { _fullSteps = true; }
    // The runs to come hold their frames to the display's refresh where presents do not, as a player's
    // window does (the offscreen window has no vertical blank); otherwise frames come as fast as drawn.
    void PaceFramesAsAPlayersWindow() { _paced = true; }
    // The runs to come start the game's generator from this seed instead (each board fill takes the next).
    void UseSeed(std::uint32_t seed) { _seed = seed; }

    // The demo's settings switched to the collector's edition ("collectors" set), which keeps its data
    // in a folder of its own.
    void SwitchToCollectorsEdition();

    // In the sanitizer build, each run of the game ends with LeakSanitizer's check (the game's process leaves
    // with _exit, which skips the check at exit); a leak fails the run.
    void CheckLeaksAtTheEnd() { _checkLeaks = true; }

    // The game's stderr goes to this file (replaced at each run) instead of the test's.
    void StderrTo(const std::string& path) { _stderr = path; }

    // The game's working folder (the copy of demo/game) and its per-machine data folder.
    const std::string& GameFolder() const { return _gameFolder; }
    const std::string& DataFolder() const { return _dataFolder; }

private:
    struct Entry {
        std::string what;
        Step step;
        double timeout;
        bool endsGame = false;
        bool mayEndGame = false;
    };

    struct Watch {
        std::size_t fromStep;
        Action action;
    };

    bool RunSteps(const std::vector<Entry>& steps, const std::vector<Watch>& watches);

    std::unique_ptr<TempFolder> _folder;
    std::string _root;
    std::string _gameFolder;
    std::string _dataFolder;
    std::string _startFolder;
    std::vector<Entry> _steps;
    std::vector<Watch> _watches;
    bool _fullSteps = false;
    bool _checkLeaks = false;
    bool _paced = false;
    std::string _stderr;
    // The game's generator starts from this seed, and each board fill takes the next, instead of the
    // clock's readings: with every frame a full step a run repeats itself. It is 1, or the value of
    // ORV_DEMO_SEED in the test's environment (to try other boards); a failure names it.
    std::uint32_t _seed = 1;
};

} // namespace DemoTest
