#pragma once

#include "foundation/Color.h"
#include "menu/CalendarEdge.h"

#include <map>
#include <memory>
#include <string>

class EffectList;
class RectangleTexture;
class TiXmlDocument;
class TiXmlElement;

namespace MainMenu {

enum StoneState { Hidden = 0, Disappearing = 1, Appearing = 2, Shown = 3 };

// The two smoke pictures of the stones' columns, looked up once per calendar.
struct SmokeTextures {
    bool looked = false;
    RectangleTexture* smoke = nullptr;
    RectangleTexture* blur = nullptr;
};

// One stone of the calendar ring: hidden, shown, or in a 7-second transition with a smoke column.
class CalendarStone {
public:
    CalendarStone();

    // Draws the stone by its state: the picture, or the picture fading with its smoke column (and, while
    // it appears, the screen darkened around the column).
    void Draw() const;

    std::shared_ptr<EffectList> effects;
    SmokeTextures* smoke = nullptr;  // the calendar's
    StoneState state = Hidden;
    int textureX = 0, textureY = 0;
    RectangleTexture* texture = nullptr;
    std::string innerEffect;
    std::string appearEffect;
    std::string appearSound;
    std::string disappearSound;
    int effectX = 0, effectY = 0;
    Color color = Color(255, 255, 255, 255);
    float timer = 0.0f;
    float alpha = 0.0f;
    std::unique_ptr<CalendarEdgeEffect> edge;

    // Width of the appearing column and the darkening's strongest alpha at timer t.
    static float AppearColumnWidth(float t);
    static int ShadeAlpha(float t);
    // The column's drop offset and sway while it appears.
    static void AppearDrop(float t, float& offset, float& sway);
};

// The active player's progress the calendar reads.
struct StoneProgress {
    int cycle = 1;
    int stage = 1;
    int maxStage = 1;
};

// The calendar ring of the main menu: a base picture and eight stones, one per stage (stage 1 owns key 0).
class MenuCalendar {
public:
    static constexpr float kTransition = 7.0f;

    MenuCalendar();
    ~MenuCalendar();
    MenuCalendar(const MenuCalendar&) = delete;
    MenuCalendar& operator=(const MenuCalendar&) = delete;

    // The graphs come from this file (read once, at the first stone item).
    void SetEdgeFile(const std::string& file) { _edgeFile = file; }
    void Load(const TiXmlElement& item);
    void Update(float dt);
    void Draw();

    // With the active player's progress.
    void ShowStones(int count, bool appear, bool replay);
    void ShowStones(int count, bool appear, bool replay, const StoneProgress& progress);
    void StartDisappearing();
    void AppearStone(int index);
    void InterruptDisappearing();
    void InterruptAppearing();
    bool IsDisappearing() const { return _disappearing; }

    // The stone of a key; one that no item gave is made as a default stone.
    CalendarStone& Stone(int key);
    const std::map<int, CalendarStone>& Stones() const { return _stones; }
    float SequenceTimer() const { return _sequenceTimer; }
    int SequenceIndex() const { return _sequenceIndex; }
    const EffectList& Effects() const { return *_effects; }
    // The key of a part name "stone0" .. "stone7"; -1 for any other.
    static int StoneKey(const std::string& part);
    // Where "StoneAppeared" goes; the artifact screen by default.
    void SetAppearedTarget(std::string layer, std::string widget);

private:
    void SetState(int key, StoneState state);
    void AppearStep(CalendarStone& stone, float dt);
    void DisappearStep(CalendarStone& stone, float dt);
    void StepState(CalendarStone& stone, float dt);

    bool _disappearing = false;
    RectangleTexture* _base = nullptr;
    int _baseX = 0, _baseY = 0;
    std::shared_ptr<EffectList> _effects;
    float _sequenceTimer = 0.85f;
    int _sequenceIndex = 0;
    std::map<int, CalendarStone> _stones;
    SmokeTextures _smoke;
    std::string _edgeFile = "MenuCalendarEdgeEffect.xml";
    std::unique_ptr<TiXmlDocument> _edgeDocument;
    bool _edgeRead = false;
    std::string _appearedLayer = "Artifact";
    std::string _appearedWidget = "4_artifact";
};

} // namespace MainMenu
