#pragma once

#include "foundation/FloatPoint.h"
#include "gui/EffectList.h"
#include "gui/Widget.h"
#include "widgets/WidgetTexture.h"

class RectangleTexture;
class TiXmlElement;

// The glow behind the flying calendar: fades in, pulses and turns, fades out.
class CalendarHalo {
public:
    enum State { kFadingIn = 0, kShown = 1, kFadingOut = 2, kOff = 3 };

    // The calendar's halo; achievement rows show a smaller, faster one.
    struct Timing {
        float period = 6.0f;
        float scaleMin = 2.5f;
        float scaleMax = 3.0f;
        float fadeIn = 2.0f;
        float fadeOut = 1.5f;
    };

    CalendarHalo();
    explicit CalendarHalo(const Timing& timing);
    void SetState(int state);
    int GetState() const { return _state; }
    void Update(float seconds);
    // Centred on the current origin, additively; the usual blending and white afterwards.
    void Draw() const;

private:
    GUI::WidgetTexture _texture;  // shared, or made for the widget
    Timing _timing;
    float _cycleTime = 0.0f;
    float _fadeTime = 0.0f;
    int _state = kFadingIn;
};

namespace GUI {

// An overlay without a picture of its own that plays the end-of-level celebrations: the challenge star
// spiralling into the statistics, the best-score and best-time ribbons, the flying calendar between the
// game, the congratulation page and the map, and the achievement pop-ups.
class EffectsWidget : public Widget {
public:
    EffectsWidget(const std::string& name, const TiXmlElement& element);
    ~EffectsWidget() override;

    void Draw() override;
    void Update(float seconds) override;
    void AcceptMessage(const Message& message) override;

    float GetStarTime() const { return _starTime; }
    const FloatPoint& GetStarPosition() const { return _starPos; }
    bool IsStarResting() const { return _drawStar; }
    float GetRibbonProgress() const { return _ribbonProgress; }
    float GetRibbonTime() const { return _ribbonTime; }
    bool IsBestScoreShown() const { return _showBestScore; }
    bool IsBestTimeShown() const { return _showBestTime; }
    int GetCalendarState() const { return _calendarState; }
    const FloatPoint& GetCalendarPosition() const { return _calendarPos; }
    float GetCalendarDim() const { return _calendarDim; }
    float GetCalendarScale() const { return _calendarScale; }
    const CalendarHalo& GetHalo() const { return _halo; }

private:
    void StartStar();
    void StartRibbons(bool score, bool time);
    void StartCalendar(int state, const Message& message);
    void UpdateStar(float seconds);
    void UpdateRibbons(float seconds);
    void UpdateCalendar(float seconds);
    void HandOverToMap();
    // The tail effect while it still runs in the widget's list.
    IEffect* LiveTail();
    void StopTail();
    void DrawRibbon(RectangleTexture* texture, int x, int y, float shown) const;
    void DrawStar() const;
    void DrawCalendar() const;

    GUI::WidgetTexture _starTexture;  // shared, or made for the widget
    float _starDistance = 0.0f;
    float _starBaseAngle = 0.0f;
    float _starTime = -1.0f;
    float _starSpeed = 1.0f;
    FloatPoint _starPos{0.0f, 0.0f};
    bool _tailPending = true;
    bool _drawStar = false;
    EffectRef _tail;  // owned by the widget's effect list
    bool _ribbonIn = true;
    float _ribbonTime = -1.0f;
    float _ribbonProgress = 0.0f;
    bool _showBestScore = false;
    bool _showBestTime = false;
    GUI::WidgetTexture _bestTimeTexture;
    GUI::WidgetTexture _bestScoreTexture;
    RectangleTexture* _calendarTexture = nullptr;
    int _calendarState = 6;
    float _calendarTime = 0.0f;
    float _calendarDim = 0.0f;
    float _calendarScale = 1.0f;
    FloatPoint _calendarPos{0.0f, 0.0f};
    FloatPoint _calendarHome{0.0f, 0.0f};
    CalendarHalo _halo;
};

} // namespace GUI
