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
#include "render/GfxFileInfo.h"
#include "render/LoadingHooks.h"
#include "render/ParticleEffectLibrary.h"
#include "render/ResourceFile.h"
#include "render/ResourceManagerImpl.h"
#include "script/DisplayModeScript.h"
#include "script/LuaScript.h"
#include "script/ScriptHooks.h"
#include "shell/Application.h"
#include "shell/Cursor.h"
#include "shell/InputState.h"
#include "sound/SoundSystemImpl.h"
#include "widgets/EffectsWidget.h"
#include "widgets/FormattedText.h"
#include "widgets/WidgetServices.h"
#include "widgets/WidgetSounds.h"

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
    g_TextVariables["MaxCountry"] = "";
    RegisterGuiTypes();
    SetGuiPainter(&painter);
    InstallFormattedTextBlocks();
    SetWidgetSamplePlayer([](const std::string& id) { g_SoundSystem.PlaySample(id); });
    GUI::SetCursorNormalizer([] { g_Cursor.ResetState(); });
    GUI::SetTrackFader([](const std::string& id, float seconds, bool loop) {
        g_SoundSystem.FadeInTrack(id, seconds, loop);
    });
    // The side art's alternate flag is the fade overlay's.
    GUI::SetSideArtHooks({[] {
                              g_WidescreenShown = true;
                              g_ScreenFadeAlpha = 0.0f;
                          },
                          [] { g_ScreenFadeActive = false; }});
    SetEffectMaker(&MakeParticleEffect);
    SetMovieHost(&movieHost);
    GameField::SetButtonHeldQuery([] { return g_Input._pressed; });
    GameField::SetStatisticsFolder([] { return g_DataFolder; });
    FieldEffects::SetMaker(&BoardEffects::Make);
    GUI::EffectsWidget::SetCollectingOverlay([] {
        if (ArtefactCollecting::s_current)
            ArtefactCollecting::s_current->Draw();
    });

    // Loading's log lines are for developers.
    g_LoadingHooks.isDevMode = [] { return g_App != nullptr && g_App->_devMode; };
    g_LoadingHooks.addSample = [](const SampleEntry& sample) {
        g_SoundSystem.LoadSample(sample.id, sample.path, sample.mix, sample.scaleVolume);
    };
    g_LoadingHooks.addTrack = [](const TrackEntry& track) {
        g_SoundSystem.LoadTrack(track.id, track.tag, track.path, track.useSoundVolume, track.scaleVolume);
    };
    AchievementPopups::s_playSample = [](const std::string& id) { g_SoundSystem.PlaySample(id); };
    // The bonus-levels screen rebuilds its view; before the scripts load it there is nothing to tell.
    g_ProfileHooks.activePlayerChanged = [] {
        if (Layer* layer = g_GUIManager.getLayer("BonusLevels"))
            if (Widget* widget = layer->getWidget("BonusLevels"))
                widget->AcceptMessage(Message("Init"));
    };
    g_ProfileHooks.showWidescreen = [](bool show, bool restartFade) {
        g_WidescreenShown = show;
        if (restartFade)
            g_ScreenFadeAlpha = 0.0f;
    };
    // Neither loading nor saving the profiles is frame time.
    const auto beginPause = [] {
        if (g_App != nullptr)
            g_App->_timer.BeginPause();
    };
    const auto endPause = [] {
        if (g_App != nullptr)
            g_App->_timer.EndPause();
    };
    g_LoadingHooks.beginPause = beginPause;
    g_LoadingHooks.endPause = endPause;
    g_ProfileHooks.beginPause = beginPause;
    g_ProfileHooks.endPause = endPause;

    ScriptStateCreate();
    ScriptBindingsRegister();
    LoadGfxFileInfo();

    ScriptAppHooks hooks;
    hooks.setCustomCursor = [](bool on) {
        if (g_App != nullptr)
            g_App->_customCursorOption = on;
    };
    hooks.resetSplash = [] { g_DrawLoadingSplash = false; };
    hooks.switchDisplayMode = [](int mode) {
        if (g_App != nullptr)
            g_App->SwitchDisplayMode(mode);
    };
    hooks.closeApplication = [] {
        if (g_App != nullptr)
            g_App->DestroyWindow();
    };
    SetScriptAppHooks(hooks);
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
    g_EffectObserver.Clear();
    g_Screen.Clear();
    g_InputWidgets.Clear();
    g_GUIManager.DeleteLayers();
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
