/*
 * Provides helpers shared by the map's widgets. Country lookups use two parallel tables in the
 * same order, so one index ties a country name to its ticket tag. The XML readers log an error for
 * each missing attribute and return the fallback. Texture lookups use the "Map" group. The effect
 * wrappers act only on particle runners and do nothing for null or other effects.
 */
#include "map/MapCommon.h"

#include "foundation/XmlReaders.h"
#include "gui/EffectList.h"
#include "gui/ParticleEffectRunner.h"
#include "profile/GameInfo.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>

namespace Map {

namespace {

// The position in this table and in kTicketTags names the same country, and CountryIndex and
// TicketCountryIndex both return that shared position.
constexpr const char* kCountryNames[kCountryCount] = {"WildWest", "Italy",       "England", "China",
                                                      "Scandinavia", "Japan", "Greece",  "Africa"};
constexpr const char* kTicketTags[kCountryCount] = {"america",     "italy", "britain", "china",
                                                    "scandinavia", "japan", "greece",  "africa"};

// The attributes every map item must have: a missing one is an error line.
bool Required(const TiXmlElement* element, const char* name)
{
    if (element && element->Attribute(name))
        return true;
    // A null element is logged as "<?>".
    LogError(std::string("Map item: no attribute \"") + name + "\" in <" + (element ? element->Value() : "?") + ">");
    return false;
}

ParticleEffect* Particles(IEffect* effect)
{
    auto* runner = dynamic_cast<ParticleEffectRunner*>(effect);
    // Effects that are not particle runners yield null, which makes every effect wrapper below do
    // nothing for them.
    return runner ? &runner->Effect() : nullptr;
}

} // namespace

const char* CountryName(int index)
{
    // An index out of range gives an empty string.
    return index >= 0 && index < kCountryCount ? kCountryNames[index] : "";
}

int CountryIndex(const std::string& name)
{
    for (int i = 0; i < kCountryCount; ++i)
        if (name == kCountryNames[i])
            return i;
    // Matching is exact and case-sensitive, and any other name gives -1.
    return -1;
}

int TicketCountryIndex(const std::string& tag)
{
    for (int i = 0; i < kCountryCount; ++i)
        if (tag == kTicketTags[i])
            return i;
    return -1;
}

std::string TicketName(int index)
{
    // The ticket name is 1-based: index 0 gives "Country1".
    return "Country" + std::to_string(index + 1);
}

int ItemInt(const TiXmlElement* element, const char* name, int fallback)
{
    // A missing attribute is logged and gives the fallback.
    return Required(element, name) ? XmlInt(element, name, fallback) : fallback;
}

float ItemFloat(const TiXmlElement* element, const char* name, float fallback)
{
    return Required(element, name) ? XmlFloat(element, name, fallback) : fallback;
}

std::string ItemString(const TiXmlElement* element, const char* name)
{
    return Required(element, name) ? XmlText(element, name) : "";
}

bool HasAttribute(const TiXmlElement* element, const char* name)
{
    return element && element->Attribute(name);
}

GamePoint ItemPoint(const TiXmlElement& item, const char* child)
{
    const TiXmlElement* element = item.FirstChildElement(child);
    // A missing child gives 0,0 without a log line, while a child without x or y logs through
    // ItemInt.
    if (!element)
        return GamePoint{0, 0};
    return GamePoint{ItemInt(element, "x"), ItemInt(element, "y")};
}

GUI::WidgetTexture TextureById(const std::string& id)
{
    return GUI::GetWidgetTexture("Map", id);
}

GUI::WidgetTexture ItemTexture(const TiXmlElement* element, const char* attribute)
{
    // Unlike the Item readers, a missing attribute here is not logged and yields a null texture.
    if (!HasAttribute(element, attribute))
        return nullptr;
    return TextureById(element->Attribute(attribute));
}

void DrawPicture(RectangleTexture* texture, int x, int y)
{
    if (!texture)
        return;
    texture->Bind();
    texture->DrawAt(GamePoint{x, y});
}

void DrawStretched(RectangleTexture* texture, int x, int y, int w, int h)
{
    if (!texture)
        return;
    texture->Bind();
    // The whole texture, coordinates 0 to 1, is stretched over w by h pixels.
    Render::g_RenderDevice.DrawTexture(x, y, w, h, 0.0f, 1.0f, 0.0f, 1.0f);
}

void Translate(float x, float y)
{
    GUI::TranslateBy(x, y);
}

void RotateZ(float degrees)
{
    // The rotation is about the z axis, which turns the picture within the screen plane.
    static constexpr float kZAxis[3] = {0.0f, 0.0f, 1.0f};
    Render::g_RenderDevice.Rotate(kZAxis, degrees);
}

void SetWhiteAlpha(int alpha)
{
    // Only the low 8 bits of alpha are used, so 300 becomes 44. The colour stays white.
    Render::g_RenderDevice.SetVertexColor(D3DCOLOR(std::uint32_t(alpha) & 0xFF) << 24 | 0xFFFFFF);
}

void ResetColor()
{
    GUI::ResetDrawColor();
}

void SetAdditive(bool additive)
{
    GUI::SetAdditiveBlending(additive);
}

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

IEffect* LiveEffect(const std::shared_ptr<EffectList>& list, const EffectRef& effect)
{
    return list ? list->Find(effect) : nullptr;
}

void StopEffect(IEffect* effect)
{
    if (ParticleEffect* particles = Particles(effect))
        particles->Stop();
}

void SetEffectAlpha(IEffect* effect, float alpha)
{
    if (ParticleEffect* particles = Particles(effect))
        particles->SetAlpha(alpha);
}

void SetEffectColor(IEffect* effect, float r, float g, float b)
{
    ParticleEffect* particles = Particles(effect);
    // Only the first particle system is recoloured, and an effect with no systems is left alone.
    if (particles && particles->GetSystemCount() > 0)
        particles->GetSystem(0).SetColor(r, g, b);
}

void RestartEffect(IEffect* effect)
{
    if (ParticleEffect* particles = Particles(effect))
        particles->Reset();
}

IEffect* StartEffect(const std::shared_ptr<EffectList>& list, const std::string& name, float x, float y)
{
    // Unlike LiveEffect, this needs a non-null list. The reset restarts particles at the new
    // position.
    IEffect* effect = list->AddEffect(name);
    effect->SetPosition(x, y);
    RestartEffect(effect);
    return effect;
}

PlayerInfo& ActivePlayer()
{
    // Each call returns whichever player is active at that moment.
    return g_GameInfo.getActivePlayer();
}

} // namespace Map
