/*
 * Holds the plain background sprite and the helpers its kinds share. The constructor reads common
 * attributes, the texture by id, and child "PEffect" elements into its effect list. Draw paints
 * the whole padded texture at (x, y) scaled. CoversScreen tells whether a plain opaque sprite
 * fills the game area.
 */
#include "game/backgrounds/Sprite.h"

#include "foundation/Random.h"
#include "foundation/XmlReaders.h"
#include "gui/EffectList.h"
#include "gui/Widget.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "log/HtmlLog.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

using Render::g_RenderDevice;

RectangleTexture* FindBackgroundTexture(const std::string& id)
{
    if (id.empty())
        return nullptr;
    // Asking for an unknown "#" id would load a stray texture nobody frees.
    if (!g_ResourceManager._textures.Find(id)) {
        LogError("Backgrounds: no texture \"" + id + "\"");
        return nullptr;
    }
    return g_ResourceManager.GetTexture("#" + id);
}

unsigned WhiteWithAlpha(int alpha)
{
    // For example, 128 gives 0x80FFFFFF.
    return unsigned(std::clamp(alpha, 0, 255)) << 24 | 0xFFFFFFu;
}

int TruncToInt(float value)
{
    constexpr float kLimit = 1e9f;
    // Only NaN compares unequal to itself.
    if (!(value == value))
        return 0;
    // Clamping first keeps the conversion to int defined.
    return int(std::clamp(value, -kLimit, kLimit));
}

Flicker::Flicker() : a(RandomFloat(0.1f, 1.0f)), b(RandomFloat(0.1f, 1.0f)) {}

float Flicker::At(float t) const
{
    // Each sine term spans ±0.25 around 0.5, so the result stays in 0..1.
    return 0.25f * std::sin((a + b) * t) + 0.5f + 0.25f * std::sin((t + b) * a - (t - a) * b);
}

Sprite::Sprite(const TiXmlElement& element, Form form) : _effects(EffectList::Create())
{
    ReadXmlBool(&element, "debug", &_debug);
    ReadXmlString(&element, "name", &_name);
    ReadXmlString(&element, "type", &_type);
    ReadXmlInt(&element, "alpha", &_alpha);
    ReadAttributeFloat(&element, "scale", &_scale);
    ReadXmlInt(&element, "nX", &_nX);
    ReadXmlInt(&element, "nY", &_nY);
    // Stored counts are one more than read, so an absent attribute gives 1.
    ++_nX;
    ++_nY;

    // The flag form reads "xFlag", "yFlag" and "texFlag" from the spear's element.
    const bool flag = form == Form::Flag;
    ReadXmlInt(&element, flag ? "xFlag" : "x", &_x);
    ReadXmlInt(&element, flag ? "yFlag" : "y", &_y);
    std::string textureId;
    ReadXmlString(&element, flag ? "texFlag" : "texture", &textureId);
    _texture = FindBackgroundTexture(textureId);

    for (const TiXmlElement* child = element.FirstChildElement("PEffect"); child;
         child = child->NextSiblingElement("PEffect")) {
        std::string effectName;
        float x = 0.0f;
        float y = 0.0f;
        ReadXmlString(child, "name", &effectName);
        ReadAttributeFloat(child, "x", &x);
        ReadAttributeFloat(child, "y", &y);
        _effects->AddEffect(effectName)->SetPosition(x, y);
    }
}

Sprite::~Sprite() = default;

void Sprite::Draw()
{
    if (!_texture)
        return;
    _texture->Bind();
    g_RenderDevice.SetVertexColor(WhiteWithAlpha(_alpha));
    g_RenderDevice.DrawTextureRect(
        Render::FloatRect{float(_x), _x + PaddedWidth() * _scale, float(_y), _y + PaddedHeight() * _scale},
        Render::TexRect{0.0f, 1.0f, 0.0f, 1.0f});
    g_RenderDevice.SetVertexColor(0xFFFFFFFF);
}

bool Sprite::CoversScreen(int dx) const
{
    // The animated kinds draw their own way.
    if (typeid(*this) != typeid(Sprite) || !_texture || !_texture->IsOpaque() || _alpha != 255)
        return false;
    const float left = float(_x + dx), bottom = float(_y);
    // The shifted rectangle must reach from 0 to the screen size on both axes.
    return left <= 0.0f && bottom <= 0.0f && left + PaddedWidth() * _scale >= float(kVirtualScreenWidth) &&
           bottom + PaddedHeight() * _scale >= float(kVirtualScreenHeight);
}

void Sprite::DrawParticles()
{
    _effects->DrawAll();
}

void Sprite::Update(float) {}

float Sprite::PaddedWidth() const
{
    return _texture ? float(_texture->_textureWidth) : 0.0f;
}

float Sprite::PaddedHeight() const
{
    return _texture ? float(_texture->_textureHeight) : 0.0f;
}

int Sprite::ImageWidth() const
{
    return _texture ? _texture->GetWidth() : 0;
}

int Sprite::ImageHeight() const
{
    return _texture ? _texture->GetHeight() : 0;
}
