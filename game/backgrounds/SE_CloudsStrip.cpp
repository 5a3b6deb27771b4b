/*
 * A cloud band sprite. Update slides x right by "v" per second and wraps it back to the sprite's x
 * after one period. Draw paints two copies side by side, tinted by _alpha.
 */
#include "game/backgrounds/SE_CloudsStrip.h"

#include "foundation/XmlReaders.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"

SE_CloudsStrip::SE_CloudsStrip(const TiXmlElement& element) : Sprite(element), _texScale(_scale), _fx(float(_x))
{
    ReadAttributeFloat(&element, "v", &_v);
    ReadAttributeFloat(&element, "texScale", &_texScale);
}

void SE_CloudsStrip::Update(float dt)
{
    _fx += _v * dt;
    // The period is the padded width times "texScale". For example, 512 times 2 wraps after 1024.
    // "texScale" defaults to _scale, so by default the period matches the drawn width.
    if (_fx >= float(_x) + PaddedWidth() * _texScale)
        _fx = float(_x);
}

void SE_CloudsStrip::Draw()
{
    if (!_texture)
        return;
    Render::RenderDevice& device = Render::g_RenderDevice;
    _texture->Bind();
    device.SetVertexColor(WhiteWithAlpha(_alpha));
    const float width = PaddedWidth() * _scale;
    const float top = float(_y) + PaddedHeight() * _scale;
    const Render::TexRect whole{0.0f, 1.0f, 0.0f, 1.0f};
    device.DrawTextureRect(Render::FloatRect{_fx, _fx + width, float(_y), top}, whole);
    // The second copy sits just left of the first, so it fills the gap that opens as the first
    // copy slides right.
    device.DrawTextureRect(Render::FloatRect{_fx - width, _fx, float(_y), top}, whole);
    device.SetVertexColor(0xFFFFFFFF);
}
