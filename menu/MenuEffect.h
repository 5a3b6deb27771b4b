#pragma once

#include "foundation/Color.h"
#include "foundation/SplinePath.h"
#include "gui/IController.h"
#include "gui/Widget.h"
#include "menu/Fish.h"
#include "menu/FishSchool.h"
#include "menu/Wave.h"
#include "render/SplineRibbon.h"
#include "widgets/TextWithEffects.h"
#include "widgets/WidgetTexture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ChunkedTexture;
class EffectList;
class RectangleTexture;
class FormattedText;
class TiXmlElement;

// One stage gem of the menu's row: the corner of its picture (y up) and the colour of its bursts and ray.
struct MenuGem {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t r = 0;
    std::int32_t g = 0;
    std::int32_t b = 0;
    RectangleTexture* texture = nullptr;  // shared, not owned
};

// Animates everything of the menu's underwater effects, and holds it: seaweed, fish, the fish school, the
// stage gems' two animations, the light mask's colour, the ray fan's scroll, the hi-score panel and the
// screensaver tip's timer. One runs at a time; the first "MenuEffect" widget makes it and it goes with
// that widget.
class MainMenuController : public IController {
public:
    static constexpr int kGems = 7;
    enum PanelState { kPanelHidden = 0, kPanelSlidingIn = 1, kPanelShown = 2, kPanelSlidingOut = 3 };
    static constexpr float kPanelWait = 30.0f;
    static constexpr float kPanelSlide = 1.0f;
    static constexpr float kPanelShow = 10.0f;

    MainMenuController();
    ~MainMenuController() override;

    // The running one, or null.
    static MainMenuController* Active() { return s_active; }

    // The scene's first periods and tints, drawn once per run before the game seeds its generator from the
    // clock, so that the menu opens alike on every run. Start-up calls it; a controller made without
    // start-up draws them itself.
    static void DrawStartLook();

    void Update(float dt) override;
    bool IsFinished() override { return false; }
    // Goes with the widget: destroying it ends the controller.
    void Follow(const Widget* widget) { Watch(widget); }

    // "MenuEffects.xml": waves, fish tracks, background fish, the bubble fish and the gems.
    void LoadScene(const TiXmlElement& root);
    // "HiScoresEffects.xml"'s "Text".
    void LoadHiscoreText(const TiXmlElement& text);
    // The ten lines of the hi-score table into the panel's strings.
    void FillHiscores();
    // The active player's gem count after a set-in-place: 7 from the second play-through on, else the
    // furthest stage minus 1, within the row.
    static int CollectedGemsTarget();

    float GemOutTime() const { return _progress; }
    void SetGemOutTime(float t) { _progress = t; }

    // Widget state, class-wide in the widget's terms.
    std::array<MenuGem, kGems> _gems{};
    int _gemCount = 0;
    ChunkedTexture* _colonnade = nullptr;
    ChunkedTexture* _lightMask = nullptr;
    GUI::WidgetTexture _fishTexture;
    RectangleTexture* _hiscorePanel = nullptr;
    std::array<bool, kGems> _gemEffectStarted{};
    bool _gemOutActive = false;
    bool _syncActive = false;
    std::vector<Fish> _backgroundFish;
    std::vector<Wave> _waves;
    FishSchool _school;
    std::vector<FishTrack> _fishTracks;
    std::shared_ptr<EffectList> _hiscoreEffects;
    std::shared_ptr<EffectList> _rainbowEffects;
    std::shared_ptr<EffectList> _rayGlowEffects;
    std::shared_ptr<EffectList> _gemEffects;
    TextWithEffects _hiscoreText;
    GUI::WidgetTexture _rayTexture;
    GUI::WidgetTexture _rayTexture1;
    GUI::WidgetTexture _rayTexture2;
    SplineRibbon _rayRibbon;
    Fish _bubbleFish;

    // The controller's own fields.
    float _trackExtraTime = 0.0f;
    float _maskAlpha = 0.0f;
    float _colourPeriod = 0.0f;
    float _alphaFrom = 0.0f;
    float _alphaTo = 0.0f;
    float _colourTime = 0.0f;
    float _syncTime = 0.0f;
    std::int32_t _syncFirst = 0;
    std::int32_t _syncCount = 0;
    Color _colourFrom;
    Color _colourTo;
    Color _maskColour{255, 255, 255, 255};
    bool _hiscoreEnabled = true;
    float _panelTime = 0.0f;
    float _rayPhase = 0.0f;
    float _tipTime = 0.0f;
    bool _tipRunning = false;
    SplinePath _panelSlide;
    SplinePath _tipScale;
    FormattedText* _tipText = nullptr;  // the GUI manager's
    std::int32_t _panelState = kPanelHidden;

private:
    void AssignRandomTrack();
    void PanelStep(float dt);

    static MainMenuController* s_active;
};

// The underwater part of the menu scene, drawn from the running MainMenuController's state.
class MainMenuEffect : public Widget {
public:
    MainMenuEffect(const std::string& name, const TiXmlElement& element);

    bool MouseDown(const GamePoint& point) override;
    void DoubleClick(const GamePoint&) override {}
    void MouseWheel(int) override {}
    void Draw() override;
    void Reset() override {}
    void Update(float) override {}
    void AcceptMessage(const Message& message) override;

private:
    void DrawGem(const MenuGem& gem) const;
    void DrawGemFlyOut(MainMenuController& c);
    void DrawRayFan(MainMenuController& c);
    void DrawGemsSetting(MainMenuController& c);
    void DrawPanel(MainMenuController& c);
};

// The screensaver tip box and its arrow, shown by the controller's tip timer.
class SaverTooltip : public Widget {
public:
    SaverTooltip(const std::string& name, const TiXmlElement& element);

    void Draw() override;

    // Alpha byte and scale of the box at the tip time t; false before 1 s.
    static bool TipLook(const MainMenuController& controller, float t, int& alpha, float& scale);
};
