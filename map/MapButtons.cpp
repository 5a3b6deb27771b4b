/*
 * Gates three map widgets on shared game state that they read fresh on every call rather than
 * caching. ArtButton checks the active player's record each time, and RetButton checks whether the
 * artefact screen's stones are appearing. Both pass input, drawing and messages to GameButton only
 * while visible or active. ArtTooltip has no state of its own between frames: each "DrawTooltip"
 * message refills all its placement fields, and the following Draw uses them once and then clears
 * the draw flag. Any other message re-arms the tooltip sound.
 */
#include "map/MapButtons.h"

#include "log/HtmlLog.h"
#include "gui/GUIManager.h"
#include "gui/TextBlock.h"
#include "map/MapCommon.h"
#include "menu/ArtifactScreen.h"
#include "profile/PlayerInfo.h"
#include "render/RenderDevice.h"
#include "widgets/FormattedText.h"
#include "widgets/ToolTips.h"
#include "widgets/WidgetServices.h"
#include "widgets/WidgetSounds.h"

#include <tinyxml.h>

namespace Map {

ArtButton::ArtButton(const std::string& name, const TiXmlElement& element) : GUI::GameButton(name, element)
{
    // Without this child only the error is logged, and the background keeps its default texture
    // and the position 0,0.
    const TiXmlElement* background = element.FirstChildElement("background");
    if (!background) {
        LogError("ArtButton \"" + name + "\": no element \"background\"");
        return;
    }
    _background = ItemTexture(background, "textureId");
    _backgroundX = ItemInt(background, "posx");
    _backgroundY = ItemInt(background, "posy");
}

bool ArtButton::IsHidden()
{
    const PlayerInfo& player = ActivePlayer();
    // Both conditions must hold, so cycle 1 with maxStage 2 already shows the button. The record
    // is read on every call, so the button appears as soon as the player's progress changes.
    return player.cycle == 1 && player.maxStage == 1;
}

bool ArtButton::MouseDown(const GamePoint& point)
{
    // Returning false while hidden reports the press as not handled.
    return IsHidden() ? false : GUI::GameButton::MouseDown(point);
}

void ArtButton::MouseUp(const GamePoint& point)
{
    if (!IsHidden())
        GUI::GameButton::MouseUp(point);
}

void ArtButton::MouseMove(const GamePoint& point)
{
    if (!IsHidden())
        GUI::GameButton::MouseMove(point);
}

void ArtButton::Draw()
{
    if (IsHidden())
        return;
    // The background is drawn first so the button lies on top of it.
    DrawPicture(_background.get(), _backgroundX, _backgroundY);
    GUI::GameButton::Draw();
}

void ArtButton::AcceptMessage(const Message& message)
{
    if (!IsHidden())
        GUI::GameButton::AcceptMessage(message);
}

ArtTooltip::ArtTooltip(const std::string& name, const TiXmlElement&) : Widget(name)
{
    _text = FindTextResource("ArtefactTip");
}

void ArtTooltip::AcceptMessage(const Message& message)
{
    // Any other message clears the flag, so the next "DrawTooltip" after a gap plays the sound
    // again.
    if (!message.is("DrawTooltip")) {
        _soundPlayed = false;
        return;
    }
    const std::string& name = _name;
    // The fallback's type picks the type MessageValue reads, so 0 reads an int and 0.0f reads a
    // float. A missing value yields the fallback.
    auto read = [&](const char* key, auto fallback) {
        using T = decltype(fallback);
        return GUI::MessageValue<T>(message, key, name).value_or(fallback);
    };
    _drawNow = read("isDrawingAllow", false);
    _alpha = read("alpha", 0);
    const GamePoint arrow = read("ArrowParam_pos", GamePoint{0, 0});
    _arrowX = arrow.x;
    _arrowY = arrow.y;
    _arrowTime = read("ArrowParam_time", 0.0f);
    _arrowAngle = read("ArrowParam_angle", 0);
    _translateX = read("TranslateVector_x", 0.0f);
    _translateY = read("TranslateVector_y", 0.0f);
    _scale = read("Scale_size", 0.0f);
    const GamePoint rect = read("TooltipRect_pos", GamePoint{0, 0});
    _rectX = rect.x;
    _rectY = rect.y;
    _rectW = read("TooltipRect_wid", 0);
    _rectH = read("TooltipRect_hgt", 0);
    _textColor = read("Text_color", Color{255, 255, 255, 255});
    const GamePoint text = read("Text_pos", GamePoint{0, 0});
    _textX = text.x;
    _textY = text.y;
    // The sound plays once for each unbroken run of "DrawTooltip" messages.
    if (_drawNow && !_soundPlayed) {
        PlayWidgetSample("ToolTipMatch3");
        _soundPlayed = true;
    }
}

void ArtTooltip::Draw()
{
    if (!_drawNow)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    SetWhiteAlpha(_alpha);
    DrawToolTipArrow(_arrowX, _arrowY, _arrowTime, _arrowAngle);
    // Only the frame and the text are translated and scaled. The arrow was drawn before the push,
    // in unscaled map coordinates.
    device.PushMatrix();
    Translate(_translateX, _translateY);
    device.Scale(_scale, _scale, 1.0f);
    SetWhiteAlpha(_alpha);
    DrawToolTipFrame(_rectX, _rectY, _rectW, _rectH);
    // A missing resource, or one that is not a FormattedText, leaves the frame without text.
    if (auto* text = dynamic_cast<FormattedText*>(_text)) {
        text->SetColor(_textColor);
        text->Draw(_textX, _textY, 2);
    }
    device.PopMatrix();
    ResetColor();
    // Clearing this means a frame with no new "DrawTooltip" draws nothing.
    _drawNow = false;
}

} // namespace Map

RetButton::RetButton(const std::string& name, const TiXmlElement& element) : GUI::GameButton(name, element)
{
    const TiXmlElement* activation = element.FirstChildElement("activation");
    // A missing <activation> child leaves the value 0, so the button works only while the stones
    // are not appearing.
    _activation = activation && Map::ItemInt(activation, "value") != 0;
}

bool RetButton::IsActive() const
{
    // With activation 1 the button is active while the stones appear, and with 0 while they do
    // not.
    return MainMenu::ArtifactScreen::IsAppearing() == _activation;
}

bool RetButton::MouseDown(const GamePoint& point)
{
    return IsActive() ? GUI::GameButton::MouseDown(point) : false;
}

void RetButton::MouseUp(const GamePoint& point)
{
    if (IsActive())
        GUI::GameButton::MouseUp(point);
}

void RetButton::MouseMove(const GamePoint& point)
{
    if (IsActive())
        GUI::GameButton::MouseMove(point);
}

void RetButton::Draw()
{
    if (IsActive())
        GUI::GameButton::Draw();
}

void RetButton::AcceptMessage(const Message& message)
{
    if (IsActive())
        GUI::GameButton::AcceptMessage(message);
}
