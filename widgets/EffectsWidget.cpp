/*
 * Plays the end-of-level celebrations, each started by a message and advanced by Update before
 * Draw renders it. The star, the ribbons and the calendar keep separate timers and flags, and a
 * timer at -1 or calendar state 6 means that part is idle. The calendar is a small state machine.
 * States 0 and 4 lift a black cover, 1 flies to the stage, 2 bobs, 3 dims and hands over to the
 * map, and 5 flies into the button. CalendarHalo is updated and drawn under the calendar only in
 * states 1 to 3.
 */
#include "widgets/EffectsWidget.h"

#include "foundation/MathConstants.h"
#include "gui/EffectList.h"
#include "gui/GUIManager.h"
#include "gui/GuiHost.h"
#include "gui/Layer.h"
#include "gui/ParticleEffectRunner.h"
#include "gui/ScreenImpl.h"
#include "foundation/MathHelpers.h"
#include "profile/AchievementIds.h"
#include "profile/AchievementPopups.h"
#include "profile/Artefact.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/WidgetHost.h"
#include "widgets/WidgetServices.h"
#include "widgets/WidgetSounds.h"

#include <algorithm>
#include <cmath>

namespace {

// Axis for turning pictures in the screen's plane.
constexpr float kZAxis[3] = {0.0f, 0.0f, 1.0f};

// Screen points of the celebrations.
constexpr FloatPoint kStarStart{276.0f, 554.0f};
constexpr FloatPoint kStarGoal{450.0f, 205.0f};
constexpr GamePoint kBestScorePoint{633, 283};
constexpr GamePoint kBestTimePoint{643, 331};
constexpr FloatPoint kCalendarStage{400.0f, 210.0f};
constexpr FloatPoint kCalendarBob{400.0f, 230.0f};
constexpr FloatPoint kCalendarButton{80.0f, 38.0f};

// The ninth artefact's picture is the calendar.
constexpr int kCalendarArtefact = 8;

constexpr float kCalendarFade = 1.5f;
constexpr int kKeyZ = 90;
constexpr int kKeyM = 77;

// The texture at its own size centred on the current origin.
void DrawCentred(RectangleTexture* texture)
{
    if (!texture)
        return;
    texture->Bind();
    // Integer halves: a 101-pixel-wide texture spans -50 to 51.
    const int w = texture->GetWidth(), h = texture->GetHeight();
    Render::g_RenderDevice.DrawTexture(-w / 2, -h / 2, w, h, 0.0f, 1.0f, 0.0f, 1.0f);
}

FloatPoint HalfSize(const RectangleTexture* texture)
{
    // A missing texture gives a zero offset, so positions fall back to the bare screen points.
    return texture ? FloatPoint{texture->GetWidth() / 2.0f, texture->GetHeight() / 2.0f} : FloatPoint{0.0f, 0.0f};
}

void StopEffect(IEffect* effect)
{
    // Only particle runners are stopped; any other kind of effect is left as it is.
    if (auto* runner = dynamic_cast<ParticleEffectRunner*>(effect))
        runner->Effect().Stop();
}

} // namespace

CalendarHalo::CalendarHalo() : CalendarHalo(Timing{}) {}

CalendarHalo::CalendarHalo(const Timing& timing)
    : _texture(GUI::GetWidgetTexture("CalendarHalo", "#Halo")), _timing(timing)
{
}

// Each fade restarts its own clock: fading in restarts the cycle, so turning and pulsing begin
// from zero; fading out restarts the fade timer.
void CalendarHalo::SetState(int state)
{
    _state = state;
    if (state == kFadingIn)
        _cycleTime = 0.0f;
    if (state == kFadingOut)
        _fadeTime = 0.0f;
}

void CalendarHalo::Update(float seconds)
{
    _cycleTime += seconds;
    // Only one period is taken off per call, which keeps the cycle in range as long as a step is
    // shorter than a period.
    if (_cycleTime >= _timing.period)
        _cycleTime -= _timing.period;
    // The fade-in ends when the cycle clock reaches fadeIn, 2 of the default 6 seconds.
    if (_state == kFadingIn && _cycleTime >= _timing.fadeIn)
        _state = kShown;
    if (_state == kFadingOut) {
        _fadeTime += seconds;
        if (_fadeTime >= _timing.fadeOut)
            _state = kOff;
    }
}

void CalendarHalo::Draw() const
{
    if (_state == kOff || !_texture)
        return;
    float alpha = 255.0f;
    // With the default fadeIn of 2 s and a cycle at 0.5 s, alpha is 63.75, cast to 63.
    if (_state == kFadingIn)
        alpha = 255.0f * std::min(1.0f, _cycleTime / _timing.fadeIn);
    else if (_state == kFadingOut)
        alpha = 255.0f * std::max(0.0f, 1.0f - _fadeTime / _timing.fadeOut);
    Render::RenderDevice& device = Render::g_RenderDevice;
    GUI::SetAdditiveBlending(true);
    GUI::SetDrawColor(Color(255, 255, 0, static_cast<std::uint8_t>(alpha)));
    device.PushMatrix();
    // One full turn per period: 60 degrees a second with the default 6 s.
    device.Rotate(kZAxis, 360.0f * _cycleTime / _timing.period);
    // swing runs from 0 to 1. At 1.5 s of a 6 s period it is 1, giving scaleMax 3.0; at 4.5 s it
    // is 0, giving scaleMin 2.5.
    const float swing = (std::sin(2.0f * kPi * _cycleTime / _timing.period) + 1.0f) / 2.0f;
    device.ScaleUniform(_timing.scaleMin + (_timing.scaleMax - _timing.scaleMin) * swing);
    DrawCentred(_texture);
    device.PopMatrix();
    GUI::SetAdditiveBlending(false);
    GUI::ResetDrawColor();
}

namespace GUI {

EffectsWidget::EffectsWidget(const std::string& name, const TiXmlElement&)
    : Widget(name),
      _starTexture(GetWidgetTexture(name, "#StatStar")),
      _bestTimeTexture(GetWidgetTexture(name, "#StatisticsBestTime")),
      _bestScoreTexture(GetWidgetTexture(name, "#StatisticsBestScore"))
{
}

EffectsWidget::~EffectsWidget()
{
    StopTail();
}

IEffect* EffectsWidget::LiveTail()
{
    // Once the effect has left the list, the reference is dropped so nothing keeps pointing at it.
    IEffect* tail = _effects->Find(_tail);
    if (!tail)
        _tail = nullptr;
    return tail;
}

void EffectsWidget::StopTail()
{
    StopEffect(LiveTail());
    _tail = nullptr;
}

void EffectsWidget::StartStar()
{
    // A star time of 0 starts the one-second wobble at the start point; the tail is made only when
    // the flight begins.
    _drawStar = false;
    _starTime = 0.0f;
    _tailPending = true;
    // From the goal to the start: dx = -174, dy = 349, so the distance is about 390 and the angle
    // about 2.03 radians.
    const float dx = kStarStart.x - kStarGoal.x, dy = kStarStart.y - kStarGoal.y;
    _starDistance = std::sqrt(dx * dx + dy * dy);
    _starBaseAngle = std::atan2(dy, dx);
    PlayWidgetSample("ChallengeWin");
}

void EffectsWidget::StartRibbons(bool score, bool time)
{
    _ribbonTime = 0.0f;
    _ribbonIn = true;
    _showBestScore = score;
    _showBestTime = time;
    PlayWidgetSample("RibbonAppear");
}

void EffectsWidget::StartCalendar(int state, const Message& message)
{
    // Without the picture the calendar state stays as it was and nothing flies.
    if (int(g_Artefacts.size()) <= kCalendarArtefact || !g_Artefacts[kCalendarArtefact].getFullTexture()) {
        LogError("EffectsWidget \"" + _name + "\": no calendar picture (the ninth artefact) to fly");
        return;
    }
    _calendarTexture = g_Artefacts[kCalendarArtefact].getFullTexture();
    _calendarState = state;
    _calendarTime = 0.0f;
    _calendarDim = 1.0f;
    _calendarScale = 1.0f;
    const std::string widget = "EffectsWidget \"" + _name + "\"";
    const int x = MessageValue<int>(message, "posX", widget).value_or(0);
    const int y = MessageValue<int>(message, "posY", widget).value_or(0);
    // posX and posY name the top-left corner of the half-size drawing, so its centre is a quarter
    // of the texture further on. A 200-pixel-wide picture at x = 100 centres at 150. HandOverToMap
    // turns the centre back into a corner.
    _calendarHome = FloatPoint{float(x) + _calendarTexture->GetWidth() / 4.0f,
                               float(y) + _calendarTexture->GetHeight() / 4.0f};
    _calendarPos = _calendarHome;
}

void EffectsWidget::AcceptMessage(const Message& message)
{
    // Read for every message; only DrawStar and KeyPress use it.
    const int n = message.getIntegerParam();
    if (message.is("StarStart"))
        StartStar();
    if (message.is("DrawStar"))
        _drawStar = n > 0;
    if (message.is("RibbonStart")) {
        const std::string widget = "EffectsWidget \"" + _name + "\"";
        StartRibbons(MessageValue<bool>(message, "Score", widget).value_or(false),
                     MessageValue<bool>(message, "Time", widget).value_or(false));
    }
    if (message.is("RibbonDisappear")) {
        _ribbonIn = false;
        _ribbonTime = 0.0f;
    }
    if (message.is("RibbonHide")) {
        _showBestScore = _showBestTime = false;
        // -1 stops both updating and drawing the ribbons.
        _ribbonTime = -1.0f;
    }
    if (message.is("FinishEffects")) {
        // Ends the flight without telling the statistics or playing the arrival effect. A ribbon
        // time of 1 is past either span, so the ribbons freeze at full progress.
        _starTime = -1.0f;
        _drawStar = false;
        StopTail();
        _ribbonTime = _ribbonProgress = 1.0f;
    }
    if (message.is("StartCalendarFly"))
        StartCalendar(0, message);
    if (message.is("CalendarFadeOut")) {
        // State 3 dims the screen while the halo fades out, then passes the calendar to the map.
        _calendarState = 3;
        _halo.SetState(CalendarHalo::kFadingOut);
        _calendarTime = 0.0f;
    }
    // On the map side the calendar starts in state 4: the black cover lifts, then the calendar
    // flies into the button.
    if (message.is("CalendarFadeIn"))
        StartCalendar(4, message);
    if (message.is("FinishCalendarFly"))
        _calendarState = 6;
    // The test keys Z and M work only in developer mode.
    if (message.is("KeyPress") && Core::GetGuiHost().IsDevMode()) {
        if (n == kKeyZ)
            StartStar();
        if (n == kKeyM)
            StartRibbons(true, true);
    }
}

void EffectsWidget::Update(float seconds)
{
    UpdateStar(seconds);
    UpdateRibbons(seconds);
    UpdateCalendar(seconds);
}

void EffectsWidget::UpdateStar(float seconds)
{
    if (_starTime <= -1.0f)
        return;
    const FloatPoint half = HalfSize(_starTexture);
    // For the first second the star sits at the start point, with its centre offset, while
    // DrawStar wobbles it.
    if (_starTime <= 1.0f) {
        _starTime += seconds;
        _starPos = FloatPoint{kStarStart.x + half.x, kStarStart.y + half.y};
        return;
    }
    // u is flight progress over three star-time units. In the first 80% the clock runs up to 2.5
    // times faster; at u = 0.4 the speed is 1.75. The flight therefore takes less than three real
    // seconds.
    float u = (_starTime - 1.0f) / 3.0f;
    if (u < 0.8f) {
        _starSpeed = 1.0f + 1.5f * u / 0.8f;
        _starTime += _starSpeed * seconds;
    } else {
        _starTime += seconds;
    }
    u = (_starTime - 1.0f) / 3.0f;
    // e rises by a sine to 0.95, and its last 5% follows a cosine, reaching 1 at u = 1. p =
    // (e·sin(u·π/2))² then runs from 0 to 1 and drives both radius and angle.
    const float e = u < 0.95f ? 0.95f * std::sin(u / 0.95f * kPi / 2.0f)
                              : 0.95f + 0.05f * (1.0f - std::cos((u - 0.95f) * kPi / 2.0f / 0.05f));
    const float s = std::sin(u * kPi / 2.0f);
    const float p = e * e * s * s;
    // The radius falls from the full distance to 180 as p reaches 0.5, stays at 180 until p is
    // 0.9, then shrinks to 0 at the goal.
    float r = 180.0f;
    if (p < 0.5f)
        r = _starDistance + (180.0f - _starDistance) * std::sin(kPi * p);
    else if (p >= 0.9f)
        r = 180.0f - 180.0f * (p - 0.9f) / 0.1f;
    // The angle starts on the line from the goal to the start and turns by 5.0265484 radians over
    // the whole flight.
    const float a = _starBaseAngle + 5.0265484f * p;
    _starPos = FloatPoint{kStarGoal.x + r * std::cos(a) + half.x, kStarGoal.y + r * std::sin(a) + half.y};

    if (_tailPending) {
        IEffect* tail = AddEffect("StarChallengeTail");
        // Effect positions are given relative to the widget's own position.
        tail->SetPosition(kStarStart.x + half.x - _position.x, kStarStart.y + half.y - _position.y);
        _tail = tail;
        _tailPending = false;
    }
    if (IEffect* tail = LiveTail())
        tail->SetPosition(_starPos.x - _position.x, _starPos.y - _position.y);

    // The star has finished after one second of wobble plus three units of flight.
    if (_starTime > 4.0f) {
        _starTime = -1.0f;
        // The statistics screen names its own widget: "GameStatistics" in the layer "Statistics".
        SendToWidget("Statistics", "GameStatistics", Message("DrawStar", 1));
        IEffect* get = AddEffect("ChallengeGet");
        get->SetPosition(kStarGoal.x + half.x - _position.x, kStarGoal.y + half.y - _position.y);
        PlayWidgetSample("StatValue");
        StopTail();
    }
}

void EffectsWidget::UpdateRibbons(float seconds)
{
    if (_ribbonTime <= -1.0f)
        return;
    // Ribbons slide in over 1 s and out over 0.5 s, eased by a sine. Half a second into sliding
    // in, progress is sin(π/4) ≈ 0.71.
    const float span = _ribbonIn ? 1.0f : 0.5f;
    if (_ribbonTime < span) {
        _ribbonTime = std::min(span, _ribbonTime + seconds);
        _ribbonProgress = std::sin(_ribbonTime * kPi / 2.0f / span);
        if (_ribbonTime >= span)
            _ribbonProgress = 1.0f;
    }
}

void EffectsWidget::UpdateCalendar(float seconds)
{
    // State 6 is idle: neither the clock nor anything else moves.
    if (_calendarState == 6)
        return;
    _calendarTime += seconds;
    if (_calendarState >= 1 && _calendarState <= 3)
        _halo.Update(seconds);
    const float t = _calendarTime;
    switch (_calendarState) {
    case 0:
    case 4:
        // The black cover lifts over 1.5 s while the side art fades in. At t = 0.75 the dim is 0.5
        // and the alpha is 127.5.
        _calendarDim = std::max(0.0f, (kCalendarFade - t) / kCalendarFade);
        SetSideArtAlpha(255.0f * (1.0f - _calendarDim));
        if (t >= kCalendarFade) {
            _calendarTime = 0.0f;
            if (_calendarState == 0) {
                _calendarState = 1;
                _halo.SetState(CalendarHalo::kFadingIn);
            } else {
                _calendarState = 5;
                ClearSideArtAlternate();
                // Counts one step of the congratulation achievement once the calendar returns to
                // the map.
                std::vector<Achievement>& achievements = g_GameInfo.getActivePlayer().achievements;
                // A standard edition's player read back from its file holds one record fewer: nothing to count.
                if (int(achievements.size()) > kAchCongratulationStep)
                    achievements[kAchCongratulationStep].AddProgress(1);
            }
        }
        break;
    case 1: {
        // k eases from 1 to 0 over one second, carrying the calendar from home to the stage.
        const float k = (std::cos(kPi * t) + 1.0f) / 2.0f;
        _calendarPos = FloatPoint{kCalendarStage.x + (_calendarHome.x - kCalendarStage.x) * k,
                                  kCalendarStage.y + (_calendarHome.y - kCalendarStage.y) * k};
        if (t >= 1.0f) {
            _calendarPos = kCalendarStage;
            // The congratulation page is set up and reset before it is shown and turned to its
            // first page.
            SendToWidget("CongratulationBonusLevels", "Congratulation", Message("SetBonusLevelsCongratulation"));
            SendToWidget("CongratulationBonusLevels", "Congratulation", Message("Reset"));
            SendToWidget("CongratulationBonusLevels", "Congratulation", Message("Show", 1));
            SendToWidget("CongratulationBonusLevels", "Congratulation", Message("SetPage", 0));
            _calendarTime = 0.0f;
            _calendarState = 2;
        }
        break;
    }
    case 2:
        if (_calendarTime >= 5.0f)
            _calendarTime -= 5.0f;
        // Bobs on a 5 s cycle: y is 210 at time 0 and 230 at 2.5 s.
        _calendarPos.y = kCalendarBob.y + (kCalendarStage.y - kCalendarBob.y) *
                                              (std::cos(2.0f * kPi * _calendarTime / 5.0f) + 1.0f) / 2.0f;
        break;
    case 3:
        // Dims to black over 1.5 s before the map takes over.
        _calendarDim = std::min(1.0f, t / kCalendarFade);
        SetSideArtAlpha(255.0f * (1.0f - _calendarDim));
        if (t >= kCalendarFade) {
            _calendarState = 6;
            HandOverToMap();
        }
        break;
    case 5: {
        // Over 0.8 s, c goes from 1 to 0. The calendar moves from home to the button and its scale
        // shrinks from 1 to 0.25.
        const float c = std::cos(std::min(t, 0.8f) * kPi / 2.0f / 0.8f);
        _calendarPos = FloatPoint{kCalendarButton.x + (_calendarHome.x - kCalendarButton.x) * c,
                                  kCalendarButton.y + (_calendarHome.y - kCalendarButton.y) * c};
        _calendarScale = 0.25f + 0.75f * c;
        if (t >= 0.8f) {
            _calendarState = 6;
            IEffect* landing = AddEffect("CalendarInButton");
            landing->SetPosition(_calendarPos.x - _position.x, _calendarPos.y - _position.y);
        }
        break;
    }
    // Any other state ends the calendar.
    default:
        _calendarState = 6;
        break;
    }
}

void EffectsWidget::HandOverToMap()
{
    Message fadeIn("CalendarFadeIn");
    const float w = _calendarTexture ? float(_calendarTexture->GetWidth()) : 0.0f;
    const float h = _calendarTexture ? float(_calendarTexture->GetHeight()) : 0.0f;
    // Converted back to the corner form, so StartCalendar on the map puts the centre where it is
    // now.
    fadeIn.getVariables().setInt("posX", RoundToInt(_calendarPos.x - w / 4.0f));
    fadeIn.getVariables().setInt("posY", RoundToInt(_calendarPos.y - h / 4.0f));
    SendToWidget("FirstMovie", "video", Message("Clear"));
    // Two layers come off the screen before the map's effects widget gets the fade-in and the map
    // becomes current.
    g_Screen.popLayer();
    g_Screen.popLayer();
    SendToWidget("Map", "z_EffectsWidget", fadeIn);
    Core::GetGuiHost().UploadResourceGroup("Map");
    if (Layer* map = g_GUIManager.getLayer("Map")) {
        g_Screen.SetCurrent(map);
        g_Screen.OnLayerChanged();
    } else {
        LogError("EffectsWidget \"" + _name + "\": no layer \"Map\" to hand the calendar to");
    }
    FadeInWidgetTrack("Menu", 3.0f, true);
    ShowSideArtWithFadeReset();
}

void EffectsWidget::DrawRibbon(RectangleTexture* texture, int x, int y, float shown) const
{
    if (!texture || shown <= 0.0f)
        return;
    texture->Bind();
    // Draws the right-hand share of the picture at that share of its width. At shown = 0.5, the
    // right half appears at half width, so the ribbon grows out from its left edge.
    Render::g_RenderDevice.DrawTexture(x, y, int(texture->GetWidth() * shown), texture->GetHeight(), 1.0f - shown,
                                       1.0f, 0.0f, 1.0f);
}

void EffectsWidget::DrawStar() const
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    if (_starTime > -1.0f) {
        device.PushMatrix();
        GUI::TranslateBy(_starPos.x, _starPos.y);
        if (_starTime <= 1.0f) {
            // During the wait the star swings up to 15 degrees either way at half size.
            device.Rotate(kZAxis, 15.0f * std::sin(62.831855f * _starTime));
            device.ScaleUniform(0.5f);
        } else {
            // In flight the star spins down from 1440 degrees to 0 at star time 4, while its scale
            // grows from 0.5 to 1.
            device.Rotate(kZAxis, 1440.0f * std::cos((_starTime - 1.0f) * kPi / 2.0f / 3.0f));
            device.ScaleUniform(0.5f + 0.5f * (_starTime - 1.0f) / 3.0f);
        }
        DrawCentred(_starTexture);
        device.PopMatrix();
    } else if (_drawStar) {
        const FloatPoint half = HalfSize(_starTexture);
        device.PushMatrix();
        GUI::TranslateBy(kStarStart.x + half.x, kStarStart.y + half.y);
        device.ScaleUniform(0.5f);
        DrawCentred(_starTexture);
        device.PopMatrix();
    }
}

void EffectsWidget::DrawCalendar() const
{
    if (_calendarState == 6)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    // The black cover shows only in the fading states and is drawn over everything already drawn.
    if (_calendarState == 0 || _calendarState == 3 || _calendarState == 4)
        DrawPlainRect(0.0f, 0.0f, float(kVirtualScreenWidth), float(kVirtualScreenHeight),
                      Color(0, 0, 0, static_cast<std::uint8_t>(RoundToInt(255.0f * _calendarDim))));
    device.PushMatrix();
    GUI::TranslateBy(_calendarPos.x, _calendarPos.y);
    if (_calendarState >= 1 && _calendarState <= 3)
        _halo.Draw();
    // Halved: at full scale the calendar appears at half its texture size.
    device.ScaleUniform(_calendarScale / 2.0f);
    DrawCentred(_calendarTexture);
    device.PopMatrix();
}

void EffectsWidget::Draw()
{
    if (_ribbonTime > -1.0f) {
        // Sliding out counts down from full, because RibbonDisappear restarts the clock and
        // progress grows again.
        const float shown = _ribbonIn ? _ribbonProgress : 1.0f - _ribbonProgress;
        if (_showBestScore)
            DrawRibbon(_bestScoreTexture, kBestScorePoint.x, kBestScorePoint.y, shown);
        if (_showBestTime)
            DrawRibbon(_bestTimeTexture, kBestTimePoint.x, kBestTimePoint.y, shown);
    }
    // The order matters: star over ribbons, then the collection overlay, then the calendar with
    // its cover, with pop-ups on top of everything.
    DrawStar();
    // The game's artefact collection, while one runs.
    GetWidgetHost().DrawCollectingOverlay();
    DrawCalendar();
    g_AchievementPopups.Draw();
    ResetDrawColor();
}

} // namespace GUI
