#pragma once

#include "gui/IController.h"
#include "gui/Widget.h"

#include <cstdint>
#include <string>
#include <vector>

struct PlayerInfo;
class TiXmlElement;

namespace GUI {

// The list box of GUI files ("ListBox"): player names in rows of which a fixed number show, scrolled a
// row at a time; the current entry glows, and a resting mouse shows the player's progress.
class TextList : public Widget {
public:
    TextList(const std::string& name, const TiXmlElement& element);

    bool MouseDown(const GamePoint& point) override;
    void DoubleClick(const GamePoint& point) override;
    void MouseMove(const GamePoint& point) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;
    Message QueryState(const Message& message) override;

    // Tells the two scroll buttons of the layer whether there is anything to scroll to.
    void SetButtonsActive();

    // One scroll step: the rows slide a row's height in 0.2 s, then the list moves by one entry.
    class ScrollTextController : public IController {
    public:
        static constexpr float kDuration = 0.2f;
        enum Direction { kTowardStart = 0, kTowardEnd = 1 };

        ScrollTextController(TextList* list, int direction, float duration = kDuration);
        void Update(float seconds) override;
        bool IsFinished() override;

    private:
        TextList* _list;
        int _direction;
        float _duration;
        bool _done = false;
    };

    const std::vector<std::string>& GetItems() const { return _items; }
    int GetFirst() const { return _first; }
    int GetCurrentRow() const { return _currentRow; }
    int GetHoverRow() const { return _hoverRow; }
    int GetScrollOffset() const { return _scrollOffset; }
    int GetScrollAlpha() const { return _scrollAlpha; }
    bool IsScrolling() const { return _scrolling; }
    int GetStep() const { return _step; }
    int GetNumOfItems() const { return _numOfItems; }

private:
    // The visible row (0 at the top) under the point; -1 for none.
    int RowAt(const GamePoint& point) const;
    bool RowShowsEntry(int row) const;
    void MakeCurrent(int index);
    void StartScroll(int direction);
    void DrawRow(const std::string& text, int y, const std::string& font, std::uint32_t color) const;
    void DrawItemTooltip(int rowY) const;

    std::vector<std::string> _items;
    std::string _fontActive = "ButtonActive";
    std::string _fontNormal = "ButtonNormal";
    std::string _scrollUpButton;
    std::string _scrollDownButton;
    int _step = 52;
    int _numOfItems = 3;
    int _first = 0;
    int _scrollOffset = 0;
    int _scrollAlpha = 0;
    int _currentRow = 0;
    int _hoverRow = -1;
    bool _scrolling = false;
};

} // namespace GUI

// Pulses the current rows' glow and fades the list tooltips in, for every list box; never finishes.
class ListController : public IController {
public:
    ListController();
    ~ListController() override;
    void Update(float seconds) override;
    bool IsFinished() override { return false; }

    int pulse = 0;
    bool pulseRising = true;
    float pulsePhase = 0.0f;
    int tooltipAlpha = 0;
    int tooltipState = -1; // 0 fading in, 1 shown, -1 no row hovered
    float tooltipFade = 0.0f;
};

// Made by the first list box and run by the controller manager; null when none runs.
extern ListController* g_ListController;
// The player of the entry hovered last (a copy, so no change of the profile store can leave it dangling).
PlayerInfo& ListHoverPlayer();
