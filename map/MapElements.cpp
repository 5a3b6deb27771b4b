/*
 * Builds and animates the map's decoration elements from layer-file items. CreateElement picks a
 * class by the attributes' type, and each constructor reads the item's texture and position plus
 * attributes of its own. Light and shadow elements take their strength from a named pulse curve on
 * the single global clock g_MapLightTime, which MapItems advances each frame before elements
 * update. Their Update recomputes the values that Draw then uses. Effect elements own a private
 * effect list started at construction, and text elements draw a formatted text over their picture.
 */
#include "map/MapElements.h"

#include "gui/EffectList.h"
#include "gui/Widget.h"
#include "map/MapCommon.h"
#include "render/RectangleTexture.h"
#include "render/RenderDevice.h"
#include "widgets/FormattedText.h"

#include <tinyxml.h>

#include <cmath>
#include <typeinfo>

float g_MapLightTime = 0.0f;

void AdvanceMapLightTime(float dt)
{
    g_MapLightTime += dt;
}

namespace Map {

namespace {

IntRect ReadRect(const TiXmlElement& item)
{
    const TiXmlElement* rect = item.FirstChildElement("rect");
    return IntRect{ItemInt(rect, "x"), ItemInt(rect, "y"), ItemInt(rect, "w"), ItemInt(rect, "h")};
}

float Intensity(float min, float max, const std::string& tag)
{
    // Maps the curve onto min..max and clamps the result to 0..1. With min 0.2, max 0.8 and a
    // curve of 0.5 the strength is 0.5; several curves leave 0..1, and the clamp caps them.
    return Clamp01(min + (max - min) * AreaCurve(tag));
}

// The picture over the rectangle at the strength, moved sideways by the offset.
void DrawPulse(RectangleTexture* texture, const IntRect& rect, float intensity, bool additive, float offset)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    device.PushMatrix();
    if (additive)
        SetAdditive(true);
    // Strength becomes alpha by truncation: 0.5 gives 127.
    SetWhiteAlpha(int(intensity * 255.0f));
    if (offset != 0.0f)
        Translate(offset, 0.0f);
    DrawStretched(texture, rect.x, rect.y, rect.w, rect.h);
    // Colour and blending are restored before the matrix pop so later drawing is unaffected.
    ResetColor();
    SetAdditive(false);
    device.PopMatrix();
}

} // namespace

float AreaCurve(const std::string& tag)
{
    // Each tag has its own sum of sines and cosines. The numbered tags run on t/2.5 and the
    // lettered ones on t directly; unknown tags give 0.
    const float t = g_MapLightTime;
    if (tag == "area_1")
        return 0.5f + 0.4f * std::sin(3.3f * t / 2.5f + 0.345f) + 0.2f * std::cos(1.23f * t / 2.5f + 3.423f);
    if (tag == "area_2")
        return 0.5f + 0.4f * std::sin(6.3f * t / 2.5f + 0.345f) + 0.2f * std::cos(0.23f * t / 2.5f + 2.423f);
    if (tag == "area_3")
        return 0.5f + 0.4f * std::sin(0.23f * t / 2.5f + 2.423f) - 0.2f * std::cos(6.3f * t / 2.5f + 0.345f);
    if (tag == "area_4")
        return std::sin(t / 2.5f) + std::cos(2.34f * t / 2.5f) + std::sin(0.45f * t / 2.5f);
    if (tag == "area_5")
        return 0.7f * std::sin(5.0f * t / 2.5f) * std::cos(3.0f * t / 2.5f);
    if (tag == "area_a")
        return 0.5f + 0.4f * std::sin(4.3f * t + 0.345f) + 0.2f * std::cos(5.23f * t + 3.423f);
    if (tag == "area_b")
        return 0.5f + std::sin(3.3f * t + 0.345f) - 0.6f * std::cos(3.73f * t + 3.423f);
    if (tag == "area_c")
        return 1.4f * std::sin(4.3f * t + 0.345f) + 0.2f * std::cos(3.23f * t + 1.423f);
    // Only area_d takes the absolute value, so it never goes negative.
    if (tag == "area_d")
        return std::fabs(0.5f + 0.4f * std::cos(5.2f * t) + 1.2f * std::sin(3.23f * t));
    if (tag == "area_e")
        return 0.5f + 0.4f * std::cos(4.3f * t + 0.345f) + 0.2f * std::cos(5.23f * t + 5.423f);
    return 0.0f;
}

// The attributes element is not read here; the tag stays empty unless a subclass sets it.
ElementBasic::ElementBasic(const TiXmlElement& item, const TiXmlElement&)
    : _texture(ItemTexture(&item)), _position(ItemPoint(item, "pos"))
{
}

void ElementBasic::Update(float) {}

void ElementBasic::Draw()
{
    DrawPicture(_texture, _position.x, _position.y);
}

bool ElementBasic::CoversScreen() const
{
    const RectangleTexture* texture = _texture.get();
    // Only an exact ElementBasic counts, never a subclass. The picture must also be opaque and
    // reach from at or before (0, 0) to at least the virtual screen's width and height.
    return typeid(*this) == typeid(ElementBasic) && texture && texture->IsOpaque() && _position.x <= 0 &&
           _position.y <= 0 && _position.x + texture->GetWidth() >= kVirtualScreenWidth &&
           _position.y + texture->GetHeight() >= kVirtualScreenHeight;
}

std::string ElementBasic::GetType() const
{
    return "basic";
}

ElementText::ElementText(const TiXmlElement& item, const TiXmlElement& attributes) : ElementBasic(item, attributes)
{
    // Without a text attribute the element draws only its picture.
    if (HasAttribute(&item, "text"))
        _text = FindFormattedText(item.Attribute("text"));
}

void ElementText::Draw()
{
    ElementBasic::Draw();
    if (_text)
        _text->Draw(_position.x, _position.y, 2);
}

ElementEffect::ElementEffect(const TiXmlElement& item, const TiXmlElement& attributes)
    : ElementBasic(item, attributes), _effects(EffectList::Create())
{
    // The effect's place is the attributes' x and y taken relative to the element's position; an
    // empty effect name starts nothing.
    _effectName = ItemString(&attributes, "effect");
    _effectX = float(_position.x) + ItemFloat(&attributes, "x");
    _effectY = float(_position.y) + ItemFloat(&attributes, "y");
    if (!_effectName.empty())
        _effect = StartEffect(_effects, _effectName, _effectX, _effectY);
}

// The list takes its effect with it.
ElementEffect::~ElementEffect() = default;

IEffect* ElementEffect::GetEffect() const
{
    // Null once the list has dropped the effect, so the pointer is looked up again on each call.
    return LiveEffect(_effects, _effect);
}

void ElementEffect::Draw()
{
    ElementBasic::Draw();
    // The picture goes first, so the effect draws over it.
    _effects->DrawAll();
}

ElementLight::ElementLight(const TiXmlElement& item, const TiXmlElement& attributes)
    : ElementBasic(item, attributes), _rect(ReadRect(item))
{
    // min and max are given on a 0..255 scale and kept as 0..1: 127.5 becomes 0.5.
    _min = ItemFloat(&attributes, "min") / 255.0f;
    _max = ItemFloat(&attributes, "max") / 255.0f;
    _tag = ItemString(&attributes, "tag");
    // Only the exact value 1 turns on additive blending.
    _additive = ItemInt(&attributes, "add") == 1;
    // Sets the strength from the clock at once, so a Draw before the first update already has a
    // value.
    Update(0.0f);
}

void ElementLight::Update(float)
{
    _intensity = Intensity(_min, _max, _tag);
}

void ElementLight::Draw()
{
    DrawPulse(_texture, _rect, _intensity, _additive, 0.0f);
}

std::string ElementLight::GetType() const
{
    return "light";
}

ElementShadow::ElementShadow(const TiXmlElement& item, const TiXmlElement& attributes)
    : ElementBasic(item, attributes), _rect(ReadRect(item))
{
    _min = ItemFloat(&attributes, "min") / 255.0f;
    _max = ItemFloat(&attributes, "max") / 255.0f;
    _tag = ItemString(&attributes, "tag");
    _amplitude = ItemFloat(&attributes, "amp");
    // The multiply flag reaches DrawPulse's additive argument, so a shadow with multiply 1 is
    // drawn with SetAdditive(true).
    _blend = ItemInt(&attributes, "multiply") == 1;
    Update(0.0f);
}

void ElementShadow::Update(float)
{
    const float t = g_MapLightTime;
    _intensity = Intensity(_min, _max, _tag);
    // The sway is the amplitude times one cosine plus a fixed 0.2 times another, so an amplitude
    // of 0 still sways up to 0.2 pixels.
    _offset = _amplitude * std::cos(2.3f * t + 0.345f) + 0.2f * std::cos(3.23f * t + 3.423f);
}

void ElementShadow::Draw()
{
    DrawPulse(_texture, _rect, _intensity, _blend, _offset);
}

std::unique_ptr<ElementBasic> CreateElement(const TiXmlElement& item, const TiXmlElement& attributes)
{
    // A missing type reads as empty and, like any unknown type, gives null; MapItems then tries
    // its own item types.
    const char* type = attributes.Attribute("type");
    const std::string kind = type ? type : "";
    if (kind == "texture")
        return std::make_unique<ElementBasic>(item, attributes);
    if (kind == "text")
        return std::make_unique<ElementText>(item, attributes);
    if (kind == "effect")
        return std::make_unique<ElementEffect>(item, attributes);
    if (kind == "light")
        return std::make_unique<ElementLight>(item, attributes);
    if (kind == "shadow")
        return std::make_unique<ElementShadow>(item, attributes);
    return nullptr;
}

} // namespace Map
