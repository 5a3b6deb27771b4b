/*
 * Draws the new-achievements badge: a counter picture, the count over it, and burst effects.
 * AcceptMessage only stores the alphas and the count and starts bursts. Draw reads those values,
 * so the badge shows nothing until it has received messages.
 */
#include "map/NewAchBtn.h"

#include "gui/EffectList.h"
#include "map/MapCommon.h"
#include "render/RenderDevice.h"

#include <string>

namespace Map {

NewAchBtn::NewAchBtn(const std::string& name, const TiXmlElement&)
    : Widget(name), _texture(TextureById("#AchNewCounter")), _bursts(EffectList::Create())
{
}

// The bursts go with their list.
NewAchBtn::~NewAchBtn() = default;

void NewAchBtn::AcceptMessage(const Message& message)
{
    // The burst starts 11 pixels in from the corner, which is (103, 53) with the default corner of
    // (92, 42).
    if (message.is("ShowEffect"))
        StartEffect(_bursts, "newAch", float(_corner.x + 11), float(_corner.y + 11));
    else if (message.is("SetAlphaString"))
        _textAlpha = message.getIntegerParam();
    else if (message.is("SetAlphaTexture"))
        _pictureAlpha = message.getIntegerParam();
    else if (message.is("SetCount"))
        _count = message.getIntegerParam();
}

void NewAchBtn::Draw()
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    // The picture and the text each fade under their own white alpha. The ResetColor between them
    // keeps the picture's alpha off the text.
    SetWhiteAlpha(_pictureAlpha);
    DrawPicture(_texture, _corner.x, _corner.y);
    ResetColor();
    SetWhiteAlpha(_textAlpha);
    device.SetFont("arial");
    device.DrawText(_corner.x + 11, _corner.y + 13, std::to_string(_count), 0.8f, 2, true);
    ResetColor();
    // The bursts are drawn last, so they lie above both the picture and the count.
    _bursts->DrawAll();
}

} // namespace Map
