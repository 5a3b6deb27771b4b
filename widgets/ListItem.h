#pragma once

#include "foundation/GamePoint.h"
#include "widgets/EffectsWidget.h"
#include "widgets/WidgetTexture.h"

#include <string>

class RectangleTexture;
class TextBlock;
class TiXmlElement;

// One row of a list container. The container moves the render matrix to the row's origin before
// Draw and hands the mouse over in the row's own coordinates (y upwards).
class ListItem {
public:
    virtual ~ListItem() = default;
    virtual void MouseMove(const GamePoint& point);
    virtual void Click(const GamePoint& point);
    virtual void Reserved();
    virtual void Draw();
    virtual void Update(float seconds);
};

// An achievement of the achievements screen: icon, name, description and the "new" badge.
class ListItemAchievement : public ListItem {
public:
    // state: the active player's state of it (0 open, 1 achieved, 2 newly achieved).
    ListItemAchievement(const TiXmlElement& element, int state);
    void Draw() override;
    void Update(float seconds) override;

    int GetState() const { return _state; }
    bool IsAchieved() const { return _state == 1 || _state == 2; }
    bool HasHalo() const { return _haloOn; }
    const std::string& GetName() const { return _name; }
    const std::string& GetId() const { return _id; }
    // The lines under the name: those of an earned achievement, or those of one still open; null without.
    const TextBlock* GetShownText() const { return IsAchieved() ? _doneText : _openText; }

private:
    void DrawCentred(RectangleTexture* texture) const;

    GUI::WidgetTexture _icon;  // shared, or made for the widget
    GUI::WidgetTexture _substrate;
    GUI::WidgetTexture _frame;
    GUI::WidgetTexture _notAchieved;
    GUI::WidgetTexture _newBadge;
    bool _haloOn = false;
    std::string _name;
    std::string _id;
    std::string _condition;
    TextBlock* _openText = nullptr;  // text resources, owned by the GUI manager
    TextBlock* _doneText = nullptr;
    int _halfWidth = 0;
    int _halfHeight = 0;
    int _state = 0;
    CalendarHalo _halo{CalendarHalo::Timing{4.0f, 0.7f, 1.0f, 2.0f, 2.0f}};
};

// A bonus level's caption on an idol: open, hovered, newly unlocked (pulsing) or locked.
class ListItemBonusLevel : public ListItem {
public:
    enum State { kOpen = 0, kHovered = 1, kUnlocked = 2, kLocked = 3 };

    ListItemBonusLevel(int levelIndex, int state);
    void MouseMove(const GamePoint& point) override;
    void Click(const GamePoint& point) override;
    void Draw() override;

    void SetState(int state);
    void UpdateBlink(float seconds);
    bool IsOpen() const { return _state == kHovered || _highlight; }

    int GetState() const { return _state; }
    bool IsHighlighted() const { return _highlight; }
    float GetTimer() const { return _timer; }
    const std::string& GetCaption() const { return _caption; }

private:
    bool InCaption(const GamePoint& point) const;
    void DrawCaption() const;

    int _levelIndex;
    std::string _caption;
    std::string _font = "Europe14";
    int _captionWidth = 0;
    int _fontHeight = 0;
    int _state;
    bool _highlight = false;
    float _timer = 0.0f;
    bool _appeared = true;
};

// A player of the profiles list; an empty name is a filler row that never reacts.
class ListItemPlayer : public ListItem {
public:
    enum State { kNormal = 0, kHovered = 1, kCurrent = 2 };

    ListItemPlayer(const std::string& name, bool oddRow, bool current);
    void MouseMove(const GamePoint& point) override;
    void Click(const GamePoint& point) override;
    void Draw() override;

    int GetState() const { return _state; }
    const std::string& GetName() const { return _name; }

private:
    bool InSubstrate(const GamePoint& point) const;

    GUI::WidgetTexture _substrate;  // shared, or made for the widget
    std::string _name;
    std::string _font = "Europe15";
    int _state;
};

// The height of a font by name, 0 for an unknown one.
int FontHeight(const std::string& font);
