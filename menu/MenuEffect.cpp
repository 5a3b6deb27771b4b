/*
 * Runs and draws the main menu's underwater scene. One MainMenuController holds all scene state,
 * and its Update advances it each frame: waves, fish, the fish school's tracks, the hi-score
 * panel's states, the light mask's drifting tint, the ray phase, the gem set-in-place clock and
 * the screensaver tip clock. The first MainMenuEffect widget builds that controller, loads
 * "MenuEffects.xml" and "HiScoresEffects.xml" into it, and registers it with the controller
 * manager. Messages then change its state, and MainMenuEffect::Draw and SaverTooltip::Draw read it
 * back through MainMenuController::Active(). The player's menuParam1 is the number of gems drawn
 * as collected, and the gem animations end by writing it.
 */
#include "menu/MenuEffect.h"

#include "foundation/XmlDocumentFile.h"
#include "foundation/XmlReaders.h"
#include "log/HtmlLog.h"
#include "gui/ControllerManager.h"
#include "gui/EffectList.h"
#include "gui/GUIManager.h"
#include "gui/ParticleEffectRunner.h"
#include "widgets/FormattedText.h"
#include "menu/MenuRandom.h"
#include "menu/SceneItem.h"
#include "profile/GameInfo.h"
#include "render/ChunkedTexture.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "widgets/ToolTips.h"
#include "widgets/WidgetServices.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <optional>

MainMenuController* MainMenuController::s_active = nullptr;

namespace {

// Widget name under which the gems' shared textures are looked up.
constexpr const char* kWidget = "MenuEffect";

// Each channel is interpolated in float and clamped before truncation, so a u outside 0..1 cannot
// wrap a byte; from 100 to 200 at u = 0.25 gives 125.
Color LerpColour(const Color& from, const Color& to, float u)
{
    const auto lerp = [u](std::uint8_t a, std::uint8_t b) {
        return std::uint8_t(std::clamp(float(a) + (float(b) - float(a)) * u, 0.0f, 255.0f));
    };
    return Color(lerp(from.r, to.r), lerp(from.g, to.g), lerp(from.b, to.b), lerp(from.a, to.a));
}

PlayerInfo& Player()
{
    return g_GameInfo.getActivePlayer();
}

// Clamps into the byte range, so 300 gives 255 and -5 gives 0.
std::uint8_t Byte(int value)
{
    return std::uint8_t(std::clamp(value, 0, 255));
}

// The burst at the gem's centre, coloured with the gem's colour.
void StartGemBurst(EffectList& list, const std::string& name, const MenuGem& gem)
{
    // A gem without a texture has zero size, so its burst starts at the gem's corner instead of
    // its centre.
    const float w = gem.texture ? float(gem.texture->GetWidth()) : 0.0f;
    const float h = gem.texture ? float(gem.texture->GetHeight()) : 0.0f;
    IEffect* effect = MainMenu::StartEffect(list, name, float(gem.x) + w / 2.0f, float(gem.y) + h / 2.0f);
    // Only particle runners are tinted, and only their first system; a gem of 255,128,0 gives the
    // colour 1, about 0.5, 0.
    if (auto* runner = dynamic_cast<ParticleEffectRunner*>(effect)) {
        if (runner->Effect().GetSystemCount() > 0)
            runner->Effect().GetSystem(0).SetColor(gem.r / 255.0f, gem.g / 255.0f, gem.b / 255.0f);
    }
}

// The first periods and tints, shared by every controller of the run.
struct StartLook {
    float trackExtraTime = 0.0f;
    float colourPeriod = 0.0f;
    float alphaFrom = 0.0f;
    float alphaTo = 0.0f;
    Color colourFrom;
    Color colourTo;
};

// Empty until DrawStartLook runs; after that every controller copies the same values.
std::optional<StartLook> g_StartLook;

} // namespace

void MainMenuController::DrawStartLook()
{
    // A second call keeps the first draw.
    if (g_StartLook)
        return;
    StartLook look;
    look.trackExtraTime = RandomFloat(2.0f, 6.0f);
    look.colourPeriod = RandomFloat(0.2f, 1.0f);
    look.alphaFrom = RandomFloat(100.0f, 255.0f);
    look.alphaTo = RandomFloat(100.0f, 255.0f);
    RandomColorBetween(look.colourFrom, Color(100, 100, 100, 255), Color(255, 255, 255, 255));
    RandomColorBetween(look.colourTo, Color(100, 100, 100, 255), Color(255, 255, 255, 255));
    g_StartLook = look;
}

// The constructor copies the start look, so each new controller opens with the same periods and
// tints.
MainMenuController::MainMenuController()
    : _hiscoreEffects(EffectList::Create()),
      _rainbowEffects(EffectList::Create()),
      _rayGlowEffects(EffectList::Create()),
      _gemEffects(EffectList::Create())
{
    DrawStartLook();
    _trackExtraTime = g_StartLook->trackExtraTime;
    _colourPeriod = g_StartLook->colourPeriod;
    _alphaFrom = g_StartLook->alphaFrom;
    _alphaTo = g_StartLook->alphaTo;
    _colourFrom = g_StartLook->colourFrom;
    _colourTo = g_StartLook->colourTo;
    // Panel x keys: it starts 450 left of the screen, overshoots to 45 and settles at 25, the x
    // DrawPanel uses while the panel is shown.
    for (float key : {-450.0f, 45.0f, 25.0f})
        _panelSlide.addKey(key);
    _panelSlide.CalculateGradient(false);
    // Tip scale keys: it grows from 0.1 past full size to 1.1 and then settles at 1.
    for (float key : {0.1f, 1.1f, 1.0f})
        _tipScale.addKey(key);
    _tipScale.CalculateGradient(false);
    // The bubble fish's effects go into the rainbow list, which Draw renders.
    _bubbleFish._effectList = _rainbowEffects.get();
    // The newest controller becomes the active one. The destructor clears the pointer only if it
    // still names this controller.
    s_active = this;
}

MainMenuController::~MainMenuController()
{
    if (s_active == this)
        s_active = nullptr;
}

int MainMenuController::CollectedGemsTarget()
{
    const PlayerInfo& player = Player();
    // For example, cycle 1 with maxStage 4 gives 3, and maxStage 1 gives 0.
    return std::clamp(player.cycle > 1 ? 7 : player.maxStage - 1, 0, kGems);
}

void MainMenuController::AssignRandomTrack()
{
    // With no usable tracks the school keeps whatever track it has.
    if (_fishTracks.empty())
        return;
    const float r = float(GameRand());
    // Scales the random value to an index; with 3 tracks and r = 32767 this gives int(2.999) = 2.
    // The clamp keeps the index in range for any value GameRand returns.
    const int index = int(r / 32767.0f * (float(_fishTracks.size()) - 0.001f));
    _school.Assign(_fishTracks[std::size_t(std::clamp(index, 0, int(_fishTracks.size()) - 1))]);
}

void MainMenuController::LoadScene(const TiXmlElement& root)
{
    for (const TiXmlElement* e = root.FirstChildElement("Wave"); e; e = e->NextSiblingElement("Wave")) {
        _waves.emplace_back();
        _waves.back().Load(*e);
    }
    for (const TiXmlElement* e = root.FirstChildElement("FishTrack"); e; e = e->NextSiblingElement("FishTrack")) {
        FishTrack track;
        track.Load(*e);
        if (track.IsUsable())
            _fishTracks.push_back(track);
        else
            LogError("MenuEffects.xml: a \"FishTrack\" with fewer than two keys is skipped");
    }
    // The school's clock restarts before it gets its first track.
    _school._time = 0.0f;
    AssignRandomTrack();
    _backgroundFish = MakeBackgroundFish(root);
    _bubbleFish.InitMenuFish();
    // The bubble fish keeps its own frames when no "fish3" sequence is registered.
    if (TextureSequence* frames = g_ResourceManager._sequences.Get("fish3"))
        _bubbleFish._frames = frames;
    int slot = 0;
    for (const TiXmlElement* e = root.FirstChildElement("Gem"); e; e = e->NextSiblingElement("Gem")) {
        // The row has kGems slots. Slots past the last "Gem" keep a null texture, so DrawGem skips
        // them.
        if (slot >= kGems) {
            LogError("MenuEffects.xml: more than seven \"Gem\" elements; the rest are skipped");
            break;
        }
        MenuGem& gem = _gems[std::size_t(slot++)];
        ReadXmlInt(e, "x", &gem.x);
        ReadXmlInt(e, "y", &gem.y);
        ReadXmlInt(e, "r", &gem.r);
        ReadXmlInt(e, "g", &gem.g);
        ReadXmlInt(e, "b", &gem.b);
        // The file gives y from the top; the gem stores it from the bottom, so y 100 becomes 500.
        gem.y = 600 - gem.y;
        if (const char* tex = e->Attribute("tex"))
            gem.texture = GUI::GetSharedWidgetTexture(kWidget, tex);
    }
    _gemCount = slot;
}

void MainMenuController::LoadHiscoreText(const TiXmlElement& text)
{
    _hiscoreText.Load(text);
    // The text's effects go into _hiscoreEffects, which DrawPanel draws together with the text.
    _hiscoreText.SetOwner(_hiscoreEffects);
    _hiscoreText.Finish();
}

void MainMenuController::FillHiscores()
{
    const std::string cycle = GetTextResource("Cycle");
    const std::size_t lines = g_GameInfo.HiScores().size();
    for (int i = 1; i <= 10; ++i) {
        // A shorter table leaves its last strings empty.
        const HiScoresElem line = std::size_t(i) <= lines ? g_GameInfo.getHiScoresLine(i) : HiScoresElem{};
        const bool present = std::size_t(i) <= lines;
        const std::string n = std::to_string(i);
        // Names the text does not define are skipped.
        const auto set = [this](const std::string& name, const std::string& value) {
            auto found = _hiscoreText._items.find(name);
            if (found != _hiscoreText._items.end())
                found->second.SetText(value);
        };
        set("Name" + n, line.name);
        set("Value" + n, present ? IntToString(line.score) : "");
        set("Adventure" + n, present ? cycle + " " + IntToString(line.cycle) : "");
    }
    // Reset runs after every string is set.
    _hiscoreText.Reset();
}

// Cycles hidden, sliding in, shown, sliding out and back to hidden: a 30 s wait, a 1 s slide, 10 s
// shown and a 1 s slide. While hidden, the clock runs only when hi-scores are enabled, so a zero
// "HiscoreTick" holds the panel hidden.
void MainMenuController::PanelStep(float dt)
{
    if (_panelState != kPanelHidden || _hiscoreEnabled)
        _panelTime += dt;
    switch (_panelState) {
    case kPanelHidden:
        if (_panelTime >= kPanelWait) {
            _panelState = kPanelSlidingIn;
            _panelTime = 0.0f;
        }
        break;
    case kPanelSlidingIn:
        if (_panelTime >= kPanelSlide) {
            // The strings are filled once the panel has fully slid in, and the text is first drawn
            // in the shown state.
            FillHiscores();
            _panelState = kPanelShown;
            _panelTime = 0.0f;
        }
        break;
    case kPanelShown:
        _hiscoreText.Update(dt);
        if (_panelTime >= kPanelShow) {
            _panelState = kPanelSlidingOut;
            _panelTime = 0.0f;
        }
        break;
    default:
        _hiscoreText.Update(dt);
        if (_panelTime >= kPanelSlide) {
            _panelState = kPanelHidden;
            _panelTime = 0.0f;
        }
        break;
    }
}

void MainMenuController::Update(float dt)
{
    for (Wave& wave : _waves)
        wave.Update(dt);
    for (Fish& fish : _backgroundFish)
        fish.Update(dt);
    _school.Update(dt);
    // A track is done when the school's time passes its segment count plus the extra wait. A new
    // wait of 5 to 15 s is then drawn, along with a new random track.
    if (_school._time > float(_school._segments) + _trackExtraTime) {
        _school._time = 0.0f;
        _trackExtraTime = RandomFloat(5.0f, 15.0f);
        AssignRandomTrack();
    }
    PanelStep(dt);
    _bubbleFish.Update(dt);

    _colourTime += dt;
    if (_colourTime > _colourPeriod) {
        // Subtracting the period keeps the time overshoot. The old targets become the new starting
        // points, so alpha and colour carry on without a jump.
        _colourTime -= _colourPeriod;
        _alphaFrom = _alphaTo;
        _alphaTo = RandomFloat(10.0f, 255.0f);
        _colourPeriod = RandomFloat(0.5f, 1.8f);
        _colourFrom = _colourTo;
        RandomColorBetween(_colourTo, Color(30, 30, 30, 255), Color(255, 255, 255, 255));
    }
    if (_tipRunning) {
        _tipTime += dt;
        // Sets the player's tip flag on every frame between 7 s and 10.5 s. The tip stops at 11 s.
        if (_tipTime >= 7.0f && _tipTime < 10.5f)
            Player().showSSTip = true;
        if (_tipTime >= 11.0f) {
            _tipRunning = false;
            _tipTime = 0.0f;
        }
    }
    // u runs 0..1 through the period; alpha going from 100 to 200 is 150 at u = 0.5.
    const float u = _colourTime / _colourPeriod;
    _maskAlpha = (_alphaTo - _alphaFrom) * u + _alphaFrom;
    _maskColour = LerpColour(_colourFrom, _colourTo, u);

    // The gem fly-out clock reaches 1 after about 13.3 s (1 / 0.075), and then the fly-out stops.
    _progress += dt * 0.075f;
    if (_progress > 1.0f) {
        _gemOutActive = false;
        _progress = 0.0f;
    }
    // The ray texture's scroll phase wraps every 10 s.
    _rayPhase += dt * 0.1f;
    if (_rayPhase >= 1.0f)
        _rayPhase -= 1.0f;
    // Nothing to set in place: the clock stands.
    if (_syncCount > 0)
        _syncTime += dt * 0.4f / float(_syncCount);
    // Each gem gets 1/count of the clock, so each one takes 2.5 s: three gems take 7.5 s. At the
    // end the target count is stored, so the gems are then drawn by Draw's plain loop.
    if (_syncTime >= 1.0f) {
        _syncTime = 0.0f;
        if (_syncActive) {
            Player().menuParam1 = CollectedGemsTarget();
            _syncActive = false;
        }
    }
}

MainMenuEffect::MainMenuEffect(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    (void)element;
    // The effects run once: a second widget shows the running ones.
    if (MainMenuController::Active())
        return;
    // Only reached when no controller is active. This widget builds it and, through Follow, ends
    // it.
    auto* c = new MainMenuController();
    c->Follow(this);
    c->_tipText = FindFormattedText("ScreensaverTip");
    c->_lightMask = g_ResourceManager._chunked.Get("MENU_MASK");
    c->_colonnade = g_ResourceManager._chunked.Get("COLONADA");
    if (!c->_lightMask || !c->_colonnade)
        LogError("MenuEffect: the chunked textures \"MENU_MASK\" and \"COLONADA\" are not declared");
    // Registered by id like every shared picture of the resource files.
    c->_fishTexture = GUI::GetWidgetTexture(name, "#FISH");
    c->_hiscorePanel = GUI::GetSharedWidgetTexture(name, "#HISCORE_PANEL");
    c->_rayTexture = GUI::GetWidgetTexture(name, "textures/ray.jpg");
    c->_rayTexture1 = GUI::GetWidgetTexture(name, "textures/ray1.jpg");
    c->_rayTexture2 = GUI::GetWidgetTexture(name, "textures/ray2.jpg");
    // The ribbon is a vertical line of three points from y 600 down to 0, all with width 35.
    c->_rayRibbon.AddPoint(0.0f, 600.0f, 35.0f);
    c->_rayRibbon.AddPoint(0.0f, 300.0f, 35.0f);
    c->_rayRibbon.AddPoint(0.0f, 0.0f, 35.0f);
    c->_rayRibbon.Build(30);

    TiXmlDocument scene;
    if (LoadXmlDocument(scene, "MenuEffects.xml") && scene.RootElement())
        c->LoadScene(*scene.RootElement());
    else
        LogError("MenuEffect: \"MenuEffects.xml\" cannot be read");
    // The controller is handed to the manager even when the scene file fails, so it still updates
    // with an empty scene.
    g_ControllerManager.addController(c);

    MainMenu::StartEffect(*c->_rainbowEffects, "Rainbow", 85.0f, 505.0f);
    MainMenu::StartEffect(*c->_rainbowEffects, "Rainbow", 373.0f, 510.0f);
    // The glow sits at 250,190, the same centre as the ray fan in DrawRayFan.
    MainMenu::StartEffect(*c->_rayGlowEffects, "FullRayGlow", 250.0f, 190.0f);

    TiXmlDocument scores;
    const TiXmlElement* text = nullptr;
    if (LoadXmlDocument(scores, "HiScoresEffects.xml") && scores.RootElement())
        text = scores.RootElement()->FirstChildElement("Text");
    if (text)
        c->LoadHiscoreText(*text);
    else
        LogError("MenuEffect: \"HiScoresEffects.xml\" has no \"Text\"");
}

// A click while the panel is shown starts its slide out right away. It always returns false.
bool MainMenuEffect::MouseDown(const GamePoint& /*point*/)
{
    MainMenuController* c = MainMenuController::Active();
    if (c && c->_panelState == MainMenuController::kPanelShown) {
        c->_panelState = MainMenuController::kPanelSlidingOut;
        c->_panelTime = 0.0f;
    }
    return false;
}

void MainMenuEffect::AcceptMessage(const Message& message)
{
    MainMenuController* c = MainMenuController::Active();
    if (!c)
        return;
    PlayerInfo& player = Player();
    const bool saver = g_GameInfo.getUseScreensaver();
    // A fresh fly-out: the clock restarts and each gem's burst may start again.
    if (message.is("GemEffect")) {
        c->SetGemOutTime(0.0f);
        c->_gemEffectStarted.fill(false);
        c->_gemOutActive = true;
    } else if (message.is("SyncGems")) {
        // Sets in place the gems from the shown count up to the target. With shown 2 and maxStage
        // 5, the target is 5, the first gem is 2 and the count is 4 - 2 = 2, so gems 2 and 3 are
        // set.
        const int shown = player.menuParam1;
        const int target = player.cycle > 1 ? 8 : player.maxStage;
        c->_gemEffectStarted.fill(false);
        if (shown < target - 1) {
            c->_syncTime = 0.0f;
            c->_syncActive = true;
            c->_syncFirst = std::clamp(shown, 0, MainMenuController::kGems);
            c->_syncCount = std::clamp(target - 1, 0, MainMenuController::kGems) - c->_syncFirst;
            if (c->_syncCount <= 0)
                c->_syncActive = false;
        }
        // The tip also starts after a sync once the player has passed stage 1 and has not yet seen
        // it.
        if (player.maxStage > 1 && !player.showSSTip) {
            c->_tipRunning = true;
            c->_tipTime = 0.0f;
        }
    } else if (message.is("EndGemEffects")) {
        c->_gemOutActive = false;
        // Ends a running set-in-place at once and stores the final count.
        if (c->_syncActive) {
            player.menuParam1 = MainMenuController::CollectedGemsTarget();
            c->_syncActive = false;
        }
    } else if (message.is("HiscoreTick")) {
        // A param of 0 or less disables the panel. A hidden panel restarts its 30 s wait either
        // way.
        c->_hiscoreEnabled = message.getIntegerParam() > 0;
        if (c->_panelState == MainMenuController::kPanelHidden)
            c->_panelTime = 0.0f;
    } else if (message.is("EndSyncGems")) {
        // Works only while a fly-out runs; it stores maxStage - 1 within the row.
        if (c->_gemOutActive) {
            c->_gemOutActive = false;
            player.menuParam1 = std::clamp(player.maxStage - 1, 0, MainMenuController::kGems);
        }
    } else if (message.is("ShowSaverTip")) {
        if (saver) {
            c->_tipRunning = true;
            c->_tipTime = 0.0f;
        }
    } else if (message.is("HideSaverTip")) {
        // Jumps past 10.5 s into the fade-out, so the tip is gone about half a second later at 11
        // s.
        if (saver && c->_tipRunning && c->_tipTime < 10.5f)
            c->_tipTime = 10.51f;
    }
}

void MainMenuEffect::DrawGem(const MenuGem& gem) const
{
    // Empty gem slots draw nothing.
    if (!gem.texture)
        return;
    gem.texture->Bind();
    Render::g_RenderDevice.DrawTexture(gem.x, gem.y, gem.texture->GetWidth(), gem.texture->GetHeight(), 0.0f,
                                       1.0f, 0.0f, 1.0f);
}

void MainMenuEffect::DrawGemFlyOut(MainMenuController& c)
{
    // Gem i flies out during its own seventh of the clock: at a clock of 0.3, gem 2 has t = (0.3 -
    // 0.286) / 0.143, about 0.1.
    const float slot = 1.0f / 7.0f;
    for (int i = 0; i < MainMenuController::kGems; ++i) {
        const MenuGem& gem = c._gems[std::size_t(i)];
        const float t = (c.GemOutTime() - float(i) * slot) / slot;
        // Not yet in its slot, the gem is drawn whole. Once t reaches 1, it is no longer drawn
        // here.
        if (t < 0.0f) {
            DrawGem(gem);
        } else if (t < 1.0f) {
            // The sound and the burst start once per gem, on its first frame in the window.
            if (!c._gemEffectStarted[std::size_t(i)]) {
                c._gemEffectStarted[std::size_t(i)] = true;
                PlayWidgetSample("GemOut");
                StartGemBurst(*c._gemEffects, "GemMenuBoom", gem);
            }
            // Opaque until t 0.3, then fading linearly to 0 at t 1; t = 0.65 gives 255 - 127 =
            // 128.
            const int alpha = t > 0.3f ? 255 - int((t - 0.3f) / 0.7f * 255.0f) : 255;
            GUI::SetDrawColor(Color(255, 255, 255, Byte(alpha)));
            DrawGem(gem);
            GUI::ResetDrawColor();
        }
    }
}

namespace {

// The texture matrix shifts the texture by speed * phase and scales it, so the strip's texture
// scrolls as the phase advances. The strip spans 0..400 and -halfWidth..halfWidth, and the
// identity matrix is restored afterwards so later draws are not scrolled.
void DrawRay(float speed, float scale, float halfWidth, float phase)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.MatrixMode(Render::kTextureMatrix);
    const float shift[3] = {speed * phase, 0.0f, 0.0f};
    device.Translate(shift);
    device.Scale(scale, 1.0f, 1.0f);
    device.MatrixMode(Render::kWorldMatrix);
    device.DrawTextureRect(Render::FloatRect{0.0f, 400.0f, -halfWidth, halfWidth},
                           Render::TexRect{0.0f, 1.0f, 0.0f, 1.0f});
    device.MatrixMode(Render::kTextureMatrix);
    device.LoadIdentity();
    device.MatrixMode(Render::kWorldMatrix);
}

} // namespace

// Additive strips rotated 90 degrees about 250,190. The first strip is tinted with the mask colour
// at alpha 180; the other three draw in the reset colour. The glow effects are drawn after the
// pop, outside the rotation.
void MainMenuEffect::DrawRayFan(MainMenuController& c)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    GUI::SetAdditiveBlending(true);
    device.PushMatrix();
    GUI::TranslateBy(250.0f, 190.0f);
    const float axis[3] = {0.0f, 0.0f, 1.0f};
    device.Rotate(axis, 90.0f);
    if (c._rayTexture)
        c._rayTexture->Bind();
    GUI::SetDrawColor(Color(c._maskColour.r, c._maskColour.g, c._maskColour.b, 180));
    DrawRay(-4.0f, 0.6f, 20.0f, c._rayPhase);
    GUI::ResetDrawColor();
    if (c._rayTexture2)
        c._rayTexture2->Bind();
    DrawRay(-4.0f, 0.4f, 35.0f, c._rayPhase);
    DrawRay(-3.0f, 0.4f, 40.0f, c._rayPhase);
    DrawRay(-2.0f, 0.4f, 37.0f, c._rayPhase);
    GUI::SetAdditiveBlending(false);
    device.PopMatrix();
    c._rayGlowEffects->DrawAll();
}

void MainMenuEffect::DrawGemsSetting(MainMenuController& c)
{
    // Without gems to set, there is nothing to draw.
    if (c._syncCount <= 0)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    // Gem k of the run uses its own 1/count of the sync clock, and t is its local 0..1.
    const float step = 1.0f / float(c._syncCount);
    for (int k = 0; k < c._syncCount; ++k) {
        const int g = c._syncFirst + k;
        if (g < 0 || g >= MainMenuController::kGems)
            continue;
        const MenuGem& gem = c._gems[std::size_t(g)];
        const float t = (c._syncTime - float(k) * step) / step;
        // Gems already set are drawn solid, and those not yet reached are skipped.
        if (t >= 1.0f) {
            DrawGem(gem);
            continue;
        }
        if (t < 0.0f)
            continue;
        GUI::SetAdditiveBlending(true);
        device.PushMatrix();
        // The ribbon is placed relative to the gem's corner, 30 right and 10 down.
        GUI::TranslateBy(float(gem.x + 30), float(gem.y - 10));
        if (!c._gemEffectStarted[std::size_t(g)]) {
            c._gemEffectStarted[std::size_t(g)] = true;
            PlayWidgetSample("Ray");
            StartGemBurst(*c._gemEffects, "GemMenuSet", gem);
        }
        SplineRibbon& ribbon = c._rayRibbon;
        // First a pass in the gem's colour, then three white passes over it.
        ribbon.red = Byte(gem.r);
        ribbon.green = Byte(gem.g);
        ribbon.blue = Byte(gem.b);
        if (c._rayTexture)
            c._rayTexture->Bind();
        ribbon.fade = 1.6f;
        ribbon.repeat = 0.6f;
        ribbon.scroll = -4.0f;
        ribbon.UpdateFade(t);
        ribbon.Draw();
        ribbon.red = ribbon.green = ribbon.blue = 255;
        ribbon.UpdateFade(t);
        if (c._rayTexture1)
            c._rayTexture1->Bind();
        // These draws keep the fade computed with the wider width.
        const float passes[3][3] = {{1.2f, 0.4f, 4.0f}, {1.2f, 0.4f, -4.0f}, {1.2f, 0.4f, 2.0f}};
        for (const auto& pass : passes) {
            ribbon.fade = pass[0];
            ribbon.repeat = pass[1];
            ribbon.scroll = pass[2];
            ribbon.Draw();
        }
        GUI::SetAdditiveBlending(false);
        device.PopMatrix();
        // The gem fades in after t 0.3; t = 0.65 gives alpha 127.
        if (t > 0.3f) {
            GUI::SetDrawColor(Color(255, 255, 255, Byte(int((t - 0.3f) / 0.7f * 255.0f))));
            DrawGem(gem);
            GUI::ResetDrawColor();
        }
    }
}

void MainMenuEffect::DrawPanel(MainMenuController& c)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    const auto drawPanel = [&c]() {
        if (c._hiscorePanel) {
            c._hiscorePanel->Bind();
            c._hiscorePanel->DrawAt(GamePoint{0, 0});
        }
    };
    // Sliding in, x follows the spline at the panel time (0..1). Sliding out runs the same spline
    // backwards at 1 - time. Only the shown and sliding-out states draw the text and its effects.
    switch (c._panelState) {
    case MainMenuController::kPanelSlidingIn:
        device.PushMatrix();
        GUI::TranslateBy(c._panelSlide.getGlobalFrame(c._panelTime), 80.0f);
        drawPanel();
        device.PopMatrix();
        break;
    case MainMenuController::kPanelShown:
    case MainMenuController::kPanelSlidingOut: {
        const float x = c._panelState == MainMenuController::kPanelShown
                            ? 25.0f
                            : c._panelSlide.getGlobalFrame(1.0f - c._panelTime);
        device.PushMatrix();
        GUI::TranslateBy(x, 80.0f);
        drawPanel();
        c._hiscoreText.Draw(0, 0);
        c._hiscoreEffects->DrawAll();
        device.PopMatrix();
        break;
    }
    default:
        break;
    }
}

// Order decides overlap: school layer 0, the colonnade at y 202, waves, gem animations, collected
// gems, the ray fan, gem effects, school layer 1, the additive light mask, the bubble fish,
// rainbows and last the panel.
void MainMenuEffect::Draw()
{
    MainMenuController* active = MainMenuController::Active();
    if (!active)
        return;
    MainMenuController& c = *active;
    const PlayerInfo& player = Player();
    // menuParam1 is clamped so the loop stays within the seven slots.
    const int collected = std::clamp(player.menuParam1, 0, MainMenuController::kGems);
    GUI::SetAdditiveBlending(false);
    if (c._fishTexture)
        c._fishTexture->Bind();
    c._school.Draw(0);
    if (c._colonnade)
        c._colonnade->Draw(0, 202);
    for (const Wave& wave : c._waves)
        wave.Draw();
    if (c._gemOutActive)
        DrawGemFlyOut(c);
    for (int i = 0; i < collected; ++i)
        DrawGem(c._gems[std::size_t(i)]);
    // The ray fan appears only from the second play-through on with all seven gems shown.
    if (player.cycle > 1 && player.menuParam1 == 7)
        DrawRayFan(c);
    if (c._syncActive)
        DrawGemsSetting(c);
    c._gemEffects->DrawAll();
    if (c._fishTexture)
        c._fishTexture->Bind();
    c._school.Draw(1);
    if (c._lightMask) {
        GUI::SetAdditiveBlending(true);
        // The mask's alpha comes from the drifting float, truncated and clamped into a byte each
        // frame.
        c._maskColour.a = Byte(int(c._maskAlpha));
        GUI::SetDrawColor(c._maskColour);
        c._lightMask->Draw(0, 0);
        GUI::ResetDrawColor();
        GUI::SetAdditiveBlending(false);
    }
    c._bubbleFish.Draw();
    GUI::ResetDrawColor();
    c._rainbowEffects->DrawAll();
    DrawPanel(c);
}

SaverTooltip::SaverTooltip(const std::string& name, const TiXmlElement& /*element*/) : Widget(name) {}

// Before 1 s the box is not drawn. From 1 to 1.5 s, u = 2(t - 1) fades it in and runs the scale
// spline. Until 10.5 s it is opaque. After that it fades out over half a second; t = 10.75 gives u
// = 0.5 and alpha 128, with the spline run backwards.
bool SaverTooltip::TipLook(const MainMenuController& c, float t, int& alpha, float& scale)
{
    if (t < 1.0f)
        return false;
    scale = 1.0f;
    if (t < 1.5f) {
        const float u = 2.0f * (t - 1.0f);
        alpha = int(255.0f * u);
        scale = c._tipScale.getGlobalFrame(u);
    } else if (t <= 10.5f) {
        alpha = 255;
    } else {
        const float u = 2.0f * (t - 10.5f);
        alpha = 255 - int(255.0f * u);
        scale = c._tipScale.getGlobalFrame(1.0f - u);
    }
    // The clamp keeps alpha within a byte past the ends of the fades.
    alpha = std::clamp(alpha, 0, 255);
    return true;
}

void SaverTooltip::Draw()
{
    const MainMenuController* c = MainMenuController::Active();
    if (!c || !c->_tipRunning)
        return;
    const float t = c->_tipTime;
    int alpha = 0;
    float scale = 1.0f;
    if (!TipLook(*c, t, alpha, scale))
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.PushMatrix();
    // The box is centred at 495,100 so that scaling grows it about that point.
    GUI::TranslateBy(495.0f, 100.0f);
    // Scaled only while popping in and out.
    if (t < 1.5f || t > 10.5f)
        device.Scale(scale, scale, 1.0f);
    GUI::SetDrawColor(Color(255, 255, 255, Byte(alpha)));
    DrawToolTipFrame(-80, -45, 165, 60);
    if (c->_tipText)
        c->_tipText->Draw(-5, 0, 2);
    device.PopMatrix();
    // The arrow is drawn outside the box's matrix, so it is never scaled. Its argument, the
    // fractional part of 2t, cycles through 0..1 twice a second.
    GUI::SetDrawColor(Color(255, 255, 255, Byte(alpha)));
    DrawToolTipArrow(595, 30, 2.0f * t - std::floor(2.0f * t), 90);
    GUI::ResetDrawColor();
}
