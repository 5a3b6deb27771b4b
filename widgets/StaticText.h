#pragma once

#include "gui/Widget.h"

#include <string>

class FormattedText;
class TiXmlElement;

namespace GUI {

// The label of GUI files ("Text"): one plain string in a font, or a formatted text resource drawn
// centred, both in the widget's colour. It never takes a click.
class StaticText : public Widget {
public:
    StaticText(const std::string& name, const TiXmlElement& element);

    bool MouseDown(const GamePoint& point) override;
    void Draw() override;
    void AcceptMessage(const Message& message) override;

    bool HasFormattedText() const { return _hasFormattedText; }
    // The formatted text shown, resolved by id on every use: null when there is none.
    FormattedText* GetFormattedText() const;
    const std::string& GetFont() const { return _font; }
    float GetScale() const { return _scale; }
    int GetAlign() const { return _align; }

protected:
    // Shows the formatted text resource of the id when there is one; false (logged) otherwise.
    bool UseFormattedText(const std::string& id);

    float _scale = 1.0f;
    std::string _font = "ButtonActive";
    int _align = 0;
    bool _hasFormattedText = false;
    // Kept as the resource's id rather than a pointer, so no reload or clear of the text resources
    // can leave the label pointing at a freed block.
    std::string _formattedTextId;
};

// "VariableText": a label that code may also point at a text by id.
class VariableText : public StaticText {
public:
    using StaticText::StaticText;

    // "#id": the plain text resource; "@id" or a bare id: the formatted text resource.
    void SetTextId(const std::string& id);
};

} // namespace GUI

// The caption a widget shows for a text: a text beginning with "#" names a plain text resource.
std::string CaptionText(const std::string& text);
