#pragma once

#include "foundation/GamePoint.h"
#include "widgets/WidgetTexture.h"

#include <memory>
#include <string>

class EffectList;
class EffectRef;
class IEffect;
class RectangleTexture;
class TiXmlElement;
struct PlayerInfo;

// What the world map's parts share: the country tables, the readers of their layer-file items and
// the small drawing steps they all repeat.
namespace Map {

// Countries by index in the map's fixed order.
constexpr int kCountryCount = 8;
// Levels per country; the challenge list counts them in this order.
constexpr int kCountryLevels[kCountryCount] = {6, 8, 12, 12, 12, 12, 12, 12};

// "WildWest" .. "Africa": the stage names of "LevelMap.xml" and the route points' `country`.
const char* CountryName(int index);
// Index of a country name, -1 for any other text (exact comparison).
int CountryIndex(const std::string& name);
// Index of a ticket `tag` ("america", "italy", "britain", ...), -1 for any other.
int TicketCountryIndex(const std::string& tag);
// "Country1" .. "Country8".
std::string TicketName(int index);

// Attribute readers of map items: "%d" and "%f" over the attribute's text. Every item needs these
// attributes, so a missing one is an error line and reads as the fallback.
int ItemInt(const TiXmlElement* element, const char* name, int fallback = 0);
float ItemFloat(const TiXmlElement* element, const char* name, float fallback = 0.0f);
std::string ItemString(const TiXmlElement* element, const char* name);
// The same without the error line, for attributes that may be absent.
bool HasAttribute(const TiXmlElement* element, const char* name);
// The child `x` and `y` of a child element as decimal integers; (0, 0) when the child is absent.
GamePoint ItemPoint(const TiXmlElement& item, const char* child);
// The texture named by an attribute of the element (a shared one, or one that goes with its holder); none
// without error when the attribute is absent, none with an error line when the id names no picture.
GUI::WidgetTexture ItemTexture(const TiXmlElement* element, const char* attribute = "textureId");
GUI::WidgetTexture TextureById(const std::string& id);

// The picture at its own size with its lower-left corner at (x, y); nothing without texture.
void DrawPicture(RectangleTexture* texture, int x, int y);
// The picture stretched over the rectangle with texture coordinates 0..1.
void DrawStretched(RectangleTexture* texture, int x, int y, int w, int h);
void Translate(float x, float y);
void RotateZ(float degrees);
// White at the alpha; only its low 8 bits reach the colour, as the device keeps a byte.
void SetWhiteAlpha(int alpha);
void ResetColor();
void SetAdditive(bool additive);

float Clamp01(float value);

// The effect while it still runs in its list; null once the list has dropped it.
IEffect* LiveEffect(const std::shared_ptr<EffectList>& list, const EffectRef& effect);
// Particle controls that only a running particle effect has; nothing for other effects.
void StopEffect(IEffect* effect);
void SetEffectAlpha(IEffect* effect, float alpha);
void SetEffectColor(IEffect* effect, float r, float g, float b);
void RestartEffect(IEffect* effect);
// A new effect of the name in the list, placed at (x, y) and restarted there.
IEffect* StartEffect(const std::shared_ptr<EffectList>& list, const std::string& name, float x, float y);

// The active player's record in the profile store.
PlayerInfo& ActivePlayer();

} // namespace Map
