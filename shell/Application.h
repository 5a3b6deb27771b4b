#pragma once

#include "shell/FramePacer.h"
#include "shell/QpcTimer.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class RectangleTexture;

namespace Core {

class Window;

// Frames per second: the number of frames in each accumulated second of steps.
struct FpsCounter {
    float accumulator = 0.0f;
    int frames = 0;
    int shown = 0;
    void AddStep(float dt);
};

// The one application object: brings the engine up, runs the main loop until the window closes,
// and saves and releases everything at the end.
class Application {
public:
    explicit Application(bool fullscreen);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    void Run();
    // Called after each frame is drawn, before it is presented: the end-to-end tests drive the running
    // game from here.
    static void SetFrameObserver(std::function<void()> observer);
    // Called after each present (of a splash frame, the loading picture or a frame of the loop), before
    // the wait that holds it to the display's refresh: the end-to-end tests count the presents.
    static void SetPresentObserver(std::function<void()> observer);
    // The longest step one frame may count (0: as measured). The end-to-end tests cap it, so that a loaded
    // machine slows the game down instead of letting it skip time between two injected inputs.
    static void SetMaxFrameStep(float seconds);
    // The shortest step one frame may count (0: as measured). Set to the longest too, every frame counts
    // that step: a test's game then runs ahead of the clock where frames come faster.
    static void SetMinFrameStep(float seconds);
    // The step the current frame counts.
    static float FrameStep();
    // Whether the main loop holds a window's frames to the display's refresh where presents do not
    // (on by default); the end-to-end tests step the game themselves and turn it off.
    static void SetFramePacing(bool on);
    void Shutdown();
    void DestroyWindow();
    void UpdateSystemCursor();
    void LoadKeyMap();
    void ShowSplashScreens();
    // The display switch of the scripts' SetFullscreenMode (0) and SetWindowedMode (1): the time
    // it takes does not count as frame time.
    void SwitchDisplayMode(int mode);
    // Runs the key script of a virtual-key code (developer key map).
    void RunKeyScript(int virtualKey);

    std::unique_ptr<Window> _window;
    bool _fullscreen = false;
    bool _customCursorShown = false;
    bool _loadingRedraw = true;
    bool _running = false;
    // A close came (window, Alt+F4, scripts); one that comes before the loop keeps it from starting.
    bool _closeRequested = false;
    std::array<std::string, 91> _keyScripts;
    bool _customCursorOption = false;
    bool _inactive = false;
    bool _devMode = false;
    std::vector<std::unique_ptr<RectangleTexture>> _splashes;
    std::unique_ptr<RectangleTexture> _widescreenLeft;
    std::unique_ptr<RectangleTexture> _widescreenRight;
    QpcTimer _timer;

    FpsCounter _fps;
    long _framesDrawn = 0;
    FramePacer _pacer;

private:
    void RunFrame();
    // After each present: waits out what is left of the display's refresh period, where needed.
    void PaceFrame();
    void DrawLoadingFrame();
    void DrawCursor();
    // Every frame starts on the whole back buffer with the 800 x 600 virtual screen set up; in a
    // full screen that is not 4:3 it is centred between margins of _marginX or _marginY units.
    void FrameSetUp();
    void FrameEnd();
    void SetBlendStates();
    void DrawSplash(RectangleTexture& picture, float alpha, bool last);
    void DrawLoadingPicture();
    void LoadWidescreenArt();
    void DrawWidescreenArt();
    void DrawFadeOverlay();
    void ReleaseTextures();

    float _marginX = 0.0f;
    float _marginY = 0.0f;
    int _sideArtWidth = 0;
};

// Reads the developer key map: the script of each "Key" element under the code of the first byte
// of its "key" attribute, for codes 0..90. False when the file cannot be loaded.
bool LoadKeyScripts(const std::string& path, std::array<std::string, 91>& scripts);

// The window title from the settings: the edition's name, or "appName" when it is set.
std::string MakeWindowTitle(bool collectors, const std::string& publisher, const std::string& appName);

// Opacity of a splash picture t seconds (already sped up by 1.2) after it appeared: fades in over
// one unit, stays until 3, fades out until 4.
float SplashAlpha(float t);
// Whether the splash loop moves on: the last picture stays once it has faded in.
bool SplashFinished(float t, bool last);
// The splash pictures in showing order: the optional ones that exist, then the loading picture.
std::vector<std::string> SplashPicturePaths();

} // namespace Core

extern Core::Application* g_App;
extern std::string g_WindowTitle; // UTF-8
extern bool g_WidescreenShown;
extern bool g_ScreenFadeActive;
extern float g_ScreenFadeAlpha;
extern bool g_DrawLoadingSplash;
extern RectangleTexture* g_LoadingSplash;
extern RectangleTexture* g_WidescreenLeft;
extern RectangleTexture* g_WidescreenRight;
struct BannerPosition {
    int x;
    int y;
};
extern BannerPosition g_BannerPosition;
