#pragma once

#include "gui/IController.h"
#include "gui/Widget.h"
#include "screens/HistoryText.h"
#include "widgets/TextWithEffects.h"

#include <array>

class TiXmlElement;

// The three story pages of "HistoryTextEffects.xml": the page left fades out behind the page that flies
// in, and once a page has appeared a pulsing "ClickToContinue" hint asks for a click, which posts
// "Next"/"press" for the layer's script.
class History : public Widget {
public:
    static constexpr int kPageCount = 3;

    History(const std::string& name, const TiXmlElement& element);
    ~History() override;

    void MouseUp(const GamePoint& point) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;

    // One frame of the pages: the one being left while it hides, and the current one.
    void AdvancePages(float dt);
    int GetCurrent() const { return _current; }
    int GetPrevious() const { return _previous; }
    HistoryText& Page(int index) { return _pages[std::size_t(index)]; }

private:
    static bool IsPage(int index) { return index >= 0 && index < kPageCount; }

    std::array<HistoryText, kPageCount> _pages;
    int _current = 0;
    int _previous = -1;
};

// The three completion pages of "EndTextEffects.xml" as burning text, with a breathing light behind them
// and the same hint.
class CompleteScreen : public Widget {
public:
    static constexpr int kPageCount = 3;

    CompleteScreen(const std::string& name, const TiXmlElement& element);
    ~CompleteScreen() override;

    void MouseUp(const GamePoint& point) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;

    TextWithEffects& CurrentPage() { return _pages[std::size_t(_current)]; }
    int GetCurrent() const { return _current; }

private:
    std::array<TextWithEffects, kPageCount> _pages;
    int _current = 0;
};

// Advances whichever page widget was shown last, and keeps the hint's pulse and the completion light.
// It goes with the story widget that made it.
class HistoryController : public IController {
public:
    explicit HistoryController(History* owner);
    ~HistoryController() override;

    void Update(float dt) override;
    bool IsFinished() override { return IsOrphaned(); }
    void Stop() override {}

    float PulsePhase() const { return _progress; }
    // The hint glow's alpha byte: a triangle wave of one second.
    int PulseAlpha() const;
    float LightAlpha() const { return _lightAlpha; }
    const Color& LightColour() const { return _lightColour; }

private:
    History* _owner;
    float _lightTime = 0.0f;
    float _lightPeriod = 0.0f;
    float _lightFrom = 0.0f;
    float _lightTo = 0.0f;
    float _lightAlpha = 0.0f;
    Color _lightColourFrom, _lightColourTo, _lightColour;
};

extern bool g_StoryPagesShown;
extern bool g_StoryHistoryMode;
// The controller of the story widget made last, and the completion widget made last; null once gone.
extern HistoryController* g_StoryController;
extern CompleteScreen* g_CompleteScreen;
