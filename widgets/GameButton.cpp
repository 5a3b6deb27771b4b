/*
 * A clickable widget that picks its picture and caption look from three flags, _active,
 * _underMouse and _pressed, and reports input to scripts as messages named after itself. The XML
 * constructor reads the children in document order, turns the position into y-up coordinates and
 * swaps width and height for quarter turns. The code constructor takes texture ids directly. Mouse
 * handlers filter out transparent pixels of the normal picture before the Widget handlers run.
 * DrawPictureAndCaption is shared by Draw and DrawButton, and AcceptMessage lets scripts change
 * state, text and x position.
 */
#include "widgets/GameButton.h"

#include "foundation/MathHelpers.h"
#include "foundation/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/MessageQueue.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "foundation/OpenUrl.h"
#include "widgets/FormattedText.h"
#include "widgets/ToolTips.h"
#include "widgets/WidgetServices.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

namespace GUI {

namespace {

// Tooltip timing, shared by Update and Draw.
constexpr float kToolTipDelay = 1.25f;
constexpr float kToolTipHideTime = 9.7f;
constexpr float kToolTipFadeSpeed = 3.0f;

// Every edge is inclusive: x 10 with w 20 accepts x from 10 to 30, one column more than the width.
bool InRectInclusive(const IntRect& rect, const GamePoint& p)
{
    return rect.x <= p.x && p.x <= rect.x + rect.w && rect.y <= p.y && p.y <= rect.y + rect.h;
}

std::string ReadString(const TiXmlElement& element, const char* name, const std::string& fallback)
{
    // The fallback is returned when the attribute is missing.
    std::string value = fallback;
    ReadXmlString(&element, name, &value);
    return value;
}

} // namespace

GameButton::GameButton(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    _freeze = true;
    ReadElement(element);
    // Only this name gets a tooltip; for every other button _toolTip stays null.
    if (_name == "BRAXButton")
        _toolTip = FindFormattedText("BraxButtonToolTip");
}

GameButton::GameButton(const std::string& name, const std::string& normalId, const std::string& activeId,
                       const std::string& pressedId, int x, int y)
    : Widget(name)
{
    _freeze = true;
    _textureNormal = GetWidgetTexture(name, normalId);
    _textureActive = GetWidgetTexture(name, activeId);
    _texturePressed = GetWidgetTexture(name, pressedId);
    GiveHitMask(_textureNormal, normalId);
    // The size comes from the pressed picture, while the hit mask comes from the normal one;
    // without a pressed picture the size is 0 by 0.
    const int width = _texturePressed ? _texturePressed->GetWidth() : 0;
    const int height = _texturePressed ? _texturePressed->GetHeight() : 0;
    // Caption centred on the picture. Example: 120 by 40 gives 60, 20.
    _textPosition = GamePoint{width / 2, height / 2};
    SetRect(x, y, width, height);
    _relativePosition = _position;
}

void GameButton::ReadElement(const TiXmlElement& element)
{
    ReadAttributeFloat(&element, "alphaDeactive", &_alphaDeactive);
    GamePoint corner{0, 0};
    // Later children override earlier ones: a "rectangle" after a "state" replaces the texture
    // size, and it also replaces any earlier "textPosition" with the centre.
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->ValueStr();
        if (tag == "position") {
            const GamePoint top = ReadTopPosition(*child);
            // The position is read from the top and flipped into y-up coordinates by subtracting
            // it from kVirtualScreenHeight.
            corner = GamePoint{top.x, kVirtualScreenHeight - top.y};
        } else if (tag == "font") {
            ReadAttributeFloat(child, "scale", &_textScale);
            ReadXmlString(child, "normal", &_fontNormal);
            ReadXmlString(child, "active", &_fontActive);
            ReadXmlString(child, "pressed", &_fontPressed);
            ReadXmlString(child, "deactive", &_fontDeactive);
        } else if (tag == "textScale") {
            ReadAttributeFloat(child, "active", &_textScaleActive);
            ReadAttributeFloat(child, "pressed", &_textScalePressed);
        } else if (tag == "text") {
            SetCaption(child->GetText() ? child->GetText() : "");
        } else if (tag == "textPosition") {
            _textPosition = ReadTopPosition(*child);
        } else if (tag == "state") {
            LoadStateTextures(*child);
        } else if (tag == "rectangle") {
            // Starts from the current size, so a missing width or height keeps its value.
            std::int32_t width = _size.x, height = _size.y;
            ReadXmlInt(child, "width", &width);
            ReadXmlInt(child, "height", &height);
            _size = GamePoint{width, height};
            _textPosition = GamePoint{width / 2, height / 2};
        } else if (tag == "orient") {
            std::int32_t angle = 0;
            ReadXmlInt(child, "angle", &angle);
            // 90, 180 and 270 give 1, 2 and 3; any other angle leaves _orient unchanged.
            if (angle == 90 || angle == 180 || angle == 270)
                _orient = angle / 90;
        }
    }
    // Quarter turns swap width and height so the hit rectangle follows the turned picture.
    if (_orient == 1 || _orient == 3)
        std::swap(_size.x, _size.y);
    // Without a "position" child the corner is 0, 0.
    SetRect(corner.x, corner.y, _size.x, _size.y);
    _relativePosition = _position;
}

void GameButton::LoadStateTextures(const TiXmlElement& state)
{
    const std::string normalId = ReadString(state, "normal", "");
    const std::string activeId = ReadString(state, "active", "");
    const std::string pressedId = ReadString(state, "pressed", "");
    const std::string deactiveId = ReadString(state, "deactive", "");
    // Whether the attribute is present decides, not its value, so a present but empty id still
    // fetches a texture.
    if (state.Attribute("normal")) {
        _textureNormal = GetWidgetTexture(_name, normalId);
        GiveHitMask(_textureNormal, normalId);
    }
    if (state.Attribute("active"))
        _textureActive = GetWidgetTexture(_name, activeId);
    if (state.Attribute("pressed"))
        _texturePressed = GetWidgetTexture(_name, pressedId);
    if (state.Attribute("deactive")) {
        _textureDeactive = GetWidgetTexture(_name, deactiveId);
        // Makes the caption visible while the button is inactive.
        _hasDeactive = true;
    }
    // The size is the last present of normal, active, pressed.
    for (RectangleTexture* texture : {state.Attribute("normal") ? _textureNormal.get() : nullptr,
                                      state.Attribute("active") ? _textureActive.get() : nullptr,
                                      state.Attribute("pressed") ? _texturePressed.get() : nullptr})
        if (texture)
            _size = GamePoint{texture->GetWidth(), texture->GetHeight()};
}

std::string GameButton::ResolveCaptionText(const std::string& text)
{
    return ResolveCaption(text);
}

bool GameButton::IsOnTransparentPixel(const GamePoint& point) const
{
    // Without a normal picture no point is transparent; the point is converted to picture-local
    // coordinates first.
    return _textureNormal && IsTransparentPixel(*_textureNormal, point.x - _position.x, point.y - _position.y);
}

bool GameButton::MouseDown(const GamePoint& point)
{
    // Clicks on transparent pixels or on an inactive button are refused before any message is
    // posted.
    if (IsOnTransparentPixel(point) || !_active)
        return false;
    // "down" is posted only for a fresh press inside the rectangle, before the base handler runs.
    if (InRectInclusive(_rect, point) && !_pressed)
        g_MessageQueue.Post(Message(_name, "down"));
    const bool taken = Widget::MouseDown(point);
    if (taken)
        PlayWidgetSample("ButtonClick");
    // A script may have switched the button off while it handled "down".
    if (taken && !_active)
        ShowCursorNormal();
    return taken;
}

void GameButton::MouseUp(const GamePoint& point)
{
    // "press" needs a release that ends a press while still over the button; Widget::MouseUp runs
    // either way.
    if (_active && _underMouse && _pressed)
        g_MessageQueue.Post(Message(_name, "press"));
    Widget::MouseUp(point);
}

void GameButton::MouseMove(const GamePoint& point)
{
    // Inside the rectangle but on a transparent pixel counts as off the button, and the base
    // handler is skipped, so no "UnderMouse" is posted.
    if (InRectInclusive(_rect, point) && IsOnTransparentPixel(point)) {
        _underMouse = false;
        return;
    }
    Widget::MouseMove(point);
    if (!_active && _underMouse)
        ShowCursorNormal();
    // Posted on every move over an active button, not just on entry.
    if (_active && _underMouse)
        g_MessageQueue.Post(Message(_name, "UnderMouse"));
}

void GameButton::DrawPictureAndCaption()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    SetDrawColor(_color);

    // Order of looks: pressed, then hover, then normal, then deactive. An inactive button without
    // a deactive picture draws no picture unless the faded case below applies.
    const bool pressedLook = _active && _underMouse && _pressed;
    const bool hoverLook = _active && _underMouse && !_pressed;
    RectangleTexture* picture = nullptr;
    if (pressedLook)
        picture = _texturePressed;
    else if (hoverLook)
        picture = _textureActive;
    else if (_active)
        picture = _textureNormal;
    else if (_textureDeactive)
        picture = _textureDeactive;

    // Shows an inactive button as its normal picture with reduced alpha. Example: _alphaDeactive
    // 0.5 and colour alpha 200 give alpha 100.
    const bool fadedNormal = !_active && !_textureDeactive && _alphaDeactive != 0.0f && _textureNormal;
    if (fadedNormal) {
        Color faded = _color;
        faded.a = static_cast<std::uint8_t>(ClampFloat(0.0f, 255.0f, float(RoundToInt(_alphaDeactive * _color.a))));
        SetDrawColor(faded);
        picture = _textureNormal;
    }
    if (picture) {
        GamePoint corner = _position;
        // Turned quads start from the padded texture's corner; move them back onto the picture.
        if (_orient == 1)
            corner.y += picture->GetWidth() - picture->_textureWidth;
        else if (_orient == 2)
            corner.x += picture->GetWidth() - picture->_textureWidth;
        else if (_orient == 3)
            corner.x += picture->GetHeight() - picture->_textureHeight;
        picture->Bind();
        device.DrawTextureOriented(corner.x, corner.y, picture->GetWidth(), picture->GetHeight(), 0.0f, 1.0f, 0.0f,
                                   1.0f, _orient);
    }
    // Restores the widget colour before the caption is drawn.
    if (fadedNormal)
        SetDrawColor(_color);

    // No caption when the text is empty, or when the button is inactive and has no deactive
    // picture.
    if (_text.empty() || (!_active && !_hasDeactive))
        return;
    // The normal font and scale 1 apply when none of the cases below does; only pressed and hover
    // change the scale.
    const std::string* font = &_fontNormal;
    float stateScale = 1.0f;
    RectangleTexture* stateTexture = nullptr;
    if (pressedLook) {
        font = &_fontPressed;
        stateScale = _textScalePressed;
        stateTexture = _texturePressed;
    } else if (hoverLook) {
        font = &_fontActive;
        stateScale = _textScaleActive;
        stateTexture = _textureActive;
    } else if (!_active) {
        font = &_fontDeactive;
    }

    device.PushMatrix();
    float x = float(_position.x + _textPosition.x);
    float y = float(_position.y + _textPosition.y);
    // Scales around the centre of the state picture: translate to the centre, scale, then express
    // the caption position relative to that centre.
    if (stateScale != 1.0f && stateTexture) {
        const float centre[3] = {_position.x + stateTexture->GetWidth() / 2.0f,
                                 _position.y + stateTexture->GetHeight() / 2.0f, 0.0f};
        device.Translate(centre);
        device.ScaleUniform(stateScale);
        x -= centre[0];
        y -= centre[1];
    }
    // The pressed caption moves 1 right and 1 down, since y grows upward.
    if (pressedLook) {
        x += 1.0f;
        y -= 1.0f;
    }
    device.SetFont(*font);
    device.DrawText(int(x), int(y), _text, _textScale, 2, true);
    device.PopMatrix();
}

void GameButton::Draw()
{
    DrawPictureAndCaption();
    // Only "BRAXButton" has a tooltip text; the others show nothing when asked to.
    if (_active && _toolTipShown && _toolTip)
        DrawFramedToolTip(507, -10, _toolTip->GetWidth() + 60, _toolTip->GetHeight() + 40, 0.0f, _toolTip, 0, -20,
                          530, 120, 0, kToolTipDelay);
    // Resets the draw colour after the picture, caption and tooltip.
    ResetDrawColor();
}

void GameButton::DrawButton(std::uint8_t alpha)
{
    // The alpha stays in _color, so later Draw calls use it too.
    _color.a = alpha;
    DrawPictureAndCaption();
    ResetDrawColor();
}

void GameButton::Update(float seconds)
{
    // Tooltip timers advance only while the button is active and the tooltip is shown.
    if (_active && _toolTipShown)
        UpdateToolTipFade(seconds, true, kToolTipHideTime, kToolTipDelay, kToolTipFadeSpeed, 0);
}

void GameButton::SetEnabled(const bool& enabled)
{
    // Changes only the flag; no message is posted and the cursor is left as it is.
    _active = enabled;
}

void GameButton::OpenLinkOnPress(const GamePoint& point, const std::string& link)
{
    // Only web addresses and existing files open; the link comes from data files.
    if (_active && _underMouse && _pressed && !link.empty())
        OpenLink(link);
    // The base release runs whether or not a link was opened.
    Widget::MouseUp(point);
}

void GameButton::AcceptMessage(const Message& message)
{
    // One integer parameter is read for every kind of message.
    const int n = message.getIntegerParam();
    if (message.is("Active"))
        _active = n > 0;
    // "Active" needs a positive value, while "Visible" treats any nonzero value as on and sets
    // both flags. Example: -1 turns the button off through "Active" but on through "Visible".
    if (message.is("Visible"))
        _visible = _active = n != 0;
    if (message.is("SetText"))
        _text = message.getData();
    if (message.is("SetPosX")) {
        // Both positions are set, then SyncRect brings the rectangle in line with them.
        _position.x = _relativePosition.x = n;
        SyncRect();
    }
    if (message.is("ShowToolTip"))
        _toolTipShown = n == 0;
}

} // namespace GUI
