/*
 * A horizontal slider read from XML child elements: its position, the manipulator's offset and the
 * textures of its states. Its value is a pixel offset clamped to 0.._trackLength. A press on the
 * manipulator starts a drag measured from the press point, and a press elsewhere on the active bar
 * jumps to that point; each change posts the slider's percentage. Draw lays down the substrate,
 * the active bar cut to the value, the inactive bar and the manipulator in its current state, in
 * that order.
 */
#include "widgets/Slider.h"

#include "foundation/MathHelpers.h"
#include "foundation/XmlReaders.h"
#include "gui/GuiHost.h"
#include "gui/MessageQueue.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace GUI {

namespace {

// The track is the inactive bar less the manipulator's ends.
constexpr int kTrackMargin = 18;
// A click on the bar centres the manipulator's grip on the point.
constexpr int kGripOffset = 8;

// Null textures and points outside the texture's box at (x, y) are misses; otherwise the pixel's
// transparency at the local coordinate decides.
bool OnOpaquePixel(const RectangleTexture* texture, int x, int y, const GamePoint& p)
{
    if (!texture || p.x < x || p.y < y || p.x > x + texture->GetWidth() || p.y > y + texture->GetHeight())
        return false;
    return !IsTransparentPixel(*texture, p.x - x, p.y - y);
}

} // namespace

Slider::Slider(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    _freeze = true;
    // Children are read in order, so a repeated tag overrides the earlier one.
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->ValueStr();
        if (tag == "position") {
            SetPosition(ReadTopPosition(*child));
        } else if (tag == "manipulatorOffset") {
            // The offset is read from the element's first child, not from the element itself.
            if (const TiXmlElement* point = child->FirstChildElement())
                _manipulatorOffset = ReadTopPosition(*point);
        } else if (tag == "state") {
            // Only the active bar and the normal manipulator get hit masks: they are the textures
            // IsOnBar and IsOnManipulator test pixels on.
            const struct {
                const char* attribute;
                WidgetTexture* texture;
                bool mask;
            } states[] = {
                {"inactive", &_inactiveBar, false},    {"active", &_activeBar, true},
                {"manipulator_n", &_manipulator[kNormal], true}, {"manipulator_a", &_manipulator[kHovered], false},
                {"manipulator_p", &_manipulator[kPressed], false}, {"substrate", &_substrate, false},
            };
            for (const auto& state : states) {
                std::string id;
                // A missing attribute leaves that texture as it was.
                if (!ReadXmlString(child, state.attribute, &id))
                    continue;
                *state.texture = GetWidgetTexture(_name, id);
                if (state.mask)
                    GiveHitMask(*state.texture, id);
            }
        }
    }
    // Example: an inactive bar 218 wide gives a track of 200; a bar narrower than 18 gives 0, so
    // every value clamps to 0.
    if (_inactiveBar)
        _trackLength = std::max(0, _inactiveBar->GetWidth() - kTrackMargin);
    else
        LogError("Slider \"" + _name + "\": no \"inactive\" texture, so no track to slide along");
    if (_manipulator[kNormal])
        _manipulatorSize = GamePoint{_manipulator[kNormal]->GetWidth(), _manipulator[kNormal]->GetHeight()};
}

float Slider::Percent() const
{
    // Example: value 50 on a 200 track is 25.
    return _trackLength > 0 ? float(_value) / float(_trackLength) * 100.0f : 0.0f;
}

void Slider::PostPercent() const
{
    // The posted percentage is truncated, so 66.7 posts 66.
    g_MessageQueue.Post(Message(_name, int(Percent())));
}

bool Slider::IsOnManipulator(const GamePoint& p) const
{
    // This is the box Draw places the manipulator in; a manipulator without a texture has a size
    // of 0 and is tested by this box alone.
    const int x = _position.x + _manipulatorOffset.x + _value, y = _position.y + _manipulatorOffset.y;
    if (p.x < x || p.y < y || p.x > x + _manipulatorSize.x || p.y > y + _manipulatorSize.y)
        return false;
    return !_manipulator[kNormal] || !IsTransparentPixel(*_manipulator[kNormal], p.x - x, p.y - y);
}

bool Slider::IsOnBar(const GamePoint& p) const
{
    return OnOpaquePixel(_activeBar, _position.x, _position.y, p);
}

bool Slider::MouseDown(const GamePoint& point)
{
    if (!_active)
        return false;
    if (!IsOnManipulator(point)) {
        if (IsOnBar(point)) {
            // Kept on the track, as a drag is: a percentage outside 0..100 would reach the scripts.
            _value = std::clamp(point.x - _position.x - _manipulatorOffset.x - kGripOffset, 0, _trackLength);
            PostPercent();
        }
        // A bar click still returns false, even when it moved the value.
        return false;
    }
    // A second press during a drag keeps the first press's anchor.
    if (_pressed)
        return true;
    _pressed = true;
    _pressMouse = point;
    _dragStartValue = _value;
    Core::GetGuiHost().ShowCursorPressed();
    _manipulatorState = kPressed;
    return true;
}

void Slider::MouseMove(const GamePoint& point)
{
    if (!_active)
        return;
    if (_pressed) {
        Core::GetGuiHost().ShowCursorPressed();
        // The value follows the mouse's travel from the press point. Example: starting at 50,
        // pressed at x = 200 and now at 230, it becomes 80, clamped to the track.
        _value = std::clamp(_dragStartValue + (point.x - _pressMouse.x), 0, _trackLength);
        PostPercent();
    } else if (IsOnManipulator(point)) {
        _manipulatorState = kHovered;
        Core::GetGuiHost().ShowCursorActive();
    } else {
        _manipulatorState = kNormal;
    }
    // Each move also recomputes the absolute position from the parent, so the slider follows a
    // moved parent.
    if (_parent) {
        _position = GamePoint{_parent->GetPosition().x + _relativePosition.x,
                              _parent->GetPosition().y + _relativePosition.y};
        SyncRect();
    }
}

void Slider::Draw()
{
    SetDrawColor(_color);
    if (_substrate) {
        _substrate->Bind();
        _substrate->DrawAt(_position);
    }
    if (_activeBar && _trackLength > 0) {
        // The active bar's drawn width scales with the fraction. Example: value 100 on a 200 track
        // draws 109 pixels of a 218-wide bar.
        const float f = float(_value) / float(_trackLength);
        _activeBar->Bind();
        Render::g_RenderDevice.DrawTexture(_position.x, _position.y, int(f * float(_activeBar->GetWidth())),
                                           _activeBar->GetHeight(), 0.0f, f, 0.0f, 1.0f);
    }
    if (_inactiveBar) {
        _inactiveBar->Bind();
        _inactiveBar->DrawAt(_position);
    }
    if (RectangleTexture* manipulator = _manipulator[_manipulatorState]) {
        manipulator->Bind();
        manipulator->DrawAt(
            GamePoint{_position.x + _manipulatorOffset.x + _value, _position.y + _manipulatorOffset.y});
    }
    ResetDrawColor();
}

void Slider::AcceptMessage(const Message& message)
{
    if (!message.is("SetPos"))
        return;
    std::int32_t percent = 0;
    // A failed parse is only logged, and the value is still set from percent below.
    if (!TryParseInt(message.getData(), percent))
        LogError("Slider \"" + _name + "\": \"SetPos\" needs a percentage, got \"" + message.getData() + "\"");
    // Kept on the track: a volume script's 250 would otherwise draw the manipulator past the bar's end.
    _value = RoundToInt(float(std::clamp(percent, 0, 100)) / 100.0f * float(_trackLength));
}

Message Slider::QueryState(const Message& message)
{
    // GetPos rounds where PostPercent truncates: value 2 on a track of 3 answers "67" here but
    // posts 66.
    if (message.is("GetPos"))
        return Message(_name, std::to_string(RoundToInt(Percent())));
    // Every other query gets an empty Message.
    return Message();
}

} // namespace GUI
