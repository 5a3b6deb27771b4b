#pragma once

#include <map>
#include <memory>
#include <string>

class TiXmlElement;

using TextVariables = std::map<std::string, std::string>;

// The text variables: a name between two "#" signs in a formatted text shows the variable's value.
extern TextVariables g_TextVariables;

// The source text with every "#name#" of a known variable replaced by its value; unknown names stay
// with their signs.
std::string SubstituteTextVariables(const std::string& source, const TextVariables& variables = g_TextVariables);

// A formatted text resource as the text table sees it. The widget set's formatted text implements it;
// until it registers its maker, a block is the element's text as one line.
class TextBlock {
public:
    virtual ~TextBlock() = default;
    // Rebuilds the shown text from the source text with the current variables.
    virtual void SubstituteVariables() = 0;
    // The shown text line by line.
    virtual int GetLineCount() const = 0;
    virtual std::string GetLineText(int index) const = 0;
};

// The block of one "text" element of a text resource file; never null.
using TextBlockMaker = std::unique_ptr<TextBlock> (*)(const TiXmlElement& element);
void SetTextBlockMaker(TextBlockMaker maker);
std::unique_ptr<TextBlock> MakeTextBlock(const TiXmlElement& element);

// The stand-in block: the element's text as its one line.
class PlainTextBlock : public TextBlock {
public:
    explicit PlainTextBlock(std::string source) : _source(std::move(source)), _shown(_source) {}
    void SubstituteVariables() override { _shown = SubstituteTextVariables(_source); }
    const std::string& GetSource() const { return _source; }
    const std::string& GetShown() const { return _shown; }
    int GetLineCount() const override;
    std::string GetLineText(int index) const override;

private:
    std::string _source;
    std::string _shown;
};
