/*
 * Gives widgets their services through the hosts and the GUI manager: sounds, cursor and side art
 * go to the widget host, textures and the screen fade to the GUI host, and messages to widgets
 * found by layer and widget name. Texture lookups log failures with the widget's name and hand
 * back null. The XML readers bound the coordinates they read. The drawing helpers set the render
 * device's colour, transform and blend mode, and DrawPlainRect and ResetDrawColor leave the vertex
 * colour opaque white.
 */
#include "widgets/WidgetServices.h"

#include "foundation/XmlReaders.h"
#include "gui/GUIManager.h"
#include "gui/GuiHost.h"
#include "gui/Layer.h"
#include "gui/Widget.h"
#include "render/Image.h"
#include "render/RectangleTexture.h"
#include "render/PartialTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManagerImpl.h"
#include "log/HtmlLog.h"
#include "widgets/FormattedText.h"
#include "widgets/WidgetHost.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>

namespace GUI {

namespace {

// State pictures answer hit tests from their alpha at this threshold.
constexpr int kHitMaskThreshold = 50;

} // namespace

void ShowCursorNormal()
{
    GetWidgetHost().ShowCursorNormal();
}

void FadeInWidgetTrack(const std::string& id, float seconds, bool loop)
{
    GetWidgetHost().FadeInTrack(id, seconds, loop);
}

void SetSideArtAlpha(float alpha)
{
    // The side art's alpha goes through the GUI host's screen fade, not through the widget host.
    Core::GetGuiHost().SetScreenFadeAlpha(alpha);
}

void ShowSideArtWithFadeReset()
{
    GetWidgetHost().ShowSideArtWithFadeReset();
}

void ClearSideArtAlternate()
{
    GetWidgetHost().ClearSideArtAlternate();
}

void SendToWidget(const std::string& layerName, const std::string& widgetName, const Message& message)
{
    Layer* layer = g_GUIManager.getLayer(layerName);
    // A missing layer leaves the widget null too; the error says which of the two was missing.
    Widget* widget = layer ? layer->getWidget(widgetName) : nullptr;
    if (!widget) {
        LogError("Message \"" + message.getPublisher() + "\" for \"" + layerName + "/" + widgetName +
                 "\": no such " + (layer ? "widget" : "layer"));
        return;
    }
    widget->AcceptMessage(message);
}

WidgetTexture GetWidgetTexture(const std::string& widget, const std::string& id)
{
    if (id.empty())
        return nullptr;
    Core::GuiHost& host = Core::GetGuiHost();
    // The host says whether this caller owns the texture, and that decides whether the holder
    // frees it.
    WidgetTexture texture(host.GetTexture(id), host.CallerOwnsTexture(id));
    // The resource manager answers an unknown name with an empty picture; for a widget that is none.
    if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0) {
        LogError("Widget \"" + widget + "\": no texture \"" + id + "\"");
        // Returning null here lets the holder's destructor free a texture the host made for this
        // caller.
        return nullptr;
    }
    return texture;
}

RectangleTexture* GetSharedWidgetTexture(const std::string& widget, const std::string& id)
{
    if (id.empty())
        return nullptr;
    // Only "#" ids name shared textures.
    if (id[0] != '#') {
        LogError("Widget \"" + widget + "\": \"" + id + "\" names no shared texture (\"#\" and an id)");
        return nullptr;
    }
    WidgetTexture texture = GetWidgetTexture(widget, id);
    // An owned texture would be freed when the holder leaves scope on return, so null is given
    // instead of a pointer that would dangle.
    return texture.IsOwned() ? nullptr : texture.get();
}

void GiveHitMask(RectangleTexture* texture, const std::string& id)
{
    // Building the mask decodes the file again, so a shared picture gets it only once.
    if (!texture || texture->HasHitMask() || dynamic_cast<Render::PartialTexture*>(texture))
        return;
    // Reached only for a whole texture that has no mask yet, so a repeat call for the same shared
    // picture returns early.
    SetTextureHitMask(texture, id, kHitMaskThreshold);
}

bool IsTransparentPixel(const RectangleTexture& texture, int x, int y)
{
    // A sheet frame is asked as its own type, so it answers from its place in the sheet.
    if (const auto* frame = dynamic_cast<const Render::PartialTexture*>(&texture))
        return frame->IsTransparent(x, y);
    return texture.IsTransparent(x, y);
}

std::string ResolveCaption(const std::string& text)
{
    // "#Quit" looks up the text resource "Quit"; "Quit" is returned as it is.
    if (!text.empty() && text[0] == '#')
        return GetTextResource(text.substr(1));
    return text;
}

void ReportMessageValue(const Message& message, const std::string& name, const std::string& widget)
{
    LogError(widget + ": the message \"" + message.getPublisher() + "\" carries no fitting value \"" + name + "\"");
}

bool ReadScreenInt(const TiXmlElement& element, const char* name, std::int32_t* value)
{
    // Far beyond any screen, yet small enough that flipping and offsetting it cannot overflow an int.
    constexpr std::int32_t kFarthest = 1000000;
    // Nothing is written before the read succeeds, so on failure *value keeps what it had.
    std::int32_t read = *value;
    if (!ReadXmlInt(&element, name, &read))
        return false;
    *value = std::clamp(read, -kFarthest, kFarthest);
    if (*value != read)
        LogError("\"" + element.ValueStr() + "\" " + name + "=\"" + std::to_string(read) +
                 "\" lies far off the screen; " + std::to_string(*value) + " is used");
    return true;
}

GamePoint ReadTopPosition(const TiXmlElement& element)
{
    GamePoint point{0, 0};
    // An absent attribute leaves its coordinate at 0.
    ReadScreenInt(element, "x", &point.x);
    ReadScreenInt(element, "y", &point.y);
    return point;
}

std::shared_ptr<Image> LoadInputMask(const std::string& widget, const TiXmlElement& element)
{
    std::string path;
    const TiXmlElement* texture = element.FirstChildElement("texture");
    // The mask is rejected when the "texture" child is missing, has no name or has an empty one.
    if (!texture || !ReadXmlString(texture, "name", &path) || path.empty()) {
        LogError("Widget \"" + widget + "\": an input_mask without a texture name");
        return nullptr;
    }
    auto image = std::make_shared<Image>(path);
    if (!image->GetPixels() || image->GetWidth() <= 0 || image->GetHeight() <= 0) {
        LogError("Widget \"" + widget + "\": the input mask \"" + path + "\" cannot be read");
        return nullptr;
    }
    // Padding is done only after the picture was read and has a real size.
    image->PadToPowerOfTwo();
    return image;
}

void SetDrawColor(const Color& color)
{
    Render::g_RenderDevice.SetVertexColor(ToArgb(color));
}

void ResetDrawColor()
{
    Render::g_RenderDevice.SetVertexColor(0xFFFFFFFF);
}

void DrawPlainRect(float x, float y, float width, float height, const Color& color)
{
    Render::RenderDevice& device = Render::g_RenderDevice;
    // Binding no texture makes the quad untextured, so only the vertex colour shows.
    device.BindTexture(nullptr, 1, 1);
    SetDrawColor(color);
    // Not through the texture hook: the last bound texture must not reshape an untextured quad.
    device.DrawTextureRect(Render::FloatRect{x, x + width, y, y + height}, Render::TexRect{0.0f, 1.0f, 0.0f, 1.0f});
    // The colour is reset so that later draws are not tinted.
    ResetDrawColor();
}

void TranslateBy(float x, float y)
{
    const float at[3] = {x, y, 0.0f};
    Render::g_RenderDevice.Translate(at);
}

void SetAdditiveBlending(bool additive)
{
    // Mode 2 is the additive one and mode 1 the usual one.
    Render::g_RenderDevice.SetBlendMode(additive ? 2 : 1);
}

} // namespace GUI
