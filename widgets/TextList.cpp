/*
 * A text list shows _numOfItems rows, with row r at _position.y − r·_step, starting at entry
 * _first; _currentRow and _hoverRow are row numbers, not entry indexes. Scrolling one entry runs
 * as a ScrollTextController, which animates _scrollOffset and _scrollAlpha and then moves _first.
 * The shared ListController supplies the pulse that highlights the current row and the fade of the
 * tooltip for the hovered entry's player. Messages add, select, delete and scroll entries, and the
 * scroll buttons named in the XML get "Active" messages.
 */
#include "widgets/TextList.h"

#include "foundation/MathHelpers.h"
#include "foundation/XmlReaders.h"
#include "gui/ControllerManager.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/MessageQueue.h"
#include "profile/GameInfo.h"
#include "profile/PlayerInfo.h"
#include "render/RenderDevice.h"
#include "widgets/FormattedText.h"
#include "widgets/TextWidgets.h"
#include "widgets/WidgetServices.h"
#include "widgets/ToolTips.h"

#include <tinyxml.h>

#include <algorithm>

// The constructor sets this pointer, and the destructor clears it only while it still points at
// that controller.
ListController* g_ListController = nullptr;

namespace {

using Render::g_RenderDevice;

// Each part is masked to its low 8 bits, so Argb(255, 255, 0, 0) is 0xFFFF0000 and 256 becomes 0.
std::uint32_t Argb(int a, int r, int g, int b)
{
    return std::uint32_t(a & 0xFF) << 24 | std::uint32_t(r & 0xFF) << 16 | std::uint32_t(g & 0xFF) << 8 |
           std::uint32_t(b & 0xFF);
}

std::uint32_t WhiteWithAlpha(int alpha)
{
    return Argb(alpha, 255, 255, 255);
}

// The widget's alpha share of a 0..255 value, truncated.
int Faded(const Color& color, int value)
{
    // A widget alpha of 255 returns the value unchanged, and an alpha of 0 returns 0.
    return TruncateToInt(float(color.a) / 255.0f * float(value));
}

} // namespace

// One hovered player is shared by every list, filled in by MouseMove and read by the tooltip.
PlayerInfo& ListHoverPlayer()
{
    static PlayerInfo player;
    return player;
}

ListController::ListController() : IController("ListController")
{
    g_ListController = this;
}

ListController::~ListController()
{
    if (g_ListController == this)
        g_ListController = nullptr;
}

void ListController::Update(float seconds)
{
    // The phase gains 1.4 per second and wraps at 1, flipping the direction each time, so the
    // pulse climbs for about 0.71 s and then falls for as long.
    pulsePhase += 1.4f * seconds;
    if (pulsePhase >= 1.0f) {
        pulsePhase -= 1.0f;
        pulseRising = !pulseRising;
    }
    const int e = TruncateToInt(ease(std::min(pulsePhase, 1.0f), 0.3f, 0.3f) * 255.0f);
    pulse = pulseRising ? e : 255 - e;
    // State 0 fades the tooltip in at 2 per second, reaching 255 after half a second, and state 1
    // holds it there. The state −1, set by a list, leaves the alpha alone, and Draw skips the
    // tooltip while it is set.
    if (tooltipState == 0) {
        tooltipFade += 2.0f * seconds;
        tooltipAlpha = TruncateToInt(std::min(tooltipFade, 1.0f) * 255.0f);
        if (tooltipFade >= 1.0f)
            tooltipState = 1;
    } else if (tooltipState == 1) {
        tooltipAlpha = 255;
    }
}

namespace GUI {

TextList::TextList(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    _freeze = true;
    // A list made after the shared pulse was dropped (a cleared controller manager) makes a new one.
    if (!g_ListController)
        AddController(new ListController());

    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->Value();
        const char* content = child->GetText();
        if (tag == "position") {
            SetPosition(ReadPositionElement(*child));
        } else if (tag == "items") {
            for (const TiXmlElement* item = child->FirstChildElement("item"); item;
                 item = item->NextSiblingElement("item")) {
                const char* text = item->GetText();
                // An item element with no text becomes an empty entry.
                _items.push_back(text ? text : "");
            }
        } else if (tag == "font") {
            ReadXmlString(child, "normal", &_fontNormal);
            ReadXmlString(child, "active", &_fontActive);
        } else if (tag == "buttonScrollUp") {
            _scrollUpButton = content ? content : "";
        } else if (tag == "buttonScrollDown") {
            _scrollDownButton = content ? content : "";
        }
    }
    // The width sets the hit band RowAt tests: half of it on each side of _position.x.
    int width = 0;
    if (ReadXmlInt(&element, "width", &width)) {
        _size.x = width;
        SyncRect();
    }
    ReadScreenInt(element, "step", &_step);
    ReadXmlInt(&element, "numOfItems", &_numOfItems);
    // A negative count becomes 0, and then RowAt finds no row.
    _numOfItems = std::max(_numOfItems, 0);
}

int TextList::RowAt(const GamePoint& point) const
{
    const int half = _size.x / 2;
    if (point.x < _position.x - half || point.x > _position.x + half)
        return -1;
    // Row r covers y from (y - r * step) to (y - r * step + step - 1): computed rather than searched row
    // by row, as a file may give any row count.
    if (_step <= 0)
        return -1;
    // Example: with y 300 and step 20, a point at 300 gives below 19, row 0; a point at 281 gives
    // 38, row 1; a point at 320 gives −1, no row.
    const long long below = static_cast<long long>(_position.y) + _step - 1 - point.y;
    if (below < 0 || below / _step >= _numOfItems)
        return -1;
    return static_cast<int>(below / _step);
}

bool TextList::RowShowsEntry(int row) const
{
    // A row shows an entry only when _first + row falls inside _items, so rows past the list's end
    // show nothing.
    const long long index = static_cast<long long>(_first) + row;
    return row >= 0 && index >= 0 && index < static_cast<long long>(_items.size());
}

bool TextList::MouseDown(const GamePoint& point)
{
    // A press outside the rows is not taken and keeps the current row.
    Widget::MouseDown(point);
    const int row = RowAt(point);
    if (row < 0)
        return false;
    _currentRow = row;
    return true;
}

void TextList::DoubleClick(const GamePoint& point)
{
    if (RowAt(point) < 0)
        return;
    // The row becomes current before "DoubleClick" is posted, so a "CurrentItem" query on that
    // message sees it.
    MouseDown(point);
    g_MessageQueue.Post(Message(_name, "DoubleClick"));
}

void TextList::MouseMove(const GamePoint& point)
{
    Widget::MouseMove(point);
    const int row = RowAt(point);
    // The player is looked up by the entry's text only on entering a new row that shows an entry,
    // and then the tooltip's fade restarts. Leaving every row sets −1, which hides the tooltip.
    if (row != _hoverRow && RowShowsEntry(row)) {
        ListHoverPlayer() = g_GameInfo.getPlayer(_items[std::size_t(_first + row)]);
        if (g_ListController) {
            g_ListController->tooltipState = 0;
            g_ListController->tooltipFade = 0.0f;
            g_ListController->tooltipAlpha = 0;
        }
    }
    if (row < 0 && g_ListController)
        g_ListController->tooltipState = -1;
    _hoverRow = row;
}

void TextList::MakeCurrent(int index)
{
    // The entry is put on the bottom row when it can be. Example: 5 rows and index 7 give _first 3
    // and row 4; index 2 gives _first −2, clamped to 0, and row 2.
    _first = index - _numOfItems + 1;
    _currentRow = _numOfItems - 1;
    if (_first < 0) {
        _first = 0;
        _currentRow = index;
    }
}

void TextList::StartScroll(int direction)
{
    AddController(new ScrollTextController(this, direction));
}

void TextList::AcceptMessage(const Message& message)
{
    const int count = static_cast<int>(_items.size());
    // Row 0 will show _first − 1 while scrolling, so raising _currentRow first keeps the highlight
    // on the same entry; IsFinished clamps it back into the rows.
    if (message.is("ScrollUp") && _first > 0 && !_scrolling) {
        ++_currentRow;
        StartScroll(ScrollTextController::kTowardStart);
    }
    // Example: with 8 entries and 5 rows, scrolling down is allowed while _first is below 3. A
    // scroll already running blocks both directions.
    if (message.is("ScrollDown") && _first < count - _numOfItems && !_scrolling)
        StartScroll(ScrollTextController::kTowardEnd);
    if (message.is("UpdateButtons"))
        SetButtonsActive();
    if (message.is("Add")) {
        _items.push_back(message.getData());
        SetButtonsActive();
    }
    // Duplicates resolve to the first equal entry, and an entry that is not found leaves the view
    // as it is.
    if (message.is("Set")) {
        const auto found = std::find(_items.begin(), _items.end(), message.getData());
        if (found != _items.end())
            MakeCurrent(static_cast<int>(found - _items.begin()));
        SetButtonsActive();
    }
    if (message.is("Delete")) {
        const auto found = std::find(_items.begin(), _items.end(), message.getData());
        if (found != _items.end()) {
            // The entry that moves into the deleted index becomes current, or the new last entry
            // when the last one was deleted; an emptied list keeps _first and the row.
            const int index = static_cast<int>(found - _items.begin());
            _items.erase(found);
            if (index < static_cast<int>(_items.size()))
                MakeCurrent(index);
            else if (!_items.empty())
                MakeCurrent(static_cast<int>(_items.size()) - 1);
        }
        SetButtonsActive();
    }
}

Message TextList::QueryState(const Message& message)
{
    if (!message.is("CurrentItem"))
        return Message();
    // The answer is an empty string when the current row shows no entry.
    return Message(_name, RowShowsEntry(_currentRow) ? _items[std::size_t(_first + _currentRow)] : std::string());
}

void TextList::SetButtonsActive()
{
    // A list with no layer, or with a button name left empty, sends nothing.
    Layer* layer = g_GUIManager.getLayer(_layerName);
    if (!layer)
        return;
    const int count = static_cast<int>(_items.size());
    if (Widget* up = _scrollUpButton.empty() ? nullptr : layer->getWidget(_scrollUpButton))
        up->AcceptMessage(Message("Active", _first < count - _numOfItems ? 1 : 0));
    if (Widget* down = _scrollDownButton.empty() ? nullptr : layer->getWidget(_scrollDownButton))
        down->AcceptMessage(Message("Active", _first > 0 ? 1 : 0));
}

void TextList::DrawRow(const std::string& text, int y, const std::string& font, std::uint32_t color) const
{
    g_RenderDevice.SetVertexColor(color);
    g_RenderDevice.SetFont(font);
    g_RenderDevice.DrawText(_position.x, y, text, 1.0f, 2, false);
}

void TextList::Draw()
{
    if (!_visible)
        return;
    const std::uint32_t widgetColor = Argb(_color.a, _color.r, _color.g, _color.b);
    int rows = _numOfItems;
    int start = _first;
    int shift = 0;
    // While scrolling, one extra row is drawn: the row that leaves and the row that enters.
    if (_scrollOffset != 0)
        ++rows;
    if (_scrollOffset < 0) {
        --start;
        // Example toward the start, with y 300, step 20 and offset −5: entry _first − 1 is drawn
        // at 315 and _first at 295. At offset −20 they reach 300 and 280, where they stay once
        // _first drops. Toward the end, offset +5 puts row 1 at 285, and it reaches 300 as _first
        // rises.
        shift = _step;
    }
    const int count = static_cast<int>(_items.size());
    for (int row = 0; row < rows; ++row) {
        const int index = start + row;
        if (index < 0)
            continue;
        if (index >= count)
            break;
        // Wide: the rows of a long list at a big step lie far below any int.
        const int y = SaturateToInt(double(_position.y) + _scrollOffset + shift - double(row) * _step);
        std::uint32_t color = widgetColor;
        // Only the two edge rows fade, drawn white with an alpha alone: the entering row gets
        // _scrollAlpha and the leaving row gets its complement.
        if (_scrollOffset != 0 && (row == 0 || row == rows - 1)) {
            // Toward the end the top row leaves and the bottom one enters; toward the start the reverse.
            const bool entering = (row == rows - 1) == (_scrollOffset > 0);
            color = WhiteWithAlpha(entering ? _scrollAlpha : 255 - _scrollAlpha);
        }
        const std::string& text = _items[std::size_t(index)];
        const bool current = row == _currentRow;
        DrawRow(text, y, current ? _fontActive : _fontNormal, color);
        if (current) {
            // A second pass in blend mode 2 adds the pulse, scaled by the widget's alpha and 0
            // without a controller; mode 1 is then restored.
            g_RenderDevice.SetBlendMode(2);
            DrawRow(text, y, _fontActive, WhiteWithAlpha(Faded(_color, g_ListController ? g_ListController->pulse : 0)));
            g_RenderDevice.SetBlendMode(1);
        }
    }
    // The tooltip shows only when no scroll is running, the hovered row shows an entry, a
    // controller exists and the tooltip is not hidden.
    if (!_scrolling && RowShowsEntry(_hoverRow) && g_ListController && g_ListController->tooltipState != -1)
        DrawItemTooltip(SaturateToInt(double(_position.y) - double(_hoverRow) * _step));
    g_RenderDevice.SetVertexColor(0xFFFFFFFF);
}

void TextList::DrawItemTooltip(int rowY) const
{
    const int x = _position.x + 200, y = rowY - 30;
    // Draw checks g_ListController before calling, which this line needs.
    g_RenderDevice.SetVertexColor(WhiteWithAlpha(Faded(_color, g_ListController->tooltipAlpha)));
    DrawToolTipFrame(x, y, 160, 137);
    const PlayerInfo& player = ListHoverPlayer();
    g_RenderDevice.SetFont("text");
    g_RenderDevice.DrawText(x + 80, y + 25,
                            GetTextResource("Country") + IntToString(player.maxStage) + " - " +
                                GetTextResource("Stage") + " " + IntToString(player.maxLevel),
                            1.0f, 2, false);
    g_RenderDevice.DrawText(x + 80, y + 4, GetTextResource("Cycle") + " " + IntToString(player.cycle), 1.0f, 2,
                            false);
}

TextList::ScrollTextController::ScrollTextController(TextList* list, int direction, float duration)
    : _list(list), _direction(direction), _duration(duration)
{
    // Deleting the list takes the step with it.
    Watch(list);
    // The flag makes AcceptMessage ignore further scroll messages until IsFinished clears it.
    list->_scrolling = true;
}

void TextList::ScrollTextController::Update(float seconds)
{
    // The share is read before progress grows, so the first frame gives offset 1 and alpha 0. The
    // minimum of 1 makes Draw treat the list as scrolling at once. Example: duration 0.25, step 20
    // and progress 0.125 give offset 10 and alpha 127.
    const float share = _progress / _duration;
    int offset = std::max(1, TruncateToInt(share * float(_list->_step)));
    _list->_scrollAlpha = TruncateToInt(share * 255.0f);
    if (_direction == kTowardStart)
        offset = -offset;
    _list->_scrollOffset = offset;
    _progress += seconds;
}

bool TextList::ScrollTextController::IsFinished()
{
    // The shift is applied once, and later calls only report that the scroll is done.
    if (_done)
        return true;
    if (_progress < _duration)
        return false;
    _done = true;
    TextList& list = *_list;
    list._scrollOffset = 0;
    // Toward the end, _first rises and the row drops by one, so the highlight stays on its entry;
    // toward the start, the row raised before the scroll is clamped to the last visible row.
    if (_direction == kTowardEnd) {
        ++list._first;
        list._currentRow = std::max(0, list._currentRow - 1);
    } else {
        --list._first;
        list._currentRow = std::min(list._currentRow, list._numOfItems - 1);
    }
    list._scrolling = false;
    // The buttons are updated only after _first has moved.
    list.SetButtonsActive();
    return true;
}

} // namespace GUI
