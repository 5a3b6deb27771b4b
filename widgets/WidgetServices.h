#pragma once

#include "foundation/GamePoint.h"
#include "foundation/Color.h"
#include "gui/Message.h"
#include "widgets/WidgetTexture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Image;
class RectangleTexture;
class TiXmlElement;

// What the buttons and panels need of the cursor and the resource manager, reached
// through the hosts so that the widgets also run (and are tested) without an application around them.
namespace GUI {

// The widget host's cursor, music and side-art services (see WidgetHost.h).
void ShowCursorNormal();
void FadeInWidgetTrack(const std::string& id, float seconds, bool loop);
// The main loop's widescreen side art: its alpha (0 to 255) goes through the GUI host.
void SetSideArtAlpha(float alpha);
void ShowSideArtWithFadeReset();
void ClearSideArtAlternate();

// Hands a message straight to a widget of another layer; an error line when the layer is not loaded or
// lacks the widget.
void SendToWidget(const std::string& layer, const std::string& widget, const Message& message);

// The value under the name in a message's variables; one of another kind (a missing name reads as
// false) is an error line naming the widget and gives nothing, as scripts build these messages.
template <class T>
std::optional<T> MessageValue(const Message& message, const std::string& name, const std::string& widget);

// The texture of an id through the GUI host; null with an error line naming the widget when the id
// gives no picture. An empty id is "no texture" and is not reported.
// A texture made for the widget goes with the holder; an empty one made for an unknown name is freed here.
WidgetTexture GetWidgetTexture(const std::string& widget, const std::string& id);
// The shared texture of a "#" id, for holders that keep plain pointers (scene parts, map items, screens):
// the resource manager keeps it. Any other name would make a texture nobody frees, so it is refused with
// an error line naming the widget.
RectangleTexture* GetSharedWidgetTexture(const std::string& widget, const std::string& id);

// Gives a state picture the hit mask of its id at the widgets' alpha threshold (50), once. Frames of a
// texture sheet keep the sheet's mask: their id names no file of its own.
void GiveHitMask(RectangleTexture* texture, const std::string& id);

// Whether the pixel (from the picture's lower-left corner) lets clicks through: outside the picture, or
// clear in its mask; a frame of a texture sheet answers from its place in the sheet.
bool IsTransparentPixel(const RectangleTexture& texture, int x, int y);

// A caption as GUI files write it: a leading "#" names a plain text resource.
std::string ResolveCaption(const std::string& text);

// A place or size in pixels, held within a million of the origin (with an error line) so that sums of a few
// stay inside an int; false, the value untouched, when the attribute is absent.
bool ReadScreenInt(const TiXmlElement& element, const char* name, std::int32_t* value);
// The "x" and "y" of a "position" element; y counts from the top of the screen as in GUI files.
GamePoint ReadTopPosition(const TiXmlElement& element);

// An "input_mask" element's picture, padded to power-of-two sides; null (with an error line) when its
// "texture" child names no readable picture.
std::shared_ptr<Image> LoadInputMask(const std::string& widget, const TiXmlElement& element);

// The render device's vertex colour from a widget colour, and back to opaque white.
void SetDrawColor(const Color& color);
void ResetDrawColor();
// An untextured rectangle in the colour; the vertex colour is opaque white afterwards.
void DrawPlainRect(float x, float y, float width, float height, const Color& color);
// Moves the current world matrix by (x, y).
void TranslateBy(float x, float y);
// Additive blending (source alpha, one) or the usual one (source alpha, inverse source alpha).
void SetAdditiveBlending(bool additive);

void ReportMessageValue(const Message& message, const std::string& name, const std::string& widget);

template <class T>
std::optional<T> MessageValue(const Message& message, const std::string& name, const std::string& widget)
{
    VariableSet variables = message.getVariables();
    if (const T* value = std::get_if<T>(&variables.At(name)))
        return *value;
    ReportMessageValue(message, name, widget);
    return std::nullopt;
}

} // namespace GUI
