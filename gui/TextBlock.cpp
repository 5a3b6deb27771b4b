/*
 * Builds text blocks from "text" elements through a replaceable maker that falls back to a plain
 * block, and replaces "#name#" variables in a source text. A plain block keeps its source and the
 * text it shows. It splits the shown text into lines again on every query.
 */
#include "gui/TextBlock.h"

#include <tinyxml.h>

#include <sstream>
#include <vector>

namespace {

std::unique_ptr<TextBlock> MakePlainTextBlock(const TiXmlElement& element)
{
    const char* text = element.GetText();
    return std::make_unique<PlainTextBlock>(text ? text : "");
}

// Starts as the plain maker, so blocks can be made before any other maker is registered.
TextBlockMaker g_TextBlockMaker = &MakePlainTextBlock;

} // namespace

std::string SubstituteTextVariables(const std::string& source, const TextVariables& variables)
{
    std::string result;
    std::size_t pos = 0;
    // Worked example: with only x set to "1", "#no#x#" gives "#no1". "no" is unknown, so "#no" is
    // copied and the scan restarts at the third sign, which opens "x".
    while (pos < source.size()) {
        const std::size_t open = source.find('#', pos);
        const std::size_t close = open == std::string::npos ? std::string::npos : source.find('#', open + 1);
        // A lone or last unmatched sign is copied as it stands, together with the rest of the
        // text.
        if (close == std::string::npos) {
            result.append(source, pos, std::string::npos);
            break;
        }
        const auto variable = variables.find(source.substr(open + 1, close - open - 1));
        if (variable == variables.end()) {
            // Not a variable: keep the sign; the closing one may open the next name.
            result.append(source, pos, close - pos);
            pos = close;
            continue;
        }
        result.append(source, pos, open - pos);
        result += variable->second;
        pos = close + 1;
    }
    return result;
}

void SetTextBlockMaker(TextBlockMaker maker)
{
    g_TextBlockMaker = maker ? maker : &MakePlainTextBlock;
}

std::unique_ptr<TextBlock> MakeTextBlock(const TiXmlElement& element)
{
    std::unique_ptr<TextBlock> block = g_TextBlockMaker(element);
    // A maker that returns null still yields a block, so callers never see null.
    return block ? std::move(block) : MakePlainTextBlock(element);
}

namespace {

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Empty text gives no lines, and a trailing newline adds no empty line: "a\nb\n" gives two.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

int PlainTextBlock::GetLineCount() const
{
    return static_cast<int>(SplitLines(_shown).size());
}

std::string PlainTextBlock::GetLineText(int index) const
{
    const std::vector<std::string> lines = SplitLines(_shown);
    return index >= 0 && index < static_cast<int>(lines.size()) ? lines[std::size_t(index)] : std::string();
}
