/*
 * A text label read from XML. In its text, "#" marks a plain text resource and "@" marks the id of
 * a formatted text resource, which is looked up again on every draw. Draw sets the render device's
 * vertex colour from the widget colour, draws the formatted text or the plain string, and then
 * restores opaque white. The "SetString" message switches the label to plain text, and "SetText"
 * switches it to a formatted text resource.
 */
#include "widgets/StaticText.h"

#include "foundation/XmlReaders.h"
#include "gui/GUIManager.h"
#include "render/RenderDevice.h"
#include "log/HtmlLog.h"
#include "widgets/FormattedText.h"
#include "widgets/TextWidgets.h"

#include <tinyxml.h>

using Render::g_RenderDevice;

// Example: "#Title" gives the text resource "Title"; an empty text or one with no "#" is returned
// unchanged.
std::string CaptionText(const std::string& text)
{
    if (!text.empty() && text[0] == '#')
        return GetTextResource(text.substr(1));
    return text;
}

namespace GUI {

StaticText::StaticText(const std::string& name, const TiXmlElement& element) : Widget(name)
{
    ReadXmlBool(&element, "freeze", &_freeze);
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->Value();
        const char* content = child->GetText();
        const std::string text = content ? content : "";
        if (tag == "position") {
            SetPosition(ReadPositionElement(*child));
        } else if (tag == "text") {
            // An empty text element keeps whatever text was read before.
            if (text.empty())
                continue;
            // When the "@" id is unknown, _hasFormattedText stays false, but the id is still
            // stored.
            if (text[0] == '#')
                _text = GetTextResource(text.substr(1));
            else if (text[0] == '@')
                _hasFormattedText = UseFormattedText(text.substr(1));
            else
                _text = text;
        } else if (tag == "font") {
            ReadAttributeFloat(child, "scale", &_scale);
            ReadXmlString(child, "name", &_font);
        } else if (tag == "align") {
            // Any other alignment text keeps the previous value, which starts at 0.
            if (text == "Center")
                _align = 2;
            else if (text == "Right")
                _align = 1;
            else if (text == "Left")
                _align = 0;
        }
    }
}

bool StaticText::UseFormattedText(const std::string& id)
{
    // The id is stored even when the lookup fails, and GetFormattedText searches for it again each
    // time.
    _formattedTextId = id;
    if (FindFormattedText(id))
        return true;
    LogError("Text " + _name + ": no formatted text resource " + id);
    return false;
}

FormattedText* StaticText::GetFormattedText() const
{
    return _formattedTextId.empty() ? nullptr : FindFormattedText(_formattedTextId);
}

bool StaticText::MouseDown(const GamePoint&)
{
    return false;
}

void StaticText::Draw()
{
    if (!_visible)
        return;
    // The colour is reset after drawing so that drawing done later is not tinted by this label.
    g_RenderDevice._vertexColor = ToArgb(_color);
    if (_hasFormattedText) {
        // The resource is shared: every label recolours it just before drawing it.
        if (FormattedText* text = GetFormattedText()) {
            text->SetColor(_color);
            text->Draw(_position.x, _position.y, 2);
        }
    } else {
        g_RenderDevice.SetFont(_font);
        g_RenderDevice.DrawText(_position.x, _position.y, _text, _scale, _align, false);
    }
    g_RenderDevice._vertexColor = 0xFFFFFFFF;
}

void StaticText::AcceptMessage(const Message& message)
{
    if (message.is("SetString")) {
        _hasFormattedText = false;
        _text = CaptionText(message.getData());
    }
    // When the id is unknown, the label keeps showing what it showed before, although the stored
    // id has changed.
    if (message.is("SetText") && UseFormattedText(message.getData()))
        _hasFormattedText = true;
}

// The result of UseFormattedText is not kept here, so _hasFormattedText stays as it was on every
// path.
void VariableText::SetTextId(const std::string& id)
{
    if (!id.empty() && id[0] == '#')
        _text = GetTextResource(id.substr(1));
    else if (!id.empty() && id[0] == '@')
        UseFormattedText(id.substr(1));
    else
        UseFormattedText(id);
}

} // namespace GUI
