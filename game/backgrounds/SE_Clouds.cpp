/*
 * A cloud sprite whose x grows by "v" each second. Draw stretches the whole padded texture over
 * its scaled size at (_fx, _fy).
 */
#include "game/backgrounds/SE_Clouds.h"

#include "foundation/XmlReaders.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"

SE_Clouds::SE_Clouds(const TiXmlElement& element) : Sprite(element), _fx(float(_x)), _fy(float(_y))
{
    ReadAttributeFloat(&element, "v", &_v);
}

void SE_Clouds::Update(float dt)
{
    _fx += _v * dt;
    // The jump is the drawn width plus 700. For example, a padded width of 200 at scale 1.5 moves
    // the cloud back by 1000.
    if (_fx >= kVirtualScreenWidth)
        _fx -= PaddedWidth() * _scale + 700.0f;
}

void SE_Clouds::Draw()
{
    if (!_texture)
        return;
    _texture->Bind();
    Render::g_RenderDevice.DrawTextureRect(
        Render::FloatRect{_fx, _fx + PaddedWidth() * _scale, _fy, _fy + PaddedHeight() * _scale},
        Render::TexRect{0.0f, 1.0f, 0.0f, 1.0f});
}
