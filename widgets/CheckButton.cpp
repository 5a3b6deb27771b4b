/*
 * Builds a check box from XML: the constructor reads caption lines, placement, font and four state
 * pictures, sizes the widget from the box picture, then widens it over the caption. Clicks count
 * only on opaque pixels of the box picture. A click flips the state and posts "Change", while
 * script messages set or flip it silently and "GetState" reads it.
 */
#include "widgets/CheckButton.h"

#include "foundation/XmlReaders.h"
#include "gui/GuiHost.h"
#include "gui/MessageQueue.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>

namespace GUI {

namespace {

// Caption lines stand this far apart.
constexpr int kLineStep = 10;

// Reads the picture id named by the attribute and looks it up for this widget; the callers check
// first that the attribute exists.
WidgetTexture ReadTexture(const std::string& widget, const TiXmlElement& state, const char* attribute)
{
    std::string id;
    ReadXmlString(&state, attribute, &id);
    return GetWidgetTexture(widget, id);
}

} // namespace

CheckButton::CheckButton(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    _freeze = true;
    ReadXmlBool(&element, "startupState", &_checked);
    GamePoint corner{0, 0};
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->ValueStr();
        if (tag == "text") {
            // A text element with no text still adds an empty line, which keeps its line slot in
            // Draw.
            _lines.push_back(ResolveCaption(child->GetText() ? child->GetText() : ""));
        } else if (tag == "position") {
            const GamePoint top = ReadTopPosition(*child);
            // XML positions count from the top, while the widget's y counts from the bottom of the
            // virtual screen.
            corner = GamePoint{top.x, kVirtualScreenHeight - top.y};
        } else if (tag == "font") {
            ReadAttributeFloat(child, "scale", &_textScale);
            ReadXmlString(child, "name", &_fontName);
        } else if (tag == "textPosition") {
            _textPosition = ReadTopPosition(*child);
        } else if (tag == "state") {
            if (child->Attribute("normal")) {
                std::string id;
                ReadXmlString(child, "normal", &id);
                _textureNormal = GetWidgetTexture(_name, id);
                GiveHitMask(_textureNormal, id);
                // Only the normal box picture sets the size and the hit mask. The other pictures
                // are optional, and Draw skips any that are absent.
                if (_textureNormal) {
                    _size = GamePoint{_textureNormal->GetWidth(), _textureNormal->GetHeight()};
                }
            }
            if (child->Attribute("active"))
                _textureActive = ReadTexture(_name, *child, "active");
            if (child->Attribute("VNormal"))
                _textureCheck = ReadTexture(_name, *child, "VNormal");
            if (child->Attribute("VActive"))
                _textureCheckActive = ReadTexture(_name, *child, "VActive");
        }
    }
    // Without that picture, GetHitRect is empty and IsOnBox is always false.
    if (!_textureNormal)
        LogError("CheckBox \"" + _name + "\": no box texture; it cannot be clicked");
    SetRect(corner.x, corner.y, _size.x, _size.y);
    _relativePosition = _position;

    int widest = 0;
    for (const std::string& line : _lines)
        widest = std::max(widest, Render::g_RenderDevice.GetTextWidth(line, _fontName));
    // The box size placed the rect; the width now covers the caption too. A text offset of 50 and
    // a widest line of 120 give 170, while the height stays the box's.
    _size.x = _textPosition.x + widest;
    SyncRect();
}

IntRect CheckButton::GetHitRect() const
{
    return _textureNormal ? IntRect{_position.x, _position.y, _textureNormal->GetWidth(), _textureNormal->GetHeight()}
                          : IntRect{_position.x, _position.y, 0, 0};
}

bool CheckButton::IsOnBox(const GamePoint& point) const
{
    const IntRect r = GetHitRect();
    // A point outside the box rectangle fails first. Inside it, transparent pixels don't count, so
    // the click area follows the picture's shape.
    if (!_textureNormal || point.x < r.x || point.x > r.x + r.w || point.y < r.y || point.y > r.y + r.h)
        return false;
    return !IsTransparentPixel(*_textureNormal, point.x - r.x, point.y - r.y);
}

void CheckButton::MouseMove(const GamePoint& point)
{
    if (!_active)
        return;
    _hover = IsOnBox(point);
    if (_hover)
        Core::GetGuiHost().ShowCursorActive();
}

bool CheckButton::MouseDown(const GamePoint& point)
{
    if (!_active || !IsOnBox(point))
        return false;
    Core::GetGuiHost().ShowCursorPressed();
    // While _pressed stays set, repeated downs are still reported as handled but don't toggle
    // again.
    if (!_pressed) {
        _checked = !_checked;
        g_MessageQueue.Post(Message(_name, "Change", _checked ? 1 : 0));
    }
    _pressed = true;
    return true;
}

void CheckButton::Draw()
{
    SetDrawColor(_color);
    // Hover swaps in the active pictures; a missing active picture means that layer is not drawn
    // while hovered.
    RectangleTexture* box = _hover ? _textureActive : _textureNormal;
    RectangleTexture* tick = _hover ? _textureCheckActive : _textureCheck;
    for (RectangleTexture* texture : {box, _checked ? tick : nullptr}) {
        if (!texture)
            continue;
        texture->Bind();
        texture->DrawAt(_position);
    }
    Render::RenderDevice& device = Render::g_RenderDevice;
    if (!_lines.empty())
        device.SetFont(_fontName);
    for (std::size_t i = 0; i < _lines.size(); ++i)
        device.DrawText(_position.x + _textPosition.x, _position.y + _textPosition.y - kLineStep * int(i), _lines[i],
                        _textScale, 0, false);
    ResetDrawColor();
}

void CheckButton::AcceptMessage(const Message& message)
{
    if (message.is("SetState")) {
        std::int32_t state = 0;
        // Data that is no number unchecks the box.
        if (!TryParseInt(message.getData(), state))
            LogError("CheckBox \"" + _name + "\": \"SetState\" needs a number, got \"" + message.getData() + "\"");
        // Any number above zero checks the box: "3" checks it, while "0" and "-2" uncheck it.
        // Neither this nor "Switch" posts "Change".
        _checked = state > 0;
    }
    if (message.is("Switch"))
        _checked = !_checked;
}

Message CheckButton::QueryState(const Message& message)
{
    if (message.is("GetState"))
        return Message(_name, _checked ? "1" : "0");
    // Queries other than "GetState" get an empty message.
    return Message();
}

} // namespace GUI
