#pragma once

#include <string>
#include <vector>

#include "gui/IController.h"
#include "gui/Widget.h"
#include "widgets/TextWithEffects.h"

class GameStatistics;
class RectangleTexture;
class TiXmlElement;
struct LevelResult;

// Lets the statistics' texts appear frame by frame, starts the challenge star and, once every text is
// shown, shows the screen's button. It lives as long as its widget.
class StatsController : public IController {
public:
    explicit StatsController(GameStatistics* statistics);
    ~StatsController() override;
    void Update(float seconds) override;
    bool IsFinished() override { return false; }

    GameStatistics* _statistics;
    float _elapsed = 0.0f;
    bool _finished = true;
    bool _starStarted = false;
};

// The controller of the statistics widget built last; null once it is gone.
extern StatsController* g_StatsController;

// The results of a won level on the "Statistics" screen: the values appearing one after another, the row
// labels, the challenge star's slot, the new-record signs and a wise tip or the challenge outcome below.
// It also keeps the player's best result of each level.
class GameStatistics : public Widget {
public:
    GameStatistics(const std::string& name, const TiXmlElement& element);
    ~GameStatistics() override;

    void Draw() override;
    void AcceptMessage(const Message& message) override;

    // A result better than the stored one of the level at index sets the record flags; a level played for
    // the first time appends its result.
    void UpdateRecord(int score, int time, int index, std::vector<LevelResult>& list);
    // The active player's tip number, moved past the tips that do not fit the player yet.
    int ChooseWiseTip();

    TextWithEffects _text;
    int _mode = 0;
    RectangleTexture* _holeTexture = nullptr;
    RectangleTexture* _slotStarTexture = nullptr;
    RectangleTexture* _starTexture = nullptr;
    bool _newBestTime = false;
    bool _newBestScore = false;
    bool _drawStar = false;

private:
    void Start();
    void FillTip();
    void Finish();
    void ShowBR();
    void SetVisibleTexts(bool visible);
    void KeyPress(int key);
    // The item of the name, or null (with an error line) when the text-effect file lacks it.
    TextEffectString* Item(const std::string& name);
    void SetItemText(const std::string& name, const std::string& text);
    void EnableItem(const std::string& name, bool enabled);
};

// "TimeValue" of the statistics: the moves of a moves challenge as a number, otherwise mm:ss.
std::string StatisticsTimeText(int mode, float levelTime);
