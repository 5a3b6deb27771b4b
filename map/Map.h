#pragma once

#include "foundation/Color.h"
#include "foundation/GamePoint.h"
#include "foundation/SplinePath.h"
#include "gui/Widget.h"
#include "map/MapItems.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class EffectList;
class FormattedText;
class TextBlock;
class TiXmlElement;

namespace Map {

// The world-map screen: the painted countries with their level points, the player's flag on the level
// being played, and every part of the map (MapItems). The map layer's script commands it by messages;
// it posts "startDoneLvl" and the tutorial events to the message queue. Its progress is always read
// from the active player's record: the map keeps no copy of it.
class Map : public Widget {
public:
    Map(const std::string& name, const TiXmlElement& element);
    ~Map() override;

    bool MouseDown(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    bool CoversScreen() const override;
    void Update(float seconds) override;
    void AcceptMessage(const Message& message) override;

    // The level point of a 1-based stage and level; false when the stage table has no such level.
    static bool LevelPoint(int stage, int level, GamePoint& point);
    // Where the flag belongs: the newest level in the first cycle, the selected one later.
    GamePoint TargetPoint() const;
    // The 1-based stage and level whose point lies within 10 pixels; false for none.
    static bool HitLevel(const GamePoint& point, int& stage, int& level);
    static bool IsReachable(int stage, int level);
    // The level description of a 0-based stage and level; null when "levelTexts.xml" has none.
    TextBlock* LevelText(int stage, int level) const;
    // The developer switch of the digit keys, shared by every map.
    static bool& DeveloperSwitch();

    MapItems _items;
    int _challengeTutorialStage = 3;
    int _challengeTutorialLevel = 1;
    bool _audioFocus = true;
    bool _ticketsPending = false;
    bool _candleStarted = false;
    bool _arrowAllowed = false;
    bool _delayActive = false;
    float _delayTime = 2.0f;
    int _tutorialStep = 0;
    bool _mouseAllowed = true;
    int _modeStage = 0;
    int _modeLevel = 0;
    int _modeChallengeState = 0;
    bool _videoExpanded = false;
    std::shared_ptr<EffectList> _maxLevelEffects;
    std::shared_ptr<EffectList> _candleEffects;
    GUI::WidgetTexture _flagTexture;
    GUI::WidgetTexture _flagStripTexture;
    GUI::WidgetTexture _smallBonusTexture;
    int _shownNewAch = 0;
    int _prevNewAch = 0;
    bool _newAchBlink = false;
    bool _newAchBlinkStart = false;
    float _newAchAlpha = 255.0f;
    float _newAchTime = 0.0f;
    int _hoverLevel = -1;
    int _hoverStage = -1;
    float _hoverTime = 0.0f;
    GamePoint _flagPos{320, 50};
    std::array<std::array<std::unique_ptr<TextBlock>, 15>, 8> _levelTexts;
    bool _artefactTipShown = false;
    TextBlock* _artefactTipText = nullptr;
    float _artefactTipTime = 0.0f;
    SplinePath _artefactTipScale;
    bool _flagMoving = false;
    bool _checkChallengeAch = false;
    float _flagTime = 0.0f;
    std::vector<GamePoint> _scratchPoints;
    std::vector<int> _scratchValues;
    std::array<Color, 8> _countryColors{};
    // Set once construction found "challengeOpening_settings.xml": without it the map stays empty.
    bool _loaded = false;

    // The texts of a level point's tooltip (0-based stage and level): the title, the bonuses' caption,
    // "no bonus left" or nothing, and the challenge line or nothing.
    struct LevelTooltipTexts {
        std::string title, bonuses, noBonus, challenge;
    };
    LevelTooltipTexts LevelTooltip(int stage, int level) const;

private:
    void InitAboutText(const std::string& data);
    void MoveFlag();
    void InitFlagPos();
    void FlagHasBeenMoved();
    void PrepareMap();
    void ModeWindowOpened();
    void DelayOff();
    void DeveloperKey(int key);
    void LoadLevelTexts();
    void CheckChallengeAchievements();
    void DrawFlag();
    void DrawFlagStrip(bool shadow);
    void DrawArtefactTip();
    void DrawNewAchCounter();
    void DrawLevelTooltip();
};

// The player's achievement at a 0-based position of the list completes at once; positions past the list
// (a shorter "Achievements.xml") change nothing.
void CompleteAchievementAt(int position);

} // namespace Map
