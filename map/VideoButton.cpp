/*
 * Runs the country video buttons of the map. VideoButton is a four-state button read from a layer
 * item: mouse input changes its state, and a release over a pressed button posts the button's
 * message. Update also times the button's tooltip. VideoButtonHint shows an arrow and a text for 7
 * seconds after a 3-second delay. MapVideoButtons keeps the buttons by country index, loads them
 * from layer items, and passes drawing, updates and mouse input to each non-placeholder button.
 * Renew and HideButton decide which buttons are enabled.
 */
#include "map/VideoButton.h"

#include "gui/GuiHost.h"
#include "gui/MessageQueue.h"
#include "map/MapCommon.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/FormattedText.h"
#include "widgets/ToolTips.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace Map {

namespace {

// The entries are indexed by the state numbers 0 to 3, so each picture key matches a value of
// _state.
constexpr const char* kStateAttributes[4] = {"inactive", "released", "over", "pressed"};

} // namespace

// IsPlaceholder tests this name. ForEachButton skips such buttons, so their null textures are
// never drawn.
VideoButton::VideoButton() : Widget(kPlaceholderName), _message("empty")
{
    for (int state = 0; state < 4; ++state)
        _textures[state] = nullptr;
}

VideoButton::VideoButton(const TiXmlElement& item) : Widget("")
{
    const TiXmlElement* attributes = item.FirstChildElement("attributes");
    _name = ItemString(attributes, "name");
    const TiXmlElement* position = item.FirstChildElement("position");
    _x = ItemInt(position, "x");
    _y = ItemInt(position, "y");
    for (int state = 0; state < 4; ++state)
        _textures[state] = ItemTexture(attributes, kStateAttributes[state]);
    _message = ItemString(attributes, "publisher");
    if (HasAttribute(attributes, "tip"))
        _tip = FindFormattedText(attributes->Attribute("tip"));
    // The size comes from the released picture, falling back to the inactive one. With neither
    // picture the rect is 0 by 0.
    RectangleTexture* picture = _textures[1] ? _textures[1].get() : _textures[0].get();
    SetRect(_x, _y, picture ? picture->GetWidth() : 0, picture ? picture->GetHeight() : 0);
}

RectangleTexture* VideoButton::StateTexture() const
{
    // A state with no picture gives null, which is then passed on to DrawPicture.
    const auto found = _textures.find(_state);
    return found == _textures.end() ? nullptr : found->second.get();
}

bool VideoButton::Contains(const GamePoint& point) const
{
    const RectangleTexture* texture = StateTexture();
    const int w = texture ? texture->GetWidth() : 0, h = texture ? texture->GetHeight() : 0;
    // The hit area uses the current state's picture and includes both edges, so its size can
    // change with the state.
    return point.x >= _x && point.x <= _x + w && point.y >= _y && point.y <= _y + h;
}

void VideoButton::SetEnabled(bool enabled, int state)
{
    _enabled = enabled;
    _state = state;
}

void VideoButton::MouseMove(const GamePoint& point)
{
    if (!_enabled)
        return;
    if (Contains(point)) {
        // Entering the button sets "over", but a pressed state is kept, so moving while the button
        // is held does not cancel the press.
        if (_state != 2 && _state != 3)
            _state = 2;
    } else {
        // Leaving the button resets it to released even while pressed, so a release outside it
        // posts nothing.
        _state = 1;
    }
}

bool VideoButton::MouseDown(const GamePoint& point)
{
    if (_enabled && Contains(point)) {
        _state = 3;
        PlayWidgetSample("videoBtnPressed");
    }
    return false;
}

void VideoButton::MouseUp(const GamePoint& point)
{
    // A message is posted only when the release happens over the button after a press that started
    // on it.
    if (!_enabled || !Contains(point) || _state != 3)
        return;
    g_MessageQueue.Post(Message(_message));
    PlayWidgetSample("movieDeployed");
    ActivePlayer().isShownVidBtnTip = true;
    _state = 1;
}

void VideoButton::Update(float seconds)
{
    if (_state == 2 || _state == 3)
        Core::GetGuiHost().ShowCursorActive();
    if (_state == 2) {
        const GamePoint mouse = Core::GetGuiHost().GetMousePoint();
        _mouseX = mouse.x;
        _mouseY = mouse.y;
        // After 0.5 s of hovering, the tip fades in over 0.2 s. With a dt of 0.05, the alpha rises
        // by 0.25 per frame.
        if (_hoverTime >= 0.5f) {
            _tipShown = true;
            _tipAlpha = std::min(_tipAlpha + seconds / 0.2f, 1.0f);
        }
        _hoverTime += seconds;
    } else {
        // _tipShown drops at once, so DrawTooltip stops even while the alpha is still falling.
        _hoverTime = 0.0f;
        _tipAlpha = std::max(_tipAlpha - seconds / 0.2f, 0.0f);
        _tipShown = false;
    }
}

void VideoButton::Draw()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.PushMatrix();
    Translate(float(_x), float(_y));
    DrawPicture(StateTexture(), 0, 0);
    device.PopMatrix();
}

void VideoButton::DrawTooltip()
{
    if (!_tipShown || !_tip)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    const int w = _tip->GetWidth(), h = _tip->GetHeight();
    // The tip normally sits 20 px right of the mouse unless it would pass x = 770. For example,
    // with the mouse at 700 and w = 100, 826 > 770, so the offset becomes -36.
    const int offsetX = _mouseX + (w + 6) + 20 > 770 ? 770 - _mouseX - (w + 6) : 20;
    const int offsetY = h + 20;
    SetWhiteAlpha(int(255.0f * _tipAlpha));
    device.PushMatrix();
    Translate(float(_mouseX + offsetX), float(_mouseY + offsetY));
    DrawToolTipFrame(-3, 3 - h, w + 6, h);
    device.SetFont("Europe11");
    // n is at least 1 so the division below never divides by zero. The lines are stacked upward
    // from the translated point.
    const int n = std::max(_tip->GetLineCount(), 1);
    for (int i = 0; i < _tip->GetLineCount(); ++i)
        device.DrawText(w / 2, -(i + 1) * h / n, _tip->GetLineText(i), 1.0f, 2, false);
    device.PopMatrix();
    ResetColor();
}

VideoButtonHint::VideoButtonHint()
{
    // Over normalized time, the curve fades in during the first tenth, holds, and fades out during
    // the last tenth.
    _curve.AddKey(0.0f, 0.0f);
    _curve.AddKey(0.1f, 1.0f);
    _curve.AddKey(0.9f, 1.0f);
    _curve.AddKey(1.0f, 0.0f);
}

void VideoButtonHint::Update(float dt)
{
    if (!_shown)
        return;
    if (_delay > 0.0f) {
        _delay -= dt;
        return;
    }
    // The sound plays only on the first frame of a run, while _time is still exactly 0.
    if (_time == 0.0f)
        PlayWidgetSample("ToolTipMatch3");
    // After 7 s the hint hides and resets its delay to 3 s, so the next Show waits again before
    // drawing.
    if (_time <= 7.0f) {
        _time += dt;
        return;
    }
    _shown = false;
    _time = 0.0f;
    _delay = 3.0f;
}

void VideoButtonHint::Draw()
{
    if (!_shown)
        return;
    // The text is looked up on the first draw and kept. If the lookup fails, it is tried again on
    // every draw.
    if (!_text)
        _text = FindFormattedText("VideoBtnHint");
    // For example, _time = 0.35 gives 0.05, halfway up the first key.
    const float a = _curve.GetValue(Clamp01(_time / 7.0f));
    const int alpha = int(255.0f * a);
    SetWhiteAlpha(alpha);
    DrawToolTipArrow(260, 103, _time, 45);
    if (_text) {
        Render::RenderDevice& device = Render::g_RenderDevice;
        device.PushMatrix();
        Translate(206.0f, 208.0f);
        // The frame and the text scale with the alpha, so they grow in and shrink out with the
        // fade.
        device.ScaleUniform(a);
        const int w = _text->GetWidth() + 30, h = _text->GetHeight();
        SetWhiteAlpha(alpha);
        DrawToolTipFrame(-w / 2, -25, w, h + 4);
        _text->SetColor(255, 255, 255, std::uint8_t(alpha));
        _text->Draw(0, h / 2 - 5, 2);
        device.PopMatrix();
    }
    ResetColor();
}

int MapVideoButtons::ButtonIndex(const std::string& name)
{
    const std::string prefix = "videobtn_";
    // Names without the prefix give -1. The rest of the name goes to CountryIndex.
    if (name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    return CountryIndex(name.substr(prefix.size()));
}

template <class Visit>
void MapVideoButtons::ForEachButton(Visit visit)
{
    for (int i = 0; i < kCountryCount; ++i) {
        VideoButton& button = _buttons[i];
        // operator[] inserts a default placeholder for a missing index, so after the first pass
        // every index below kCountryCount exists.
        if (!button.IsPlaceholder())
            visit(button);
    }
}

void MapVideoButtons::Load(const TiXmlElement& item)
{
    const TiXmlElement* attributes = item.FirstChildElement("attributes");
    const std::string type = ItemString(attributes, "type");
    if (type == "videobtnHint") {
        // A hint item only sets the level number of the hint, which is 20 by default.
        _hintLevel = g_GameInfo.getLevelNumber(ItemInt(attributes, "stage"), ItemInt(attributes, "level"));
        return;
    }
    if (type != "videobutton")
        return;
    const std::string name = ItemString(attributes, "name");
    const int index = ButtonIndex(name);
    if (index < 0) {
        LogError("Map video button: no country for \"" + name + "\"");
        return;
    }
    // emplace does not replace an existing key, so the old entry is erased first. A later item for
    // the same country wins.
    _buttons.erase(index);
    _buttons.emplace(index, VideoButton(item));
}

void MapVideoButtons::Draw()
{
    ForEachButton([](VideoButton& button) { button.Draw(); });
}

void MapVideoButtons::DrawTooltips()
{
    ForEachButton([](VideoButton& button) { button.DrawTooltip(); });
    _hint.Draw();
}

void MapVideoButtons::Update(float dt)
{
    ForEachButton([dt](VideoButton& button) { button.Update(dt); });
    _hint.Update(dt);
}

void MapVideoButtons::MouseDown(const GamePoint& point)
{
    ForEachButton([&point](VideoButton& button) { button.MouseDown(point); });
}

void MapVideoButtons::MouseMove(const GamePoint& point)
{
    ForEachButton([&point](VideoButton& button) { button.MouseMove(point); });
}

void MapVideoButtons::MouseUp(const GamePoint& point)
{
    ForEachButton([&point](VideoButton& button) { button.MouseUp(point); });
}

void MapVideoButtons::Renew(int n)
{
    // n is capped at the country count. An n of 0 or less leaves every button disabled.
    n = std::min(n, kCountryCount);
    // All buttons are disabled first, then the first n are enabled in the released state.
    ForEachButton([](VideoButton& button) { button.SetEnabled(false, 0); });
    for (int i = 0; i < n; ++i)
        if (!_buttons[i].IsPlaceholder())
            _buttons[i].SetEnabled(true, 1);
}

void MapVideoButtons::HideButton(int n)
{
    // n is 1-based, so 1 means index 0. Values above the count refer to the last country.
    n = std::min(n, kCountryCount);
    if (n < 1)
        return;
    VideoButton& button = _buttons[n - 1];
    if (!button.IsPlaceholder())
        button.SetEnabled(false, 0);
}

} // namespace Map
