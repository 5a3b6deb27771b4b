#include "shell/Application.h"

#include "foundation/FileUtils.h"
#include "foundation/XmlReaders.h"
#include "menu/MouseMotion.h"
#include "platform/system/Clock.h"
#include "platform/system/SystemWindow.h"
#include "shell/ApplicationGuiHost.h"
#include "shell/Cursor.h"
#include "shell/EngineSeams.h"
#include "log/HtmlLog.h"
#include "shell/InputState.h"
#include "shell/SingleInstance.h"
#include "shell/Window.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "gui/BannerSlot.h"
#include "sound/SoundSystemImpl.h"

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <thread>

Core::Application* g_App = nullptr;
std::string g_WindowTitle;
bool g_WidescreenShown = false;
bool g_ScreenFadeActive = false;
float g_ScreenFadeAlpha = 0.0f;
bool g_DrawLoadingSplash = true;
RectangleTexture* g_LoadingSplash = nullptr;
RectangleTexture* g_WidescreenLeft = nullptr;
RectangleTexture* g_WidescreenRight = nullptr;
BannerPosition g_BannerPosition = {337, 5};

namespace Core {

namespace {

constexpr int kKeyScriptCount = 91;
// An inactive window waits for messages this long before it looks for a second start again.
constexpr int kInactiveWaitMilliseconds = 100;
// An active window looks for a second start as often: each look is a system call, some tens of
// microseconds a frame when it looked every frame.
constexpr double kRaiseCheckSeconds = kInactiveWaitMilliseconds / 1000.0;

ApplicationGuiHost g_GuiHost;
constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFF;

// A colour with the alpha of a 0..255 float, taken modulo 256 as the byte it is stored in.
D3DCOLOR WithAlpha(D3DCOLOR rgb, float alpha)
{
    return (static_cast<D3DCOLOR>(static_cast<int>(alpha)) & 0xFF) << 24 | (rgb & 0xFFFFFF);
}

// The black bars above and below a letter-boxed game, untextured, in the current colour.
void DrawBars(float marginX, float marginY)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.UnbindTexture();
    device.DrawQuad(static_cast<int>(-marginX), kVirtualScreenHeight, kVirtualScreenWidth, static_cast<int>(marginY + 2.0f));
    device.DrawQuad(static_cast<int>(-marginX), static_cast<int>(-marginY), kVirtualScreenWidth, static_cast<int>(marginY));
    device.RebindTexture();
}

// A picture loaded and uploaded at once; null when it cannot be decoded.
std::unique_ptr<RectangleTexture> LoadPicture(const std::string& path)
{
    auto texture = std::make_unique<RectangleTexture>();
    texture->Load(path);
    if (texture->GetWidth() <= 0 || texture->GetHeight() <= 0)
        return nullptr;
    texture->Upload(true);
    return texture;
}

// A texture drawn centred on (400, 300) at the given scale, in the current vertex colour.
void DrawCentred(RectangleTexture& texture, float scaleX, float scaleY)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    const float width = static_cast<float>(texture.GetWidth());
    const float height = static_cast<float>(texture.GetHeight());
    device.PushMatrix();
    const float centre[3] = {400.0f, 300.0f, 0.0f};
    device.Translate(centre);
    texture.Bind();
    device.DrawTexture(static_cast<int>(-width * scaleX / 2), static_cast<int>(-height * scaleY / 2),
                       static_cast<int>(width * scaleX), static_cast<int>(height * scaleY), 0.0f, 1.0f, 0.0f, 1.0f);
    device.PopMatrix();
}

} // namespace

std::string MakeWindowTitle(bool collectors, const std::string& publisher, const std::string& appName)
{
    if (!appName.empty())
        return appName;
    return collectors && publisher != "vorsk" ? "Orvanthe Collector's Edition" : "Orvanthe";
}

void FpsCounter::AddStep(float dt)
{
    accumulator += dt;
    if (accumulator >= 1.0f) {
        accumulator -= 1.0f;
        shown = frames;
        frames = 0;
    }
}

float SplashAlpha(float t)
{
    if (t < 1.0f)
        return t;
    if (t <= 3.0f)
        return 1.0f;
    if (t < 4.0f)
        return 4.0f - t;
    return 1.0f;
}

bool SplashFinished(float t, bool last)
{
    return last ? t > 1.0f : t > 4.0f;
}

std::vector<std::string> SplashPicturePaths()
{
    std::vector<std::string> paths;
    for (const char* optional : {"../fsdata/splash2.jpg", "../fsdata/splash1.jpg"}) {
        if (FileExists(optional))
            paths.push_back(optional);
    }
    paths.push_back("../screenbranding/splash1.jpg");
    return paths;
}

bool LoadKeyScripts(const std::string& path, std::array<std::string, 91>& scripts)
{
    TiXmlDocument document;
    if (!LoadXmlFile(document, path) || document.RootElement() == nullptr)
        return false;
    for (const TiXmlElement* key = document.RootElement()->FirstChildElement("Key"); key != nullptr;
         key = key->NextSiblingElement("Key")) {
        std::string name;
        std::string script;
        ReadXmlString(key, "key", &name);
        ReadXmlString(key, "script", &script);
        // Letters and digits name their keys by their upper-case codes; an empty name is code 0.
        const int code = name.empty() ? 0 : static_cast<signed char>(name[0]);
        if (code >= 0 && code < kKeyScriptCount)
            scripts[static_cast<size_t>(code)] = script;
    }
    return true;
}

Application::Application(bool fullscreen)
{
    g_App = this;
    SetGuiHost(&g_GuiHost);
    Seam::DrawPreSeedValues();
    SeedRandom();
    Seam::RegisterEngineServices();

    const Seam::ProfileOptions options = Seam::GetProfileOptions();
    g_WindowTitle = MakeWindowTitle(options.collectors, options.publisher, options.appName);

    _inactive = false;
    _fullscreen = fullscreen;
    g_WidescreenShown = fullscreen;
    _customCursorOption = options.customCursor;
    _devMode = options.devMode;

    _window = std::make_unique<Window>(!fullscreen);
    // From the first splash frame on, every present is held to the display's refresh.
    _pacer = FramePacer(Platform::GetRefreshRate(_window->GetHandle()));

    if (_devMode)
        LoadKeyMap();

    _customCursorShown = _customCursorOption;
    g_Cursor.LoadTextures();
    Platform::SetSystemCursor(Platform::SystemCursor::Arrow);
    UpdateSystemCursor();

    ShowSplashScreens();
    g_ScreenFadeActive = false;
    Seam::LoadArtefacts();
    Seam::RunStartScript();
    LoadWidescreenArt();
    // A close during start-up ("start.lua" may close) leaves no window to switch.
    if (!g_WindowDestroyed)
        Seam::RunDisplayModeScript(_fullscreen);
}

Application::~Application()
{
    ReleaseTextures();
    g_LoadingSplash = nullptr;
    g_WidescreenLeft = nullptr;
    g_WidescreenRight = nullptr;
    _window.reset();
    if (g_App == this) {
        g_App = nullptr;
        SetGuiHost(nullptr);
    }
}

void Application::LoadKeyMap()
{
    if (!LoadKeyScripts("KeyMap.xml", _keyScripts))
        LogError("Can't load KeyMap.xml!");
}

void Application::RunKeyScript(int virtualKey)
{
    if (virtualKey < 0 || virtualKey >= kKeyScriptCount)
        return;
    const std::string& script = _keyScripts[static_cast<size_t>(virtualKey)];
    if (!script.empty())
        Seam::RunScriptString(script);
}

void Application::ShowSplashScreens()
{
    _splashes.clear();
    for (const std::string& path : SplashPicturePaths()) {
        // A picture that cannot be loaded is left out rather than shown empty.
        if (auto picture = LoadPicture(path))
            _splashes.push_back(std::move(picture));
        else
            LogError("Can't load splash picture " + path);
    }

    _timer.Reset();
    const size_t count = _splashes.size();
    for (size_t i = 0; i < count && !g_WindowDestroyed;) {
        const bool last = i + 1 == count;
        const float t = _timer.GetElapsed() * 1.2f;
        g_LoadingSplash = _splashes[i].get();
        FrameSetUp();
        SetBlendStates();
        DrawSplash(*_splashes[i], SplashAlpha(t), last);
        FrameEnd();
        // Keeps the window system from taking the window for hung; nothing is handled meanwhile.
        Platform::PumpWindowMessages();
        if (SplashFinished(t, last)) {
            ++i;
            _timer.Reset();
        }
    }
}

void Application::DrawSplash(RectangleTexture& picture, float alpha, bool last)
{
    // The loading picture keeps its shape at the full virtual height; the others fill the back buffer.
    const float height = static_cast<float>(picture.GetHeight());
    const float scaleY = last ? kVirtualScreenHeight / height : (2.0f * _marginY + kVirtualScreenHeight) / height;
    const float scaleX = last ? scaleY : (2.0f * _marginX + kVirtualScreenWidth) / static_cast<float>(picture.GetWidth());
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.SetVertexColor(WithAlpha(kOpaqueWhite, alpha * 255.0f));
    DrawCentred(picture, scaleX, scaleY);
    device.SetVertexColor(kOpaqueWhite);
}

void Application::DrawLoadingPicture()
{
    if (g_LoadingSplash == nullptr || g_LoadingSplash->GetHeight() <= 0)
        return;
    const float scale = kVirtualScreenHeight / static_cast<float>(g_LoadingSplash->GetHeight());
    DrawCentred(*g_LoadingSplash, scale, scale);
}

void Application::LoadWidescreenArt()
{
    _widescreenLeft = LoadPicture("textures/WidescreenLeft.png");
    _widescreenRight = LoadPicture("textures/WidescreenRight.png");
    g_WidescreenLeft = _widescreenLeft.get();
    g_WidescreenRight = _widescreenRight.get();
    _sideArtWidth = g_WidescreenLeft != nullptr ? g_WidescreenLeft->GetWidth() : 0;
}

namespace {
std::function<void()> g_FrameObserver;
std::function<void()> g_PresentObserver;
float g_MaxFrameStep = 0.0f;
float g_MinFrameStep = 0.0f;
float g_FrameStep = 0.0f;
bool g_FramePacing = true;

double ClockSeconds()
{
    return double(Platform::QueryCounter()) / double(Platform::CounterFrequency());
}
} // namespace

void Application::SetFrameObserver(std::function<void()> observer)
{
    g_FrameObserver = std::move(observer);
}

void Application::SetPresentObserver(std::function<void()> observer)
{
    g_PresentObserver = std::move(observer);
}

void Application::SetMaxFrameStep(float seconds)
{
    g_MaxFrameStep = std::max(seconds, 0.0f);
}

void Application::SetMinFrameStep(float seconds)
{
    g_MinFrameStep = std::max(seconds, 0.0f);
}

float Application::FrameStep()
{
    return g_FrameStep;
}

void Application::SetFramePacing(bool on)
{
    g_FramePacing = on;
}

void Application::PaceFrame()
{
    if (!g_FramePacing)
        return;
    const double wait = _pacer.AfterPresent(ClockSeconds());
    if (wait > 0.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void Application::Run()
{
    g_Log.WriteColored("Start main loop", "Blue");
    // A close that came before the loop (during start-up) is honoured.
    _running = !g_WindowDestroyed && !_closeRequested;
    _timer.Reset();
    Seam::StartControllers();
    _fps = FpsCounter();

    double nextRaiseCheck = 0.0;
    while (_running) {
        // A second start of the game asks this one to come to the front.
        const double now = ClockSeconds();
        if (now >= nextRaiseCheck) {
            nextRaiseCheck = now + kRaiseCheckSeconds;
            if (BringToFrontRequested())
                Platform::RaiseGameWindow(_window->GetHandle());
        }
        Platform::WindowMessage message;
        const bool taken = _inactive ? Platform::WaitWindowMessage(message, kInactiveWaitMilliseconds)
                                     : Platform::PeekWindowMessage(message);
        if (taken) {
            g_Cursor.ResetState();
            WindowProc(message);
            if (_loadingRedraw && _running)
                DrawLoadingFrame();
        } else if (!_inactive) {
            RunFrame();
        }
    }

    if (!g_WindowDestroyed && _window != nullptr)
        _window->Destroy();
}

void Application::RunFrame()
{
    if (Render::g_RenderDevice.IsDeviceLost())
        return;
    _loadingRedraw = false;
    g_Cursor.ResetState();

    Seam::DispatchMessages();
    if (!_running)
        return;
    Seam::BroadcastMouseMove(g_Input._x, g_Input._y);
    Seam::SpliceControllers();

    // The step is clamped before it counts anywhere: a negative one would shrink the play time.
    float dt = ClampFrameStep(_timer.GetElapsed());
    if (g_MaxFrameStep > 0.0f)
        dt = std::min(dt, g_MaxFrameStep);
    dt = std::max(dt, g_MinFrameStep);
    g_FrameStep = dt;
    Seam::AddActivePlayerTime(dt);
    _fps.AddStep(dt);
    _timer.Reset();
    // Once per frame, after the mouse move went out, so every reader of the frame sees one move.
    MouseMotion::Instance().Update(dt, g_Input._x, g_Input._y);

    Seam::UpdateControllers(dt);
    g_SoundSystem.Update(dt);
    Seam::SpliceControllers();
    if (!_running)
        return;

    FrameSetUp();
    g_BannerPosition = {337, 5};
    g_MainBannerPos = GamePoint{g_BannerPosition.x, g_BannerPosition.y};
    if (g_DrawLoadingSplash) {
        DrawLoadingPicture();
        Seam::UpdateLayers(dt);
        Seam::DrawLayers();
    } else {
        Seam::UpdateLayers(dt);
        Seam::DrawLayers();
        if (g_WidescreenShown)
            DrawWidescreenArt();
        if (g_ScreenFadeActive)
            DrawFadeOverlay();
        Seam::UpdateMenuWidget(dt, "MainBanner");
        Seam::DrawMenuWidget("MainBanner");
    }

    DrawCursor();
    if (_devMode) {
        Render::g_RenderDevice.SetFont("arial");
        Render::g_RenderDevice.DrawText(795, 570, "fps " + std::to_string(_fps.shown), 1.0f, 1, false);
    }
    // The drawn frame is still in the back buffer here, for a test's screenshot.
    if (g_FrameObserver)
        g_FrameObserver();
    FrameEnd();
    ++_fps.frames;
    ++_framesDrawn;
    Seam::SpliceControllers();
}

void Application::DrawCursor()
{
    if (g_Input._pressed && g_Cursor._hover) {
        g_Cursor._pressed = true;
        g_Cursor._current = &g_Cursor._press;
    }
    SetBlendStates();
    UpdateSystemCursor();
    if (_customCursorShown)
        g_Cursor.Draw(g_Input._x, g_Input._y);
    else
        Platform::SetSystemCursor(g_Cursor.IsHand() ? Platform::SystemCursor::Hand : Platform::SystemCursor::Arrow);
}

void Application::DrawLoadingFrame()
{
    FrameSetUp();
    DrawLoadingPicture();
    FrameEnd();
}

void Application::FrameSetUp()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.BeginFrame();
    device.SetVirtualScreen();
    device.SetBackBufferViewport();

    _marginX = 0.0f;
    _marginY = 0.0f;
    if (!_fullscreen || (!device.IsWiderThan4x3() && !device.IsNarrowerThan4x3()))
        return;
    Render::ScreenRect visible{};
    device.GetVisibleScreenRect(visible);
    _marginX = visible.left;
    _marginY = visible.top;
    device.SetOrtho(2.0f * _marginX + kVirtualScreenWidth, 2.0f * _marginY + kVirtualScreenHeight);
    const float offset[3] = {_marginX, _marginY, 0.0f};
    device.Translate(offset);
    device.SetBackBufferViewport();
}

void Application::FrameEnd()
{
    Render::g_RenderDevice.PopVirtualScreen();
    Render::g_RenderDevice.EndFrame();
    if (g_PresentObserver)
        g_PresentObserver();
    PaceFrame();
}

void Application::SetBlendStates()
{
    // Blending on, "source alpha" over "inverse source alpha".
    Render::g_RenderDevice.SetAlphaBlending(true);
    Render::g_RenderDevice.SetBlendMode(0);
}

void Application::DrawWidescreenArt()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    // While a fade runs, the pictures take the colour the layers left.
    if (!g_ScreenFadeActive)
        device.SetVertexColor(WithAlpha(kOpaqueWhite, g_ScreenFadeAlpha));
    if (g_WidescreenLeft != nullptr) {
        g_WidescreenLeft->Bind();
        device.DrawTexture(-_sideArtWidth, 0, _sideArtWidth, g_WidescreenLeft->GetHeight(), 0.0f, 1.0f, 0.0f, 1.0f);
    }
    if (g_WidescreenRight != nullptr) {
        g_WidescreenRight->Bind();
        device.DrawTexture(kVirtualScreenWidth, 0, g_WidescreenRight->GetWidth(), g_WidescreenRight->GetHeight(), 0.0f, 1.0f, 0.0f,
                           1.0f);
    }
    device.SetVertexColor(WithAlpha(0, g_ScreenFadeAlpha));
    DrawBars(_marginX, _marginY);
    device.SetVertexColor(kOpaqueWhite);
}

void Application::DrawFadeOverlay()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.SetVertexColor(WithAlpha(0, 255.0f - g_ScreenFadeAlpha));
    device.UnbindTexture();
    device.DrawQuad(-_sideArtWidth, 0, _sideArtWidth, kVirtualScreenHeight);
    device.DrawQuad(kVirtualScreenWidth, 0, _sideArtWidth, kVirtualScreenHeight);
    DrawBars(_marginX, _marginY);
    device.SetVertexColor(kOpaqueWhite);
}

void Application::UpdateSystemCursor()
{
    // The window system's pointer focus is the client area alone, caption excluded. Without its
    // pictures the game's own cursor cannot show, so the system's stays.
    const bool wanted = _customCursorOption && g_Cursor.HasTextures();
    if (_fullscreen)
        _customCursorShown = wanted;
    else
        _customCursorShown = wanted && _window != nullptr && Platform::IsPointerInClient(_window->GetHandle());
    Platform::ShowSystemCursor(!_customCursorShown);
}

void Application::SwitchDisplayMode(int mode)
{
    _timer.BeginPause();
    if (_window != nullptr) {
        _window->SetDisplayMode(mode);
        // The window may now be on a display of another refresh rate.
        _pacer = FramePacer(Platform::GetRefreshRate(_window->GetHandle()));
    }
    _timer.EndPause();
}

void Application::ReleaseTextures()
{
    g_Cursor.ReleaseTextures();
    for (const auto& splash : _splashes)
        splash->Release();
    for (RectangleTexture* side : {g_WidescreenLeft, g_WidescreenRight}) {
        if (side != nullptr)
            side->Release();
    }
}

void Application::DestroyWindow()
{
    if (_window != nullptr)
        _window->Destroy();
}

void Application::Shutdown()
{
    Seam::SaveProfiles();
    // Textures go first, while the device and its context still exist; after the device nothing is left
    // for the exit to delete.
    Seam::TearDownScreens();
    Seam::ReleaseAllTextures();
    ReleaseTextures();
    g_Log.WriteColored("Application shutdown!", "DarkBlue");
    Platform::ShowSystemCursor(true);
    if (_window != nullptr)
        _window->ReleaseDevice();
}

} // namespace Core
