#pragma once

#include <string>

class RectangleTexture;
class TiXmlElement;

namespace MainMenu {

// The keys of one "item" of the scene's item list: "textureId" on the item, "type" and "part" (and the
// other keys of a part) on its child "attributes", positions as "x" and "y" of a child such as "pos".
// The scene's files carry every key a part reads; a missing one gives an error line and the default
// (empty text, 0), so a broken item shows nothing or stands at the corner instead of stopping the menu.
std::string ItemType(const TiXmlElement& item);
std::string ItemPart(const TiXmlElement& item);
// An attribute of "attributes"; fallback when it is absent (not reported: callers say what is optional).
std::string ItemAttribute(const TiXmlElement& item, const char* name, const std::string& fallback = "");
// "x" and "y" of the child; false with an error line when the child is missing.
bool ItemPoint(const TiXmlElement& item, const char* child, int& x, int& y);
bool ItemPointF(const TiXmlElement& item, const char* child, float& x, float& y);
// An integer attribute of a child element; fallback with an error line when missing.
int ItemChildInt(const TiXmlElement& item, const char* child, const char* name, int fallback = 0);
// The picture of "textureId" through the resource manager; null (logged) when it gives none.
RectangleTexture* ItemTexture(const TiXmlElement& item);

// A picture at an integer place of the 800x600 screen (y up), drawn at its own size.
struct Sprite {
    RectangleTexture* texture = nullptr;  // shared, not owned
    int x = 0;
    int y = 0;

    // "textureId" and "pos".
    void Load(const TiXmlElement& item);
    // Nothing without a texture.
    void Draw() const;
};

} // namespace MainMenu

class EffectList;
class EffectRef;
class IEffect;
class Message;

namespace MainMenu {

// Starts the named particle effect in the list, placed at (x, y) and restarted there; never null.
IEffect* StartEffect(EffectList& list, const std::string& name, float x, float y);
// Ends the effect's emission when it still runs (the effect observer may have deleted a finished one).
void StopEffect(const EffectRef& effect);

// Hands the message to the widget of the GUI manager's layer; nothing when either is missing.
bool SendIfPresent(const std::string& layer, const std::string& widget, const Message& message);

} // namespace MainMenu
