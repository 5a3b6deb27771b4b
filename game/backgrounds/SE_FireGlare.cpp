/*
 * A fire-glow sprite. Update advances a flicker clock by "v" per second and sets _alpha between
 * "alphaMin" and "alphaMax". Draw wraps the plain sprite draw in blend mode 2.
 */
#include "game/backgrounds/SE_FireGlare.h"

#include "foundation/XmlReaders.h"
#include "render/RenderDevice.h"

SE_FireGlare::SE_FireGlare(const TiXmlElement& element) : Sprite(element)
{
    ReadAttributeFloat(&element, "v", &_v);
    ReadXmlInt(&element, "alphaMin", &_alphaMin);
    ReadXmlInt(&element, "alphaMax", &_alphaMax);
}

void SE_FireGlare::Update(float dt)
{
    _time += _v * dt;
    // For example, with bounds 100 and 200 and a flicker value of 0.5, alpha comes out as 150.
    _alpha = TruncToInt(float(_alphaMin) + float(TruncToInt(_flicker.At(_time) * (float(_alphaMax) - float(_alphaMin)))));
}

void SE_FireGlare::Draw()
{
    Render::g_RenderDevice.SetBlendMode(2);
    Sprite::Draw();
    // Blend mode 1 and white are restored so that later sprites draw normally.
    Render::g_RenderDevice.SetBlendMode(1);
    Render::g_RenderDevice.SetVertexColor(0xFFFFFFFF);
}
