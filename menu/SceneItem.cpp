/*
 * Reads main-menu scene items from XML and holds helpers the menu parts share. It has attribute,
 * point and integer readers that log a described error when a needed element is missing, a texture
 * lookup among the MainMenu shared textures, a positioned picture, effect start and stop, and a
 * message send to a widget found by layer and name.
 */
#include "menu/SceneItem.h"

#include "foundation/XmlReaders.h"
#include "render/RectangleTexture.h"
#include "log/HtmlLog.h"
#include "widgets/WidgetServices.h"
#include "gui/GUIManager.h"
#include "gui/Layer.h"
#include "gui/Message.h"
#include "gui/Widget.h"

#include <tinyxml.h>

namespace MainMenu {

namespace {

std::string Describe(const TiXmlElement& item)
{
    return "\"" + ItemType(item) + "\" item, part \"" + ItemPart(item) + "\"";
}

} // namespace

std::string ItemType(const TiXmlElement& item)
{
    return ItemAttribute(item, "type");
}

std::string ItemPart(const TiXmlElement& item)
{
    return ItemAttribute(item, "part");
}

// Values come from the item's "attributes" child, not the item itself. A missing child or
// attribute gives the fallback.
std::string ItemAttribute(const TiXmlElement& item, const char* name, const std::string& fallback)
{
    const TiXmlElement* attributes = item.FirstChildElement("attributes");
    const char* value = attributes ? attributes->Attribute(name) : nullptr;
    return value ? std::string(value) : fallback;
}

// A missing child is logged and returns false, leaving x and y as they were. Otherwise both are
// written from temporaries that start at 0.
bool ItemPoint(const TiXmlElement& item, const char* child, int& x, int& y)
{
    const TiXmlElement* element = item.FirstChildElement(child);
    if (!element) {
        LogError("Main menu: " + Describe(item) + " without \"" + child + "\"");
        return false;
    }
    std::int32_t px = 0, py = 0;
    ReadXmlInt(element, "x", &px);
    ReadXmlInt(element, "y", &py);
    x = px;
    y = py;
    return true;
}

bool ItemPointF(const TiXmlElement& item, const char* child, float& x, float& y)
{
    const TiXmlElement* element = item.FirstChildElement(child);
    if (!element) {
        LogError("Main menu: " + Describe(item) + " without \"" + child + "\"");
        return false;
    }
    // Unlike ItemPoint, this reads straight into the caller's floats, without zeroed temporaries.
    ReadAttributeFloat(element, "x", &x);
    ReadAttributeFloat(element, "y", &y);
    return true;
}

int ItemChildInt(const TiXmlElement& item, const char* child, const char* name, int fallback)
{
    const TiXmlElement* element = item.FirstChildElement(child);
    std::int32_t value = fallback;
    // A missing child and a missing attribute are both logged and give the fallback.
    if (!element || !element->Attribute(name)) {
        LogError("Main menu: " + Describe(item) + " without \"" + child + "\" \"" + name + "\"");
        return fallback;
    }
    ReadXmlInt(element, name, &value);
    return value;
}

RectangleTexture* ItemTexture(const TiXmlElement& item)
{
    // textureId is an attribute on the item itself, unlike the values ItemAttribute reads.
    const char* id = item.Attribute("textureId");
    if (!id) {
        LogError("Main menu: " + Describe(item) + " without \"textureId\"");
        return nullptr;
    }
    return GUI::GetSharedWidgetTexture("MainMenu", id);
}

void Sprite::Load(const TiXmlElement& item)
{
    texture = ItemTexture(item);
    // Zeroing first means a sprite without "pos" draws at the origin rather than at a previous
    // position.
    x = y = 0;
    ItemPoint(item, "pos", x, y);
}

void Sprite::Draw() const
{
    if (!texture)
        return;
    texture->Bind();
    texture->DrawAt(GamePoint{x, y});
}

} // namespace MainMenu

#include "gui/EffectList.h"
#include "gui/EffectObserver.h"
#include "gui/ParticleEffectRunner.h"

namespace MainMenu {

IEffect* StartEffect(EffectList& list, const std::string& name, float x, float y)
{
    IEffect* effect = list.AddEffect(name);
    effect->SetPosition(x, y);
    // Particle effects are reset after placing, so they start over at the new position.
    if (auto* runner = dynamic_cast<ParticleEffectRunner*>(effect))
        runner->Effect().Reset();
    return effect;
}

void StopEffect(const EffectRef& effect)
{
    // Only a particle effect that g_EffectObserver.Live resolves is stopped; anything else is left
    // alone.
    if (auto* runner = dynamic_cast<ParticleEffectRunner*>(g_EffectObserver.Live(effect)))
        runner->Effect().Stop();
}

} // namespace MainMenu

namespace MainMenu {

// Returns whether the message was delivered; an unknown layer or widget just gives false.
bool SendIfPresent(const std::string& layer, const std::string& widget, const Message& message)
{
    Layer* target = g_GUIManager.getLayer(layer);
    Widget* receiver = target ? target->getWidget(widget) : nullptr;
    if (!receiver)
        return false;
    receiver->AcceptMessage(message);
    return true;
}

} // namespace MainMenu
