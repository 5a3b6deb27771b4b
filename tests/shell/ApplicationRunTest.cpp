/*
 * Runs the real application with its SDL window, render device and sound, and checks shutdown
 * order, the main loop and how window messages are handled. Each test logs to log.htm in its own
 * temporary folder and reads the file back to check which lines were written and in what order.
 * The loop is driven by events pushed onto the SDL queue: before Run, from the per-frame observer,
 * or from an SDL timer. Window messages are passed straight to WindowProc, with no loop running.
 * Probe controllers and widgets record in g_Departures whether the render device was still ready
 * when they were destroyed.
 */
#include "shell/Application.h"
#include "gui/ControllerManager.h"
#include "gui/EffectObserver.h"
#include "gui/GUIManager.h"
#include "gui/IController.h"
#include "gui/ScreenImpl.h"
#include "gui/Widget.h"
#include "gui/WidgetFactory.h"
#include "profile/GameInfo.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "shell/InputState.h"
#include "shell/Window.h"
#include "sound/SoundSystemImpl.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string, so the log checks then find nothing.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void PushAltKey(SDL_Keycode key, SDL_Scancode scancode)
{
    // Sets both the key code and the scancode, with left Alt held.
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&event);
}

// Has the signature of an SDL timer callback; returning 0 tells SDL not to run the timer again.
Uint32 PushAltEnter(Uint32, void*)
{
    PushAltKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    return 0;
}

// A termination request (SIGTERM, session end).
Uint32 PushWindowClose(Uint32, void*)
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    return 0;
}

// The user's click on the close box.
Uint32 PushCloseBox(Uint32, void*)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
    return 0;
}

class ApplicationRun : public testing::Test {
protected:
    void SetUp() override
    {
        // The log and any test files go in a folder that is removed when the pointer is reset.
        _folder = std::make_unique<TempFolder>("application_run");
        _logPath = *_folder / "log.htm";
        g_Log.Open(_logPath, true);
    }

    // The log is closed first: a later line would otherwise bring the file back.
    void TearDown() override
    {
        g_Log.Open("", false);
        _folder.reset();
    }

    std::string Log() const { return ReadFile(_logPath); }

    std::unique_ptr<TempFolder> _folder;
    std::string _logPath;
};

// What shutdown met, in order: each probe notes whether the render device was still there when it went.
std::vector<std::string> g_Departures;

std::string Departure(const std::string& who)
{
    // Called from destructors, so each entry shows whether the render device was already released.
    return who + (Render::g_RenderDevice.IsReady() ? " before the device" : " after the device");
}

// Never finishes, so only shutdown can remove it, and its destructor records when that happens.
class DepartingController : public IController {
public:
    DepartingController() : IController("Departing") {}
    ~DepartingController() override { g_Departures.push_back(Departure("controller")); }
    void Update(float) override {}
    bool IsFinished() override { return false; }
};

// It keeps the effect it started, as the field's bomb squares keep their fuses, and may touch it as it goes.
class DepartingWidget : public Widget {
public:
    // The XML element is not read; the widget starts a "Sparks" effect as soon as it is built.
    DepartingWidget(const std::string& name, const TiXmlElement&) : Widget(name), _effect(AddEffect("Sparks")) {}
    ~DepartingWidget() override
    {
        // Records whether the effect it started was still running when the widget went.
        g_Departures.push_back(Departure("widget") +
                               (g_EffectObserver.IsRunning(_effect) ? " with its effect" : " after its effect"));
    }

private:
    IEffect* _effect;
};

} // namespace

TEST_F(ApplicationRun, ShutdownEndsControllersAndScreensBeforeTheDeviceAndLeavesNothingBehind)
{
    g_Departures.clear();
    Core::Application application(false);
    ASSERT_TRUE(Render::g_RenderDevice.IsReady());
    // The type must be registered before loading, or the "DepartingWidget" tag in the XML could
    // not be built.
    RegisterWidgetType("DepartingWidget", &CreateWidget<DepartingWidget>);
    g_GUIManager.LoadLayers(_folder->Write(
        "departing.xml", R"(<GUI><Layer name="Departing"><Controls><DepartingWidget name="W"/></Controls></Layer></GUI>)"));
    ASSERT_NE(g_GUIManager.getLayer("Departing"), nullptr);
    g_Screen.pushLayer(g_GUIManager.getLayer("Departing"));
    g_ControllerManager.addController(new DepartingController);
    g_ControllerManager.AcceptNew();
    // Shutdown destroys both the active controller and this pending one, which gives the two
    // "controller" entries.
    g_ControllerManager.addController(new DepartingController);  // still waiting to join

    application.Shutdown();
    // All controllers go first, then the screens, and all of it happens while the device is still
    // ready.
    EXPECT_EQ(g_Departures, (std::vector<std::string>{"controller before the device", "controller before the device",
                                                       "widget before the device with its effect"}));
    EXPECT_FALSE(Render::g_RenderDevice.IsReady());
    EXPECT_EQ(g_ControllerManager.ActiveCount() + g_ControllerManager.PendingCount(), 0u);
    EXPECT_EQ(g_GUIManager.getLayer("Departing"), nullptr) << "no screen is left for the exit to delete";
    EXPECT_EQ(g_EffectObserver.RunningCount(), 0u);
}

TEST_F(ApplicationRun, DrawsFramesSwitchesOnAltEnterAndEndsOnClose)
{
    Core::Application application(false);
    ASSERT_NE(application._window->GetHandle(), nullptr);
    EXPECT_EQ(g_DisplayMode, 1);
    EXPECT_EQ(g_App, &application);
    EXPECT_TRUE(Render::g_RenderDevice.IsReady());

    // Counted in drawn frames, not wall time, so a loaded machine cannot close the window too early.
    long frames = 0;
    // Alt+Enter on frame 3 switches to fullscreen, and the quit on frame 8 ends Run. The observer
    // is cleared after Run so later tests do not call it.
    Core::Application::SetFrameObserver([&frames] {
        if (++frames == 3)
            PushAltEnter(0, nullptr);
        else if (frames == 8)
            PushWindowClose(0, nullptr);
    });
    application.Run();
    Core::Application::SetFrameObserver(nullptr);

    // g_DisplayMode is 1 while windowed and 0 in fullscreen, as this test and
    // AltF4ClosesAndAltEnterTwiceReturnsToTheWindow assert.
    EXPECT_EQ(g_DisplayMode, 0);
    EXPECT_TRUE(application._fullscreen);
    EXPECT_GT(application._framesDrawn, 2);
    EXPECT_FALSE(application._running);

    application.Shutdown();
    EXPECT_FALSE(Render::g_RenderDevice.IsReady());
    application.Shutdown(); // a second shutdown releases nothing twice

    const std::string log = Log();
    // The system information is logged before the loop starts, and the shutdown line comes after
    // it.
    const auto info = log.find("System information");
    const auto start = log.find("Start main loop");
    const auto end = log.find("Application shutdown!");
    ASSERT_NE(info, std::string::npos);
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LT(info, start);
    EXPECT_LT(start, end);
    EXPECT_NE(log.find("OS: "), std::string::npos);
    EXPECT_NE(log.find("K total, "), std::string::npos);
}

TEST_F(ApplicationRun, CloseBeforeTheLoopIsHonoured)
{
    Core::Application application(false);
    // The window is gone before Run, so Run returns without drawing a frame.
    application.DestroyWindow();
    EXPECT_TRUE(g_WindowDestroyed);
    application.Run();
    EXPECT_EQ(application._framesDrawn, 0);
    EXPECT_FALSE(application._running);
    application.Shutdown();
    EXPECT_NE(Log().find("Application shutdown!"), std::string::npos);
}

TEST_F(ApplicationRun, AltF4ClosesAndAltEnterTwiceReturnsToTheWindow)
{
    Core::Application application(false);
    // Both Alt+Enter events are queued before Alt+F4; they toggle fullscreen twice, back to the
    // window, and then Alt+F4 destroys the window and ends the loop.
    for (int i = 0; i < 2; ++i)
        PushAltEnter(0, nullptr);
    PushAltKey(SDLK_F4, SDL_SCANCODE_F4);
    application.Run();
    EXPECT_EQ(g_DisplayMode, 1);
    EXPECT_FALSE(application._fullscreen);
    EXPECT_TRUE(g_WindowDestroyed);
    application.Shutdown();
}

TEST_F(ApplicationRun, DeactivationPausesTheSoundAndStopsFrames)
{
    Core::Application application(false);
    EXPECT_TRUE(g_SoundSystem.IsStarted());

    Platform::WindowMessage message;
    message.type = Platform::MessageType::Deactivate;
    // Deactivation marks the application inactive and pauses the sound; activation reverses both.
    Core::WindowProc(message);
    EXPECT_TRUE(application._inactive);
    EXPECT_TRUE(g_SoundSystem.IsPaused());

    message.type = Platform::MessageType::Activate;
    Core::WindowProc(message);
    EXPECT_FALSE(application._inactive);
    EXPECT_FALSE(g_SoundSystem.IsPaused());

    message.type = Platform::MessageType::Close;
    // Close stops the sound system, so the following Run draws nothing.
    Core::WindowProc(message);
    EXPECT_FALSE(g_SoundSystem.IsStarted());
    application.Run();
    EXPECT_EQ(application._framesDrawn, 0);
    application.Shutdown();
}

TEST_F(ApplicationRun, MouseMessagesReachTheVirtualScreen)
{
    Core::Application application(false);
    const auto send = [](Platform::MessageType type, int x = 0, int y = 0, int wheel = 0) {
        Platform::WindowMessage message;
        message.type = type;
        message.x = x;
        message.y = y;
        message.wheelDelta = wheel;
        Core::WindowProc(message);
    };
    // y is flipped: window row 0 gives 599, and row 599 gives 0.
    send(Platform::MessageType::MouseMove, 0, 0);
    EXPECT_EQ(g_Input._x, 0);
    EXPECT_EQ(g_Input._y, 599);
    send(Platform::MessageType::MouseMove, 799, 599);
    EXPECT_EQ(g_Input._x, 799);
    EXPECT_EQ(g_Input._y, 0);

    send(Platform::MessageType::LButtonDown);
    EXPECT_TRUE(g_Input._pressed);
    EXPECT_FALSE(g_Input._rightButton);
    send(Platform::MessageType::RButtonDown);
    EXPECT_TRUE(g_Input._rightButton);
    // Releasing the right button clears both the pressed flag and the right-button flag.
    send(Platform::MessageType::RButtonUp);
    EXPECT_FALSE(g_Input._pressed);
    EXPECT_FALSE(g_Input._rightButton);

    send(Platform::MessageType::MouseWheel, 0, 0, 60);
    EXPECT_EQ(g_Input._wheelRemainder, 60);
    // 60 + 60 = 120 is used up as a whole step and leaves a remainder of 0.
    send(Platform::MessageType::MouseWheel, 0, 0, 60);
    EXPECT_EQ(g_Input._wheelRemainder, 0);
    application.Shutdown();
}

TEST_F(ApplicationRun, DeveloperModeWithoutKeyMapLogsAndRuns)
{
    g_GameInfo.devMode = true;
    Core::Application application(false);
    // In developer mode the application looks for KeyMap.xml and logs that it cannot load it; the
    // close-box event 300 ms later ends the run.
    const SDL_TimerID close = SDL_AddTimer(300, PushCloseBox, nullptr);
    application.Run();
    SDL_RemoveTimer(close);
    EXPECT_GT(application._framesDrawn, 0);
    application.Shutdown();
    g_GameInfo.devMode = false;
    EXPECT_NE(Log().find("Can't load KeyMap.xml!"), std::string::npos);
}
