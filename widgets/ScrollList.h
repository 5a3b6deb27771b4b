#pragma once

#include "gui/Widget.h"
#include "widgets/WidgetTexture.h"

#include <memory>
#include <string>
#include <vector>

class ListItem;
class RectangleTexture;
class TiXmlElement;

namespace GUI {

// The manipulator's place on the scroller track: snap positions (one per first visible row), a timed
// glide between them and a drag whose anchor waits while the mouse is beyond the track's ends.
class ScrollModel {
public:
    // Moves toward the last position by k rows (as many as possible); a negative k asks how many are left.
    int StepUp(int k);
    int StepDown(int k);
    int SnapToItem(float value) const;
    void SetIndex(int index);
    void BeginDrag(int y);
    // Called while the manipulator is pressed, that is while the mouse button is held.
    void DragTo(int y);
    void EndDrag();
    float GetNormalized() const;
    void Update(float seconds);

    float duration = 1.0f;
    float min = 0.0f;
    float max = 0.0f;
    std::vector<float> positions;
    bool dragging = false;
    bool snapRequested = false;
    bool moving = false;
    int dragCoordinate = 0;
    int anchor = 0;
    int index = 0;
    float current = 0.0f;
    float moveStart = 0.0f;
    float moveTarget = 0.0f;
    float elapsed = 0.0f;

private:
    void MoveTo(int newIndex);
};

// The achievements and player-profile list ("ScrollList"): fixed-height rows in a clipped viewport
// with a scroller of two arrows and a draggable manipulator.
class ScrollList : public Widget {
public:
    enum Kind { kAchievements = 0, kPlayers = 1 };

    ScrollList(const std::string& name, const TiXmlElement& element);
    ~ScrollList() override;

    bool MouseDown(const GamePoint& point) override;
    void DoubleClick(const GamePoint& point) override;
    void MouseUp(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void MouseWheel(int step) override;
    void Draw() override;
    void Update(float seconds) override;
    void AcceptMessage(const Message& message) override;
    Message QueryState(const Message& message) override;

    void Refill(int kind);
    void SetupScroller();

    const std::vector<std::unique_ptr<ListItem>>& GetItems() const { return _items; }
    const ScrollModel& GetScroller() const { return _scroller; }
    const std::string& GetCurrentItem() const { return _currentItem; }
    int GetContentBase() const { return _contentBase; }
    int GetFilledHeight() const { return _filledHeight; }
    int GetContentHeight() const { return _contentHeight; }
    int GetUpState() const { return _upState; }
    int GetDownState() const { return _downState; }
    int GetManipulatorState() const { return _manipulatorState; }

private:
    enum Part { kNormal = 0, kActive = 1, kPressed = 2 };

    GamePoint Origin() const;
    GamePoint ManipulatorAt() const;
    GamePoint UpAt() const;
    GamePoint DownAt() const;
    bool OnPart(const WidgetTexture (&textures)[3], const GamePoint& at, const GamePoint& point) const;
    bool InFilledViewport(const GamePoint& point) const;
    GamePoint RowPoint(const GamePoint& point, int row) const;
    int RowBottom(int row) const;
    bool Usable() const { return _itemHeight > 0; }

    GUI::WidgetTexture _manipulator[3];  // shared, or made for the widget
    GUI::WidgetTexture _up[3];
    GUI::WidgetTexture _down[3];
    GUI::WidgetTexture _substrate;
    GUI::WidgetTexture _border;
    int _upState = kNormal;
    int _downState = kNormal;
    int _manipulatorState = kNormal;
    GamePoint _scrollerPos{0, 0};
    GamePoint _upPos{0, 0};
    GamePoint _downPos{0, 0};
    GamePoint _manipulatorPos{0, 0};
    int _way = 0;
    int _viewX = 0, _viewY = 0, _viewWidth = 0, _viewHeight = 0;
    int _itemHeight = 0;
    int _kind = kAchievements;
    float _repeatTimer = 0.0f;
    int _contentHeight = 0;
    int _filledHeight = 0;
    int _contentBase = 0;
    int _remainder = 0;
    int _trackBottom = 0;
    int _trackTop = 0;
    std::vector<std::unique_ptr<ListItem>> _items;
    std::string _currentItem;
    ScrollModel _scroller;
};

} // namespace GUI
