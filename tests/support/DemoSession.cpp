/*
 * Drives the real game from tests. Driver turns test actions into SDL events pushed onto the
 * game's queue, and reads back GUI layers, back-buffer pixels and the log. DemoSession copies the
 * demo into a temporary folder and points the data, runtime and SDL environment variables there.
 * Steps and watches are queued first; Run then forks a child that calls WinMain with a frame
 * observer, which advances one step per frame. The parent polls the child against a wall-time
 * limit and turns a bad exit into a test failure.
 */
#include "support/DemoSession.h"
#include "support/SdlEvents.h"
#include "support/TempFolder.h"

#include "foundation/Random.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "platform/d3d8/D3D8Capture.h"
#include "render/RenderDevice.h"
#include "shell/Application.h"
#include "shell/WinMain.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <csignal>
#include <cstdio>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef ORV_DEMO_DIR
#error "ORV_DEMO_DIR names the assembled demo (build/demo)"
#endif

namespace DemoTest {

namespace {

// An unopened or unreadable file gives an empty string, since nothing is copied into the buffer.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Drops everything from each '<' to the next '>', so "<b>Err</b> x" becomes "Err x". An unclosed
// tag drops the rest of the text.
std::string StripTags(const std::string& html)
{
    std::string text;
    bool inTag = false;
    for (char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            text += c;
    }
    return text;
}

void RunCommand(const std::string& command)
{
    // The ASSERT returns only from this helper, so the caller carries on after a failed command.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void PushMotion(int x, int y)
{
    SDL_Event event = SdlEvents::Motion(x, y);
    // The event waits on SDL's queue until the game's loop next polls it.
    SDL_PushEvent(&event);
}

constexpr const char* kDataSubfolder = "/Tamberlo Entertainment/Orvanthe";
constexpr const char* kCollectorsDataSubfolder = "/Tamberlo Entertainment/Orvanthe CE";

} // namespace

std::string Driver::TopLayer() const
{
    return g_Screen.GetTopLayerName();
}

Layer* Driver::FindLayer(const std::string& name) const
{
    const auto& layers = g_GUIManager.GetLayers();
    const auto it = layers.find(name);
    return it == layers.end() ? nullptr : it->second;
}

Widget* Driver::FindWidget(const std::string& layer, const std::string& widget) const
{
    Layer* found = FindLayer(layer);
    return found != nullptr ? found->getWidget(widget) : nullptr;
}

void Driver::MoveTo(int x, int y)
{
    PushMotion(x, y);
}

void Driver::PushButton(Uint32 type, Uint8 clicks)
{
    // Callers push a motion first, so the pointer already stands at the point when the button
    // event arrives.
    SDL_Event event = SdlEvents::Button(type == SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, clicks);
    SDL_PushEvent(&event);
}

void Driver::Click(int x, int y)
{
    PushMotion(x, y);
    PushButton(SDL_MOUSEBUTTONDOWN, 1);
    PushButton(SDL_MOUSEBUTTONUP, 1);
}

void Driver::Press(int x, int y)
{
    PushMotion(x, y);
    PushButton(SDL_MOUSEBUTTONDOWN, 1);
}

void Driver::Release(int x, int y)
{
    PushMotion(x, y);
    PushButton(SDL_MOUSEBUTTONUP, 1);
}

void Driver::RightClick(int x, int y)
{
    PushMotion(x, y);
    // Down and then up, in that order, so the game sees a whole right click.
    for (const bool down : {true, false}) {
        SDL_Event event = SdlEvents::Button(down, SDL_BUTTON_RIGHT, 1);
        SDL_PushEvent(&event);
    }
}

void Driver::DoubleClick(int x, int y)
{
    PushMotion(x, y);
    // A clicks count of 2 on both events is what marks them as a double click.
    PushButton(SDL_MOUSEBUTTONDOWN, 2);
    PushButton(SDL_MOUSEBUTTONUP, 2);
}

void Driver::ClickGamePoint(const GamePoint& point)
{
    // The window is 800x600, so the virtual screen is the client area with y flipped.
    Click(point.x, 599 - point.y);
}

bool Driver::ClickWidget(const std::string& layer, const std::string& widget)
{
    const Widget* found = FindWidget(layer, widget);
    if (found == nullptr)
        return false;
    const IntRect& rect = found->GetRect();
    // Worked example: a rect at x=100, w=50, y=200, h=20 gives the game point (125, 210), which is
    // clicked at screen point (125, 389).
    ClickGamePoint(GamePoint{rect.x + rect.w / 2, rect.y + rect.h / 2});
    return true;
}

void Driver::Key(SDL_Keycode key, Uint16 modifiers)
{
    for (bool down : {true, false}) {
        SDL_Event event = SdlEvents::Key(down, key, modifiers);
        SDL_PushEvent(&event);
    }
}

void Driver::Type(const std::string& text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // One byte is kept for the terminating zero; longer text is cut off, so with SDL's 32-byte
    // buffer at most 31 bytes are sent.
    const std::size_t n = std::min(text.size(), sizeof(event.text.text) - 1);
    text.copy(event.text.text, n);
    event.text.text[n] = '\0';
    SDL_PushEvent(&event);
}

unsigned Driver::Pixel(int x, int y) const
{
    std::vector<D3DCOLOR> pixels;
    // A failed read gives 0, the same value as black.
    if (!D3D8::ReadBackBuffer(Render::g_RenderDevice._device, x, y, 1, 1, pixels) || pixels.empty())
        return 0;
    // Drops the alpha byte and keeps 0xRRGGBB.
    return pixels[0] & 0xFFFFFFu;
}

void SaveScreenshot(const std::string& name)
{
    if (const char* folder = std::getenv("ORVANTHE_TEST_SCREENSHOTS")) {
        // A failed write is only an expectation failure and names the file.
        EXPECT_TRUE(Driver().Screenshot(std::string(folder) + "/" + name)) << name;
    }
}

bool Driver::Screenshot(const std::string& path) const
{
    constexpr int kWidth = 800;
    constexpr int kHeight = 600;
    std::vector<D3DCOLOR> pixels;
    if (!D3D8::ReadBackBuffer(Render::g_RenderDevice._device, 0, 0, kWidth, kHeight, pixels) ||
        pixels.size() != static_cast<std::size_t>(kWidth * kHeight))
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp; a non-zero return leaves ok false and
    // skips the writing.
    bool ok = info != nullptr && setjmp(png_jmpbuf(png)) == 0;
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(kWidth * 3);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // D3DCOLOR is 0xAARRGGBB, so 0xFF336699 becomes the bytes 0x33, 0x66, 0x99, and
                // alpha is dropped.
                const D3DCOLOR c = pixels[static_cast<std::size_t>(y * kWidth + x)];
                row[x * 3] = static_cast<png_byte>(c >> 16);
                row[x * 3 + 1] = static_cast<png_byte>(c >> 8);
                row[x * 3 + 2] = static_cast<png_byte>(c);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    // Frees both structs on every path, before the file is closed.
    png_destroy_write_struct(&png, &info);
    // The result is true only when both the PNG write and the close succeed.
    return std::fclose(file) == 0 && ok;
}

std::string Driver::Log() const
{
    return ReadFile(_logPath);
}

DemoSession::DemoSession(const std::string& name)
{
    // The temporary folder lives as long as the session; every other folder hangs below its path.
    _folder = std::make_unique<TempFolder>("demo_" + name);
    _root = _folder->Path();
    // ORV_DEMO_DIR is pasted into the string literal at compile time, so it must be a string
    // macro.
    RunCommand("cp -R '" ORV_DEMO_DIR "' '" + _root + "/demo'");
    _startFolder = _root + "/demo";
    _gameFolder = _startFolder + "/game";
    const std::string dataHome = _root + "/data";
    const std::string runtime = _root + "/run";
    mkdir(dataHome.c_str(), 0700);
    mkdir(runtime.c_str(), 0700);
    // The session expects the game's data below the home that XDG_DATA_HOME names, in the
    // subfolder of the edition in use.
    _dataFolder = dataHome + kDataSubfolder;
    // These are set in the test process, so the forked child inherits them.
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The software renderer otherwise starts a thread per core for every game the suite runs at once.
    setenv("LP_NUM_THREADS", "2", 0);
    if (const char* seed = std::getenv("ORV_DEMO_SEED"))
        _seed = std::uint32_t(std::strtoul(seed, nullptr, 10));
}

void DemoSession::SwitchToCollectorsEdition()
{
    const std::string path = _startFolder + "/settings.xml";
    std::string settings = ReadFile(path);
    const std::string off = "collectors=\"false\"";
    const std::size_t at = settings.find(off);
    // When the attribute is missing, the ASSERT returns here and leaves both the settings and the
    // data folder unchanged.
    ASSERT_NE(at, std::string::npos) << path;
    settings.replace(at, off.size(), "collectors=\"true\"");
    std::ofstream(path, std::ios::binary) << settings;
    // Only the first occurrence is switched; the data folder moves with the edition.
    _dataFolder = _root + "/data" + kCollectorsDataSubfolder;
}

DemoSession::~DemoSession()
{
    Core::Application::SetFrameObserver(nullptr);
    if (std::getenv("ORV_KEEP_DEMO_SESSION") != nullptr)
        _folder->Keep();
}

DemoSession& DemoSession::WaitFor(const std::string& what, Step step, double timeoutSeconds)
{
    // Steps only queue here; nothing runs until Run.
    _steps.push_back({what, std::move(step), timeoutSeconds});
    return *this;
}

DemoSession& DemoSession::Do(const std::string& what, Action action)
{
    // The wrapper returns true, so the action runs in exactly one frame.
    return WaitFor(what, [action = std::move(action)](Driver& driver) {
        action(driver);
        return true;
    });
}

DemoSession& DemoSession::Wait(double seconds)
{
    return WaitFor("wait " + std::to_string(seconds) + " s",
                   [seconds](Driver& driver) { return driver.StepSeconds() >= seconds; }, seconds + 30);
}

DemoSession& DemoSession::WatchEveryFrame(Action watch)
{
    // Records the number of steps queued so far, so the watch starts with the next step queued.
    // With two steps queued, fromStep is 2.
    _watches.push_back({_steps.size(), std::move(watch)});
    return *this;
}

DemoSession& DemoSession::WaitForTheGameToEnd(const std::string& what, double timeoutSeconds)
{
    // This step never returns true, so it ends only when the game quits (which RunSteps accepts)
    // or when it times out.
    _steps.push_back({what, [](Driver&) { return false; }, timeoutSeconds, true});
    return *this;
}

DemoSession& DemoSession::WaitForOrTheEnd(const std::string& what, Step step, double timeoutSeconds)
{
    // mayEndGame lets a quit during this step count as done.
    _steps.push_back({what, std::move(step), timeoutSeconds, false, true});
    return *this;
}

bool DemoSession::Run()
{
    // An empty root means there is no folder to run in, so nothing is started.
    if (_root.empty())
        return false;
    // Moving the lists out and clearing them leaves the session ready to take new steps for a
    // second run.
    const std::vector<Entry> steps = std::move(_steps);
    _steps.clear();
    const std::vector<Watch> watches = std::move(_watches);
    _watches.clear();
    // Worked example: three steps of 30 s give a limit of 60 + 90 = 150 s of wall time for the
    // whole child.
    double limit = 60;
    for (const Entry& entry : steps)
        limit += entry.timeout;

    // The game runs in a child process: its globals start clean on every run, a restart is a new process
    // as it is for a player, and a crash fails the test instead of ending it.
    std::fflush(stdout);
    // Flushing before the fork keeps buffered output from being written twice, once by each
    // process.
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "cannot start the game's process";
        return false;
    }
    if (child == 0) {
        if (!_stderr.empty()) {
            // The descriptor copy made by dup2 does not carry O_CLOEXEC, so stderr stays open in
            // the game.
            const int fd = open(_stderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0 || dup2(fd, STDERR_FILENO) < 0)
                _exit(125);
            close(fd);
        }
        bool ok = RunSteps(steps, watches);
#ifdef __SANITIZE_ADDRESS__
        if (_checkLeaks && __lsan_do_recoverable_leak_check() != 0) {
            ADD_FAILURE() << "LeakSanitizer found leaks (above) when the game had ended";
            ok = false;
        }
#endif
        std::fflush(stdout);
        std::fflush(stderr);
        // _exit skips the game's static destructors and atexit handlers. gtest failures raised
        // inside the child make the exit status 1.
        _exit(ok && !testing::Test::HasFailure() ? 0 : 1);
    }

    const Uint64 start = SDL_GetTicks64();
    int status = 0;
    // Polls every 20 ms instead of blocking, so the limit can be enforced with SIGKILL.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (static_cast<double>(SDL_GetTicks64() - start) / 1000.0 > limit) {
            kill(child, SIGKILL);
            // Reaps the killed child so that no zombie is left behind.
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the game did not end within " << limit << " s";
            return false;
        }
        usleep(20000);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    ADD_FAILURE() << "the game's run failed (" << (WIFSIGNALED(status) ? "signal " : "exit status ")
                  << (WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status))
                  << ", random seed " << _seed << "); its failures are printed above";
    return false;
}

bool DemoSession::RunSteps(const std::vector<Entry>& steps, const std::vector<Watch>& watches)
{
    // The observer captures this Driver and the counters by reference, so they must outlive
    // WinMain's loop, which returns here.
    Driver driver;
    driver._logPath = _dataFolder + "/log.htm";
    std::size_t current = 0;
    bool closing = false;
    bool failed = false;
    // Pushes one SDL_QUIT however often it is called, as a user closing the window would.
    const auto close = [&closing] {
        if (closing)
            return;
        closing = true;
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    };

    Core::Application::SetFrameObserver([&] {
        // The first frame adds no time, so Seconds starts at 0; each later frame adds the capped
        // frame step.
        if (driver._frame++ > 0)
            driver._seconds += Core::Application::FrameStep();
        if (closing)
            return;
        // After the last step, the game is closed on the next frame.
        if (current >= steps.size()) {
            close();
            return;
        }
        for (const Watch& watch : watches)
            if (watch.fromStep <= current)
                watch.action(driver);
        const Entry& entry = steps[current];
        // On success, the next step first runs in the next frame, with its clock starting now.
        if (entry.step(driver)) {
            ++current;
            driver._stepStart = driver._seconds;
        } else if (driver.StepSeconds() > entry.timeout) {
            ADD_FAILURE() << "step \"" << entry.what << "\" did not finish within " << entry.timeout
                          << " s (random seed " << _seed << ")";
            failed = true;
            close();
        }
    });

    if (chdir(_startFolder.c_str()) != 0) {
        ADD_FAILURE() << "cannot enter " << _startFolder;
        return false;
    }
    // WinMain takes a writable char*, so this is an array rather than a literal.
    char commandLine[] = "";
    Core::Application::SetMaxFrameStep(kMaxFrameStep);
    // With full steps, the minimum equals the maximum, so every frame counts exactly
    // kMaxFrameStep.
    Core::Application::SetMinFrameStep(_fullSteps ? kMaxFrameStep : 0.0f);
    Core::Application::SetFramePacing(_paced);
    FixClockSeed(_seed);
    WinMain(nullptr, nullptr, commandLine, 1);
    UnfixClockSeed();
    // The application's defaults are restored once the game has returned.
    Core::Application::SetMaxFrameStep(0.0f);
    Core::Application::SetMinFrameStep(0.0f);
    Core::Application::SetFramePacing(true);
    Core::Application::SetFrameObserver(nullptr);

    // The run may stop on an unfinished step only when it is the last one and was queued as ending
    // the game or possibly ending it. With no steps, the first test is false and the second check
    // never indexes.
    const bool endedAsAsked = current + 1 == steps.size() && (steps[current].endsGame || steps[current].mayEndGame);
    // A timeout that was already reported is not reported again.
    if (!failed && current < steps.size() && !endedAsAsked) {
        ADD_FAILURE() << "the game ended before step \"" << steps[current].what << "\"";
        failed = true;
    }
    return !failed;
}

std::string DemoSession::Log() const
{
    return ReadFile(_dataFolder + "/log.htm");
}

std::vector<std::string> DemoSession::ErrorLines() const
{
    std::vector<std::string> errors;
    const std::string log = Log();
    std::size_t from = 0;
    while (from < log.size()) {
        // The log splits at "<BR>", and from skips its four characters; text after the last "<BR>"
        // counts as a line.
        std::size_t end = log.find("<BR>", from);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(from, end - from);
        // Only lines carrying the red colour attribute count as errors; their tags are stripped.
        if (line.find("Color = Red") != std::string::npos)
            errors.push_back(StripTags(line));
        from = end + 4;
    }
    return errors;
}

void DemoSession::ExpectNoErrorLines() const
{
    for (const std::string& line : ErrorLines())
        ADD_FAILURE() << "log.htm: " << line;
}

} // namespace DemoTest
