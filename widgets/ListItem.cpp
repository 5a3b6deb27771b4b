/*
 * Rows for list widgets: achievements, bonus levels and players, each drawn in its own local
 * coordinates. Captions are centred on x 88 by subtracting half their measured width. ListItem
 * supplies empty handlers. Achievement rows draw an icon or a placeholder and their texts
 * depending on whether the achievement is held. Bonus level rows move between hover, open and
 * blinking states and post "StartBL" when clicked. Player rows turn red on hover or when current,
 * and report a click to the player list of the "Profiles" widget.
 */
#include "widgets/ListItem.h"

#include "foundation/MathConstants.h"
#include "foundation/MathHelpers.h"
#include "foundation/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/MessageQueue.h"
#include "gui/TextBlock.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "widgets/FormattedText.h"
#include "widgets/WidgetServices.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

#include <cmath>
#include <sstream>

namespace {

using Render::g_RenderDevice;

constexpr float kBlinkPeriod = 2.0f;
// Only this achievement wears the halo.
constexpr int kHaloAchievement = 43;
constexpr int kNameSplitWidth = 270;

void DrawTextureAt(RectangleTexture* texture, int x, int y)
{
    // A missing texture draws nothing.
    if (!texture)
        return;
    texture->Bind();
    texture->DrawAt(GamePoint(x, y));
}

void DrawLine(int x, int y, const std::string& text, float scale = 1.0f)
{
    g_RenderDevice.DrawText(x, y, text, scale, 0, false);
}

TextBlock* SubstitutedText(const std::string& id)
{
    // Variables are substituted when the text is fetched; null when no resource has the id.
    TextBlock* text = FindTextResource(id);
    if (text)
        text->SubstituteVariables();
    return text;
}

} // namespace

int FontHeight(const std::string& font)
{
    const auto it = g_RenderDevice._fonts.find(font);
    // Uses find, so an unknown font gives 0 without adding an entry to the table.
    return it == g_RenderDevice._fonts.end() ? 0 : it->second._height;
}

void ListItem::MouseMove(const GamePoint&) {}
void ListItem::Click(const GamePoint&) {}
void ListItem::Reserved() {}
void ListItem::Draw() {}
void ListItem::Update(float) {}

// --- achievements ---

ListItemAchievement::ListItemAchievement(const TiXmlElement& element, int state) : _state(state)
{
    std::string texture, nameId;
    ReadXmlString(&element, "texture", &texture);
    ReadXmlString(&element, "name", &nameId);
    ReadXmlString(&element, "id", &_id);
    ReadXmlString(&element, "condition", &_condition);
    _icon = GUI::GetWidgetTexture("ListItemAchievement", texture);
    _substrate = GUI::GetWidgetTexture("ListItemAchievement", "#AchSubstrate");
    _frame = GUI::GetWidgetTexture("ListItemAchievement", "#AchFrame");
    _notAchieved = GUI::GetWidgetTexture("ListItemAchievement", "#AchNotAchieved");
    _newBadge = GUI::GetWidgetTexture("ListItemAchievement", "#AchNew");
    _name = GetTextResource(nameId);
    // Text ids are built from the achievement id. Example: id "5" gives "ListItem5" and
    // "CompleteListItem5".
    _openText = SubstitutedText("ListItem" + _id);
    _doneText = SubstitutedText("CompleteListItem" + _id);
    if (_icon) {
        _halfWidth = _icon->GetWidth() / 2;
        _halfHeight = _icon->GetHeight() / 2;
    }
    int id = 0;
    std::istringstream in(_id);
    // The id is read as an integer, so a non-numeric id leaves the halo off.
    _haloOn = (in >> id) && id == kHaloAchievement;
    _halo.SetState(CalendarHalo::kShown);
}

void ListItemAchievement::Update(float seconds)
{
    if (_haloOn)
        _halo.Update(seconds);
}

void ListItemAchievement::DrawCentred(RectangleTexture* texture) const
{
    if (texture)
        DrawTextureAt(texture, 57 - texture->GetWidth() / 2, 34 - texture->GetHeight() / 2);
}

void ListItemAchievement::Draw()
{
    DrawTextureAt(_substrate, 21, 0);
    if (IsAchieved()) {
        if (_haloOn) {
            g_RenderDevice.PushMatrix();
            GUI::TranslateBy(57.0f, 34.0f);
            _halo.Draw();
            g_RenderDevice.PopMatrix();
        }
        DrawTextureAt(_icon, 57 - _halfWidth, 34 - _halfHeight);
        DrawCentred(_frame);
    } else {
        DrawCentred(_notAchieved);
    }

    g_RenderDevice.SetFont("Kabel22");
    // A name too wide in Kabel22 at full scale is drawn at 0.8 on two lines: the first word, then
    // the rest. Example: "Master Of Towers" gives "Master" and "Of Towers " with a trailing space.
    if (g_RenderDevice.GetTextWidth(_name, "Kabel22") >= kNameSplitWidth) {
        std::istringstream words(_name);
        std::string first, word, rest;
        words >> first;
        while (words >> word)
            rest += word + " ";
        DrawLine(98, 43, first, 0.8f);
        DrawLine(98, 27, rest, 0.8f);
    } else {
        DrawLine(98, 37, _name, 0.8f);
    }

    g_RenderDevice.SetFont("Europe11");
    if (const TextBlock* text = GetShownText())
        for (int i = 0; i < text->GetLineCount(); ++i)
            DrawLine(98, 13 - 13 * i, text->GetLineText(i));

    if (_state == 2)
        DrawTextureAt(_newBadge, 18, 44);
}

// --- bonus levels ---

ListItemBonusLevel::ListItemBonusLevel(int levelIndex, int state)
    : _levelIndex(levelIndex), _caption(GetTextResource("BonusLevel") + " " + IntToString(levelIndex + 1)),
      _state(state), _appeared(state != kLocked)
{
    // Cached for centring and for hit tests; Click measures again before testing.
    _captionWidth = g_RenderDevice.GetTextWidth(_caption, _font);
    _fontHeight = FontHeight(_font);
}

void ListItemBonusLevel::SetState(int state)
{
    _state = state;
    _timer = 0.0f;
}

void ListItemBonusLevel::UpdateBlink(float seconds)
{
    _timer += seconds;
    // Every kBlinkPeriod the timer restarts and an unlocked row turns its highlight on; only
    // MouseMove turns it off again.
    if (_timer > kBlinkPeriod) {
        _timer = 0.0f;
        if (_state == kUnlocked && !_highlight)
            _highlight = true;
    }
}

bool ListItemBonusLevel::InCaption(const GamePoint& point) const
{
    const int left = 88 - _captionWidth / 2;
    // Example: font height 30 gives a hit box from y 5 to 23 around the centred caption.
    const int bottom = (_fontHeight - 20) / 2;
    return point.x >= left && point.x <= left + _captionWidth && point.y >= bottom && point.y <= bottom + 18;
}

void ListItemBonusLevel::MouseMove(const GamePoint& point)
{
    if (_state == kLocked)
        return;
    const bool inside = InCaption(point);
    if (_state == kUnlocked)
        _highlight = inside;
    else
        _state = inside ? kHovered : kOpen;
}

void ListItemBonusLevel::Click(const GamePoint& point)
{
    if (_state == kLocked)
        return;
    _captionWidth = g_RenderDevice.GetTextWidth(_caption, _font);
    _fontHeight = FontHeight(_font);
    if (!InCaption(point))
        return;
    g_GameInfo.setBonusLevel(_levelIndex);
    g_MessageQueue.Post(Message("StartBL", _levelIndex));
    PlayWidgetSample("ButtonClick");
}

void ListItemBonusLevel::DrawCaption() const
{
    DrawLine(88 - _captionWidth / 2, 0, _caption);
}

void ListItemBonusLevel::Draw()
{
    g_RenderDevice.SetFont(_font);
    switch (_state) {
    case kOpen:
        GUI::SetDrawColor(Color(237, 206, 1, 255));
        DrawCaption();
        break;
    case kHovered:
        DrawCaption();
        // Returns before ResetDrawColor, so the hovered caption uses whatever draw colour is
        // current.
        return;
    case kUnlocked: {
        if (!_appeared)
            GUI::SetDrawColor(Color(255, 255, 255, std::uint8_t(125 + TruncateToInt(130.0f * _timer / 2.0f))));
        g_RenderDevice.PushMatrix();
        GUI::TranslateBy(88.0f, float(_fontHeight / 2));
        // Pulses the caption around its centre: translate to the centre, scale, then translate
        // back. Example: timer 1 gives scale 1.1.
        g_RenderDevice.ScaleUniform(1.0f + 0.1f * std::sin(kPi * _timer / 2.0f));
        GUI::TranslateBy(float(-_captionWidth / 2), float(-_fontHeight / 2));
        DrawLine(0, 0, _caption);
        if (_highlight) {
            // A second additive pass over the same caption brightens it.
            GUI::SetAdditiveBlending(true);
            DrawLine(0, 0, _caption);
            GUI::SetAdditiveBlending(false);
        }
        g_RenderDevice.PopMatrix();
        break;
    }
    default:
        GUI::SetDrawColor(Color(255, 255, 255, 125));
        DrawCaption();
        break;
    }
    GUI::ResetDrawColor();
}

// --- players ---

ListItemPlayer::ListItemPlayer(const std::string& name, bool oddRow, bool current)
    : _substrate(GUI::GetWidgetTexture("ListItemPlayer", oddRow ? "#PlayersSubstr2" : "#PlayersSubstr1")),
      _name(name), _state(current ? kCurrent : kNormal)
{
}

bool ListItemPlayer::InSubstrate(const GamePoint& point) const
{
    // Bounds are inclusive; without a substrate no point hits.
    return _substrate && point.x >= 0 && point.y >= 0 && point.x <= _substrate->GetWidth() &&
           point.y <= _substrate->GetHeight();
}

void ListItemPlayer::MouseMove(const GamePoint& point)
{
    // Rows with an empty name, and the current row, ignore hover.
    if (_name.empty() || _state == kCurrent)
        return;
    _state = InSubstrate(point) ? kHovered : kNormal;
}

void ListItemPlayer::Click(const GamePoint& point)
{
    if (_name.empty())
        return;
    // A click outside the row sets it back to normal, even if it was current.
    if (!InSubstrate(point)) {
        _state = kNormal;
        return;
    }
    GUI::SendToWidget("Profiles", "ListPlayers", Message("CurrentItem", _name));
    _state = kCurrent;
}

void ListItemPlayer::Draw()
{
    DrawTextureAt(_substrate, 0, 0);
    g_RenderDevice.SetFont(_font);
    const int width = g_RenderDevice.GetTextWidth(_name, _font);
    // Hovered and current rows are both drawn in red.
    if (_state != kNormal)
        GUI::SetDrawColor(Color(255, 0, 0, 255));
    DrawLine(88 - width / 2, -4, _name);
    if (_state != kNormal)
        GUI::ResetDrawColor();
}
