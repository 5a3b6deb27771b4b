#include "shell/EngineSeams.h"
#include "shell/RegisterGuiTypes.h"

#include "Movie/MovieHost.h"
#include "Movie/VideoPlayer.h"
#include "foundation/ShellGlobals.h"
#include "game/effects/BoardEffects.h"
#include "game/field/EndLevelManager.h"
#include "game/field/GameField.h"
#include "gui/ControllerManager.h"
#include "gui/EffectObserver.h"
#include "gui/GUIManager.h"
#include "gui/InputWidgets.h"
#include "gui/Layer.h"
#include "gui/MessageQueue.h"
#include "gui/ParticleEffectRunner.h"
#include "gui/RenderGuiPainter.h"
#include "gui/ScreenImpl.h"
#include "gui/TextBlock.h"
#include "gui/Widget.h"
#include "gui/WidgetFactory.h"
#include "menu/MenuEffect.h"
#include "menu/MusicFader.h"
#include "profile/AchievementPopups.h"
#include "profile/Artefact.h"
#include "profile/GameInfo.h"
#include "profile/ProfileHost.h"
#include "render/GfxFileInfo.h"
#include "render/LoadingHost.h"
#include "render/ParticleEffectLibrary.h"
#include "render/ResourceFile.h"
#include "render/ResourceManagerImpl.h"
#include "script/DisplayModeScript.h"
#include "script/LuaScript.h"
#include "script/ScriptAppHost.h"
#include "shell/Application.h"
#include "shell/Cursor.h"
#include "sound/SoundSystemImpl.h"
#include "widgets/FormattedText.h"
#include "widgets/WidgetHost.h"

namespace Core::Seam {

namespace {

// What the video widget needs of the profile store and the main loop.
class ApplicationMovieHost : public MovieHost {
public:
    bool IsActivePlayerNewcomer() override { return g_GameInfo.isNewcomer(); }
    void SetSideArtAlpha(float alpha) override { g_ScreenFadeAlpha = alpha; }
    void HideLoadingSplash() override { g_DrawLoadingSplash = false; }
    void UpdateMusicFader(float seconds) override { MusicFader::Instance().Update(seconds); }
};

// Neither loading nor saving the profiles is frame time.
void BeginFramePause()
{
    if (g_App != nullptr)
        g_App->_timer.BeginPause();
}

void EndFramePause()
{
    if (g_App != nullptr)
        g_App->_timer.EndPause();
}

// What resource loading needs of the application and the sound system; loading's log lines are for developers.
class ApplicationLoadingHost : public LoadingHost {
public:
    bool IsDevMode() override { return g_App != nullptr && g_App->_devMode; }
    void BeginPause() override { BeginFramePause(); }
    void EndPause() override { EndFramePause(); }
    void AddSample(const SampleEntry& sample) override
    {
        g_SoundSystem.LoadSample(sample.id, sample.path, sample.mix, sample.scaleVolume);
    }
    void AddTrack(const TrackEntry& track) override
    {
        g_SoundSystem.LoadTrack(track.id, track.tag, track.path, track.useSoundVolume, track.scaleVolume);
    }
};

// What the profile store asks of the sound system, the main loop and the screens.
class ApplicationProfileHost : public ProfileHost {
public:
    void ShowWidescreen(bool show, bool restartFade) override
    {
        g_WidescreenShown = show;
        if (restartFade)
            g_ScreenFadeAlpha = 0.0f;
    }
    void BeginPause() override { BeginFramePause(); }
    void EndPause() override { EndFramePause(); }
    // The bonus-levels screen rebuilds its view; before the scripts load it there is nothing to tell.
    void ActivePlayerChanged() override
    {
        if (Layer* layer = g_GUIManager.getLayer("BonusLevels"))
            if (Widget* widget = layer->getWidget("BonusLevels"))
                widget->AcceptMessage(Message("Init"));
    }
    void PlaySample(const std::string& id) override { g_SoundSystem.PlaySample(id); }
};

// What the scripts' free functions need of the application object.
class ApplicationScriptHost : public ScriptAppHost {
public:
    void SetCustomCursor(bool on) override
    {
        if (g_App != nullptr)
            g_App->_customCursorOption = on;
    }
    void ResetSplash() override { g_DrawLoadingSplash = false; }
    void SwitchDisplayMode(int mode) override
    {
        if (g_App != nullptr)
            g_App->SwitchDisplayMode(mode);
    }
    void CloseApplication() override
    {
        if (g_App != nullptr)
            g_App->DestroyWindow();
    }
};

// What the widget set needs of the sound system, the cursor, the main loop and the game.
class ApplicationWidgetHost : public GUI::WidgetHost {
public:
    void PlaySample(const std::string& id) override { g_SoundSystem.PlaySample(id); }
    void FadeInTrack(const std::string& id, float seconds, bool loop) override
    {
        g_SoundSystem.FadeInTrack(id, seconds, loop);
    }
    void ShowCursorNormal() override { g_Cursor.ResetState(); }
    // The side art's alternate flag is the fade overlay's.
    void ShowSideArtWithFadeReset() override
    {
        g_WidescreenShown = true;
        g_ScreenFadeAlpha = 0.0f;
    }
    void ClearSideArtAlternate() override { g_ScreenFadeActive = false; }
    void DrawCollectingOverlay() override
    {
        if (ArtefactCollecting::s_current)
            ArtefactCollecting::s_current->Draw();
    }
};

} // namespace

// Layer stack and GUI input.

void DispatchMessages()
{
    g_Screen.DispatchMessages();
}

void UpdateLayers(float dt)
{
    g_Screen.Update(dt);
}

void DrawLayers()
{
    g_Screen.Draw();
}

void UpdateMenuWidget(float dt, const std::string& layer)
{
    g_Screen.UpdateMenuWidget(layer, dt);
}

void DrawMenuWidget(const std::string& layer)
{
    g_Screen.DrawMenuWidget(layer);
}

void BroadcastMouseMove(int x, int y)
{
    InputBroadcastMouseMove(GamePoint{x, y});
}

void BroadcastMouseDown(int x, int y, bool rightButton)
{
    InputBroadcastMouseDown(GamePoint{x, y}, rightButton ? MouseButton::Right : MouseButton::Left);
}

void BroadcastMouseUp(int x, int y)
{
    InputBroadcastMouseUp(GamePoint{x, y});
}

void BroadcastDoubleClick(int x, int y)
{
    InputBroadcastDoubleClick(GamePoint{x, y});
}

void BroadcastWheel(int step)
{
    InputBroadcastWheel(step);
}

void BroadcastKeyPress(int virtualKey)
{
    InputBroadcastKeyPress(virtualKey);
}

void BroadcastCharInput(unsigned character)
{
    InputBroadcastCharInput(static_cast<int>(character));
}

void PostMessage(const std::string& name)
{
    g_MessageQueue.Post(Message(name));
}

// Controllers.

void StartControllers()
{
    g_ControllerManager.AcceptNew();
    g_ControllerManager.addController(&g_EffectObserver);
}

void SpliceControllers()
{
    g_ControllerManager.AcceptIfDirty();
}

void UpdateControllers(float dt)
{
    g_ControllerManager.Update(dt);
}

// Start-up registrations and scripts.

void DrawPreSeedValues()
{
    MainMenuController::DrawStartLook();
}

void RegisterEngineServices()
{
    static RenderGuiPainter painter;
    static ApplicationMovieHost movieHost;
    static ApplicationWidgetHost widgetHost;
    static ApplicationProfileHost profileHost;
    static ApplicationLoadingHost loadingHost;
    static ApplicationScriptHost scriptHost;
    g_TextVariables["MaxCountry"] = "";
    RegisterGuiTypes();
    SetGuiPainter(&painter);
    InstallFormattedTextBlocks();
    GUI::SetWidgetHost(&widgetHost);
    SetEffectMaker(&MakeParticleEffect);
    SetMovieHost(&movieHost);
    GameField::SetStatisticsFolder([] { return g_DataFolder; });
    FieldEffects::SetMaker(&BoardEffects::Make);
    SetLoadingHost(&loadingHost);
    SetProfileHost(&profileHost);

    ScriptStateCreate();
    ScriptBindingsRegister();
    LoadGfxFileInfo();

    SetScriptAppHost(&scriptHost);
}

void RunStartScript()
{
    ScriptRunFile("start.lua");
}

void RunScriptString(const std::string& text)
{
    ScriptRunString(text);
}

void RunDisplayModeScript(bool fullscreen)
{
    ScriptRunString(DisplayModeScript(fullscreen));
}

void LoadArtefacts()
{
    ::LoadArtefacts();
}

// Profile store.

ProfileOptions GetProfileOptions()
{
    ProfileOptions options;
    options.fullscreen = g_GameInfo.getFullscreen();
    options.customCursor = g_GameInfo.getCustomCursor();
    options.devMode = g_GameInfo.devMode;
    options.collectors = g_GameInfo.Settings().collectors;
    options.publisher = g_GameInfo.Settings().publisher;
    options.appName = g_GameInfo.Settings().appName;
    return options;
}

void AddActivePlayerTime(float seconds)
{
    g_GameInfo.getActivePlayer().totalTime += seconds;
}

void SaveProfiles()
{
    g_GameInfo.SaveGameState();
}

// Resources.

void TearDownScreens()
{
    // The effect observer is a global made once: it leaves the manager's lists and only drops its effects.
    g_ControllerManager.Release(&g_EffectObserver);
    g_ControllerManager.DeleteAll();
    // Widgets go while the effects they started still run (a bomb's square stops its fuse as it goes); each
    // widget's effects leave with it, and the observer then drops only what no screen started.
    g_Screen.Clear();
    g_InputWidgets.Clear();
    g_GUIManager.DeleteLayers();
    g_EffectObserver.Clear();
}

void ReleaseAllTextures()
{
    // The video worker reads packs and fills textures: it stops first.
    ReleaseVideoManager();
    // The effect prototypes hold textures too; all must go while the device still exists.
    g_ParticleEffectLibrary.Clear();
    // The artefacts own their pictures: they go now, not at the exit after the device.
    g_Artefacts.clear();
    g_ResourceManager.ReleaseAllTextures();
}


} // namespace Core::Seam
