#pragma once

#include "foundation/Color.h"
#include "gui/Widget.h"

#include <string>
#include <vector>

class FormattedText;
class RectangleTexture;
class TiXmlElement;

// The story book: the story pages, the congratulation pages, the bonus-level congratulation pages and
// the credits, each a text resource laid out letter by letter in "Kabel26". Letters fade in, turn
// upright and trail glowing copies, and shine again now and then. A page can be left once its countdown
// has run out ("Next"/"press" is posted); the credits run as an endless slideshow over a breathing mask
// until a click ("ExitCredits").
class MyHistory : public Widget {
public:
    enum Mode { StoryMode = 0, CreditsMode = 1, CongratulationMode = 2 };

    struct StoryItem {
        std::string text;
        bool isLogo = false;
        RectangleTexture* texture = nullptr;
        float x = 0.0f, y = 0.0f;
        float progress = 0.0f;
        float speed = 0.0f;
        float angle = 0.0f;
        float shine = 1.0f;
        Color colour;
    };
    struct StoryPage {
        bool hidden = false;
        std::vector<StoryItem> items;
        float zoom = 0.8f;
        float x = 400.0f, y = 300.0f;
        float threshold = -10.0f;
        std::string track;
    };

    MyHistory(const std::string& name, const TiXmlElement& element);

    bool MouseDown(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const Message& message) override;

    int GetMode() const { return _mode; }
    int GetCurrent() const { return _current; }
    float GetCountdown() const { return _countdown; }
    const std::vector<StoryPage>& ActivePages() const { return *_activePages; }

private:
    bool HasPage(int index) const { return index >= 0 && index < int(_activePages->size()); }
    void LayoutPage(StoryPage& page, const FormattedText* text);
    void HidePage(StoryPage& page);
    void UpdatePage(StoryPage& page, float dt);
    void DrawPage(const StoryPage& page);
    // The additive copies of a letter, drawn in the letter's transform: index is its place in the page, p
    // its progress, g the glow's strength and d the spread divisor.
    void DrawGlow(const StoryItem& item, std::size_t index, float p, float g, float d) const;
    void DrawCreditsMask();
    void Select(std::vector<StoryPage>& pages, std::vector<const FormattedText*>& texts, int mode);
    // The pages' "PlayerName" variable names the active player.
    static void NameThePlayer();

    int _mode = StoryMode;
    std::vector<StoryPage>* _activePages = &_storyPages;
    std::vector<const FormattedText*>* _activeTexts = &_storyTexts;
    std::vector<StoryPage> _storyPages, _creditsPages, _congratulationPages, _bonusPages;
    std::vector<const FormattedText*> _storyTexts, _creditsTexts, _congratulationTexts, _bonusTexts;
    RectangleTexture* _mask = nullptr;
    float _countdown = 0.0f;
    int _current = 0;
    float _time = 0.0f;
    bool _finished = false;
    bool _swallowRelease = false;
};
