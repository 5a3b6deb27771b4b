/*
 * Shows a scrolling list of achievement rows or player rows beside a scroll bar made of an up
 * arrow, a down arrow and a draggable thumb. ScrollModel holds the thumb's value between min and
 * max and a list of stops, one per scroll step from max down to min. Arrow steps, wheel steps and
 * drag ends all become animated moves to one of those stops. ScrollList rebuilds its rows on a
 * refresh message (Refill, then SetupScroller). Each Update then maps the thumb's normalised place
 * to _contentBase, from which every row's drawing and input position follows.
 */
#include "widgets/ScrollList.h"

#include "foundation/MathHelpers.h"
#include "foundation/XmlReaders.h"
#include "gui/GuiHost.h"
#include "gui/MessageQueue.h"
#include "profile/Achievement.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/ListItem.h"
#include "widgets/FormattedText.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace GUI {

namespace {

using Render::g_RenderDevice;

// The players list always shows at least this many rows, empty ones below the players.
constexpr int kMinPlayerRows = 5;
constexpr int kCollectorsAchievement = 43;
constexpr int kBraxAchievement = 22;
// Values beyond this are taken as a broken file; the screen is 800 x 600.
constexpr int kCoordinateLimit = 100000;

// Missing attributes read as 0; values are clamped to plus or minus kCoordinateLimit.
GamePoint ReadPoint(const TiXmlElement& element)
{
    int x = 0, y = 0;
    ReadXmlInt(&element, "x", &x);
    ReadXmlInt(&element, "y", &y);
    return GamePoint(std::clamp(x, -kCoordinateLimit, kCoordinateLimit),
                     std::clamp(y, -kCoordinateLimit, kCoordinateLimit));
}

int ReadClamped(const TiXmlElement& element, const char* name)
{
    int value = 0;
    ReadXmlInt(&element, name, &value);
    return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

// Fills the three looks of a part, indexed Normal, Active, Pressed, from textures named "#" + part
// + look, e.g. "#ScrUpActive".
void LoadPartTextures(WidgetTexture (&textures)[3], const std::string& widget, const std::string& part)
{
    const char* looks[3] = {"Normal", "Active", "Pressed"};
    for (int i = 0; i < 3; ++i)
        textures[i] = GetWidgetTexture(widget, "#" + part + looks[i]);
}

int TextureHeight(const RectangleTexture* texture)
{
    return texture ? texture->GetHeight() : 0;
}

// A record index outside the player's list counts as state 0.
int AchievementState(PlayerInfo& player, int record)
{
    if (record < 0 || record >= int(player.achievements.size()))
        return 0;
    return player.achievements[std::size_t(record)].state;
}

} // namespace

// --- ScrollModel ---

void ScrollModel::MoveTo(int newIndex)
{
    // The linear move starts from wherever the thumb is now, so a move begun mid-animation
    // continues from its present place. newIndex must be a valid stop.
    index = newIndex;
    moveStart = current;
    moveTarget = positions[std::size_t(index)];
    elapsed = 0.0f;
    moving = true;
}

int ScrollModel::StepUp(int k)
{
    // Steps toward the end of the stops, that is toward min; a negative k only reports the room.
    // Example: 5 stops at index 1 give 3 steps of room, so StepUp(10) moves to index 4 and returns
    // 3.
    const int possible = int(positions.size()) - index - 1;
    if (k < 0)
        return possible;
    k = std::min(k, possible);
    if (k > 0)
        MoveTo(index + k);
    return k;
}

int ScrollModel::StepDown(int k)
{
    const int possible = index;
    // Index 0 is the far end in this direction, so the room toward it is the index itself.
    if (k < 0)
        return possible;
    k = std::min(k, possible);
    if (k > 0)
        MoveTo(index - k);
    return k;
}

int ScrollModel::SnapToItem(float value) const
{
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    // Finds the nearest stop by absolute distance. On a tie the lower index wins, because only a
    // strictly shorter distance replaces the best; with no stops the result is 0.
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const float distance = std::fabs(positions[i] - value);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    return best;
}

void ScrollModel::SetIndex(int newIndex)
{
    if (positions.empty())
        return;
    // Clamps to the valid range and jumps there at once, cancelling any animation.
    index = std::clamp(newIndex, 0, int(positions.size()) - 1);
    current = positions[std::size_t(index)];
    moving = false;
}

void ScrollModel::BeginDrag(int y)
{
    // The anchor is the mouse y that the thumb has caught up with; Update moves the thumb by how
    // far the mouse has gone past it.
    dragCoordinate = anchor = y;
    dragging = true;
}

void ScrollModel::DragTo(int y)
{
    dragCoordinate = y;
}

void ScrollModel::EndDrag()
{
    // The snap itself happens in the next Update.
    if (dragging)
        snapRequested = true;
}

float ScrollModel::GetNormalized() const
{
    // An empty track (both ends at one place) reads as the start.
    if (max == min)
        return 0.0f;
    // Stop 0 (max) reads as 1, and min reads as 0.
    return std::clamp((current - min) / (max - min), 0.0f, 1.0f);
}

void ScrollModel::Update(float seconds)
{
    if (moving) {
        elapsed += seconds;
        // A zero duration finishes on the first update, without dividing by it.
        if (elapsed >= duration) {
            moving = false;
            elapsed = 0.0f;
            current = moveTarget;
        } else {
            current = moveStart + (elapsed / duration) * (moveTarget - moveStart);
        }
    }
    // Snapping ends the drag and animates from the current value to the nearest stop. It runs
    // after the move step, so it starts from this frame's value.
    if (snapRequested && !positions.empty()) {
        moveStart = current;
        dragging = false;
        snapRequested = false;
        moving = true;
        index = SnapToItem(current);
        moveTarget = positions[std::size_t(index)];
    }
    if (dragging) {
        const float v = current + float(dragCoordinate - anchor);
        const float low = std::min(min, max), high = std::max(min, max);
        // Inside the track, the thumb follows the mouse and the anchor catches up. Past an end,
        // the thumb stays clamped and the anchor stays put, so the mouse must come back past the
        // point where it left before the thumb moves again. For example, with the mouse 20 beyond
        // the top, coming back to 5 beyond still leaves the thumb pinned.
        if (v >= low && v <= high) {
            current = v;
            anchor = dragCoordinate;
        } else {
            current = std::clamp(v, low, high);
        }
    }
}

// --- ScrollList ---

ScrollList::ScrollList(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    LoadPartTextures(_manipulator, name, "ScrMan");
    LoadPartTextures(_up, name, "ScrUp");
    LoadPartTextures(_down, name, "ScrDown");
    // Unknown child tags are ignored, and a later tag of one kind overrides an earlier one.
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->Value();
        if (tag == "listViewport") {
            _viewX = ReadClamped(*child, "x");
            _viewY = ReadClamped(*child, "y");
            _viewWidth = ReadClamped(*child, "width");
            _viewHeight = ReadClamped(*child, "height");
        } else if (tag == "scrollerPosition") {
            _scrollerPos = ReadPoint(*child);
        } else if (tag == "scroller") {
            _way = ReadClamped(*child, "way");
        } else if (tag == "item") {
            _itemHeight = ReadClamped(*child, "height");
        } else if (tag == "arrowUpPos") {
            _upPos = ReadPoint(*child);
        } else if (tag == "arrowDownPos") {
            _downPos = ReadPoint(*child);
        } else if (tag == "manipulatorPos") {
            _manipulatorPos = ReadPoint(*child);
        } else if (tag == "background") {
            std::string substrate, border;
            ReadXmlString(child, "substrate", &substrate);
            ReadXmlString(child, "border", &border);
            _substrate = GetWidgetTexture(name, substrate);
            _border = GetWidgetTexture(name, border);
        }
    }
    if (!Usable())
        LogError("ScrollList \"" + name + "\": the item height must be positive; the list stays empty");
    GiveHitMask(_up[kNormal], "ScrUpNormal");
    GiveHitMask(_down[kNormal], "ScrDownNormal");
    GiveHitMask(_manipulator[kNormal], "ScrManNormal");
    // The thumb travels from the top of the down arrow up to where its own top meets the up
    // arrow's bottom.
    _trackBottom = _downPos.y + TextureHeight(_down[kNormal]);
    _trackTop = _upPos.y + _way - TextureHeight(_manipulator[kNormal]);
    _scroller.min = float(_trackBottom);
    _scroller.max = float(_trackTop);
    // Until SetupScroller runs there is a single stop, at min.
    _scroller.positions.push_back(_scroller.min);
    _scroller.current = _scroller.min;
}

ScrollList::~ScrollList() = default;

GamePoint ScrollList::Origin() const
{
    // All parts are placed from the parent's position, not from the list widget's own.
    return _parent ? _parent->GetPosition() : GamePoint(0, 0);
}

GamePoint ScrollList::ManipulatorAt() const
{
    const GamePoint o = Origin();
    return GamePoint(o.x + _scrollerPos.x + _manipulatorPos.x,
                     o.y + _scrollerPos.y + _manipulatorPos.y + TruncateToInt(_scroller.current));
}

GamePoint ScrollList::UpAt() const
{
    const GamePoint o = Origin();
    return GamePoint(o.x + _scrollerPos.x + _upPos.x, o.y + _scrollerPos.y + _way + _upPos.y);
}

GamePoint ScrollList::DownAt() const
{
    const GamePoint o = Origin();
    return GamePoint(o.x + _scrollerPos.x + _downPos.x, o.y + _scrollerPos.y + _downPos.y);
}

bool ScrollList::OnPart(const WidgetTexture (&textures)[3], const GamePoint& at, const GamePoint& point) const
{
    // Every look is hit-tested with the Normal texture: the point must lie inside its bounds,
    // edges included, and not on a transparent pixel.
    const RectangleTexture* texture = textures[kNormal];
    if (!texture || point.x < at.x || point.y < at.y || point.x > at.x + texture->GetWidth() ||
        point.y > at.y + texture->GetHeight())
        return false;
    return !IsTransparentPixel(*texture, point.x - at.x, point.y - at.y);
}

int ScrollList::RowBottom(int row) const
{
    // Row 0 is the highest: the last row's bottom is _contentBase, and each earlier row sits one
    // _itemHeight above the next.
    return _contentBase + (int(_items.size()) - row - 1) * _itemHeight;
}

GamePoint ScrollList::RowPoint(const GamePoint& point, int row) const
{
    const GamePoint o = Origin();
    // Row coordinates: x is measured from the viewport's left edge and y from the row's bottom.
    return GamePoint(point.x - o.x - _viewX, point.y - o.y - RowBottom(row));
}

bool ScrollList::InFilledViewport(const GamePoint& point) const
{
    const GamePoint o = Origin();
    const int left = o.x + _viewX;
    if (point.x < left || point.x > left + _viewWidth || point.y < o.y + _viewY ||
        point.y > o.y + _viewY + _viewHeight)
        return false;
    // Only the top _filledHeight of the content takes clicks, so filler rows don't. With 2 players
    // of height 30 among 5 rows, the lower 90 of the 150 are ignored.
    const int top = o.y + _contentBase + _contentHeight;
    return point.y >= top - _filledHeight && point.y <= top;
}

void ScrollList::Refill(int kind)
{
    _kind = kind;
    _filledHeight = 0;
    _items.clear();
    if (!Usable())
        return;
    if (kind == kAchievements) {
        TiXmlDocument document;
        if (LoadAchievementsFile(document) && document.RootElement()) {
            PlayerInfo& player = g_GameInfo.getActivePlayer();
            // n counts every record, skipped ones included, so each state is looked up by the
            // record's place in the file.
            int n = 0;
            for (const TiXmlElement* e = document.RootElement()->FirstChildElement(); e;
                 e = e->NextSiblingElement(), ++n) {
                int id = 0;
                ReadXmlInt(e, "id", &id);
                if ((id == kCollectorsAchievement && !g_GameInfo.getCE()) ||
                    (id == kBraxAchievement && g_GameInfo.Settings().braxMode == "off"))
                    continue;
                _items.push_back(std::make_unique<ListItemAchievement>(*e, AchievementState(player, n)));
            }
        }
    } else {
        _currentItem = g_GameInfo.getName();
        const int players = g_GameInfo.getNumberOfPlayers();
        for (int j = 0; j < players; ++j) {
            const std::string name = g_GameInfo.getPlayerName(j);
            // Each row is told its parity (j % 2), and the row bearing the active player's name is
            // marked current.
            _items.push_back(std::make_unique<ListItemPlayer>(name, j % 2 == 1, name == _currentItem));
        }
        _filledHeight = players * _itemHeight;
        // Filler rows with empty names bring the list up to kMinPlayerRows; they count toward the
        // content height but not toward the filled height.
        for (int j = players; j < kMinPlayerRows; ++j)
            _items.push_back(std::make_unique<ListItemPlayer>("", j % 2 == 1, false));
    }
    _contentHeight = int(_items.size()) * _itemHeight;
    // Achievement rows fill all of the content.
    if (_filledHeight == 0)
        _filledHeight = _contentHeight;
    // Puts the first row at the top of the viewport until the next Update recomputes the base from
    // the scroller.
    _contentBase = _viewY + _viewHeight - _contentHeight;
    _remainder = _viewHeight % _itemHeight;
}

void ScrollList::SetupScroller()
{
    _scroller.min = float(_trackBottom);
    _scroller.max = float(_trackTop);
    _scroller.duration = 0.5f;
    // visible is how many whole rows fit. The stops run from max down in n - visible equal steps,
    // then min: with n 6 and 3 visible they are max, max - d/3, max - 2d/3 and min. With no more
    // rows than fit, min is the only stop.
    const int visible = Usable() ? _viewHeight / _itemHeight : 0;
    const int n = int(_items.size());
    _scroller.positions.clear();
    for (int e = 0; e < n - visible; ++e)
        _scroller.positions.push_back(_scroller.max - (_scroller.max - _scroller.min) / float(n - visible) * float(e));
    _scroller.positions.push_back(_scroller.min);

    int start = 0;
    if (_kind == kAchievements) {
        for (int i = 0; i < n; ++i) {
            const auto* item = dynamic_cast<const ListItemAchievement*>(_items[std::size_t(i)].get());
            // The first newly achieved row (state 2) sets the start, clamped to n - visible so the
            // last page is not passed. With n 6, 3 visible and the new one at row 5, the list
            // starts at stop 3.
            if (item && item->GetState() == 2) {
                start = std::max(0, std::min(i, n - visible));
                break;
            }
        }
    }
    _scroller.SetIndex(start);
}

void ScrollList::Update(float seconds)
{
    Widget::Update(seconds);
    for (auto& item : _items)
        item->Update(seconds);
    if (_downState == kPressed || _upState == kPressed) {
        // A held arrow repeats once the timer passes 1, that is after just over 0.1 s, and the
        // timer then starts over. The down arrow steps toward later rows (StepUp), the up arrow
        // toward earlier ones.
        _repeatTimer += 10.0f * seconds;
        if (_repeatTimer > 1.0f) {
            if (_downState == kPressed)
                _scroller.StepUp(1);
            else
                _scroller.StepDown(1);
            _repeatTimer = 0.0f;
        }
    } else {
        _repeatTimer = 0.0f;
    }
    _scroller.Update(seconds);
    // _viewHeight - _remainder equals visible * _itemHeight, so the range is (n - visible) rows
    // and each stop moves the content by exactly one row: stop k puts row k at the top. At 0 the
    // last row's bottom stands _remainder above the viewport's bottom.
    _contentBase = _viewY + _remainder +
                   TruncateToInt(_scroller.GetNormalized() * float(_viewHeight - _contentHeight - _remainder));
}

bool ScrollList::MouseDown(const GamePoint& point)
{
    if (!_active)
        return false;
    // While a press is held, any further press is taken and ignored.
    if (_pressed)
        return true;
    const GamePoint o = Origin();
    // The thumb is tried first, then the up arrow, the down arrow and finally the rows; the first
    // hit wins.
    if (OnPart(_manipulator, ManipulatorAt(), point)) {
        _manipulatorState = kPressed;
        Core::GetGuiHost().ShowCursorPressed();
        // Drag coordinates are taken relative to the origin, as MouseMove does for DragTo.
        _scroller.BeginDrag(point.y - o.y);
        _pressed = true;
        return true;
    }
    if (OnPart(_up, UpAt(), point)) {
        _upState = kPressed;
        Core::GetGuiHost().ShowCursorPressed();
        _pressed = true;
        // An arrow steps once right away; Update repeats the step while the arrow is held.
        _scroller.StepDown(1);
        return true;
    }
    if (OnPart(_down, DownAt(), point)) {
        _downState = kPressed;
        Core::GetGuiHost().ShowCursorPressed();
        _pressed = true;
        _scroller.StepUp(1);
        return true;
    }
    if (InFilledViewport(point)) {
        // Every row gets the click in its own coordinates and decides for itself whether it is
        // hit; any point on filled rows counts as handled.
        for (int i = 0; i < int(_items.size()); ++i)
            _items[std::size_t(i)]->Click(RowPoint(point, i));
        return true;
    }
    return false;
}

void ScrollList::DoubleClick(const GamePoint& point)
{
    if (!_active)
        return;
    // The double click first acts as a press, then posts its message only for points on filled
    // rows.
    MouseDown(point);
    if (InFilledViewport(point))
        g_MessageQueue.Post(Message("Names", "DoubleClick"));
}

void ScrollList::MouseUp(const GamePoint&)
{
    if (!_active)
        return;
    _pressed = false;
    // If the thumb was being dragged, releasing it snaps it to the nearest stop.
    _scroller.EndDrag();
}

void ScrollList::MouseMove(const GamePoint& point)
{
    if (!_active)
        return;
    // While a press is held, only the thumb drag is followed; hover looks and rows are left as
    // they are.
    if (_pressed) {
        Core::GetGuiHost().ShowCursorPressed();
        if (_manipulatorState == kPressed)
            _scroller.DragTo(point.y - Origin().y);
        return;
    }
    const auto hover = [&](const WidgetTexture (&textures)[3], const GamePoint& at) {
        const bool hit = OnPart(textures, at, point);
        if (hit)
            Core::GetGuiHost().ShowCursorActive();
        return hit ? kActive : kNormal;
    };
    _manipulatorState = hover(_manipulator, ManipulatorAt());
    _upState = hover(_up, UpAt());
    _downState = hover(_down, DownAt());
    for (int i = 0; i < int(_items.size()); ++i)
        _items[std::size_t(i)]->MouseMove(RowPoint(point, i));
}

void ScrollList::MouseWheel(int step)
{
    if (!_active)
        return;
    // Zero or negative steps go toward later rows through StepUp(-step), so a zero step moves
    // nothing; positive steps go back.
    if (step <= 0)
        _scroller.StepUp(-step);
    else
        _scroller.StepDown(step);
}

void ScrollList::Draw()
{
    const GamePoint o = Origin();
    // Rows are clipped to the viewport, and rows wholly outside it are skipped.
    g_RenderDevice.PushClipRect(o.x + _viewX, o.y + _viewY, _viewWidth, _viewHeight);
    const int n = int(_items.size());
    for (int i = 0; i < n; ++i) {
        const int bottom = RowBottom(i);
        // A row is drawn when its span from bottom to bottom + _itemHeight meets the viewport's
        // span, both relative to the origin.
        if (!(_viewY < bottom + _itemHeight && bottom < _viewY + _viewHeight))
            continue;
        g_RenderDevice.PushMatrix();
        TranslateBy(float(o.x + _viewX), float(o.y + bottom));
        _items[std::size_t(i)]->Draw();
        g_RenderDevice.PopMatrix();
    }
    g_RenderDevice.PopClipRect();
    // Each picture is bound before it is drawn: the rows leave their own (or a font's) bound.
    const auto drawAt = [](RectangleTexture* texture, const GamePoint& at) {
        if (!texture)
            return;
        texture->Bind();
        texture->DrawAt(at);
    };
    // The border and scroll bar are drawn after the clip is popped, unclipped and over the rows.
    drawAt(_border, GamePoint(o.x + _viewX - 2, o.y + _viewY - 5));
    drawAt(_substrate, GamePoint(o.x + _scrollerPos.x, o.y + _scrollerPos.y));
    const auto drawPart = [&drawAt](const WidgetTexture (&textures)[3], int state, const GamePoint& at) {
        // A state outside 0 to 2 uses the nearest valid look.
        drawAt(textures[std::clamp(state, 0, 2)], at);
    };
    drawPart(_up, _upState, UpAt());
    drawPart(_down, _downState, DownAt());
    drawPart(_manipulator, _manipulatorState, ManipulatorAt());
}

void ScrollList::AcceptMessage(const Message& message)
{
    if (message.is("CurrentItem")) {
        // Only the name is stored; the rows' current marks are not changed.
        _currentItem = message.getData();
    } else if (message.is("RefreshPlayers")) {
        // Rows are rebuilt first, because SetupScroller counts them and, for achievements,
        // searches them.
        Refill(kPlayers);
        SetupScroller();
    } else if (message.is("RefreshAchievements")) {
        Refill(kAchievements);
        SetupScroller();
    }
}

Message ScrollList::QueryState(const Message& message)
{
    // The current item travels in the reply's data; any other query gets an empty message.
    if (message.is("CurrentItem"))
        return Message("", _currentItem);
    return Message();
}

} // namespace GUI
